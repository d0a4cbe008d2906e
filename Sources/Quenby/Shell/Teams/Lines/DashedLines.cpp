#include "Shell/Teams/Lines/DashedLines.h"

#include <QPainter>
#include <QPen>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace quenby::DashedLines {
namespace {

// How far `point` lies from the segment `a`–`b`.
double dashedDistance(QPointF point, QPointF a, QPointF b)
{
    const QPointF along = b - a;
    const double length2 = QPointF::dotProduct(along, along);
    const double t = length2 > 0 ? std::clamp(QPointF::dotProduct(point - a, along) / length2, 0.0, 1.0) : 0.0;
    const QPointF nearest = a + along * t;
    return std::hypot(point.x() - nearest.x(), point.y() - nearest.y());
}

// The dash being gathered along one subpath and where the pattern stands.
struct DashWalk
{
    const QList<qreal> &pattern;
    double tolerance;
    Dashes &out;
    // Empty: every dash is kept.
    QRectF clip;
    qsizetype index = 0;
    double left = 0;
    QPolygonF dash;
    // The pattern's whole length.
    double period = 0;
    // Pattern elements stepped through, whole periods passed over outside the clip left out.
    qsizetype &steps;

    [[nodiscard]] bool on() const { return index % 2 == 0; }

    void begin(double offset, QPointF start)
    {
        double total = 0;
        for (const qreal length : pattern)
            total += length;
        period = total;
        double into = total > 0 ? std::fmod(offset, total) : 0;
        if (into < 0)
            into += total;
        index = 0;
        // Elements of no length are passed over; the pattern has some length, so this ends.
        while (into >= pattern.at(index)) {
            into -= pattern.at(index);
            index = (index + 1) % pattern.size();
        }
        left = pattern.at(index) - into;
        dash.clear();
        if (on())
            dash.append(start);
    }

    void finish()
    {
        if (dash.size() < 2) {
            dash.clear();
            return;
        }
        const QPointF a = dash.first();
        const QPointF b = dash.last();
        if (!clip.isEmpty() && !reaches(dash, clip)) {
            dash.clear();
            return;
        }
        const bool straight = std::all_of(
            dash.cbegin() + 1, dash.cend() - 1, [&](const QPointF &p) { return dashedDistance(p, a, b) <= tolerance; });
        if (straight)
            out.straight.append(QLineF(a, b));
        else
            out.bent.append(dash);
        dash.clear();
    }

    // How far along the segment from–to of `length` it enters the clip widened by a period, and
    // where it leaves it (0 and `length` without a clip). No dash of a period or less that lies
    // wholly before or after these reaches the clip itself.
    [[nodiscard]] std::pair<double, double> within(QPointF from, QPointF to, double length) const
    {
        if (clip.isEmpty())
            return { 0, length };
        const std::optional<std::pair<double, double>> part
            = DashedLines::within(from, to, clip.adjusted(-period, -period, period, period));
        if (!part)
            return { length, length };
        return { part->first * length, part->second * length };
    }

    void walk(QPointF from, QPointF to)
    {
        const double length = std::hypot(to.x() - from.x(), to.y() - from.y());
        if (!(length > 0))
            return;
        // A line reaching far past the clip is not walked dash by dash where it misses it:
        // whole periods there are passed over at once, so the walk of a line across the board
        // costs the dashes near the clip, not the line's length.
        const auto [enters, leaves] = within(from, to, length);
        double done = 0;
        while (length - done >= left) {
            done += left;
            ++steps;
            const QPointF at = from + (to - from) * (done / length);
            if (on()) {
                dash.append(at);
                finish();
            } else {
                // Cleared, not replaced: the walk of a long line keeps one buffer.
                dash.clear();
                dash.append(at);
            }
            index = (index + 1) % pattern.size();
            left = pattern.at(index);
            if (index != 0 || !(period > 0))
                continue;
            // A period begins here: those wholly outside the clip ahead are passed over.
            const double until = done < enters ? enters : done > leaves ? length : done;
            const double periods = std::floor((until - done) / period);
            if (periods >= 1) {
                done += periods * period;
                dash.clear();
                dash.append(from + (to - from) * (done / length));
            }
        }
        left -= length - done;
        // A dash begun right at the end of the segment has nothing of it yet.
        if (on() && dash.last() != to)
            dash.append(to);
    }
};

bool dashedPatternUsable(const QList<qreal> &pattern)
{
    if (pattern.isEmpty() || pattern.size() % 2 != 0)
        return false;
    double total = 0;
    for (const qreal length : pattern) {
        if (!(length >= 0) || !std::isfinite(length))
            return false;
        total += length;
    }
    return total > 0;
}

} // namespace

