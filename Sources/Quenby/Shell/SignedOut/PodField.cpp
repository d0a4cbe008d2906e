#include "Shell/SignedOut/PodField.h"

#include "Design/WorkspaceTheme.h"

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

double podSmoothstep(double a, double b, double x)
{
    double t = (x - a) / (b - a);
    if (std::isnan(t))
        t = 0;
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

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
    return value + (target - value) * (1 - std::exp(-dt / tau));
}

QColor podWithOpacity(QColor colour, double opacity)
{
    colour.setAlphaF(float(colour.alphaF() * opacity));
    return colour;
}

QPen podEdge(const QColor &colour, qreal width)
{
    QPen pen(colour, width, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    return pen;
}

// The three visible faces of a pod's box, relative to its cell's centre, for cell size `s`,
// bottom `zb` and top `zt` (in cells): the same for every cell of a layout.
struct BoxFaces
{
    QPolygonF top;
    QPolygonF left;
    QPolygonF right;
};

BoxFaces boxFaces(double s, double zb, double zt)
{
    // Corners of the box (x0, y0) to (x1, y1) inside the cell, projected relative to its
    // centre (the ground point half a cell in on both axes).
    const auto at
        = [s](double a, double b, double z) { return QPointF((a - b) * s * podSlant, (a + b - 1) * 0.5 * s - z * s); };
    const double a0 = 0.11;
    const double a1 = a0 + 0.78;
    return BoxFaces {
        .top { at(a0, a0, zt), at(a1, a0, zt), at(a1, a1, zt), at(a0, a1, zt) },
        .left { at(a0, a1, zt), at(a1, a1, zt), at(a1, a1, zb), at(a0, a1, zb) },
        .right { at(a1, a0, zt), at(a1, a1, zt), at(a1, a1, zb), at(a1, a0, zb) },
    };
}

// Fills and strokes the faces at `centre`, left, right, then top, as the eye sees them.
void drawBox(QPainter &painter, const BoxFaces &faces, QPointF centre, const QPen &pen, const QBrush &brush)
{
    painter.setPen(pen);
    painter.setBrush(brush);
    for (const QPolygonF *face : { &faces.left, &faces.right, &faces.top })
        painter.drawPolygon(face->translated(centre));
}

// Fills the faces at `centre` with the warm gradients of a hot pod whose top is `hb` cells
// high and whose bottom stands at the centre's height, and edges them with `pen`.
void drawHotFaces(QPainter &painter, const BoxFaces &faces, QPointF centre, double s, double hb, const QPen &pen)
{
    // The screen y of the middle of the box's top.
    const double m = centre.y() - hb * s;
    const double x = centre.x();
    QLinearGradient topFill(QPointF(x - 0.5 * s, m - 0.3 * s), QPointF(x + 0.5 * s, m + 0.3 * s));
    topFill.setColorAt(0, WorkspaceTheme::podTopStart());
    topFill.setColorAt(1, WorkspaceTheme::podTopEnd());
    QLinearGradient leftFill(QPointF(x, m), QPointF(x, m + s));
    leftFill.setColorAt(0, WorkspaceTheme::podLeftStart());
    leftFill.setColorAt(1, WorkspaceTheme::podLeftEnd());
    QLinearGradient rightFill(QPointF(x, m), QPointF(x, m + s));
    rightFill.setColorAt(0, WorkspaceTheme::podRightStart());
    rightFill.setColorAt(1, WorkspaceTheme::podRightEnd());
    painter.setPen(pen);
    painter.setBrush(leftFill);
    painter.drawPolygon(faces.left.translated(centre));
    painter.setBrush(rightFill);
    painter.drawPolygon(faces.right.translated(centre));
    painter.setBrush(topFill);
    painter.drawPolygon(faces.top.translated(centre));
}

// Where a pod's picture lies around its cell's centre, with room for the edge's pen.
QRectF podBounds(double s)
{
    return QRectF(-0.75 * s - 3, -0.95 * s - 3, 1.5 * s + 6, 1.4 * s + 6);
}

// The glow under a hot pod, at full strength: a radial gradient flattened to 0.55 of its
// height, and where its picture lies around the cell's centre.
QRectF haloBounds(double s)
{
    const double r = 1.15 * s;
    return QRectF(-r - 1, -r * 0.55 - 1, 2 * r + 2, 2 * r * 0.55 + 2);
}

void drawHalo(QPainter &painter, QPointF centre, double s)
{
    const double r = 1.15 * s;
    painter.save();
    painter.translate(centre);
    painter.scale(1, 0.55);
    QRadialGradient halo(QPointF(0, 0), r);
    halo.setColorAt(0, WorkspaceTheme::podGlow());
    halo.setColorAt(1, podWithOpacity(WorkspaceTheme::podGlow(), 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(halo);
    painter.drawEllipse(QPointF(0, 0), r, r);
    painter.restore();
}

// Heights of pods are drawn in this many steps; a step is a fraction of a pixel.
constexpr int podSteps = 128;

} // namespace

qint64 PodField::key(int i, int j)
{
    return (qint64(i) + podIndexLimit) * 2 * podIndexLimit + (qint64(j) + podIndexLimit);
}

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
    if (size == m_laidOut || !(w > 0) || !(h > 0))
        return;
    m_laidOut = size;
    m_width = w;
    m_heightPx = h;
    m_size = std::min(std::max(w / 30, 36.0), 54.0);
    m_ox = w / 2;
    m_oy = -2 * m_size;
    const double s = m_size;

    QHash<qint64, Pod> previous;
    for (const Pod &pod : std::as_const(m_pods))
        previous.insert(key(pod.i, pod.j), pod);
    m_pods.clear();
    m_byKey.clear();

    const int n = int(std::ceil((w / (podSlant * s) + h / (0.5 * s)) / 2));
    const double bottomFade = std::max(h / 4, 240.0);
    for (int i = -(n + 3); i <= 2 * (n + 3); ++i) {
        for (int j = -(n + 3); j <= 2 * (n + 3); ++j) {
            const QPointF c = centre(i, j);
            if (c.x() < -s || c.x() > w + s || c.y() < -s || c.y() > h + s)
                continue;
            // The same holes on every run.
            if (podFract(std::sin(127.1 * i + 311.7 * j) * 43758.5453) > 0.8)
                continue;
            // Fade in below the top edge, out towards the bottom, and clear the ellipse where
            // the welcome column sits.
            const double e = std::hypot((c.x() - w / 2) / 260, (c.y() - (h / 2 - 12)) / 170);
            const double room = podSmoothstep(40, 150, c.y()) * (1 - podSmoothstep(h + 60 - bottomFade, h + 60, c.y()))
                * podSmoothstep(0.8, 1.2, e);
            if (room < 0.05)
                continue;
            const Pod kept = previous.value(key(i, j));
            m_pods.append({ i, j, room, kept.shown, kept.heat });
        }
    }
    std::stable_sort(m_pods.begin(), m_pods.end(),
        [](const Pod &a, const Pod &b) { return std::pair(a.i + a.j, a.i) < std::pair(b.i + b.j, b.i); });
    for (qsizetype index = 0; index < m_pods.size(); ++index)
        m_byKey.insert(key(m_pods[index].i, m_pods[index].j), index);
}

std::optional<qsizetype> PodField::cell(QPointF point) const
{
    const double a = (point.x() - m_ox) / (podSlant * m_size);
    const double b = (point.y() + 0.5 * m_size - m_oy) / (0.5 * m_size);
    const double i = std::floor((a + b) / 2);
    const double j = std::floor((b - a) / 2);
    if (!(std::abs(i) < podIndexLimit) || !(std::abs(j) < podIndexLimit))
        return std::nullopt;
    const auto found = m_byKey.constFind(key(int(i), int(j)));
    if (found == m_byKey.cend())
        return std::nullopt;
    return *found;
}

QPointF PodField::wander(double now) const
{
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
        const double glow = hot == index && pod.room > 0.4 ? 1 : 0;
        pod.heat = podEase(pod.heat, glow, dt, 110, 900);
    }
}

