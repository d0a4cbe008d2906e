#pragma once

#include "Terminal/TerminalCell.h"
#include "Terminal/TerminalLinks.h"
#include "Terminal/TerminalScrollback.h"

#include <algorithm>
#include <vector>

namespace quenby {

// A terminal's cells: the main screen and the alternate one, the history above the main
// screen and the links cells name. The emulator's state machine says what to draw, move and
// erase; everything it says is clipped here, and a character two cells wide is never left
// with one half. Rows sit in a ring, so a scrolled line costs a row, not the screen.
class TerminalScreen
{
public:
    // Colours in cells are TerminalCell::defaultColor, 0xRRGGBB, or this flag with an index
    // into the terminal's 256 colours, so a change of scheme recolours them too.
    static constexpr quint32 paletteColor = 0x02000000;

    // Rows [top, bottom) and columns [left, right).
    struct Rect
    {
        int top = 0;
        int bottom = 0;
        int left = 0;
        int right = 0;
    };

    TerminalScreen(int rows, int columns, qint64 scrollbackBytes);

    [[nodiscard]] int rows() const { return m_rows; }
    [[nodiscard]] int columns() const { return m_columns; }
    // The cell at a row and column of the screen, both in range.
    [[nodiscard]] const TerminalCell &cellAt(int row, int column) const { return line(row)[column]; }

    // What new cells are drawn with: colours, attributes and link; its text is unused.
    [[nodiscard]] TerminalCell &pen() { return m_pen; }

    // `characters` ends with 0 (at most `mostCharacters`).
    static constexpr int mostCharacters = 6;
    // Most characters are one cell wide and drawn over cells of one cell: that takes a copy.
    void put(const quint32 *characters, int width, int row, int column, bool guarded)
    {
        if (width == 1 && !guarded && !m_banded && unsigned(row) < unsigned(m_rows)
            && unsigned(column) + 1 < unsigned(m_columns) && characters[0] != 0) {
            const int slot = m_ring[row];
            TerminalCell *cells = m_cells + size_t(slot) * size_t(m_columns);
            if (!(column > 0 && cells[column - 1].has(TerminalCell::wide))
                && (cells[column].attributes & (TerminalCell::wide | TerminalCell::continuation)) == 0
                && !cells[column + 1].has(TerminalCell::continuation)) {
                // The pen holds only attributes of look: no halves, no protection.
                TerminalCell &cell = cells[column];
                cell = m_pen;
                cell.text[0] = char32_t(characters[0]);
                cell.text[1] = char32_t(characters[1]);
                m_dirty[slot] = std::max(m_dirty[slot], column + 1);
                remember(characters, 1, row, column);
                return;
            }
        }
        putAnywhere(characters, width, row, column, guarded);
    }
    // A combining mark joined to the character drawn in that cell, unless it has one; and to
    // the last character drawn, for REP, when that is the cell's.
    void addMark(int row, int column, char32_t mark);
    // Printable ASCII from the cell on, all on the row; the caller keeps it off the last column.
    void putPlain(const char *text, int length, int row, int column);
    // The screen test's letters (DECALN): the first `columns` cells of `row` each an E drawn
    // with the pen. None of them is a character the program drew: REP still repeats its own.
    void align(int row, int columns, bool guarded);
    // Moves the cells of `rect` up by `downward` rows and left by `rightward` columns (down
    // and right when negative); the cells left behind are erased. Lines that leave the top of
    // the main screen go to the history. Rows moved within left and right margins cost a row
    // each, not their cells (see Band).
    void scroll(Rect rect, int downward, int rightward);
    void erase(Rect rect, bool selective);
    void setAltScreen(bool on);
    [[nodiscard]] bool altScreen() const { return m_active == &m_alternate; }
    // Changes the size; answers how many rows the cursor's line moved down (up when negative):
    // a shorter main screen sends the lines above the cursor to the history, a taller one
    // takes them back.
    int resize(int rows, int columns, int cursorRow);

    // The cells of a row of the screen on show, `columns()` of them, side by side: valid until
    // the screen next changes.
    [[nodiscard]] const TerminalCell *row(int row) const;
    [[nodiscard]] TerminalScrollback &history() { return m_history; }
    [[nodiscard]] const TerminalScrollback &history() const { return m_history; }
    [[nodiscard]] TerminalLinks &links() { return m_links; }
    [[nodiscard]] const TerminalLinks &links() const { return m_links; }