bool reaches(const QPolygonF &points, const QRectF &area)
{
    if (points.isEmpty())
        return false;
    double x0 = points.first().x();
    double x1 = x0;
    double y0 = points.first().y();
    double y1 = y0;
    for (const QPointF &p : points) {
        x0 = std::min(x0, p.x());
        x1 = std::max(x1, p.x());
        y0 = std::min(y0, p.y());
        y1 = std::max(y1, p.y());
    }
    return x1 >= area.left() && x0 <= area.right() && y1 >= area.top() && y0 <= area.bottom();
}

std::optional<std::pair<double, double>> within(QPointF a, QPointF b, const QRectF &r)
{
    // Liang–Barsky: keeps the t with p·t ≤ q for each edge.
    double t0 = 0;
    double t1 = 1;
    const auto keep = [&t0, &t1](double p, double q) {
        if (p == 0)
            return q >= 0;
        const double t = q / p;
        if (p < 0) {
            if (t > t1)
                return false;
            t0 = std::max(t0, t);
        } else {
            if (t < t0)
                return false;
            t1 = std::min(t1, t);
        }
        return true;
    };
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    if (keep(-dx, a.x() - r.left()) && keep(dx, r.right() - a.x()) && keep(-dy, a.y() - r.top())
        && keep(dy, r.bottom() - a.y()))
        return std::pair { t0, t1 };
    return std::nullopt;
}

Dashes split(const QPainterPath &path, const QList<qreal> &pattern, double offset, double tolerance, const QRectF &clip)
{
    Dashes dashes;
    if (!dashedPatternUsable(pattern) || !(tolerance > 0))
        return dashes;
    // toSubpathPolygons flattens curves to half a unit of the space it maps to: mapped up so
    // that half a unit there is the tolerance here, and the points brought back.
    const double up = 0.5 / tolerance;
    const QTransform back = QTransform::fromScale(1 / up, 1 / up);
    DashWalk walker { pattern, tolerance, dashes, clip, 0, 0, {}, 0, dashes.steps };
    for (const QPolygonF &scaled : path.toSubpathPolygons(QTransform::fromScale(up, up))) {
        const QPolygonF polygon = back.map(scaled);
        if (polygon.isEmpty())
            continue;
        walker.begin(offset, polygon.first());
        for (qsizetype n = 1; n < polygon.size(); ++n)
            walker.walk(polygon.at(n - 1), polygon.at(n));
        if (walker.on())
            walker.finish();
    }
    return dashes;
}

qsizetype stroke(QPainter &painter, const QPainterPath &path, const QPen &pen, const QRectF &clip)
{
    const QList<qreal> units
        = pen.style() == Qt::SolidLine || pen.style() == Qt::NoPen ? QList<qreal>() : pen.dashPattern();
    const double width = pen.widthF();
    const QTransform device = painter.deviceTransform();
    const double scale = std::sqrt(std::abs(device.determinant()));
    if (units.isEmpty() || pen.isCosmetic() || !(width > 0) || !(scale > 0) || !device.isAffine()) {
        painter.setPen(pen);
        painter.drawPath(path);
        return 0;
    }
    // QPen keeps the pattern and its offset in multiples of its width.
    QList<qreal> pattern;
    pattern.reserve(units.size());
    for (const qreal unit : units)
        pattern.append(unit * width);
    const Dashes dashes = split(path, pattern, pen.dashOffset() * width, 0.25 / scale, clip);
    QPen solid = pen;
    solid.setStyle(Qt::SolidLine);
    QPen plain = solid;
    QList<QLineF> straight = dashes.straight;
    if (pen.capStyle() == Qt::RoundCap) {
        // A round end would send every dash through the general stroker. A flat end carried
        // π/4 of the half width past the dash holds the round end's ink, so the dashes keep
        // their weight and reach.
        const double reach = std::numbers::pi / 4 * width / 2;
        for (QLineF &dash : straight) {
            const double length = dash.length();
            const QPointF along = length > 0 ? (dash.p2() - dash.p1()) / length : QPointF(1, 0);
            dash = QLineF(dash.p1() - along * reach, dash.p2() + along * reach);
        }
        plain.setCapStyle(Qt::FlatCap);
    }
    painter.setPen(plain);
    if (!straight.isEmpty())
        painter.drawLines(straight);
    if (!dashes.bent.isEmpty()) {
        QPainterPath bent;
        for (const QPolygonF &dash : dashes.bent)
            bent.addPolygon(dash);
        painter.setPen(solid);
        painter.drawPath(bent);
    }
    return dashes.steps;
}

} // namespace quenby::DashedLines
