/*
 * Keeps a terminal's cells as a main screen, an alternate one and a history of lines that left the
 * main screen's top. Rows are reached through a ring of slot numbers, so scrolling whole rows
 * turns the ring instead of moving cells. Vertical scrolling between side margins is put off
 * likewise: the band holds a shift, `line` looks through it and `settle` carries it out, so code
 * that goes to slots directly needs a settled band. Each slot has a dirty end past which its cells
 * are empty, so clearing and resizing can stop there.
 */
#include "TerminalScreen.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

namespace quenby {
namespace {

constexpr quint16 kHalves = TerminalCell::wide | TerminalCell::continuation;

} // namespace

TerminalScreen::TerminalScreen(int rows, int columns, qint64 scrollbackBytes)
    : m_rows(rows)
    , m_columns(columns)
    , m_history(scrollbackBytes)
    , m_links([this](const std::function<void(quint16)> &mark) { markLinks(mark); })
{
    // The alternate screen is made when it is first shown: most terminals never show it.
    resizeBuffer(m_main, rows, columns);
    activate();
}

// These point into the active buffer's vectors, so this must run again whenever the active buffer
// changes or its vectors are replaced.
void TerminalScreen::activate()
{
    m_cells = m_active->cells.data();
    m_ring = m_active->ring.data();
    m_dirty = m_active->dirty.data();
}

// A shifted band has no contiguous row to point to, so it is settled first. The row must lie
// within the screen; it is not checked.
const TerminalCell *TerminalScreen::row(int row) const
{
    settle();
    return m_cells + size_t(m_ring[row]) * size_t(m_columns);
}

void TerminalScreen::Line::fill(int from, int to, const TerminalCell &cell) const
{
    if (from >= to)
        return;
    if (m_own == m_between || to <= m_left || from >= m_right) {
        std::fill(m_own + from, m_own + to, cell);
        return;
    }
    // With margins 10 and 70, a fill of 0 to 80 writes 10 to 70 in the slot the band shows there
    // and the rest in the row's own.
    const int first = std::max(from, m_left);
    const int last = std::min(to, m_right);
    std::fill(m_own + from, m_own + first, cell);
    std::fill(m_between + first, m_between + last, cell);
    std::fill(m_own + last, m_own + to, cell);
}

// Finds the slot that shows between the margins. In a band with top 2, bottom 6 and shift 1, row 5
// reads from 2 + (3 + 1) % 4 = 2: rows wrap within the band.
TerminalScreen::Line TerminalScreen::line(int row) const
{
    TerminalCell *own = m_cells + size_t(m_ring[row]) * size_t(m_columns);
    if (!m_banded || row < m_band.top || row >= m_band.bottom)
        return { own, own, 0, 0 };
    const int height = m_band.bottom - m_band.top;
    const int from = m_band.top + (row - m_band.top + m_band.shift) % height;
    return { own, m_cells + size_t(m_ring[from]) * size_t(m_columns), m_band.left, m_band.right };
}

void TerminalScreen::settle() const
{
    if (!m_banded)
        return;
    m_banded = false;
    const Band band = m_band;
    if (band.shift == 0)
        return;
    const int height = band.bottom - band.top;
    const int width = band.right - band.left;
    // Copying in place would overwrite cells still needed: with height 3 and shift 1, row 2 takes
    // row 0's cells, which row 1's have by then replaced.
    m_bandCells.resize(size_t(height) * size_t(width));
    for (int row = 0; row < height; ++row) {
        const int from = band.top + (row + band.shift) % height;
        std::copy_n(m_cells + size_t(m_ring[from]) * size_t(m_columns) + size_t(band.left), width,
            m_bandCells.data() + size_t(row) * size_t(width));
    }
    for (int row = 0; row < height; ++row)
        std::copy_n(m_bandCells.data() + size_t(row) * size_t(width), width,
            m_cells + size_t(m_ring[band.top + row]) * size_t(m_columns) + size_t(band.left));
}

// Scrolls between the margins by changing the shift and blanking the rows that come in; the
// scrolled cells stay in their slots until `settle`. The move must be smaller than the height,
// which `scroll` checks, or the blanked rows would leave the rectangle.
bool TerminalScreen::turnBand(Rect rect, int downward)
{
    if (!m_banded || rect.top != m_band.top || rect.bottom != m_band.bottom || rect.left != m_band.left
        || rect.right != m_band.right) {
        settle();
        m_band = { rect.top, rect.bottom, rect.left, rect.right, 0 };
        m_banded = true;
        m_bandEdgesWhole = false;
        // A slot will hold other rows' cells between the margins, so its dirty end is moved to the
        // last column.
        for (int row = rect.top; row < rect.bottom; ++row)
            dirty(row) = m_columns;
    }
    // No wide character is cut where the margins are.
    if (!m_bandEdgesWhole) {
        // Done before the shift changes, while both halves of a character still show side by side.
        // The flag spares the check until a wide character is drawn or another kind of scroll
        // moves cells.
        for (int row = rect.top; row < rect.bottom; ++row) {
            const Line cells = line(row);
            separate(cells, rect.left);
            separate(cells, rect.right);
        }
        m_bandEdgesWhole = true;
    }
    const int height = rect.bottom - rect.top;
    // The second remainder keeps the shift from going negative: at height 4, shift 0 and downward
    // -1 give 3, so the old bottom row's slot shows at the top and is blanked.
    m_band.shift = ((m_band.shift + downward) % height + height) % height;
    const TerminalCell empty = blank();
    const int first = downward > 0 ? rect.bottom - downward : rect.top;
    const int last = downward > 0 ? rect.bottom : rect.top - downward;
    for (int row = first; row < last; ++row)
        line(row).fill(rect.left, rect.right, empty);
    return true;
}

TerminalCell TerminalScreen::blank() const
{
    // Erased cells keep the pen's background (a coloured background fills the line), nothing
    // else: no text shows in them, so neither would a foreground, and an erase under a coloured
    // pen stays as cheap as one under the default.
    TerminalCell cell;
    cell.background = m_pen.background;
    return cell;
}

// Cuts a row between column - 1 and column: a wide character across that boundary loses both
// halves, so neither is left alone.
void TerminalScreen::separate(const Line &cells, int column)
{
    if (column <= 0 || column >= m_columns)
        return;
    TerminalCell &left = cells[column - 1];
    TerminalCell &right = cells[column];
    if (left.has(TerminalCell::wide) || right.has(TerminalCell::continuation)) {
        if (left.has(TerminalCell::wide))
            left = blank();
        if (right.has(TerminalCell::continuation))
            right = blank();
    }
}

void TerminalScreen::putAnywhere(const quint32 *characters, int width, int row, int column, bool guarded)
{
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns || characters[0] == 0)
        return;
    width = std::clamp(width, 1, 2);
    if (width == 2)
        m_bandEdgesWhole = false;
    const Line cells = line(row);
    if (column + width > m_columns) {
        // Only a screen narrower than the character could ask this; nothing is drawn.
        separate(cells, column);
        cells[column] = blank();
        dirty(row) = m_columns;
        return;
    }
    separate(cells, column);
    separate(cells, column + width);
    // The cut at the right may have left a coloured blank just past the character, hence the extra
    // 1: width 1 at column 4 moves the end to at least 6, screen permitting.
    dirty(row) = std::max(dirty(row), std::min(column + width + 1, m_columns));
    TerminalCell &cell = cells[column];
    cell.text[0] = char32_t(characters[0]);
    cell.text[1] = char32_t(characters[1]);
    cell.foreground = m_pen.foreground;
    cell.background = m_pen.background;
    cell.attributes = quint16((m_pen.attributes & ~kHalves) | (width == 2 ? TerminalCell::wide : 0)
        | (guarded ? TerminalCell::protectedCell : 0));
    cell.link = m_pen.link;
    // The right half copies the protection too, so a selective erase keeps or takes both halves
    // together.
    if (width == 2) {
        TerminalCell &half = cells[column + 1];
        half = cell;
        half.text[0] = 0;
        half.text[1] = 0;
        half.attributes = quint16((cell.attributes & ~TerminalCell::wide) | TerminalCell::continuation);
    }
    remember(characters, width, row, column);
}

