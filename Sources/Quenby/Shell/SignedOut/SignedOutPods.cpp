#include "Shell/SignedOut/SignedOutPods.h"

#include "Desktop/DesktopPreferences.h"
#include "Shell/Kit/KitDecoration.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitMotionClock.h"
#include "Support/Clock.h"
#include "Design/WorkspaceTheme.h"

#include <QPainter>
#include <QPaintEvent>

namespace quenby {

namespace {
// Frames in a row with nothing to repaint before a field under a still pointer rests.
constexpr int restAfterFrames = 3;
// The first day of 2001 in milliseconds since 1970, the epoch the field's wandering path
// is timed from.
constexpr qint64 podEpoch = 978'307'200'000;
} // namespace

SignedOutPods::SignedOutPods(
    Props props, std::shared_ptr<const Clock> clock, QWidget *parent, KitMotionClock *frames)
    : QWidget(parent)
    , m_clock(clock ? std::move(clock) : std::shared_ptr<const Clock>(Clock::system()))
    , m_frames(frames ? frames : &KitMotionClock::shared())
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    KitDecoration::hide(*this);
    connect(&DesktopPreferences::shared(), &DesktopPreferences::reduceMotionChanged, this, [this] {
        refreshTimer();
        update();
    });
    setProps(std::move(props));
}

SignedOutPods::~SignedOutPods()
{
    m_frames->cancel(*this);
}

double SignedOutPods::frameTime(const Clock &clock)
{
    return double(clock.now().toMSecsSinceEpoch() - podEpoch);
}

void SignedOutPods::setProps(Props props)
{
    m_props = std::move(props);
    m_resting = false;
    m_quietFrames = 0;
    refreshTimer();
    update();
}

void SignedOutPods::setPointer(std::optional<QPointF> pointer)
{
    if (pointer == m_props.pointer)
        return;
    m_props.pointer = pointer;
    // A still picture does not follow the pointer; an animated one takes it at the next frame.
    m_quietFrames = 0;
    if (m_resting) {
        m_resting = false;
        refreshTimer();
    }
}

bool SignedOutPods::animates() const
{
    return !m_props.still && KitMotion::allowed();
}

bool SignedOutPods::running() const
{
    return m_frames->waiting(*this);
}

void SignedOutPods::refreshTimer()
{
    const bool run = animates() && isVisible() && !m_resting;
    if (!run)
        m_frames->cancel(*this);
    else if (!m_frames->waiting(*this) && !m_frames->parked(*this))
        m_frames->wake(*this, m_frames->now());
}

void SignedOutPods::motionDue(double now)
{
    if (!animates() || !isVisible()) {
        // Motion was pinned off between frames: the next paint is the still one.
        m_frames->cancel(*this);
        update();
        return;
    }
    if (!KitMotionClock::seen(*this) || !m_frames->about()) {
        m_frames->park(*this);
        return;
    }
    m_lastRepaint = stepped();
    if (!m_lastRepaint.isEmpty()) {
        m_quietFrames = 0;
        update(m_lastRepaint);
    } else if (m_props.pointer && ++m_quietFrames >= restAfterFrames) {
        // Settled under a pointer that stays put: nothing moves until it does. A few quiet
        // frames in a row, since a paint just before a frame leaves that frame nothing to do.
        m_resting = true;
        return;
    }
    const auto interval = m_props.pointer ? frameInterval : wanderInterval;
    m_frames->wake(*this, now + double(interval.count()));
}

QRegion SignedOutPods::stepped()
{
    m_field.layout(QSizeF(size()));
    m_field.pointer = m_props.pointer;
    m_field.step(frameTime(*m_clock));
    const QList<PodField::Pod> &pods = m_field.pods();
    if (m_painted.size() != pods.size())
        return QRegion(rect());
    QRegion changed;
    for (qsizetype index = 0; index < pods.size(); ++index) {
        if (PodField::look(pods[index]) != m_painted[index])
            changed += m_field.reach(pods[index]).toAlignedRect();
    }
    return changed & rect();
}

void SignedOutPods::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refreshTimer();
}

void SignedOutPods::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    refreshTimer();
}

void SignedOutPods::paintEvent(QPaintEvent *event)
{
    m_field.layout(QSizeF(size()));
    const bool animated = animates();
    if (animated) {
        m_field.pointer = m_props.pointer;
        m_field.step(frameTime(*m_clock));
        // Painted, so seen again: frames parked while the field was not go on.
        if (m_frames->parked(*this))
            m_frames->wake(*this, m_frames->now());
    } else if (m_props.trail) {
        m_field.settle(*m_props.trail);
    } else {
        m_field.settle();
    }
    const QRect area = event->rect();
    QPainter painter(this);
    const bool whole = area.contains(rect());
    m_field.draw(painter, WorkspaceTheme::appearance() == WorkspaceTheme::Appearance::dark,
        whole ? std::nullopt : std::optional<QRectF>(QRectF(area)));
    if (!animated) {
        // The first frame after a still picture repaints the whole field.
        m_painted.clear();
        return;
    }
    // What the pods inside the repainted area look like on screen now.
    const QList<PodField::Pod> &pods = m_field.pods();
    if (m_painted.size() != pods.size()) {
        // Laid out anew: a pod outside a partial repaint counts as never painted.
        m_painted = QList<quint64>(pods.size(), ~quint64(0));
    }
    const QRegion painted = event->region();
    for (qsizetype index = 0; index < pods.size(); ++index) {
        if (whole || painted.contains(m_field.reach(pods[index]).toAlignedRect()))
            m_painted[index] = PodField::look(pods[index]);
    }
}

} // namespace quenby
