/*
 * Supplies the plane geometry for routing a line between two cards past others. Obstacles are
 * first reduced to those around the two cards, and to the ones closest to the straight way when
 * there are too many. Segments are tested against slightly shrunken boxes, so touching an edge is
 * not a hit. A finished route can be turned back into its corner points. The functions keep no
 * state between calls.
 */
#include "Board/LineRoutingGeometry.h"

#include "Board/LineRouting.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace quenby {

namespace {

// The routedObstacles rectangles of `near` whose centres lie nearest the straight way between
// the centres of a and b, in their order in `near`; of equally near ones the earlier.
QList<CanvasRect> routingNearestWay(const QList<CanvasRect> &near, const CanvasRect &a, const CanvasRect &b)
{
    const CanvasPoint from { a.x + a.w / 2, a.y + a.h / 2 };
    const CanvasPoint to { b.x + b.w / 2, b.y + b.h / 2 };
    const double dx = to.x - from.x, dy = to.y - from.y;
    const double squared = dx * dx + dy * dy;
    const auto away = [&](const CanvasRect &o) {
        const CanvasPoint c { o.x + o.w / 2, o.y + o.h / 2 };
        // The division gives the position along the way, 0 at a's centre and 1 at b's. When both
        // centres coincide it would divide by zero, so 0 is used and plain distance from that
        // point decides.
        const double projected = squared > 0 ? ((c.x - from.x) * dx + (c.y - from.y) * dy) / squared : 0;
        const double along = std::clamp(projected, 0.0, 1.0);
        return std::hypot(c.x - (from.x + along * dx), c.y - (from.y + along * dy));
    };
    std::vector<std::pair<double, qsizetype>> ranked;
    ranked.reserve(std::size_t(near.size()));
    for (qsizetype i = 0; i < near.size(); ++i)
        ranked.emplace_back(away(near[i]), i);
    // Needs at least routedObstacles entries, or this iterator passes the end; aroundOf calls here
    // only when there are more.
    const auto kept = ranked.begin() + std::ptrdiff_t(LineRouting::routedObstacles);
    // A partial ordering is enough, since only membership of the nearest group matters. Pairs
    // compare by distance, then index, which settles ties for the earlier rectangle.
    std::nth_element(ranked.begin(), kept, ranked.end());
    std::vector<qsizetype> chosen;
    chosen.reserve(std::size_t(LineRouting::routedObstacles));
    for (auto it = ranked.begin(); it != kept; ++it)
        chosen.push_back(it->second);
    // nth_element leaves the group in no useful order, so sorting the indices restores the input
    // order.
    std::sort(chosen.begin(), chosen.end());
    QList<CanvasRect> out;
    out.reserve(qsizetype(chosen.size()));
    for (const qsizetype i : chosen)
        out.append(near[i]);
    return out;
}

} // namespace

namespace LineRoutingGeometry {

constexpr double kRoutingShrink = 0.000001;

Box boxOf(const CanvasRect &r)
{
    return {r.x + kRoutingShrink, r.x + r.w - kRoutingShrink, r.y + kRoutingShrink, r.y + r.h - kRoutingShrink};
}

// Liang–Barsky clip of the segment against the box; it enters when more than a millionth of
// its parameter range is left.
bool segmentEntersBox(CanvasPoint p, CanvasPoint q, const Box &box)
{
    // A rectangle no wider or higher than twice the shrink has no inside left and is never
    // entered.
    if (!(box.right - box.left > 0) || !(box.bottom - box.top > 0))
        return false;
    if (std::max(p.x, q.x) < box.left || std::min(p.x, q.x) > box.right || std::max(p.y, q.y) < box.top
        || std::min(p.y, q.y) > box.bottom)
        return false;
    double t0 = 0, t1 = 1;
    const auto clip = [&](double start, double delta, double low, double high) {
        // A segment parallel to this axis cannot be divided by its delta; it either lies within
        // the slab throughout or misses.
        if (delta == 0)
            return start >= low && start <= high;
        const double a = (low - start) / delta, b = (high - start) / delta;
        // From (0,5) to (10,5), a box spanning x 2 to 4 around y 5 leaves t0 = 0.2 and t1 = 0.4.
        // On a miss t0 can exceed t1, which the final comparison rejects.
        t0 = std::max(t0, std::min(a, b));
        t1 = std::min(t1, std::max(a, b));
        return true;
    };
    if (!clip(p.x, q.x - p.x, box.left, box.right) || !clip(p.y, q.y - p.y, box.top, box.bottom))
        return false;
    return t1 - t0 > kRoutingShrink;
}

bool overlap(const CanvasRect &r, const CanvasRect &o)
{
    // Strict comparisons mean rectangles that merely share an edge do not overlap.
    return o.x < r.x + r.w && r.x < o.x + o.w && o.y < r.y + r.h && r.y < o.y + o.h;
}

CanvasRect unite(const CanvasRect &r, const CanvasRect &o)
{
    const double x = std::min(r.x, o.x), y = std::min(r.y, o.y);
    return {x, y, std::max(r.x + r.w, o.x + o.w) - x, std::max(r.y + r.h, o.y + o.h) - y};
}

CanvasPoint plus(CanvasPoint p, CanvasPoint v, double k)
{
    return {p.x + v.x * k, p.y + v.y * k};
}

std::array<double, 4> frameKey(const CanvasRect &r)
{
    return {r.x, r.y, r.w, r.h};
}

CanvasRect boundsOf(const CanvasPoint *begin, const CanvasPoint *end)
{
    if (begin == end)
        return {};
    double minX = begin->x, maxX = minX, minY = begin->y, maxY = minY;
    for (const CanvasPoint *p = begin; p != end; ++p) {
        minX = p->x < minX ? p->x : minX;
        maxX = maxX < p->x ? p->x : maxX;
        minY = p->y < minY ? p->y : minY;
        maxY = maxY < p->y ? p->y : maxY;
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

QList<CanvasRect> aroundOf(const CanvasRect &a, const CanvasRect &b, const QList<CanvasRect> &obstacles, bool *cut)
{
    const CanvasRect joint = unite(a, b);
    // The margin grows with the distance spanned: a joint box 400 by 100 gives 200 + 240 = 440.
    const CanvasRect neighbourhood = LineRouting::inflate(joint, std::max(joint.w, joint.h) / 2 + 240);
    QList<CanvasRect> near;
    for (const CanvasRect &o : obstacles) {
        // The ends are recognised by value, so another obstacle with the same frame as a or b is
        // left out too.
        if (o == a || o == b)
            continue;
        if (overlap(o, neighbourhood))
            near.append(o);
    }
    *cut = near.size() > LineRouting::routedObstacles;
    return *cut ? routingNearestWay(near, a, b) : near;
}

QList<CanvasPoint> mendCorners(const LineRoute &route)
{
    QList<CanvasPoint> points { route.start };
    CanvasPoint from = route.start;
    for (const LineRoute::Piece &piece : route.pieces) {
        // Undoes the rounding by scaling the control point's offset from the curve's start: an
        // offset of 5.523 puts the corner 10 away. Line pieces add no corner, but still move
        // `from` to where the next curve begins.
        if (piece.kind == LineRoute::Piece::Kind::cubic)
            points.append({ from.x + (piece.c1.x - from.x) / 0.5523, from.y + (piece.c1.y - from.y) / 0.5523 });
        from = piece.to;
    }
    // The route must have at least one piece, because last() is read unchecked.
    if (route.pieces.last().kind == LineRoute::Piece::Kind::line)
        points.append(route.pieces.last().to);
    return points;
}

} // namespace LineRoutingGeometry

} // namespace quenby