// Only the run's two ends can split a wide character, so the cells between need no cutting. A run
// that does not fit in the row is refused whole, not clipped.
void TerminalScreen::putPlain(const char *text, int length, int row, int column)
{
    if (row < 0 || row >= m_rows || column < 0 || length <= 0 || column + length > m_columns)
        return;
    const Line cells = line(row);
    separate(cells, column);
    separate(cells, column + length);
    TerminalCell cell = m_pen;
    for (int index = 0; index < length; ++index) {
        cell.text[0] = char32_t(static_cast<unsigned char>(text[index]));
        cells[column + index] = cell;
    }
    dirty(row) = std::max(dirty(row), std::min(column + length + 1, m_columns));
    const quint32 last[] = { quint32(static_cast<unsigned char>(text[length - 1])), 0 };
    remember(last, 1, row, column + length - 1);
}

void TerminalScreen::align(int row, int columns, bool guarded)
{
    columns = std::min(columns, m_columns);
    if (row < 0 || row >= m_rows || columns <= 0)
        return;
    const Line cells = line(row);
    separate(cells, columns);
    TerminalCell letter = m_pen;
    letter.text[0] = U'E';
    letter.text[1] = 0;
    letter.attributes = quint16((m_pen.attributes & ~kHalves) | (guarded ? quint16(TerminalCell::protectedCell) : 0));
    cells.fill(0, columns, letter);
    dirty(row) = std::max(dirty(row), std::min(columns + 1, m_columns));
    if (row == m_lastRow && m_lastColumn < columns)
        m_lastStanding = false;
}

