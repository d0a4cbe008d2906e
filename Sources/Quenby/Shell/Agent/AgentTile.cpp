#include "Shell/Agent/AgentTile.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Desktop/DesktopPreferences.h"
#include "Shell/Kit/KitDecoration.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/LetterTile.h"
#include "Support/ActionTimer.h"

#include <QEasingCurve>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr qreal agentTileRadius = 0.28;
constexpr double agentTileSnoreFrames = 30;
// The whole of one snore: the second letter's wait and the three steps of its ink.
constexpr double agentTileSnoreLength = TileFace::Snore::second + 0.01 + TileFace::Snore::lasts;

int agentTileMilliseconds(double seconds)
{
    return int(std::lround(seconds * 1000));
}

std::chrono::milliseconds agentTileWait(double seconds)
{
    return std::chrono::milliseconds(agentTileMilliseconds(seconds));
}

// The standard ease-in: slow at first, as the lids start to fall.
QEasingCurve agentTileEaseIn()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(1, 1), QPointF(1, 1));
    return curve;
}

// Ease in and out with no start or end speed, as a plain cubic curve from 0 to 1.
double agentTileCubic(double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

} // namespace

AgentTile::AgentTile(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
    , m_timer(m_props.timers ? m_props.timers() : ActionTimer::eventLoop())
    , m_breath(new QVariantAnimation(this))
    , m_eyes(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    KitDecoration::hide(*this);
    setFixedSize(sizeHint());
    connect(m_eyes, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_squeeze = value.toDouble();
        update();
    });
    // The setting is one of the loop's keys: turning it on stops the loop, turning it off
    // starts it again from its first wait.
    connect(&DesktopPreferences::shared(), &DesktopPreferences::reduceMotionChanged, this, &AgentTile::restartLoop);
    m_breath->setStartValue(0.0);
    m_breath->setEndValue(agentTileSnoreLength);
    m_breath->setDuration(agentTileMilliseconds(agentTileSnoreLength));
    connect(m_breath, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        // Letters a few points high drifting over 2.4 s move smoothly at 30 frames a second;
        // the animation's other ticks would redraw a page of sleeping tiles for nothing.
        const double frame = std::floor(value.toDouble() * agentTileSnoreFrames) / agentTileSnoreFrames;
        if (m_snore != frame)
            setSnore(frame);
    });
    connect(m_breath, &QVariantAnimation::finished, this, [this] { setSnore(std::nullopt); });
}

AgentTile::~AgentTile()
{
    // The timer's action reaches back into the tile.
    m_timer->stop();
}

void AgentTile::setProps(Props props)
{
    const bool loopChanged = props.name != m_props.name || props.face != m_props.face;
    // The timer was made with the tile; a later factory has nothing to make.
    props.timers = std::move(m_props.timers);
    m_props = std::move(props);
    setFixedSize(sizeHint());
    if (loopChanged)
        restartLoop();
    update();
}

void AgentTile::setBlinking(bool blinking)
{
    blink(blinking, false);
}

void AgentTile::blink(bool blinking, bool eased)
{
    if (m_blinking == blinking && !m_eyes->state())
        return;
    m_blinking = blinking;
    const double target = blinking ? TileFace::Blink::squeeze : 1.0;
    m_eyes->stop();
    const int ms = eased ? KitMotion::duration(blinking ? closingMs : openingMs) : 0;
    if (ms <= 0) {
        m_squeeze = target;
        update();
        return;
    }
    m_eyes->setStartValue(m_squeeze);
    m_eyes->setEndValue(target);
    m_eyes->setDuration(ms);
    m_eyes->setEasingCurve(blinking ? agentTileEaseIn() : KitMotion::easeOut());
    m_eyes->start();
}

void AgentTile::setSnore(std::optional<double> seconds)
{
    m_snore = seconds;
    update();
}

