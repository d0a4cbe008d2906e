#pragma once

#include "Board/CanvasPoint.h"
#include "Board/CanvasRect.h"
#include "Board/LineRoute.h"

#include <QList>

#include <array>

namespace quenby {

// The small geometry every stage of the line routing shares: the walls, the search, one line,
// and the kept routes of a board's batches.
namespace LineRoutingGeometry {

// A rectangle's edges shrunk by a millionth, so that a segment along an edge or through a
// corner does not count as entering it.
struct Box
{
    double left, right, top, bottom;
};

[[nodiscard]] Box boxOf(const CanvasRect &r);

// Whether the segment from p to q passes through the inside of the box.
[[nodiscard]] bool segmentEntersBox(CanvasPoint p, CanvasPoint q, const Box &box);

[[nodiscard]] bool overlap(const CanvasRect &r, const CanvasRect &o);
[[nodiscard]] CanvasRect unite(const CanvasRect &r, const CanvasRect &o);
[[nodiscard]] CanvasPoint plus(CanvasPoint p, CanvasPoint v, double k);

// A rectangle as a key of exact comparison.
[[nodiscard]] std::array<double, 4> frameKey(const CanvasRect &r);

// The box around the points from `begin` to before `end`; every candidate route asks for the
// boxes of its runs of points, so no copy of a run is made.
[[nodiscard]] CanvasRect boundsOf(const CanvasPoint *begin, const CanvasPoint *end);

// The cards the line between a and b is routed around, as the one-line route picks them: those
// near the two, cut to the ones nearest its way past routedObstacles (`cut`). The route reads
// the obstacles only through them.
[[nodiscard]] QList<CanvasRect> aroundOf(
    const CanvasRect &a, const CanvasRect &b, const QList<CanvasRect> &obstacles, bool *cut);

// The polyline a detoured route was rounded from: its start, each corner (found back from the
// first control point of the curve rounding it) and its end.
[[nodiscard]] QList<CanvasPoint> mendCorners(const LineRoute &route);

} // namespace LineRoutingGeometry

} // namespace quenby
