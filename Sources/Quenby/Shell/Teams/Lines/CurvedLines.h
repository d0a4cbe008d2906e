#pragma once

#include "Board/CanvasPoint.h"

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <functional>

namespace quenby {

struct LineRoute;

// A routed line as a path to stroke, and the colour of an ordinary line (neither selected nor
// hovered) wherever lines are drawn.
namespace CurvedLines {

using Map = std::function<QPointF(const CanvasPoint &)>;

// The route as an open path in view points: a move to the start, then a straight segment or a
// cubic curve per piece. `map` is asked once per point, in order (a curve's end, then its two
// control points).
[[nodiscard]] QPainterPath path(const LineRoute &route, const Map &map);

// The same path with only its parts that may reach `within` (in the map's points): a piece
// lying wholly off it is left out, a straight piece is cut at its edge and a curve that
// reaches it is kept whole (a curve thousands of points across is first cut into parts of its
// own, each kept or left out so), while pieces that meet run on in one subpath. A pen stroked
// along it inside `within` lays the same ink there as along the whole path, so `within` is the
// area to draw widened by the pen's reach. A line far longer than the view costs what its
// part in view costs.
[[nodiscard]] QPainterPath path(const LineRoute &route, const Map &map, const QRectF &within);

// WorkspaceTheme::outline at 0.55, in the appearance in force (asked at each drawing, so a
// switch of appearance reaches lines already shown).
[[nodiscard]] QColor stroke();

inline constexpr double strokeOpacity = 0.55;

} // namespace CurvedLines
} // namespace quenby