    // The last character drawn, for REP: 0-terminated, its width and its cell (a row of -1
    // once the screen moved under it); none before the first.
    [[nodiscard]] const quint32 *lastCharacters() const { return m_last; }
    [[nodiscard]] int lastWidth() const { return m_lastWidth; }
    [[nodiscard]] int lastRow() const { return m_lastRow; }
    [[nodiscard]] int lastColumn() const { return m_lastColumn; }
    // Whether its cell still holds it as drawn, for a mark to join: the screen test writes
    // over it.
    [[nodiscard]] bool lastStanding() const { return m_lastStanding; }

private:
    struct Buffer
    {
        std::vector<TerminalCell> cells;
        std::vector<int> ring; // the slot of each row
        // Per slot, the columns from which on every cell is an empty default cell: rows are
        // cleared and kept only up to there.
        std::vector<int> dirty;
        bool made = false; // the alternate screen's is made when it is first shown
    };

    // Rows scrolled inside left and right margins (a program's pane beside another) turn in a
    // ring of their own, for the cells between the margins only: the cells there of row
    // `top + r` are those of the slot of row `top + (r + shift) % height`, the rest of each row
    // stays in its own slot. Every slot of those rows counts as dirty to its end. The cells are
    // put back in their rows (`settle`) before anything but a write of cells or another such
    // scroll of the same rows, and before they are read side by side.
    struct Band
    {
        int top = 0;
        int bottom = 0;
        int left = 0;
        int right = 0;
        int shift = 0;
    };
    // A row's cells wherever they are kept: in its own slot, or between the margins of a band
    // in another's.
    class Line
    {
    public:
        Line(TerminalCell *own, TerminalCell *between, int left, int right)
            : m_own(own)
            , m_between(between)
            , m_left(left)
            , m_right(right)
        { }
        [[nodiscard]] TerminalCell &operator[](int column) const
        {
            return (column >= m_left && column < m_right ? m_between : m_own)[column];
        }
        void fill(int from, int to, const TerminalCell &cell) const;

    private:
        TerminalCell *m_own;
        TerminalCell *m_between;
        int m_left;
        int m_right;
    };
    [[nodiscard]] Line line(int row) const;
    void settle() const;
    // Scrolls rows inside the margins by turning the band; false where it cannot.
    bool turnBand(Rect rect, int downward);

    [[nodiscard]] int &dirty(int row) { return m_dirty[m_ring[row]]; }
    [[nodiscard]] TerminalCell *rowCells(int row) { return m_cells + size_t(m_ring[row]) * size_t(m_columns); }
    // The shown buffer's arrays, at hand for every character drawn.
    void activate();
    void putAnywhere(const quint32 *characters, int width, int row, int column, bool guarded);
    void remember(const quint32 *characters, int width, int row, int column)
    {
        m_lastRow = row;
        m_lastColumn = column;
        m_lastStanding = true;
        m_last[0] = characters[0];
        m_last[1] = characters[1];
        for (int count = 2; count < mostCharacters && m_last[count - 1] != 0; ++count)
            m_last[count] = characters[count];
        m_lastWidth = width;
    }
    [[nodiscard]] TerminalCell blank() const;
    // No character two cells wide is left across the edge between `column - 1` and `column`.
    void separate(const Line &cells, int column);
    void clearRow(int row);
    void keep(int row);
    [[nodiscard]] bool rowEmpty(int row);
    void resizeBuffer(Buffer &buffer, int rows, int columns);
    void markLinks(const std::function<void(quint16)> &mark) const;

    int m_rows = 0;
    int m_columns = 0;
    Buffer m_main;
    Buffer m_alternate;
    Buffer *m_active = &m_main;
    TerminalCell *m_cells = nullptr;
    int *m_ring = nullptr;
    int *m_dirty = nullptr;
    TerminalCell m_pen;
    // Changed while reading too: cells read side by side are settled first.
    mutable bool m_banded = false;
    mutable Band m_band;
    // Whether no character two cells wide may stand across a margin of the band: only one
    // drawn there, or cells moved along a row, can set one so.
    bool m_bandEdgesWhole = false;
    mutable std::vector<TerminalCell> m_bandCells;
    TerminalScrollback m_history;
    TerminalLinks m_links;
    quint32 m_last[mostCharacters + 1] = {};
    int m_lastWidth = 0;
    int m_lastRow = -1;
    int m_lastColumn = -1;
    bool m_lastStanding = false;
};

} // namespace quenby