void TerminalScreen::addMark(int row, int column, char32_t mark)
{
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns)
        return;
    TerminalCell &cell = line(row)[column];
    // A cell has room for one mark. A second is not stored in it, though the remembered character
    // below still takes it.
    if (cell.text[0] != 0 && cell.text[1] == 0 && !cell.has(TerminalCell::continuation))
        cell.text[1] = mark;
    // The last character drawn takes its marks with it, as the emulator's own joining gives
    // them: REP repeats the two together.
    if (row == m_lastRow && column == m_lastColumn) {
        int length = 0;
        while (length < mostCharacters && m_last[length] != 0)
            ++length;
        if (length < mostCharacters) {
            m_last[length] = mark;
            m_last[length + 1] = 0;
        }
    }
}

void TerminalScreen::clearRow(int row)
{
    TerminalCell *cells = rowCells(row);
    const TerminalCell empty = blank();
    if (empty == TerminalCell {}) {
        std::fill(cells, cells + dirty(row), empty);
        dirty(row) = 0;
    } else {
        std::fill(cells, cells + m_columns, empty);
        dirty(row) = m_columns;
    }
}

void TerminalScreen::keep(int row)
{
    const TerminalCell *cells = rowCells(row);
    int used = dirty(row);
    while (used > 0 && cells[used - 1].blank() && !cells[used - 1].has(TerminalCell::continuation))
        --used;
    m_history.push(cells, cells + used);
}

void TerminalScreen::scroll(Rect rect, int downward, int rightward)
{
    rect.top = std::max(rect.top, 0);
    rect.left = std::max(rect.left, 0);
    rect.bottom = std::min(rect.bottom, m_rows);
    rect.right = std::min(rect.right, m_columns);
    const int height = rect.bottom - rect.top;
    const int width = rect.right - rect.left;
    if (height <= 0 || width <= 0)
        return;
    if (downward == 0 && rightward == 0)
        return;
    // No row is -1, so a later mark is not joined to a character remembered from before the move.
    m_lastRow = -1;
    // Moved by all of it or more: only erased, and nothing goes to the history (as the
    // emulator's own screen did).
    if (std::abs(downward) >= height || std::abs(rightward) >= width) {
        erase(rect, false);
        return;
    }
    if (rightward == 0 && (rect.left > 0 || rect.right < m_columns) && turnBand(rect, downward))
        return;
    // Cells moved within rows only are moved where they are kept.
    if (downward != 0)
        settle();
    m_bandEdgesWhole = false;

    if (rect.left == 0 && rect.right == m_columns && rightward == 0) {
        // Whole rows: their slots turn in the ring.
        std::vector<int> &ring = m_active->ring;
        const auto first = ring.begin() + rect.top;
        const auto last = ring.begin() + rect.bottom;
        if (downward > 0) {
            // Only rows leaving the top of the main screen become history. They are kept before
            // the ring turns, because their slots are then cleared for reuse at the bottom.
            if (rect.top == 0 && !altScreen()) {
                for (int row = 0; row < downward; ++row)
                    keep(row);
            }
            // With four rows and downward 1, slots 0 1 2 3 become 1 2 3 0, and slot 0 is cleared
            // as the new last row.
            std::rotate(first, first + downward, last);
            for (int row = rect.bottom - downward; row < rect.bottom; ++row)
                clearRow(row);
        } else {
            std::rotate(first, last + downward, last);
            for (int row = rect.top; row < rect.top - downward; ++row)
                clearRow(row);
        }
        return;
    }

    // Part of each row: the cells move, and no wide character is cut where the part ends or
    // where the cells that go begin.
    for (int row = rect.top; row < rect.bottom; ++row) {
        const Line cells = line(row);
        dirty(row) = m_columns;
        separate(cells, rect.left);
        separate(cells, rect.right);
        // Columns 10 to 20 moved by 3 lose 10 to 12; a character across 12 and 13 is cut, or its
        // right half would land alone at column 10.
        if (rightward > 0)
            separate(cells, rect.left + rightward);
        else if (rightward < 0)
            separate(cells, rect.right + rightward);
    }
    const TerminalCell empty = blank();
    // Rows are copied in the order that reads each source before it is written over: from the top
    // when text moves up, from the bottom when it moves down.
    if (downward > 0) {
        for (int row = rect.top; row < rect.bottom - downward; ++row)
            std::copy_n(rowCells(row + downward) + rect.left, width, rowCells(row) + rect.left);
        for (int row = rect.bottom - downward; row < rect.bottom; ++row)
            std::fill_n(rowCells(row) + rect.left, width, empty);
    } else if (downward < 0) {
        for (int row = rect.bottom - 1; row >= rect.top - downward; --row)
            std::copy_n(rowCells(row + downward) + rect.left, width, rowCells(row) + rect.left);
        for (int row = rect.top; row < rect.top - downward; ++row)
            std::fill_n(rowCells(row) + rect.left, width, empty);
    }
    if (rightward == 0)
        return;
    // A sideways move alone may leave the band shifted, so cells are reached through `line`.
    for (int row = rect.top; row < rect.bottom; ++row) {
        const Line cells = line(row);
        if (rightward > 0) {
            for (int column = rect.left; column < rect.right - rightward; ++column)
                cells[column] = cells[column + rightward];
            cells.fill(rect.right - rightward, rect.right, empty);
        } else {
            for (int column = rect.right - 1; column >= rect.left - rightward; --column)
                cells[column] = cells[column + rightward];
            cells.fill(rect.left, rect.left - rightward, empty);
        }
    }
}

