/*
 * Paints an agent's face on a tinted tile and, where motion is allowed, makes it blink while awake
 * or snore while asleep. Showing the tile, or changing its name or face, restarts a loop that
 * notes its origin and asks the clock for a first wake. On a wake `motionDue` calls `follow`,
 * which works out the pose from the time since that origin, stores it through `setEyes` or
 * `setSnore`, and returns when to wake next. Those setters repaint just the part that moves. An
 * unseen tile is parked instead, and its next paint can wake it.
 */
#include "Shell/Agent/AgentTile.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Desktop/DesktopPreferences.h"
#include "Shell/Kit/KitDecoration.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/LetterTile.h"
#include "Shell/Kit/KitMotionClock.h"

#include <QEasingCurve>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// A share of the tile's side, not points: a tile of 50 gets a radius of 14.
constexpr qreal agentTileRadius = 0.28;
constexpr double agentTileSnoreFrames = 30;
// The whole of one snore: the second letter's wait and the three steps of its ink.
constexpr double agentTileSnoreLength = TileFace::Snore::second + 0.01 + TileFace::Snore::lasts;

// Rounded, not cut: a product that lands just under a whole millisecond would otherwise lose one.
int agentTileMilliseconds(double seconds)
{
    return int(std::lround(seconds * 1000));
}

// The standard ease-in: slow at first, as the lids start to fall.
const QEasingCurve &agentTileEaseIn()
{
    static const QEasingCurve curve = [] {
        QEasingCurve made(QEasingCurve::BezierSpline);
        made.addCubicBezierSegment(QPointF(0.42, 0), QPointF(1, 1), QPointF(1, 1));
        return made;
    }();
    return curve;
}

const QEasingCurve &agentTileEaseOut()
{
    static const QEasingCurve curve = KitMotion::easeOut();
    return curve;
}

// Ease in and out with no start or end speed, as a plain cubic curve from 0 to 1.
double agentTileCubic(double t)
{
    // The clamp holds a finished letter at 1. In between, 0.25 gives 0.0625 * 2.5, about 0.16, and
    // 0.5 gives 0.5.
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

} // namespace

AgentTile::AgentTile(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
    , m_clock(m_props.clock ? m_props.clock : &KitMotionClock::shared())
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    KitDecoration::hide(*this);
    setFixedSize(sizeHint());
    // The setting is one of the loop's keys: turning it on stops the loop, turning it off
    // starts it again from its first wait.
    connect(&DesktopPreferences::shared(), &DesktopPreferences::reduceMotionChanged, this, &AgentTile::restartLoop);
}

AgentTile::~AgentTile()
{
    // The clock would wake a tile that is gone.
    m_clock->cancel(*this);
}

void AgentTile::setProps(Props props)
{
    // Compared before the move overwrites the old props. The name counts because the first wait is
    // worked out from it; a new size alone leaves the loop running.
    const bool loopChanged = props.name != m_props.name || props.face != m_props.face;
    // The clock was chosen with the tile.
    props.clock = m_props.clock;
    m_props = std::move(props);
    setFixedSize(sizeHint());
    if (loopChanged)
        restartLoop();
    update();
}

void AgentTile::setBlinking(bool blinking)
{
    // Goes straight to the fully squeezed or the open pose, with no easing between.
    setEyes(blinking, blinking ? TileFace::Blink::squeeze : 1.0);
}

void AgentTile::setEyes(bool blinking, double squeeze)
{
    if (m_blinking == blinking && m_squeeze == squeeze)
        return;
    m_blinking = blinking;
    m_squeeze = squeeze;
    // The pose is stored for any face, but only the awake one draws it, so the others need no
    // repaint.
    if (m_props.face == TileFace::awake)
        update(eyesArea());
}

void AgentTile::setSnore(std::optional<double> seconds)
{
    if (m_snore == seconds)
        return;
    m_snore = seconds;
    if (m_props.face == TileFace::asleep)
        update(lettersArea());
}

QRect AgentTile::eyesArea() const
{
    const TileFace::Eye eye = TileFace(TileFace::awake).eye();
    const qreal size = m_props.size;
    // Reaches from the left eye's outer edge to the right eye's, at full height, so it covers any
    // squeeze up to 1. The extra pixel around it takes in the softened edges.
    const QRectF eyes(eye.inset * size, eye.top * size, (1 - 2 * eye.inset) * size, eye.height * size);
    return eyes.toAlignedRect().adjusted(-1, -1, 1, 1);
}

QRect AgentTile::lettersArea() const
{
    // The letters start right of the middle and drift up and out through the top right corner.
    const qreal size = m_props.size;
    // For a tile of 100 this is x from 50 to 101 and y from 0 to 62. Letters drawn outside it
    // would not be repainted as they move.
    return QRectF(0.5 * size, 0, 0.5 * size + 1, 0.62 * size).toAlignedRect();
}

