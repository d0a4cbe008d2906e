#include "Shell/Chat/Reply/ChatWaveform.h"

#include "Conversation/ChatMic.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitShape.h"
#include "Support/ActionTimer.h"
#include "Support/Clock.h"
#include "Design/WorkspaceTheme.h"

#include <QPainter>
#include <QVariantAnimation>

#include <chrono>
#include <cmath>

namespace quenby {
namespace {

constexpr double waveformBarWidth = 3;
constexpr double waveformGap = 3;
constexpr double waveformHeight = 30;

[[nodiscard]] double waveformWidth()
{
    return ChatWaveform::barCount * waveformBarWidth + (ChatWaveform::barCount - 1) * waveformGap;
}

} // namespace

ChatWaveform::ChatWaveform(
    Props props, QWidget *parent, std::shared_ptr<Clock> clock, std::unique_ptr<ActionTimer> frames)
    : QWidget(parent)
    , m_props(std::move(props))
    , m_clock(clock ? std::move(clock) : Clock::system())
    , m_frames(frames ? std::move(frames) : ActionTimer::eventLoop())
    , m_shownLevel(m_props.level)
    , m_levelFade(new QVariantAnimation(this))
{
    setAccessibleName(ChatMic::listening.toString());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_levelFade->setEasingCurve(KitMotion::easeOut());
    connect(m_levelFade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_shownLevel = value.toDouble();
        update();
    });
}

ChatWaveform::~ChatWaveform() = default;

void ChatWaveform::setProps(Props props)
{
    const double from = m_shownLevel;
    const bool resized = props.scale != m_props.scale;
    m_props = std::move(props);
    if (resized)
        updateGeometry();
    m_levelFade->stop();
    const int ms = isVisible() ? KitMotion::duration(levelMs) : 0;
    if (ms > 0 && from != m_props.level) {
        m_levelFade->setDuration(ms);
        m_levelFade->setStartValue(from);
        m_levelFade->setEndValue(m_props.level);
        m_levelFade->start();
    } else {
        m_shownLevel = m_props.level;
    }
    schedule();
    update();
}

double ChatWaveform::seconds() const
{
    if (m_props.still)
        return *m_props.still;
    return std::chrono::duration<double>(m_clock->monotonic()).count();
}

std::array<double, ChatWaveform::barCount> ChatWaveform::heights() const
{
    std::array<double, barCount> heights {};
    const double t = seconds();
    for (int i = 0; i < barCount; ++i)
        heights[std::size_t(i)] = m_props.scale * ChatMic::barHeight(i, m_shownLevel, t);
    return heights;
}

bool ChatWaveform::ticking() const
{
    return m_frames->isActive();
}

QSize ChatWaveform::sizeHint() const
{
    return QSize(int(std::ceil(waveformWidth() * m_props.scale)), int(std::ceil(waveformHeight * m_props.scale)));
}

QSize ChatWaveform::minimumSizeHint() const
{
    // A narrow row clips the bars rather than squeezing them.
    return QSize(0, int(std::ceil(waveformHeight * m_props.scale)));
}

void ChatWaveform::schedule()
{
    if (m_props.still || !isVisible()) {
        m_frames->stop();
        return;
    }
    if (!m_frames->isActive())
        m_frames->start(std::chrono::milliseconds(frameMs), [this] { tick(); });
}

void ChatWaveform::tick()
{
    update();
    schedule();
}

void ChatWaveform::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    schedule();
}

void ChatWaveform::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_frames->stop();
}

void ChatWaveform::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(rect());
    const double scale = m_props.scale;
    const double step = (waveformBarWidth + waveformGap) * scale;
    const double left = (width() - waveformWidth() * scale) / 2;
    const double middle = height() / 2.0;
    const QColor ink = WorkspaceTheme::ink();
    const std::array<double, barCount> bars = heights();
    for (int i = 0; i < barCount; ++i) {
        const double h = bars[std::size_t(i)];
        const QRectF bar(left + i * step, middle - h / 2, waveformBarWidth * scale, h);
        painter.fillPath(KitShape::capsule(bar), ink);
    }
}

} // namespace quenby