void TerminalScreen::erase(Rect rect, bool selective)
{
    rect.top = std::max(rect.top, 0);
    rect.left = std::max(rect.left, 0);
    rect.bottom = std::min(rect.bottom, m_rows);
    rect.right = std::min(rect.right, m_columns);
    if (rect.bottom <= rect.top || rect.right <= rect.left)
        return;
    const TerminalCell empty = blank();
    const bool plain = empty == TerminalCell {};
    for (int row = rect.top; row < rect.bottom; ++row) {
        const Line cells = line(row);
        // A slot of a band's rows holds another row's cells between the margins: it stays
        // dirty to its end.
        const bool banded = m_banded && row >= m_band.top && row < m_band.bottom;
        separate(cells, rect.left);
        separate(cells, rect.right);
        // Past the row's dirty end every cell is empty already; an erase to there moves it.
        const int end = plain ? std::min(rect.right, dirty(row)) : rect.right;
        // With dirty end 40, a plain erase of columns 10 to 80 fills 10 to 40 and pulls the end
        // back to 10. A selective one leaves the end, since protected cells may remain.
        if (selective) {
            for (int column = rect.left; column < end; ++column) {
                if (!cells[column].has(TerminalCell::protectedCell))
                    cells[column] = empty;
            }
        } else {
            cells.fill(rect.left, end, empty);
        }
        if (!plain)
            dirty(row) = std::max(dirty(row), std::min(rect.right + 1, m_columns));
        else if (!selective && !banded && rect.right >= dirty(row))
            dirty(row) = std::min(dirty(row), rect.left);
    }
}

// The band belongs to the active buffer, so it is settled before the switch.
void TerminalScreen::setAltScreen(bool on)
{
    // Made when first shown, filled as the state machine erases it on every entry (with the
    // pen's background), so it shows what one kept all along would have.
    settle();
    if (on && !m_alternate.made)
        resizeBuffer(m_alternate, m_rows, m_columns);
    m_active = on ? &m_alternate : &m_main;
    activate();
    m_lastRow = -1;
}

// Only text counts: a row with just a coloured background is empty here, and may go when the
// screen shrinks.
bool TerminalScreen::rowEmpty(int row)
{
    const TerminalCell *cells = rowCells(row);
    return std::all_of(cells, cells + dirty(row), [](const TerminalCell &cell) { return cell.text[0] == 0; });
}

