#include "Shell/SignedOutPods.h"

#include "WorkspaceTheme.h"

#include <QDateTime>
#include <QPainter>
#include <QTimer>

namespace quenby {

namespace {
// The first day of 2001 in milliseconds since 1970, the epoch the field's wandering path
// is timed from.
constexpr qint64 podEpoch = 978307200000;
// One frame of a 60 Hz display.
constexpr int podFrameMilliseconds = 16;
} // namespace

SignedOutPods::SignedOutPods(Props props, QWidget *parent, std::function<double()> now)
    : QWidget(parent)
    , m_now(now ? std::move(now) : std::function<double()>(&SignedOutPods::wallClock))
    , m_frames(new QTimer(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    m_frames->setInterval(podFrameMilliseconds);
    connect(m_frames, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    setProps(std::move(props));
}

SignedOutPods::~SignedOutPods() = default;

double SignedOutPods::wallClock()
{
    return double(QDateTime::currentMSecsSinceEpoch() - podEpoch);
}

void SignedOutPods::setProps(Props props)
{
    m_props = std::move(props);
    updateTimer();
    update();
}

void SignedOutPods::updateTimer()
{
    if (animates() && isVisible())
        m_frames->start();
    else
        m_frames->stop();
}

void SignedOutPods::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateTimer();
}

void SignedOutPods::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    updateTimer();
}

void SignedOutPods::paintEvent(QPaintEvent *)
{
    m_field.layout(QSizeF(size()));
    if (animates()) {
        m_field.pointer = m_props.pointer;
        m_field.step(m_now());
    } else if (m_props.trail) {
        m_field.settle(*m_props.trail);
    } else {
        m_field.settle();
    }
    QPainter painter(this);
    m_field.draw(painter, WorkspaceTheme::appearance() == WorkspaceTheme::Appearance::dark);
}

} // namespace quenby
