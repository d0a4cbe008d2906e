#include "Shell/Agent/AgentTile.h"

#include "Shell/Kit/KitDecoration.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/LetterTile.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr qreal agentTileRadius = 0.28;
// The whole of one snore: the second letter's wait and the three steps of its ink.
constexpr double agentTileSnoreLength = TileFace::Snore::second + 0.01 + TileFace::Snore::lasts;

int agentTileMilliseconds(double seconds)
{
    return int(std::lround(seconds * 1000));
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
    , m_timer(new QTimer(this))
    , m_breath(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    KitDecoration::hide(*this);
    setFixedSize(sizeHint());
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &AgentTile::loopStep);
    m_breath->setStartValue(0.0);
    m_breath->setEndValue(agentTileSnoreLength);
    m_breath->setDuration(agentTileMilliseconds(agentTileSnoreLength));
    connect(m_breath, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &value) { setSnore(value.toDouble()); });
    connect(m_breath, &QVariantAnimation::finished, this, [this] { setSnore(std::nullopt); });
}

AgentTile::~AgentTile() = default;

void AgentTile::setProps(Props props)
{
    const bool loopChanged = props.name != m_props.name || props.face != m_props.face;
    m_props = std::move(props);
    setFixedSize(sizeHint());
    if (loopChanged)
        restartLoop();
    update();
}

void AgentTile::setBlinking(bool blinking)
{
    if (m_blinking == blinking)
        return;
    m_blinking = blinking;
    update();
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
    const qreal squeeze = open && m_blinking ? TileFace::Blink::squeeze : 1.0;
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
    m_blinking = false;
    m_snore.reset();
}

void AgentTile::restartLoop()
{
    stopLoop();
    update();
    if (!isVisible() || !KitMotion::allowed())
        return;
    switch (m_props.face.value()) {
    case TileFace::awake:
        m_timer->start(agentTileMilliseconds(TileFace::Blink::delay(m_props.name)));
        break;
    case TileFace::asleep:
        m_timer->start(agentTileMilliseconds(TileFace::Snore::delay(m_props.name)));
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
        setBlinking(!m_blinking);
        m_timer->start(agentTileMilliseconds(m_blinking ? TileFace::Blink::shut : TileFace::Blink::every));
        break;
    case TileFace::asleep:
        m_breath->stop();
        m_breath->start();
        m_timer->start(agentTileMilliseconds(TileFace::Snore::every));
        break;
    case TileFace::shut:
        break;
    }
}

} // namespace quenby