AgentTile::Letter AgentTile::letter(int index, double seconds)
{
    // Each letter starts one `second` after the one before. Its ink then climbs for 0.6 s, holds
    // for 0.96 s and fades for 0.84 s: at t = 0.3 it is half the peak, and at t = 1.98 it is half
    // again on the way out.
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

bool AgentTile::parked() const
{
    return m_looping && m_clock->parked(*this);
}

QSize AgentTile::sizeHint() const
{
    // Rounded up so a fractional size is not cut off: 27.5 takes 28 pixels.
    const int side = int(std::ceil(m_props.size));
    return { side, side };
}

QSize AgentTile::minimumSizeHint() const
{
    return sizeHint();
}

void AgentTile::paintEvent(QPaintEvent *)
{
    // Painted, so seen again: a loop parked while it was not goes on from where it stands.
    if (m_looping && m_clock->parked(*this))
        m_clock->wake(*this, m_clock->now());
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
    // The right eye mirrors the left: its outer edge is as far from the right side as the left
    // eye's is from the left.
    for (const qreal x : { eye.inset * size, (1 - eye.inset - eye.width) * size }) {
        const QRectF frame(x, eye.top * size, width, height);
        // Squeezed towards its own middle line: an eye 10 high at a squeeze of 0.2 is drawn 2
        // high, 4 below the frame's top.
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
        // The first letter goes from (0.56, 0.26) to (0.70, 0.04) of the size as `rise` runs from
        // 0 to 1. The point is the letter's top, while `drawText` wants the baseline, hence the
        // ascent added below.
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
    // Cleared along with the wake, so that neither a paint nor a late call to `motionDue` takes
    // the loop up again.
    m_looping = false;
    m_clock->cancel(*this);
    setSnore(std::nullopt);
    // The eyes open at once, without easing.
    setEyes(false, 1.0);
}

void AgentTile::restartLoop()
{
    stopLoop();
    update();
    // Checked after the stop, so a tile that may not move is left with open eyes and no letters.
    if (!isVisible() || !KitMotion::allowed() || m_props.face == TileFace::shut)
        return;
    m_looping = true;
    m_origin = m_clock->now();
    // No snore has this number, so the first one, number 0, counts as new.
    m_lastSnore = -1;
    const double first = m_props.face == TileFace::awake ? TileFace::Blink::delay(m_props.name)
                                                         : TileFace::Snore::delay(m_props.name);
    m_clock->wake(*this, m_origin + agentTileMilliseconds(first));
}

void AgentTile::motionDue(double now)
{
    // Asked again on each wake, as motion may have been disallowed since the loop began.
    if (!KitMotion::allowed()) {
        stopLoop();
        update();
        return;
    }
    if (!m_looping || m_props.face == TileFace::shut)
        return;
    if (!KitMotionClock::seen(*this) || !m_clock->about()) {
        // Nothing to show it to: the next paint or the clock's recheck brings it back.
        m_clock->park(*this);
        return;
    }
    m_clock->wake(*this, follow(now));
}

double AgentTile::follow(double now)
{
    // The pose depends on the time alone, not on how many wakes came before, so a late wake lands
    // in the right place in the cycle.
    const double t = now - m_origin;
    switch (m_props.face.value()) {
    case TileFace::awake: {
        const double first = agentTileMilliseconds(TileFace::Blink::delay(m_props.name));
        const double shut = agentTileMilliseconds(TileFace::Blink::shut);
        const double period = shut + agentTileMilliseconds(TileFace::Blink::every);
        if (t < first) {
            setEyes(false, 1.0);
            return m_origin + first;
        }
        // With a first wait of 1000 and a period of 4000, t = 9500 gives count 2 and u = 500: half
        // a second into the third blink.
        const double count = std::floor((t - first) / period);
        const double start = m_origin + first + count * period;
        const double u = now - start;
        const double closed = TileFace::Blink::squeeze;
        if (u < shut) {
            // Closing eases in over its first frames, then the eyes stay shut until they open.
            const double eased = agentTileEaseIn().valueForProgress(std::min(u / closingMs, 1.0));
            setEyes(true, 1 + (closed - 1) * eased);
            // While closing, the next frame is capped at the moment closing ends, so the fully
            // shut pose is not overshot. After that nothing changes until the eyes open, and one
            // wake is enough.
            return u < closingMs ? std::min(now + blinkFrameMs, start + closingMs) : start + shut;
        }
        const double v = u - shut;
        if (v < openingMs) {
            const double eased = agentTileEaseOut().valueForProgress(v / openingMs);
            setEyes(false, closed + (1 - closed) * eased);
            return std::min(now + blinkFrameMs, start + shut + openingMs);
        }
        // Fully open until the next blink, so the clock is left alone for the rest of the period.
        setEyes(false, 1.0);
        return start + period;
    }
    case TileFace::asleep: {
        const double first = agentTileMilliseconds(TileFace::Snore::delay(m_props.name));
        const double period = agentTileMilliseconds(TileFace::Snore::every);
        if (t < first) {
            setSnore(std::nullopt);
            return m_origin + first;
        }
        const auto count = static_cast<long long>(std::floor((t - first) / period));
        const double start = m_origin + first + double(count) * period;
        const double into = (now - start) / 1000;
        // Many frames fall in one snore; the stored number lets it be counted once.
        if (count != m_lastSnore) {
            m_lastSnore = count;
            // One that passed unseen (parked, the person away) was never played.
            if (into < agentTileSnoreLength)
                ++m_breaths;
        }
        if (into >= agentTileSnoreLength) {
            setSnore(std::nullopt);
            return start + period;
        }
        // Letters a few points high drifting over 2.4 s move smoothly at 30 frames a second.
        const double frame = std::floor(into * agentTileSnoreFrames);
        // The time is cut down to a whole frame: 0.05 s is frame 1, or 1/30 s. A second wake
        // within that frame passes the same value, and `setSnore` skips the repaint.
        setSnore(frame / agentTileSnoreFrames);
        return start + (frame + 1) * snoreFrameMs;
    }
    case TileFace::shut:
        break;
    }
    return now;
}

} // namespace quenby
