#pragma once

#include "Board/BoardCard.h"
#include "Board/CanvasView.h"

#include <QList>
#include <QPointF>
#include <QRectF>

#include <optional>

namespace quenby {

// Where the board checks press to drag the board itself: the first point of a grid over the
// board area that is clear of every card by a margin, so a press there lands on the empty
// board and never on a card, its shadow or a line's end at its edge.
namespace BoardEmptyPoint {

struct Grid
{
    // The scan starts this far below the area's top and right of its left edge...
    double top = 0;
    double left = 0;
    // ...and stays this far above its bottom and left of its right edge (strictly).
    double bottom = 0;
    double right = 0;
    // Between rows and between points of a row.
    double step = 10;
    // How far a point stays from every card; a point exactly this far counts as too near.
    double clearance = 40;

    friend bool operator==(const Grid &, const Grid &) = default;
};

// The pan timing check's grid: 10 points, 40 clear, 160 / 120 / 240 / 200 from the edges.
inline constexpr Grid pan { .top = 160, .left = 240, .bottom = 120, .right = 200, .step = 10, .clearance = 40 };
// The line hits check's grid: 20 points, 60 clear, 220 / 120 / 300 / 200 from the edges.
inline constexpr Grid hits { .top = 220, .left = 300, .bottom = 120, .right = 200, .step = 20, .clearance = 60 };

// The first point, rows from the top and each row from the left, of `grid` over `area` (a
// rectangle of the window with the origin at its top left) whose place on the board, relative
// to the area's origin, lies outside every card drawn under `view` grown by the clearance;
// in the area's coordinates. With no cards the first point of the grid; none when the area is
// too small for a grid or every point is too near a card.
[[nodiscard]] std::optional<QPointF> find(
    const QRectF &area, const QList<BoardCard> &cards, const CanvasView &view, const Grid &grid);

} // namespace BoardEmptyPoint
} // namespace quenby