AgentTile::Letter AgentTile::letter(int index, double seconds)
{
    const double held = TileFace::Snore::second * index + 0.01;
    const double t = seconds - held;
    if (t <= 0)
        return {};
    constexpr double rising = 0.6;
    constexpr double staying = 0.96;
    constexpr double fading = 0.84;
    const double peak = TileFace::Snore::ink;
    double ink = 0;
    if (t < rising)
        ink = peak * t / rising;
    else if (t < rising + staying)
        ink = peak;
    else if (t < rising + staying + fading)
        ink = peak * (1 - (t - rising - staying) / fading);
    return { ink, agentTileCubic(t / TileFace::Snore::lasts) };
}

QSize AgentTile::sizeHint() const
{
    const int side = int(std::ceil(m_props.size));
    return { side, side };
}

QSize AgentTile::minimumSizeHint() const
{
    return sizeHint();
}

void AgentTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal size = m_props.size;
    const QRectF box(0, 0, size, size);
    const QColor tint = WorkspaceTheme::avatarTints().at(LetterTile::tintIndex(m_props.name));
    painter.fillPath(KitShape::roundedRect(box, size * agentTileRadius), tint);

    const TileFace::Eye eye = m_props.face.eye();
    const bool open = m_props.face == TileFace::awake;
    const qreal squeeze = open ? m_squeeze : 1.0;
    const qreal width = eye.width * size;
    const qreal height = eye.height * size;
    for (const qreal x : { eye.inset * size, (1 - eye.inset - eye.width) * size }) {
        const QRectF frame(x, eye.top * size, width, height);
        const QRectF shown(frame.left(), frame.center().y() - height * squeeze / 2, width, height * squeeze);
        QPainterPath shape;
        if (open)
            shape.addEllipse(shown);
        else
            shape = KitShape::capsule(shown);
        painter.fillPath(shape, WorkspaceTheme::tileLetter());
    }

    if (m_props.face != TileFace::asleep || !m_snore)
        return;
    const QColor ink = WorkspaceTheme::tileLetter();
    for (int index = 0; index < int(TileFace::Snore::sizes.size()); ++index) {
        const Letter shown = letter(index, *m_snore);
        if (shown.ink <= 0)
            continue;
        QFont font = WorkspaceFont::display(size * TileFace::Snore::sizes.at(std::size_t(index)), QFont::Medium);
        font.setItalic(true);
        painter.setFont(font);
        QColor color = ink;
        color.setAlphaF(float(color.alphaF() * shown.ink));
        painter.setPen(color);
        const QPointF origin(
            (0.56 + 0.12 * index + 0.14 * shown.rise) * size, (0.26 - 0.10 * index - 0.22 * shown.rise) * size);
        painter.drawText(origin + QPointF(0, QFontMetricsF(font).ascent()), u"z"_s);
    }
}

void AgentTile::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    restartLoop();
}

void AgentTile::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    stopLoop();
}

void AgentTile::stopLoop()
{
    m_timer->stop();
    m_breath->stop();
    m_snore.reset();
    // The eyes open at once, without easing.
    blink(false, false);
}

void AgentTile::restartLoop()
{
    stopLoop();
    update();
    if (!isVisible() || !KitMotion::allowed())
        return;
    switch (m_props.face.value()) {
    case TileFace::awake:
        m_timer->start(agentTileWait(TileFace::Blink::delay(m_props.name)), [this] { loopStep(); });
        break;
    case TileFace::asleep:
        m_timer->start(agentTileWait(TileFace::Snore::delay(m_props.name)), [this] { loopStep(); });
        break;
    case TileFace::shut:
        break;
    }
}

void AgentTile::loopStep()
{
    if (!KitMotion::allowed()) {
        stopLoop();
        update();
        return;
    }
    switch (m_props.face.value()) {
    case TileFace::awake:
        // Shut for a moment, then open for the rest of the period.
        blink(!m_blinking, true);
        m_timer->start(
            agentTileWait(m_blinking ? TileFace::Blink::shut : TileFace::Blink::every), [this] { loopStep(); });
        break;
    case TileFace::asleep:
        ++m_breaths;
        m_breath->stop();
        // Both letters start from nothing, before the first frame comes.
        setSnore(0.0);
        m_breath->start();
        m_timer->start(agentTileWait(TileFace::Snore::every), [this] { loopStep(); });
        break;
    case TileFace::shut:
        break;
    }
}

} // namespace quenby
