/*
 * Sorts wall boxes into a uniform grid in one pass over the input and two over the kept boxes. The
 * first pass finds the outer bounds and average box size, which fix the cell size. The other two
 * count the boxes per cell and then write their indices into one flat array that any() reads. The
 * bounds, cell size and column and row counts must be set before columnOf and rowOf are called,
 * since both depend on them.
 */
#include "Board/WallIndex.h"

#include <limits>

namespace quenby {

WallIndex::WallIndex(const std::vector<double> &boxes)
{
    const std::size_t count = boxes.size() / 4;
    std::vector<int> filed;
    double widths = 0, heights = 0;
    m_left = m_top = std::numeric_limits<double>::infinity();
    m_right = m_bottom = -std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < count; ++i) {
        const double *b = &boxes[i * 4];
        // A box without inside is never entered: leaving it out changes no answer.
        if (!(b[1] - b[0] > 0) || !(b[3] - b[2] > 0))
            continue;
        // The index into the caller's array is kept, so skipped boxes do not shift the numbers
        // handed to the test.
        filed.push_back(int(i));
        widths += b[1] - b[0];
        heights += b[3] - b[2];
        m_left = std::min(m_left, b[0]);
        m_right = std::max(m_right, b[1]);
        m_top = std::min(m_top, b[2]);
        m_bottom = std::max(m_bottom, b[3]);
    }
    // Leaves m_columns at 0, which any() checks before it touches the infinite bounds.
    if (filed.empty())
        return;
    // Cells about the size of an average box, at most a few per box.
    const auto n = double(filed.size());
    const double spanX = m_right - m_left, spanY = m_bottom - m_top;
    m_cellWidth = std::max(widths / n, spanX / 4096);
    m_cellHeight = std::max(heights / n, spanY / 4096);
    const double cells = std::ceil(spanX / m_cellWidth) * std::ceil(spanY / m_cellHeight);
    // For 100 unit boxes spread over 1000 by 1000, a million cells exceed the limit of 416, so
    // both sides grow about 49 times and the grid becomes 21 by 21.
    if (cells > 4 * n + 16) {
        const double grow = std::sqrt(cells / (4 * n + 16));
        m_cellWidth *= grow;
        m_cellHeight *= grow;
    }
    m_columns = std::max(1, int(std::ceil(spanX / m_cellWidth)));
    m_rows = std::max(1, int(std::ceil(spanY / m_cellHeight)));
    // Pads far above rounding in the slab arithmetic, far below a cell.
    m_padX = m_cellWidth * 1e-6;
    m_padY = m_cellHeight * 1e-6;

    const std::size_t cellCount = std::size_t(m_columns) * std::size_t(m_rows);
    // Counts go one slot late, so the running sum turns them into starts: counts 2, 0, 3 become 0,
    // 2, 2, 5.
    m_cellStart.assign(cellCount + 1, 0);
    const auto eachCell = [&](int wall, auto &&act) {
        const double *b = &boxes[std::size_t(wall) * 4];
        const int c0 = columnOf(b[0]), c1 = columnOf(b[1]), r0 = rowOf(b[2]), r1 = rowOf(b[3]);
        for (int r = r0; r <= r1; ++r) {
            for (int c = c0; c <= c1; ++c)
                act(std::size_t(r) * std::size_t(m_columns) + std::size_t(c));
        }
    };
    for (int wall : filed)
        eachCell(wall, [&](std::size_t cell) { ++m_cellStart[cell + 1]; });
    for (std::size_t c = 0; c < cellCount; ++c)
        m_cellStart[c + 1] += m_cellStart[c];
    m_cellWalls.resize(std::size_t(m_cellStart[cellCount]));
    // A separate write position per cell leaves m_cellStart intact for lookups.
    std::vector<int> next(m_cellStart.begin(), m_cellStart.end() - 1);
    for (int wall : filed)
        eachCell(wall, [&](std::size_t cell) { m_cellWalls[std::size_t(next[cell]++)] = wall; });
}

} // namespace quenby
