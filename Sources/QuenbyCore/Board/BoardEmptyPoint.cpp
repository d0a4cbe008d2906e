/*
 * Scans a grid row by row for the first point clear of the cards. Card frames are converted to
 * screen rectangles once, before the scan, and each grid point is then tested against them.
 */
#include "BoardEmptyPoint.h"

namespace quenby::BoardEmptyPoint {

std::optional<QPointF> find(const QRectF &area, const QList<BoardCard> &cards, const CanvasView &view, const Grid &grid)
{
    // Written as a negation so that NaN is refused too. With a step of zero, x would stay put and
    // the inner loop might never end.
    if (!(grid.step > 0))
        return std::nullopt;
    QList<CanvasRect> drawn;
    drawn.reserve(cards.size());
    for (const BoardCard &card : cards)
        drawn.append(view.toScreen(card.frame));

    const auto clear = [&](double x, double y) {
        for (const CanvasRect &rect : drawn) {
            if (x >= rect.x - grid.clearance && x <= rect.maxX() + grid.clearance && y >= rect.y - grid.clearance
                && y <= rect.maxY() + grid.clearance)
                return false;
        }
        return true;
    };
    // Each point from its index, so a long scan does not gather the rounding of many steps.
    for (int row = 0;; ++row) {
        const double y = area.top() + grid.top + grid.step * row;
        if (!(y < area.bottom() - grid.bottom))
            return std::nullopt;
        for (int column = 0;; ++column) {
            const double x = area.left() + grid.left + grid.step * column;
            // With `pan` and an area from 0 to 1000 across, x runs from 240 to 790; 800 is already
            // out.
            if (!(x < area.right() - grid.right))
                break;
            // The drawn rectangles are relative to the area's origin, so it is subtracted for the
            // test, while the point returned keeps it.
            if (clear(x - area.left(), y - area.top()))
                return QPointF(x, y);
        }
    }
}

} // namespace quenby::BoardEmptyPoint
