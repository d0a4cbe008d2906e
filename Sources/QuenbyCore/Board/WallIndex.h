#pragma once

#include "Board/CanvasPoint.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace quenby {

// Wall boxes bucketed on a uniform grid, so that a segment is tested only against the walls
// whose cells it passes through instead of against every wall. A box is filed in every cell
// it meets, edges included; a segment visits every cell that holds a point of it, with a
// small pad, so no box the segment enters is ever left out. Boxes may be visited more than
// once; the caller's test decides, so answers do not depend on the grid.
class WallIndex
{
public:
    WallIndex() = default;
    // Four numbers per box: left, right, top, bottom. Empty boxes are not filed.
    explicit WallIndex(const std::vector<double> &boxes);

    [[nodiscard]] int columns() const { return m_columns; }
    [[nodiscard]] int rows() const { return m_rows; }
    [[nodiscard]] std::size_t bytes() const { return (m_cellStart.size() + m_cellWalls.size()) * sizeof(int); }

    // Calls `test(box)` for the boxes near the segment from p to q, cells nearer p first,
    // and stops at the first that answers true; returns whether one did.
    template<typename Test>
    [[nodiscard]] bool any(CanvasPoint p, CanvasPoint q, Test &&test) const
    {
        if (m_columns == 0)
            return false;
        const double lowX = std::min(p.x, q.x), highX = std::max(p.x, q.x);
        const double lowY = std::min(p.y, q.y), highY = std::max(p.y, q.y);
        if (highX < m_left || lowX > m_right || highY < m_top || lowY > m_bottom)
            return false;
        const int firstRow = rowOf(lowY), lastRow = rowOf(highY);
        const bool down = p.y <= q.y, rightward = p.x <= q.x;
        const double dy = q.y - p.y, slope = dy == 0 ? 0 : (q.x - p.x) / dy;
        for (int k = 0; k <= lastRow - firstRow; ++k) {
            const int row = down ? firstRow + k : lastRow - k;
            double fromX = lowX, toX = highX;
            if (dy != 0 && firstRow != lastRow) {
                const double slabTop = std::max(lowY, m_top + row * m_cellHeight - m_padY);
                const double slabBottom = std::min(highY, m_top + (row + 1) * m_cellHeight + m_padY);
                const double xa = p.x + (slabTop - p.y) * slope, xb = p.x + (slabBottom - p.y) * slope;
                fromX = std::max(lowX, std::min(xa, xb) - m_padX);
                toX = std::min(highX, std::max(xa, xb) + m_padX);
            }
            const int firstColumn = columnOf(fromX), lastColumn = columnOf(toX);
            for (int j = 0; j <= lastColumn - firstColumn; ++j) {
                const int column = rightward ? firstColumn + j : lastColumn - j;
                const std::size_t cell = std::size_t(row) * std::size_t(m_columns) + std::size_t(column);
                for (int at = m_cellStart[cell]; at < m_cellStart[cell + 1]; ++at) {
                    if (test(m_cellWalls[std::size_t(at)]))
                        return true;
                }
            }
        }
        return false;
    }

private:
    [[nodiscard]] int columnOf(double x) const
    {
        return std::clamp(int(std::floor((x - m_left) / m_cellWidth)), 0, m_columns - 1);
    }
    [[nodiscard]] int rowOf(double y) const
    {
        return std::clamp(int(std::floor((y - m_top) / m_cellHeight)), 0, m_rows - 1);
    }

    double m_left = 0, m_right = 0, m_top = 0, m_bottom = 0;
    double m_cellWidth = 1, m_cellHeight = 1, m_padX = 0, m_padY = 0;
    int m_columns = 0, m_rows = 0;
    // Cell c holds m_cellWalls[m_cellStart[c] .. m_cellStart[c + 1]), cells row by row.
    std::vector<int> m_cellStart;
    std::vector<int> m_cellWalls;
};

} // namespace quenby
