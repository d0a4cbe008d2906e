#pragma once

#include "Board/CanvasPoint.h"

#include <QColor>
#include <QPainterPath>
#include <QPointF>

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

// WorkspaceTheme::outline at 0.55, in the appearance in force (asked at each drawing, so a
// switch of appearance reaches lines already shown).
[[nodiscard]] QColor stroke();

inline constexpr double strokeOpacity = 0.55;

} // namespace CurvedLines
} // namespace quenby
