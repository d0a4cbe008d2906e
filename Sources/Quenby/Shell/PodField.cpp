/*
 * Lays out boxes on an isometric lattice, raises and heats them around a moving focus, and paints
 * them. layout() comes first: it sets the origin and cell size that the projection, the hit test
 * and the easing divide by or scale with. For each frame step() picks the focus and advance()
 * eases each pod's shown and heat, which draw() then turns into height, lift and colour. The
 * settle() overloads replace the running animation with a repeatable state. m_byKey holds
 * positions in m_pods, so the list must keep its order between layouts.
 */
#include "Shell/PodField.h"

#include "WorkspaceTheme.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace quenby {

namespace {

// The lattice's horizontal factor: 0.866 exactly, as the field was designed, not sqrt(3)/2.
constexpr double podSlant = 0.866;
// Vertical distances count this much more than horizontal ones when pods measure the focus.
constexpr double podVerticalWeight = 1.4;
// Lattice indices stay inside this range, where keys are unique.
constexpr int podIndexLimit = 10000;

// Gives 0 up to `a`, 1 from `b` and an S-curve between, flat at both ends. For 2.2, 4.6 and x =
// 3.4, t is 0.5 and the result 0.5.
double podSmoothstep(double a, double b, double x)
{
    double t = (x - a) / (b - a);
    // Equal bounds with x on them divide 0 by 0. The clamp below would let not-a-number through,
    // so it is caught first.
    if (std::isnan(t))
        t = 0;
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// Rounds down rather than towards zero, so negative input also lands in 0 to 1: -0.25 gives 0.75.
double podFract(double value)
{
    return value - std::floor(value);
}

// How far a pod at distance `d` (in cell sizes) from the focus rises: fully within 2.2 cells,
// not at all beyond 4.6.
double podReach(double d)
{
    return 1 - podSmoothstep(2.2, 4.6, d);
}

// Moves `value` towards `target` for `dt` milliseconds, faster on the way up than down.
double podEase(double value, double target, double dt, double upTau, double downTau)
{
    const double tau = value < target ? upTau : downTau;
    // Exponential easing covers about 63% of the gap in one tau. Two steps of 8 ms equal one of 16
    // ms for a fixed target, so the motion doesn't depend on the frame rate.
    return value + (target - value) * (1 - std::exp(-dt / tau));
}

QColor podWithOpacity(QColor colour, double opacity)
{
    // Scales the colour's own alpha instead of replacing it, so a translucent theme colour stays
    // proportionally translucent.
    colour.setAlphaF(float(colour.alphaF() * opacity));
    return colour;
}

QPen podEdge(const QColor &colour, qreal width)
{
    QPen pen(colour, width, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    return pen;
}

} // namespace

// Packs a cell into one number, j running through 20000 values for each i: (0, 9999) gives
// 200019999 and (1, -10000) the next, 200020000.
qint64 PodField::key(int i, int j)
{
    return (qint64(i) + podIndexLimit) * 2 * podIndexLimit + (qint64(j) + podIndexLimit);
}

// One unit of x goes right and down, one of y left and down, and one of z straight up by a full
// cell size. centre(i, j) equals project(i + 0.5, j + 0.5, 0).
QPointF PodField::project(double x, double y, double z) const
{
    return { m_ox + (x - y) * m_size * podSlant, m_oy + (x + y) * m_size * 0.5 - z * m_size };
}

QPointF PodField::centre(int i, int j) const
{
    return { m_ox + (i - j) * podSlant * m_size, m_oy + (i + j + 1) * 0.5 * m_size };
}

void PodField::layout(QSizeF size)
{
    const double w = size.width();
    const double h = size.height();
    // Written as !(w > 0) so that not-a-number is refused too. A refused size leaves the former
    // layout in place.
    if (size == m_laidOut || !(w > 0) || !(h > 0))
        return;
    m_laidOut = size;
    m_width = w;
    m_heightPx = h;
    // A cell is a thirtieth of the width, held between 36 and 54: 1200 wide gives 40, 900 gives
    // 36.
    m_size = std::min(std::max(w / 30, 36.0), 54.0);
    m_ox = w / 2;
    m_oy = -2 * m_size;
    const double s = m_size;

    // Copied before the clear, so cells that survive a resize keep their rise and heat instead of
    // starting over.
    QHash<qint64, Pod> previous;
    for (const Pod &pod : std::as_const(m_pods))
        previous.insert(key(pod.i, pod.j), pod);
    m_pods.clear();
    m_byKey.clear();

    // Deliberately generous index bounds; the test on the centre drops what falls outside. At 1200
    // by 800 with cells of 40, n is 38 and both indices run from -41 to 82.
    const int n = int(std::ceil((w / (podSlant * s) + h / (0.5 * s)) / 2));
    const double bottomFade = std::max(h / 4, 240.0);
    for (int i = -(n + 3); i <= 2 * (n + 3); ++i) {
        for (int j = -(n + 3); j <= 2 * (n + 3); ++j) {
            const QPointF c = centre(i, j);
            // One cell of margin keeps pods whose centre is outside but whose box still reaches
            // into view.
            if (c.x() < -s || c.x() > w + s || c.y() < -s || c.y() > h + s)
                continue;
            // The same holes on every run.
            if (podFract(std::sin(127.1 * i + 311.7 * j) * 43758.5453) > 0.8)
                continue;
            // Fade in below the top edge, out towards the bottom, and clear the ellipse where
            // the welcome column sits.
            const double e = std::hypot((c.x() - w / 2) / 260, (c.y() - (h / 2 - 12)) / 170);
            // A product, so any one factor at 0 empties the cell. The result also caps how far the
            // pod may rise in advance(). Inside 0.8 of the ellipse nothing remains; from 1.2
            // outwards it takes nothing away.
            const double room = podSmoothstep(40, 150, c.y()) * (1 - podSmoothstep(h + 60 - bottomFade, h + 60, c.y()))
                * podSmoothstep(0.8, 1.2, e);
            if (room < 0.05)
                continue;
            const Pod kept = previous.value(key(i, j));
            m_pods.append({ i, j, room, kept.shown, kept.heat });
        }
    }
    // Back to front: a larger i + j lies lower on the screen and must be painted later to cover
    // the pods behind it. The indices below are taken after this sort, since they are positions in
    // the sorted list.
    std::stable_sort(m_pods.begin(), m_pods.end(),
        [](const Pod &a, const Pod &b) { return std::pair(a.i + a.j, a.i) < std::pair(b.i + b.j, b.i); });
    for (qsizetype index = 0; index < m_pods.size(); ++index)
        m_byKey.insert(key(m_pods[index].i, m_pods[index].j), index);
}

std::optional<qsizetype> PodField::cell(QPointF point) const
{
    // Inverts project() for the plane at z = 0.5, where the top of a fully risen, unheated pod
    // lies; that is why half a cell is added to y. The middle of that top gives i + 0.5 and j +
    // 0.5, which round down to i and j.
    const double a = (point.x() - m_ox) / (podSlant * m_size);
    const double b = (point.y() + 0.5 * m_size - m_oy) / (0.5 * m_size);
    const double i = std::floor((a + b) / 2);
    const double j = std::floor((b - a) / 2);
    // Checked while still doubles, because converting an out-of-range value to int is undefined.
    // The negated form also rejects not-a-number.
    if (!(std::abs(i) < podIndexLimit) || !(std::abs(j) < podIndexLimit))
        return std::nullopt;
    const auto found = m_byKey.constFind(key(int(i), int(j)));
    if (found == m_byKey.cend())
        return std::nullopt;
    return *found;
}

QPointF PodField::wander(double now) const
{
    // Two sines of different speed, so the path doesn't simply retrace one line. The focus stays
    // within 8% to 92% of the width and 20% to 80% of the height.
    const double t = now / 1000;
    return { m_width / 2 + 0.42 * m_width * std::sin(0.23 * t),
        m_heightPx / 2 + 0.3 * m_heightPx * std::sin(0.37 * t + 1.3) };
}

void PodField::advance(double dt, QPointF focus)
{
    const std::optional<qsizetype> hot = cell(focus);
    for (qsizetype index = 0; index < m_pods.size(); ++index) {
        Pod &pod = m_pods[index];
        const QPointF c = centre(pod.i, pod.j);
        const double d = std::hypot(c.x() - focus.x(), (c.y() - focus.y()) * podVerticalWeight);
        const double target = pod.room * podReach(d / m_size);
        pod.shown = podEase(pod.shown, target, dt, 140, 420);
        // An empty `hot`, over a hole or a cleared cell, equals no index, so nothing is heated.
        // Pods in the faded margins, with room of 0.4 or less, don't glow even under the focus.
        const double glow = hot == index && pod.room > 0.4 ? 1 : 0;
        // Heats within a few frames but cools over about a second, which leaves a glowing trail
        // behind the focus.
        pod.heat = podEase(pod.heat, glow, dt, 110, 900);
    }
}

void PodField::step(double now)
{
    // A stored time of 0 stands for no earlier frame and counts as 16 ms. The upper bound of 64 ms
    // keeps a pause of several seconds from finishing the easing in one jump.
    const double previous = m_last;
    m_last = now;
    const QPointF focus = pointer ? *pointer : wander(now);
    // A wall clock set back would give a negative gap, which would throw the pods past their
    // targets; it counts as no time.
    const double dt = previous == 0 ? 16 : std::clamp(now - previous, 0.0, 64.0);
    advance(dt, focus);
}

void PodField::settle()
{
    for (Pod &pod : m_pods) {
        pod.shown = 0;
        pod.heat = 0;
    }
    // Plays 8 seconds of wandering in 16 ms steps from a flat field. Neither the clock nor the
    // pointer is read, so the same layout gives the same picture.
    for (int k = 0; k < 500; ++k)
        advance(16, wander(9000 + 16.0 * k));
}

void PodField::settle(const QList<QPointF> &trail)
{
    if (trail.isEmpty())
        return;
    const std::optional<qsizetype> hot = cell(trail.last());
    for (qsizetype index = 0; index < m_pods.size(); ++index) {
        Pod &pod = m_pods[index];
        const QPointF c = centre(pod.i, pod.j);
        // Each pod rises by its distance to the nearest segment of the trail. With a single point
        // there is no segment: the distance stays infinite, podReach() gives 0, and just the pod
        // under the point can be hot.
        double nearest = std::numeric_limits<double>::infinity();
        for (qsizetype k = 1; k < trail.size(); ++k) {
            const QPointF a = trail[k - 1];
            const QPointF f = trail[k] - a;
            const double lengthSquared = QPointF::dotProduct(f, f);
            // The position along the segment of the point closest to the pod, clamped to its ends.
            // A repeated point has length 0 and counts as its start, avoiding a division by zero.
            const double u
                = lengthSquared == 0 ? 0 : std::clamp(QPointF::dotProduct(c - a, f) / lengthSquared, 0.0, 1.0);
            const QPointF onSegment = a + u * f;
            const double distance
                = std::hypot(c.x() - onSegment.x(), (c.y() - onSegment.y()) * podVerticalWeight) / m_size;
            nearest = std::min(nearest, distance);
        }
        pod.shown = pod.room * podReach(nearest);
        pod.heat = hot == index && pod.room > 0.4 ? 1 : 0;
    }
}

void PodField::draw(QPainter &painter, bool dark) const
{
    const double inkScale = dark ? 0.7 : 1;
    const QColor ground = WorkspaceTheme::background();
    const QColor ink = WorkspaceTheme::ink();
    const QColor glow = WorkspaceTheme::podGlow();
    const QColor hotEdge = podWithOpacity(WorkspaceTheme::glowEdge(), 0.85);
    const double s = m_size;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Pod &pod : m_pods) {
        if (pod.shown < 0.02 && pod.heat < 0.02)
            continue;
        // The larger of the two, so a hot pod stands up even before its rise has caught up.
        const double lift = std::max(pod.shown, pod.heat);
        const QPointF c = centre(pod.i, pod.j);

        if (pod.heat > 0.02) {
            const double r = 1.15 * s;
            painter.save();
            painter.translate(c);
            // Flattens the circle, gradient included, into an ellipse lying on the ground. It is
            // painted before the box, which then covers its middle.
            painter.scale(1, 0.55);
            QRadialGradient halo(QPointF(0, 0), r);
            halo.setColorAt(0, podWithOpacity(glow, pod.heat * lift * 0.55));
            halo.setColorAt(1, podWithOpacity(glow, 0));
            painter.setPen(Qt::NoPen);
            painter.setBrush(halo);
            painter.drawEllipse(QPointF(0, 0), r, r);
            painter.restore();
        }

        // The box takes 0.78 of the cell with 0.11 free on each side, so neighbours stand 0.22
        // apart.
        const double x0 = pod.i + 0.11;
        const double x1 = x0 + 0.78;
        const double y0 = pod.j + 0.11;
        const double y1 = y0 + 0.78;
        // Heat lifts the whole box off the ground by up to 0.9 cells, while lift stretches its
        // height from 0.075 to 0.5.
        const double zb = 0.9 * pod.heat;
        const double hb = (0.15 + 0.85 * lift) * 0.5;
        const double zt = zb + hb;
        const QPolygonF top { project(x0, y0, zt), project(x1, y0, zt), project(x1, y1, zt), project(x0, y1, zt) };
        const QPolygonF left { project(x0, y1, zt), project(x1, y1, zt), project(x1, y1, zb), project(x0, y1, zb) };
        const QPolygonF right { project(x1, y0, zt), project(x1, y1, zt), project(x1, y1, zb), project(x1, y0, zb) };
        const std::array<const QPolygonF *, 3> faces { &left, &right, &top };

        painter.setPen(podEdge(podWithOpacity(ink, lift * 0.62 * inkScale), 1.1));
        // The faces are filled with the background colour, not left hollow, so they hide the
        // outlines of pods behind.
        painter.setBrush(ground);
        for (const QPolygonF *face : faces)
            painter.drawPolygon(*face);

        if (pod.heat > 0.02) {
            // The screen y of the middle of the box's top.
            const double m = m_oy + (pod.i + pod.j + 1) * 0.5 * s - (zb + hb) * s;
            QLinearGradient topFill(QPointF(c.x() - 0.5 * s, m - 0.3 * s), QPointF(c.x() + 0.5 * s, m + 0.3 * s));
            topFill.setColorAt(0, WorkspaceTheme::podTopStart());
            topFill.setColorAt(1, WorkspaceTheme::podTopEnd());
            QLinearGradient leftFill(QPointF(c.x(), m), QPointF(c.x(), m + s));
            leftFill.setColorAt(0, WorkspaceTheme::podLeftStart());
            leftFill.setColorAt(1, WorkspaceTheme::podLeftEnd());
            QLinearGradient rightFill(QPointF(c.x(), m), QPointF(c.x(), m + s));
            rightFill.setColorAt(0, WorkspaceTheme::podRightStart());
            rightFill.setColorAt(1, WorkspaceTheme::podRightEnd());

            painter.save();
            // The coloured faces go over the plain ones and fade in with the heat, reaching full
            // strength at 0.625. In the dark theme their light is added to what lies beneath.
            painter.setOpacity(std::min(pod.heat * 1.6, 1.0));
            if (dark)
                painter.setCompositionMode(QPainter::CompositionMode_Plus);
            painter.setPen(podEdge(hotEdge, 1.3));
            painter.setBrush(leftFill);
            painter.drawPolygon(left);
            painter.setBrush(rightFill);
            painter.drawPolygon(right);
            painter.setBrush(topFill);
            painter.drawPolygon(top);
            painter.restore();
        }
    }
    painter.restore();
}

} // namespace quenby
