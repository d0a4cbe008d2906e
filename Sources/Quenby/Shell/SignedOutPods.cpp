#include "Shell/SignedOutPods.h"

#include "Desktop/DesktopPreferences.h"
#include "Shell/Kit/KitDecoration.h"
#include "Shell/Kit/KitMotion.h"
#include "Support/Clock.h"
#include "Design/WorkspaceTheme.h"

#include <QPainter>
#include <QTimer>

namespace quenby {

namespace {
// The first day of 2001 in milliseconds since 1970, the epoch the field's wandering path
// is timed from.
constexpr qint64 podEpoch = 978'307'200'000;
} // namespace

SignedOutPods::SignedOutPods(Props props, std::shared_ptr<const Clock> clock, QWidget *parent)
    : QWidget(parent)
    , m_clock(clock ? std::move(clock) : std::shared_ptr<const Clock>(Clock::system()))
    , m_frames(new QTimer(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    KitDecoration::hide(*this);
    m_frames->setInterval(frameInterval);
    m_frames->setTimerType(Qt::PreciseTimer);
    connect(m_frames, &QTimer::timeout, this, [this] {
        // Motion can be pinned off between frames; the next frame is then the still one.
        refreshTimer();
        update();
    });
    connect(&DesktopPreferences::shared(), &DesktopPreferences::reduceMotionChanged, this, [this] {
        refreshTimer();
        update();
    });
    setProps(std::move(props));
}

SignedOutPods::~SignedOutPods() = default;

double SignedOutPods::frameTime(const Clock &clock)
{
    return double(clock.now().toMSecsSinceEpoch() - podEpoch);
}

void SignedOutPods::setProps(Props props)
{
    m_props = std::move(props);
    refreshTimer();
    update();
}

void SignedOutPods::setPointer(std::optional<QPointF> pointer)
{
    if (pointer == m_props.pointer)
        return;
    m_props.pointer = pointer;
    // A still picture does not follow the pointer; an animated one takes it at the next frame.
}

bool SignedOutPods::animates() const
{
    return !m_props.still && KitMotion::allowed();
}

bool SignedOutPods::running() const
{
    return m_frames->isActive();
}

void SignedOutPods::refreshTimer()
{
    const bool run = animates() && isVisible();
    if (run && !m_frames->isActive())
        m_frames->start();
    else if (!run)
        m_frames->stop();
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

void SignedOutPods::paintEvent(QPaintEvent *)
{
    m_field.layout(QSizeF(size()));
    if (animates()) {
        m_field.pointer = m_props.pointer;
        m_field.step(frameTime(*m_clock));
    } else if (m_props.trail) {
        m_field.settle(*m_props.trail);
    } else {
        m_field.settle();
    }
    QPainter painter(this);
    m_field.draw(painter, WorkspaceTheme::appearance() == WorkspaceTheme::Appearance::dark);
}

} // namespace quenby