// Returns how far the lines moved: negative when they went to the history, positive when they came
// back, and 0 while the alternate screen is shown.
int TerminalScreen::resize(int rows, int columns, int cursorRow)
{
    settle();
    int moved = 0;
    const int oldRows = m_rows;
    if (!altScreen() && rows < oldRows) {
        // Empty rows under the cursor go first; then the top lines, to the history.
        int row = oldRows - 1;
        while (row >= rows && rowEmpty(row) && row != cursorRow)
            --row;
        // Never past the cursor's own line: text under it is cut instead.
        const int lines = std::min(row + 1 - rows, std::max(cursorRow, 0));
        // From 24 rows to 20, all with text: with the cursor in row 23, 4 lines go to the history;
        // in row 2 only 2 do, and 2 rows are cut at the bottom.
        if (lines > 0) {
            scroll({ 0, oldRows, 0, m_columns }, lines, 0);
            moved -= lines;
        }
    }
    // The buffers are resized while m_rows and m_columns still hold the old sizes, which locate
    // the cells to copy.
    resizeBuffer(m_main, rows, columns);
    if (m_alternate.made)
        resizeBuffer(m_alternate, rows, columns);
    activate();
    m_rows = rows;
    m_columns = columns;
    m_lastRow = -1;
    if (!altScreen()) {
        // Growing from 20 rows to 24 with 3 lines in the history brings back 3 and leaves one new
        // row at the bottom.
        for (int more = rows - oldRows; more > 0 && m_history.size() > 0; --more) {
            const std::optional<TerminalScrollback::Line> line = m_history.pop();
            scroll({ 0, m_rows, 0, m_columns }, -1, 0);
            TerminalCell *cells = rowCells(0);
            std::fill(cells, cells + m_columns, TerminalCell {});
            dirty(0) = m_columns;
            // The line may have been kept at another width, so it can be cut, and a wide character
            // without its right half is emptied.
            const int used = std::min(int(line->size()), m_columns);
            std::copy_n(line->begin(), used, cells);
            if (used > 0 && cells[used - 1].has(TerminalCell::wide))
                cells[used - 1] = TerminalCell {};
            ++moved;
        }
    }
    return moved;
}

// Rows are copied out in the order shown, so the ring starts again at 0, 1, 2.
void TerminalScreen::resizeBuffer(Buffer &buffer, int rows, int columns)
{
    // The new cells are erased ones, filled in one pass; under the default pen they are empty
    // cells, so every row is clean past what it keeps and the first erase of it costs nothing.
    const TerminalCell empty = blank();
    const bool plain = empty == TerminalCell {};
    std::vector<TerminalCell> cells;
    cells.assign(size_t(rows) * size_t(columns), empty);
    std::vector<int> dirty(size_t(rows), plain ? 0 : columns);
    const int keptColumns = std::min(columns, m_columns);
    if (buffer.made) {
        const int keptRows = std::min(rows, m_rows);
        for (int row = 0; row < keptRows; ++row) {
            const int slot = buffer.ring[size_t(row)];
            const TerminalCell *from = buffer.cells.data() + size_t(slot) * size_t(m_columns);
            TerminalCell *to = cells.data() + size_t(row) * size_t(columns);
            // Past its dirty end the row holds only empty cells, which the new row has already.
            const int used = plain ? std::min(buffer.dirty[size_t(slot)], keptColumns) : keptColumns;
            std::copy_n(from, used, to);
            // A character whose right half no longer fits goes.
            if (keptColumns > 0 && to[keptColumns - 1].has(TerminalCell::wide))
                to[keptColumns - 1] = empty;
            if (plain)
                dirty[size_t(row)] = used;
        }
    }
    buffer.cells = std::move(cells);
    buffer.ring.resize(size_t(rows));
    std::iota(buffer.ring.begin(), buffer.ring.end(), 0);
    buffer.dirty = std::move(dirty);
    buffer.made = true;
}

// A shifted band need not be settled here: it changes where cells show, not which cells the buffer
// holds. One number may be marked many times.
void TerminalScreen::markLinks(const std::function<void(quint16)> &mark) const
{
    mark(m_pen.link);
    for (const Buffer *buffer : { &m_main, &m_alternate }) {
        for (const TerminalCell &cell : buffer->cells) {
            if (cell.link != 0)
                mark(cell.link);
        }
    }
    for (qsizetype index = 0; index < m_history.size(); ++index) {
        for (const TerminalCell &cell : m_history.line(index)) {
            if (cell.link != 0)
                mark(cell.link);
        }
    }
}

} // namespace quenby