void PodField::step(double now)
{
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
        double nearest = std::numeric_limits<double>::infinity();
        for (qsizetype k = 1; k < trail.size(); ++k) {
            const QPointF a = trail[k - 1];
            const QPointF f = trail[k] - a;
            const double lengthSquared = QPointF::dotProduct(f, f);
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

QRectF PodField::reach(const Pod &pod) const
{
    const double s = m_size;
    // Lifted by its glow up to 0.9 of a cell, with its halo around the ground point.
    const QRectF box = podBounds(s);
    const QRectF lifted = box.adjusted(0, -0.9 * s, 0, 0);
    return lifted.united(haloBounds(s)).translated(centre(pod.i, pod.j)).adjusted(-1, -1, 1, 1);
}

quint64 PodField::look(const Pod &pod)
{
    if (pod.shown < 0.02 && pod.heat < 0.02)
        return 0;
    const double lift = std::max(pod.shown, pod.heat);
    const auto step = quint64(std::lround(std::clamp(lift, 0.0, 1.0) * podSteps));
    // The glow lifts the box and lights it: counted in 1/512ths, under a quarter pixel.
    const auto heat = quint64(std::lround(std::clamp(pod.heat, 0.0, 1.0) * 512));
    const auto glow = quint64(std::lround(std::clamp(pod.heat * lift, 0.0, 1.0) * 255));
    return 1 | step << 1 | heat << 9 | glow << 19;
}

void PodField::draw(QPainter &painter, bool dark, std::optional<QRectF> within) const
{
    const double inkScale = dark ? 0.7 : 1;
    const QColor ground = WorkspaceTheme::background();
    const QColor ink = WorkspaceTheme::ink();
    const QColor hotEdge = podWithOpacity(WorkspaceTheme::glowEdge(), 0.85);
    const double s = m_size;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Pasting pictures keeps the look only while the painter merely moves them.
    const bool pasting = painter.worldTransform().type() <= QTransform::TxTranslate;
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    const QPointF spriteOrigin = -podBounds(s).topLeft();
    const QPointF haloOrigin = -haloBounds(s).topLeft();
    for (const Pod &pod : m_pods) {
        if (pod.shown < 0.02 && pod.heat < 0.02)
            continue;
        if (within && !within->intersects(reach(pod)))
            continue;
        const double lift = std::max(pod.shown, pod.heat);
        const QPointF c = centre(pod.i, pod.j);

        const double zb = 0.9 * pod.heat;
        const double hb = (0.15 + 0.85 * lift) * 0.5;
        const bool hot = pod.heat > 0.02;
        // The pictures of a pod are the same wherever it stands, for its height, lifted by its
        // bottom: drawn once per height step and pasted, which is many times cheaper than
        // filling and stroking its faces and glow every frame.
        const QPointF lifted = c - QPointF(0, zb * s);
        if (hot) {
            const double glowOpacity = pod.heat * lift * 0.55;
            if (pasting) {
                painter.setOpacity(glowOpacity);
                painter.drawImage(c - haloOrigin, sprite(Picture::halo, 1, dark, dpr, ground, ink));
                painter.setOpacity(1);
            } else {
                painter.save();
                painter.setOpacity(glowOpacity);
                drawHalo(painter, c, s);
                painter.restore();
            }
        }
        if (pasting) {
            painter.drawImage(lifted - spriteOrigin, sprite(Picture::box, lift, dark, dpr, ground, ink));
        } else {
            drawBox(
                painter, boxFaces(s, 0, hb), lifted, podEdge(podWithOpacity(ink, lift * 0.62 * inkScale), 1.1), ground);
        }
        if (hot) {
            painter.save();
            painter.setOpacity(std::min(pod.heat * 1.6, 1.0));
            if (dark)
                painter.setCompositionMode(QPainter::CompositionMode_Plus);
            if (pasting)
                painter.drawImage(lifted - spriteOrigin, sprite(Picture::hot, lift, dark, dpr, ground, ink));
            else
                drawHotFaces(painter, boxFaces(s, 0, hb), lifted, s, hb, podEdge(hotEdge, 1.3));
            painter.restore();
        }
    }
    painter.restore();
}

} // namespace quenby

namespace quenby {

const QImage &PodField::sprite(
    Picture picture, double lift, bool dark, qreal ratio, const QColor &ground, const QColor &ink) const
{
    const double s = m_size;
    if (s != m_sprites.size || dark != m_sprites.dark || ratio != m_sprites.ratio || ground != m_sprites.ground
        || ink != m_sprites.ink) {
        m_sprites = Sprites { .size = s, .dark = dark, .ratio = ratio, .ground = ground, .ink = ink, .made = {} };
    }
    const int step = int(std::lround(std::clamp(lift, 0.0, 1.0) * podSteps));
    const int key = step * 3 + int(picture);
    const auto found = m_sprites.made.constFind(key);
    if (found != m_sprites.made.cend())
        return *found;

    const QRectF bounds = picture == Picture::halo ? haloBounds(s) : podBounds(s);
    QImage made((bounds.size() * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    made.setDevicePixelRatio(ratio);
    made.fill(Qt::transparent);
    QPainter painter(&made);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = -bounds.topLeft();
    const double steppedLift = double(step) / podSteps;
    const double hb = (0.15 + 0.85 * steppedLift) * 0.5;
    switch (picture) {
    case Picture::box:
        drawBox(painter, boxFaces(s, 0, hb), centre,
            podEdge(podWithOpacity(ink, steppedLift * 0.62 * (dark ? 0.7 : 1)), 1.1), ground);
        break;
    case Picture::hot:
        drawHotFaces(
            painter, boxFaces(s, 0, hb), centre, s, hb, podEdge(podWithOpacity(WorkspaceTheme::glowEdge(), 0.85), 1.3));
        break;
    case Picture::halo:
        drawHalo(painter, centre, s);
        break;
    }
    painter.end();
    return *m_sprites.made.insert(key, std::move(made));
}

} // namespace quenby
