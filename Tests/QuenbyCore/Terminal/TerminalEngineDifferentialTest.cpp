#include "Support/ByteLiteral.h"
#include "Terminal/TerminalEngine.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <vterm.h>

namespace quenby {
namespace {
namespace differential {

constexpr uint32_t kContinuation = 0xffffffff;

// The two-cell characters the inputs draw (one outside the basic plane, four bytes in
// UTF-8), so the reference knows them from a narrow character libvterm reports two cells wide.
constexpr std::array<char32_t, 8> kTwoCell { U'世', U'界', U'中', U'文', U'한', U'국', U'ア', U'𠮷' };
// Marks libvterm's table holds, and beside them U+1AB0 and U+1DE7, which are marks to Qt but
// newer than that table (so characters of their own there), and U+1161, a Hangul vowel that
// joins there though Qt has it for a letter.
constexpr std::array<char32_t, 7> kMarks { 0x0301, 0x0308, 0x0323, 0x0332, 0x1AB0, 0x1DE7, 0x1161 };

bool twoCell(uint32_t character)
{
    return std::find(kTwoCell.begin(), kTwoCell.end(), char32_t(character)) != kTwoCell.end();
}

// ESC and a final byte, written separately: in "\x1b7" the 7 would be read into the escape.
QByteArray escape(char final)
{
    return QByteArray("\x1b").append(final);
}

QByteArray utf8(char32_t character)
{
    return QString::fromUcs4(&character, 1).toUtf8();
}

VTermColor vtermColor(quint32 rgb)
{
    VTermColor color;
    vterm_color_rgb(&color, uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb));
    return color;
}

struct VTermFree
{
    void operator()(VTerm *vt) const { vterm_free(vt); }
};

// libvterm's own screen, configured as the engine configures its emulator, with a history of
// its own kept the way the engine keeps one: each line that scrolls off (its blank end left
// out), given back when the screen grows taller.
//
// libvterm's screen can hold half of a two-cell character: overwriting, erasing or moving
// one half leaves the other as it was. Such a cell is "doubtful" from the moment it is broken
// until it is written again: a later move can set a stale left half beside a stray right half
// and make them look whole, though the engine (which blanks the lone half at once) shows
// neither. Damage and move reports keep the marks in step with the cells.
//
// libvterm keeps the character it drew last and where, and draws it again there with a mark
// that follows with the cursor just after it, even once that cell was erased or moved: it
// brings back a letter the program took away. The engine joins such a mark to nothing, so a
// cell libvterm draws so is doubtful too, until it is written again.
class ReferenceScreen
{
public:
    struct Line
    {
        std::vector<VTermScreenCell> cells;
        std::vector<char> doubtful;
    };

    ReferenceScreen(const TerminalConfig &config, int rows, int columns)
        : m_vt(vterm_new(rows, columns))
        , m_rows(rows)
        , m_columns(columns)
    {
        vterm_set_utf8(m_vt.get(), 1);
        m_screen = vterm_obtain_screen(m_vt.get());
        m_state = vterm_obtain_state(m_vt.get());
        static const VTermScreenCallbacks callbacks {
            .damage = &ReferenceScreen::damage,
            .moverect = &ReferenceScreen::moveRect,
            .settermprop = &ReferenceScreen::setProperty,
            .sb_pushline = &ReferenceScreen::pushLine,
            .sb_popline = &ReferenceScreen::popLine,
        };
        vterm_screen_set_callbacks(m_screen, &callbacks, this);
        vterm_screen_set_damage_merge(m_screen, VTERM_DAMAGE_CELL);
        vterm_screen_enable_altscreen(m_screen, 1);
        vterm_state_set_bold_highbright(m_state, 1);
        const VTermColor foreground = vtermColor(config.colors.foreground);
        const VTermColor background = vtermColor(config.colors.background);
        vterm_state_set_default_colors(m_state, &foreground, &background);
        for (int index = 0; index < int(config.colors.ansi.size()); ++index) {
            const VTermColor color = vtermColor(config.colors.ansi[size_t(index)]);
            vterm_state_set_palette_color(m_state, index, &color);
        }
        resetMarks();
        vterm_screen_reset(m_screen, 1);
    }

    ReferenceScreen(const ReferenceScreen &) = delete;
    ReferenceScreen &operator=(const ReferenceScreen &) = delete;

    void feed(const QByteArray &bytes) { vterm_input_write(m_vt.get(), bytes.constData(), size_t(bytes.size())); }

    // Inputs that resize draw no two-cell characters, so no half is broken here. A cell libvterm
    // drew again where it had gone stays doubtful: the shown screen's rows move by the lines
    // that went to or came from the history (its cursor, only kept within a shorter screen, may
    // move more), lines taken back from the history bring theirs, and the screen not shown
    // keeps its cells in their rows.
    void resize(int rows, int columns)
    {
        m_resizing = true;
        m_pushedRow = 0;
        m_resizePushed = 0;
        m_linesMoved = false;
        m_popped.clear();
        vterm_set_size(m_vt.get(), rows, columns);
        m_resizing = false;
        if (m_linesMoved || m_drawn.row >= rows || m_drawn.column + m_drawn.width > columns)
            m_drawn.standing = false;
        const int moved = int(m_popped.size()) - m_resizePushed;
        const std::vector<char> before = m_marks;
        const std::vector<char> otherBefore = m_otherMarks;
        const int oldRows = m_markRows;
        const int oldColumns = m_markColumns;
        m_rows = rows;
        m_columns = columns;
        resetMarks();
        for (int row = 0; row < oldRows; ++row) {
            for (int column = 0; column < std::min(oldColumns, columns); ++column) {
                const size_t from = size_t(row) * size_t(oldColumns) + size_t(column);
                if (before[from] != 0)
                    setMark(row + moved, column, before[from]);
                if (otherBefore[from] != 0 && row < rows)
                    m_otherMarks[size_t(row) * size_t(columns) + size_t(column)] = otherBefore[from];
            }
        }
        for (size_t index = 0; index < m_popped.size() && int(index) < moved; ++index) {
            const std::vector<char> &marks = m_popped[index];
            for (size_t column = 0; column < marks.size(); ++column) {
                if (marks[column] != 0)
                    setMark(moved - 1 - int(index), int(column), marks[column]);
            }
        }
        markBroken(0, rows, 0, columns);
    }

    [[nodiscard]] int rows() const { return m_rows; }
    [[nodiscard]] int columns() const { return m_columns; }
    [[nodiscard]] bool cursorVisible() const { return m_cursorVisible; }
    [[nodiscard]] bool altScreen() const { return m_altScreen; }
    [[nodiscard]] const std::vector<Line> &history() const { return m_history; }

    [[nodiscard]] VTermPos cursor() const
    {
        VTermPos position {};
        vterm_state_get_cursorpos(m_state, &position);
        return position;
    }

    [[nodiscard]] VTermScreenCell cellAt(int row, int column) const
    {
        VTermScreenCell cell {};
        vterm_screen_get_cell(m_screen, VTermPos { row, column }, &cell);
        return cell;
    }

    [[nodiscard]] bool doubtful(int row, int column) const
    {
        return row >= 0 && row < m_markRows && column >= 0 && column < m_markColumns
            && m_marks[size_t(row) * size_t(m_markColumns) + size_t(column)] != 0;
    }

    // A cell as the engine gives it out.
    [[nodiscard]] TerminalCell shown(const VTermScreenCell &from) const
    {
        TerminalCell cell;
        if (from.chars[0] == kContinuation) {
            cell.attributes |= TerminalCell::continuation;
        } else {
            cell.text[0] = from.chars[0];
            if (from.chars[0] != 0)
                cell.text[1] = from.chars[1];
        }
        if (from.width == 2)
            cell.attributes |= TerminalCell::wide;
        if (from.attrs.bold)
            cell.attributes |= TerminalCell::bold;
        if (from.attrs.italic)
            cell.attributes |= TerminalCell::italic;
        if (from.attrs.underline == VTERM_UNDERLINE_DOUBLE)
            cell.attributes |= TerminalCell::doubleUnderline;
        else if (from.attrs.underline != VTERM_UNDERLINE_OFF)
            cell.attributes |= TerminalCell::underline;
        if (from.attrs.reverse)
            cell.attributes |= TerminalCell::reverse;
        if (from.attrs.strike)
            cell.attributes |= TerminalCell::strike;
        if (from.attrs.blink)
            cell.attributes |= TerminalCell::blink;
        cell.foreground = rgb(from.fg, true);
        cell.background = rgb(from.bg, false);
        return cell;
    }

private:
    [[nodiscard]] quint32 rgb(VTermColor color, bool foreground) const
    {
        if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&color) : VTERM_COLOR_IS_DEFAULT_BG(&color))
            return TerminalCell::defaultColor;
        vterm_screen_convert_color_to_rgb(m_screen, &color);
        return (quint32(color.rgb.red) << 16) | (quint32(color.rgb.green) << 8) | quint32(color.rgb.blue);
    }

    // Half of a two-cell character without its other half, or a narrow cell that libvterm
    // reports two cells wide because a stray right half follows it.
    [[nodiscard]] bool broken(int row, int column) const
    {
        const VTermScreenCell here = cellAt(row, column);
        if (here.chars[0] == kContinuation)
            return column == 0 || !twoCell(cellAt(row, column - 1).chars[0]);
        if (twoCell(here.chars[0]))
            return column + 1 >= m_columns || cellAt(row, column + 1).chars[0] != kContinuation;
        return here.width == 2;
    }

    void resetMarks()
    {
        m_markRows = m_rows;
        m_markColumns = m_columns;
        m_marks.assign(size_t(m_rows) * size_t(m_columns), 0);
        m_otherMarks = m_marks;
    }

    void setMark(int row, int column, char value)
    {
        if (row >= 0 && row < m_markRows && column >= 0 && column < m_markColumns)
            m_marks[size_t(row) * size_t(m_markColumns) + size_t(column)] = value;
    }

    void markBroken(int fromRow, int toRow, int fromColumn, int toColumn)
    {
        for (int row = std::max(fromRow, 0); row < std::min(toRow, m_rows); ++row) {
            for (int column = std::max(fromColumn, 0); column < std::min(toColumn, m_columns); ++column) {
                if (broken(row, column))
                    setMark(row, column, 1);
            }
        }
    }

    // What the engine leaves out at a line's end: an empty cell is erased, which shows only its
    // background (the engine keeps nothing else of the pen in it, as alike() compares it), and
    // a space shows nothing unless it holds a mark or an attribute.
    static bool blank(const VTermScreenCell &cell)
    {
        if (cell.width != 1 || !VTERM_COLOR_IS_DEFAULT_BG(&cell.bg))
            return false;
        if (cell.chars[0] == 0)
            return true;
        return cell.chars[0] == ' ' && cell.chars[1] == 0 && !cell.attrs.bold && !cell.attrs.underline
            && !cell.attrs.italic && !cell.attrs.blink && !cell.attrs.reverse && !cell.attrs.strike;
    }

    // Written cells are fresh: a glyph's own one or two, or erased ones (left empty). A cell
    // that a larger report leaves holding a character was only redrawn (the alternate screen
    // left, say) and keeps its mark. What a written cell now sits beside may have been broken.
    static int damage(VTermRect rect, void *user)
    {
        auto *self = static_cast<ReferenceScreen *>(user);
        if (self->m_resizing)
            return 1;
        const bool glyph = rect.end_row - rect.start_row == 1 && rect.end_col - rect.start_col <= 2;
        if (glyph && self->drawnAgainWhereGone(rect))
            return 1;
        if (!glyph && rectCovers(rect, self->m_drawn))
            self->m_drawn.standing = false;
        for (int row = rect.start_row; row < rect.end_row; ++row) {
            for (int column = rect.start_col; column < rect.end_col; ++column) {
                if (glyph || self->cellAt(row, column).chars[0] == 0)
                    self->setMark(row, column, 0);
            }
        }
        self->markBroken(rect.start_row, rect.end_row, rect.start_col - 1, rect.end_col + 1);
        return 1;
    }

    // Whether the glyph written into `rect` is the character libvterm drew last drawn again,
    // a mark having joined it, where that cell no longer holds it: the cells are then doubtful.
    // libvterm draws a new character where the cursor stands, and one again in the cell the
    // cursor stands just after. A character it draws anew is the last one drawn, standing.
    bool drawnAgainWhereGone(VTermRect rect)
    {
        const VTermScreenCell cell = cellAt(rect.start_row, rect.start_col);
        const VTermPos at = cursor();
        const bool here = m_drawn.row == rect.start_row && m_drawn.column == rect.start_col;
        if (cell.chars[0] == 0) {
            if (rectCovers(rect, m_drawn))
                m_drawn.standing = false;
            return false;
        }
        if (cell.chars[1] != 0 && (at.row != rect.start_row || at.col != rect.start_col)) {
            if (m_drawn.standing && here)
                return false;
            for (int column = rect.start_col; column < rect.end_col; ++column)
                setMark(rect.start_row, column, 1);
            return true;
        }
        m_drawn = { rect.start_row, rect.start_col, rect.end_col - rect.start_col, true };
        return false;
    }

    struct Drawn
    {
        int row = -1;
        int column = -1;
        int width = 0;
        bool standing = false;
    };

    static bool rectCovers(VTermRect rect, const Drawn &drawn)
    {
        return drawn.row >= rect.start_row && drawn.row < rect.end_row
            && drawn.column + std::max(drawn.width, 1) > rect.start_col && drawn.column < rect.end_col;
    }

    // Handled, so libvterm reports no damage for the moved cells: they keep their marks.
    static int moveRect(VTermRect dest, VTermRect src, void *user)
    {
        auto *self = static_cast<ReferenceScreen *>(user);
        self->m_pushedRow = 0;
        if (rectCovers(dest, self->m_drawn) || rectCovers(src, self->m_drawn))
            self->m_drawn.standing = false;
        if (self->m_resizing)
            return 1;
        const std::vector<char> before = self->m_marks;
        for (int row = 0; row < dest.end_row - dest.start_row; ++row) {
            for (int column = 0; column < dest.end_col - dest.start_col; ++column) {
                const int fromRow = src.start_row + row;
                const int fromColumn = src.start_col + column;
                if (fromRow < 0 || fromRow >= self->m_markRows || fromColumn < 0 || fromColumn >= self->m_markColumns)
                    continue;
                self->setMark(dest.start_row + row, dest.start_col + column,
                    before[size_t(fromRow) * size_t(self->m_markColumns) + size_t(fromColumn)]);
            }
        }
        self->markBroken(dest.start_row, dest.end_row, 0, self->m_columns);
        return 1;
    }

    static int setProperty(VTermProp property, VTermValue *value, void *user)
    {
        auto *self = static_cast<ReferenceScreen *>(user);
        if (property == VTERM_PROP_CURSORVISIBLE)
            self->m_cursorVisible = value->boolean != 0;
        // Each screen has cells, and so marks, of its own; libvterm also reports the screen
        // it is already on.
        if (property == VTERM_PROP_ALTSCREEN && (value->boolean != 0) != self->m_altScreen) {
            self->m_altScreen = value->boolean != 0;
            std::swap(self->m_marks, self->m_otherMarks);
            self->m_drawn.standing = false;
        }
        return 1;
    }

    // libvterm pushes the top rows, top first, before it moves the rest up.
    static int pushLine(int columnCount, const VTermScreenCell *cells, void *user)
    {
        auto *self = static_cast<ReferenceScreen *>(user);
        self->m_linesMoved = true;
        int used = columnCount;
        while (used > 0 && blank(cells[used - 1]))
            --used;
        Line line;
        line.cells.assign(cells, cells + used);
        for (int column = 0; column < used; ++column)
            line.doubtful.push_back(self->doubtful(self->m_pushedRow, column) ? 1 : 0);
        ++self->m_pushedRow;
        ++self->m_resizePushed;
        self->m_history.push_back(std::move(line));
        return 1;
    }

    // What the engine hands back keeps one combining mark and the attributes it shows.
    static int popLine(int columnCount, VTermScreenCell *cells, void *user)
    {
        auto *self = static_cast<ReferenceScreen *>(user);
        if (self->m_history.empty())
            return 0;
        self->m_linesMoved = true;
        const Line line = std::move(self->m_history.back());
        self->m_history.pop_back();
        self->m_popped.push_back(line.doubtful);
        for (int column = 0; column < columnCount; ++column) {
            VTermScreenCell &into = cells[column];
            into = VTermScreenCell {};
            into.width = 1;
            vterm_state_get_default_colors(self->m_state, &into.fg, &into.bg);
            if (size_t(column) >= line.cells.size())
                continue;
            const VTermScreenCell &from = line.cells[size_t(column)];
            into.chars[0] = from.chars[0];
            into.chars[1] = from.chars[0] == kContinuation || from.chars[0] == 0 ? 0 : from.chars[1];
            into.width = from.width;
            into.attrs.bold = from.attrs.bold;
            into.attrs.italic = from.attrs.italic;
            into.attrs.underline = from.attrs.underline;
            into.attrs.reverse = from.attrs.reverse;
            into.attrs.strike = from.attrs.strike;
            into.attrs.blink = from.attrs.blink;
            into.fg = from.fg;
            into.bg = from.bg;
        }
        return 1;
    }

    std::unique_ptr<VTerm, VTermFree> m_vt;
    VTermScreen *m_screen = nullptr;
    VTermState *m_state = nullptr;
    int m_rows = 0;
    int m_columns = 0;
    bool m_cursorVisible = true;
    bool m_altScreen = false;
    bool m_resizing = false;
    int m_pushedRow = 0;
    // Lines a resize sent to the history.
    int m_resizePushed = 0;
    bool m_linesMoved = false;
    // The doubtful cells of the lines a resize took back from the history, the latest first.
    std::vector<std::vector<char>> m_popped;
    Drawn m_drawn;
    std::vector<Line> m_history;
    int m_markRows = 0;
    int m_markColumns = 0;
    std::vector<char> m_marks;
    std::vector<char> m_otherMarks;
};

// Random output within what libvterm 0.1.4 handles soundly: text, two-cell characters and
// combining marks, the cursor movements, erasures, insertions and scrolls programs use,
// attributes and colours, modes, saved cursors and the alternate screen. Never REP, C1
// controls, more than 16 parameters, strings (OSC, DCS) or DECALN.
class InputWriter
{
public:
    InputWriter(quint32 seed, bool twoCells)
        : m_random(seed)
        , m_twoCells(twoCells)
    { }

    int below(int bound) { return int(m_random() % quint32(bound)); }

    QByteArray chunk(int rows, int columns, qsizetype size)
    {
        m_rows = rows;
        m_columns = columns;
        m_out.clear();
        int total = 0;
        for (const Piece &piece : pieces())
            total += weight(piece);
        while (m_out.size() < size) {
            int pick = below(total);
            for (const Piece &piece : pieces()) {
                pick -= weight(piece);
                if (pick < 0) {
                    (this->*piece.write)();
                    break;
                }
            }
        }
        return m_out;
    }

private:
    struct Piece
    {
        int weight;
        void (InputWriter::*write)();
    };

    static const std::array<Piece, 14> &pieces()
    {
        static const std::array<Piece, 14> table { {
            { 30, &InputWriter::text },
            { 12, &InputWriter::twoCellText },
            { 4, &InputWriter::markedLetter },
            { 1, &InputWriter::loneMark },
            { 16, &InputWriter::control },
            { 10, &InputWriter::cursorMove },
            { 5, &InputWriter::erase },
            { 5, &InputWriter::edit },
            { 2, &InputWriter::scroll },
            { 2, &InputWriter::margins },
            { 10, &InputWriter::attributes },
            { 3, &InputWriter::mode },
            { 4, &InputWriter::escapeCommand },
            { 1, &InputWriter::alternateScreen },
        } };
        return table;
    }

    [[nodiscard]] int weight(const Piece &piece) const
    {
        return piece.write == &InputWriter::twoCellText && !m_twoCells ? 0 : piece.weight;
    }

    // A parameter: mostly within the screen or a little past it, sometimes 0 or left out.
    QByteArray number(int limit)
    {
        switch (below(8)) {
        case 0:
            return {};
        case 1:
            return QByteArrayLiteral("0");
        default:
            return QByteArray::number(1 + below(limit + 3));
        }
    }

    void csi(const QByteArray &parameters, char final)
    {
        m_out.append("\x1b[");
        m_out.append(parameters);
        m_out.append(final);
    }

    void text()
    {
        for (int count = 1 + below(24); count > 0; --count)
            m_out.append(char(0x20 + below(95)));
    }

    void twoCellText()
    {
        for (int count = 1 + below(6); count > 0; --count) {
            if (below(10) < 7)
                m_out.append(utf8(kTwoCell[size_t(below(int(kTwoCell.size())))]));
            else
                m_out.append(char('a' + below(26)));
            if (below(8) == 0)
                loneMark();
        }
    }

    void markedLetter()
    {
        m_out.append(char('a' + below(26)));
        loneMark();
    }

    // After a letter, or after whatever came before: a control, a sequence, another mark.
    void loneMark()
    {
        for (int count = 1 + below(3); count > 0; --count)
            m_out.append(utf8(kMarks[size_t(below(int(kMarks.size())))]));
    }

    void control()
    {
        static const std::array<const char *, 6> controls { "\r", "\n", "\n", "\b", "\t", "\r\n" };
        m_out.append(controls[size_t(below(int(controls.size())))]);
    }

    void cursorMove()
    {
        static const std::array<char, 9> finals { 'H', 'A', 'B', 'C', 'D', 'G', 'd', 'E', 'F' };
        const char final = finals[size_t(below(int(finals.size())))];
        const bool vertical = final == 'A' || final == 'B' || final == 'd' || final == 'E' || final == 'F';
        QByteArray parameters = number(vertical ? m_rows : m_columns);
        if (final == 'H') {
            parameters = number(m_rows);
            if (below(4) != 0) {
                parameters.append(';');
                parameters.append(number(m_columns));
            }
        }
        csi(parameters, final);
    }

    void erase()
    {
        static const std::array<const char *, 4> kinds { "", "0", "1", "2" };
        switch (below(3)) {
        case 0:
            csi(kinds[size_t(below(4))], 'J');
            break;
        case 1:
            csi(kinds[size_t(below(4))], 'K');
            break;
        default:
            csi(number(m_columns), 'X');
            break;
        }
    }

    void edit()
    {
        static const std::array<char, 4> finals { '@', 'P', 'L', 'M' };
        const char final = finals[size_t(below(int(finals.size())))];
        csi(number(final == '@' || final == 'P' ? m_columns : m_rows), final);
    }

    void scroll() { csi(number(m_rows), below(2) == 0 ? 'S' : 'T'); }

    void margins()
    {
        if (below(2) == 0) {
            csi({}, 'r');
            return;
        }
        const int top = 1 + below(m_rows - 1);
        const int bottom = top + 1 + below(m_rows - top);
        csi(QByteArray::number(top) + ';' + QByteArray::number(bottom), 'r');
    }

    // At most three attributes, so at most 15 parameters.
    void attributes()
    {
        static const std::array<const char *, 18> fixed { "0", "1", "3", "4", "4:0", "4:1", "4:2", "21", "5", "7", "9",
            "22", "23", "24", "25", "27", "29", "" };
        QByteArrayList items;
        for (int count = below(4); count > 0; --count) {
            switch (below(8)) {
            case 0:
            case 1:
            case 2:
                items.append(QByteArray(fixed[size_t(below(int(fixed.size())))]));
                break;
            case 3:
                items.append(QByteArray::number((below(2) == 0 ? 30 : 40) + below(8)));
                break;
            case 4:
                items.append(QByteArray::number((below(2) == 0 ? 90 : 100) + below(8)));
                break;
            case 5:
                items.append(QByteArray(below(2) == 0 ? "39" : "49"));
                break;
            case 6:
                items.append(QByteArray(below(2) == 0 ? "38;5;" : "48;5;") + QByteArray::number(below(256)));
                break;
            default:
                items.append(QByteArray(below(2) == 0 ? "38;2;" : "48;2;") + QByteArray::number(below(256)) + ';'
                    + QByteArray::number(below(256)) + ';' + QByteArray::number(below(256)));
                break;
            }
        }
        csi(items.join(';'), 'm');
    }

    void mode()
    {
        static const std::array<const char *, 6> modes { "4h", "4l", "?7h", "?7l", "?25h", "?25l" };
        m_out.append("\x1b[");
        m_out.append(modes[size_t(below(int(modes.size())))]);
    }

    void escapeCommand()
    {
        static const std::array<char, 5> finals { '7', '8', 'D', 'M', 'E' };
        m_out.append('\x1b');
        m_out.append(finals[size_t(below(int(finals.size())))]);
    }

    void alternateScreen() { m_out.append(below(2) == 0 ? "\x1b[?1049h" : "\x1b[?1049l"); }

    std::mt19937 m_random;
    bool m_twoCells = false;
    int m_rows = 24;
    int m_columns = 80;
    QByteArray m_out;
};

// Bytes to feed, or (bytes empty) a size to take.
struct Step
{
    QByteArray bytes;
    int rows = 0;
    int columns = 0;
};

struct Script
{
    quint32 seed = 0;
    int rows = 0;
    int columns = 0;
    std::vector<Step> steps;
};

// A seed's input: two-cell characters and one chunk, or none and up to four chunks with a
// resize before each but the first (libvterm 0.1.4 crashes resizing a row that ends inside a
// two-cell character).
Script script(quint32 seed, bool twoCells)
{
    InputWriter writer(seed, twoCells);
    const auto rows = [&] { return writer.below(4) == 0 ? 2 + writer.below(5) : 2 + writer.below(39); };
    const auto columns = [&] { return writer.below(4) == 0 ? 2 + writer.below(7) : 2 + writer.below(119); };
    Script made { seed, rows(), columns(), {} };
    int height = made.rows;
    int width = made.columns;
    const int chunks = twoCells ? 1 : 1 + writer.below(4);
    for (int chunk = 0; chunk < chunks; ++chunk) {
        if (chunk > 0) {
            // libvterm 0.1.4 writes outside its rows after a resize to fewer rows when scroll
            // margins were set (it keeps them past the new bottom), when text stood below the
            // cursor (it scrolls that text into the history and moves the cursor above the
            // top), or when a cursor saved before comes back (it is never brought within the
            // new size). So the margins go before each resize (the cursor staying where it
            // is), and what is below the cursor, and the cursor is saved again after it.
            made.steps.back().bytes.append(escape('7') + "\x1b[r" + escape('8') + "\x1b[J");
            height = rows();
            width = columns();
            made.steps.push_back({ {}, height, width });
        }
        QByteArray bytes = writer.chunk(height, width, 512 + writer.below(3584));
        if (chunk > 0)
            bytes.prepend(escape('7'));
        made.steps.push_back({ bytes, 0, 0 });
    }
    return made;
}

std::string describe(const Script &script)
{
    std::string out = "seed " + std::to_string(script.seed) + ", " + std::to_string(script.rows) + " rows, "
        + std::to_string(script.columns) + " columns\n";
    for (const Step &step : script.steps) {
        if (step.bytes.isEmpty())
            out += "resize to " + std::to_string(step.rows) + " rows, " + std::to_string(step.columns) + " columns\n";
        else
            out += "feed " + test::byteLiteral(step.bytes) + "\n";
    }
    return out;
}

std::string describe(const TerminalCell &cell)
{
    return QString::asprintf("text U+%04X U+%04X attributes 0x%03x foreground 0x%08x background 0x%08x",
        uint(cell.text[0]), uint(cell.text[1]), uint(cell.attributes), uint(cell.foreground), uint(cell.background))
        .toStdString();
}

// libvterm writes only the mark into a two-cell character's right half and leaves the rest of
// that cell as it was, so the mark is all there is to compare there. Where a history line
// holds a broken pair, where its blank end starts depends on how each side blanked the pair,
// so blank cells count as alike in it.
// An erased cell keeps only the pen's background in the engine (libvterm copies the whole pen
// into it), so an empty cell is compared by what shows of it: its background.
bool alike(const TerminalCell &expected, const TerminalCell &actual, bool blanksAlike)
{
    const bool continuation = expected.has(TerminalCell::continuation);
    if (continuation || actual.has(TerminalCell::continuation))
        return continuation == actual.has(TerminalCell::continuation);
    if (blanksAlike && expected.blank() && actual.blank())
        return true;
    if (expected.text[0] == 0 && actual.text[0] == 0)
        return expected.background == actual.background && expected.link == actual.link;
    return expected == actual;
}

template<typename Doubtful> bool nearDoubtful(int column, Doubtful doubtful)
{
    return doubtful(column - 1) || doubtful(column) || doubtful(column + 1);
}

std::optional<std::string> cellDifference(
    const std::string &where, int column, const TerminalCell &expected, const TerminalCell &actual, bool blanksAlike)
{
    if (alike(expected, actual, blanksAlike))
        return std::nullopt;
    return where + ", column " + std::to_string(column) + ": libvterm " + describe(expected) + ", engine "
        + describe(actual);
}

// The first place where the engine shows other than libvterm's screen.
std::optional<std::string> difference(const TerminalEngine &engine, const ReferenceScreen &reference)
{
    if (engine.rows() != reference.rows() || engine.columns() != reference.columns())
        return "size: libvterm " + std::to_string(reference.rows()) + "x" + std::to_string(reference.columns())
            + ", engine " + std::to_string(engine.rows()) + "x" + std::to_string(engine.columns());
    const VTermPos cursor = reference.cursor();
    const TerminalEngine::Cursor shown = engine.cursor();
    if (shown.row != cursor.row || shown.column != cursor.col || shown.visible != reference.cursorVisible())
        return "cursor: libvterm row " + std::to_string(cursor.row) + " column " + std::to_string(cursor.col)
            + (reference.cursorVisible() ? " visible" : " hidden") + ", engine row " + std::to_string(shown.row)
            + " column " + std::to_string(shown.column) + (shown.visible ? " visible" : " hidden");
    if (engine.altScreen() != reference.altScreen())
        return std::string("alternate screen: libvterm ") + (reference.altScreen() ? "on" : "off") + ", engine "
            + (engine.altScreen() ? "on" : "off");
    const std::vector<ReferenceScreen::Line> &history = reference.history();
    if (engine.historyLines() != qint64(history.size()))
        return "history lines: libvterm " + std::to_string(history.size()) + ", engine "
            + std::to_string(engine.historyLines());

    for (int row = 0; row < reference.rows(); ++row) {
        const auto doubtful = [&](int column) { return reference.doubtful(row, column); };
        for (int column = 0; column < reference.columns(); ++column) {
            if (nearDoubtful(column, doubtful))
                continue;
            const TerminalCell expected = reference.shown(reference.cellAt(row, column));
            const TerminalCell actual = engine.cell(engine.screenTop() + row, column);
            if (auto found = cellDifference("screen row " + std::to_string(row), column, expected, actual, false))
                return found;
        }
    }
    for (size_t index = 0; index < history.size(); ++index) {
        const ReferenceScreen::Line &line = history[index];
        const auto doubtful = [&](int column) {
            return column >= 0 && size_t(column) < line.doubtful.size() && line.doubtful[size_t(column)] != 0;
        };
        const bool broken = std::find(line.doubtful.begin(), line.doubtful.end(), 1) != line.doubtful.end();
        for (int column = 0; column < engine.columns(); ++column) {
            if (nearDoubtful(column, doubtful))
                continue;
            const TerminalCell expected
                = size_t(column) < line.cells.size() ? reference.shown(line.cells[size_t(column)]) : TerminalCell {};
            const TerminalCell actual = engine.cell(engine.firstLine() + qint64(index), column);
            if (auto found = cellDifference("history line " + std::to_string(index), column, expected, actual, broken))
                return found;
        }
    }
    return std::nullopt;
}

// A two-cell character is whole wherever the engine holds it: in two cells, its right half
// beside it, and no half without the other.
std::optional<std::string> halfCharacter(const TerminalEngine &engine)
{
    for (qint64 line = engine.firstLine(); line < engine.screenTop() + engine.rows(); ++line) {
        for (int column = 0; column < engine.columns(); ++column) {
            const TerminalCell cell = engine.cell(line, column);
            const std::string where = "line " + std::to_string(line) + ", column " + std::to_string(column) + ": ";
            const bool wide = cell.has(TerminalCell::wide);
            const bool continuation = cell.has(TerminalCell::continuation);
            if (wide && !twoCell(cell.text[0]))
                return where + "a one-cell character marked as a left half";
            if (!wide && !continuation && twoCell(cell.text[0]))
                return where + "a two-cell character in one cell";
            // A history line wider than the screen shows only the columns the screen has.
            if (wide && column + 1 < engine.columns() && !engine.cell(line, column + 1).has(TerminalCell::continuation))
                return where + "a left half alone";
            if (continuation && (column == 0 || !engine.cell(line, column - 1).has(TerminalCell::wide)))
                return where + "a right half alone";
        }
    }
    return std::nullopt;
}

// The reads a terminal may get of `bytes`: cut anywhere, inside characters and sequences, and
// more often just before a combining mark.
std::vector<QByteArray> reads(const QByteArray &bytes, quint32 seed)
{
    std::mt19937 random(seed);
    std::vector<QByteArray> pieces;
    qsizetype from = 0;
    for (qsizetype at = 1; at < bytes.size(); ++at) {
        const auto lead = static_cast<unsigned char>(bytes[at]);
        const bool beforeMark = lead == 0xcc || lead == 0xe1;
        if (random() % (beforeMark ? 3 : 40) == 0) {
            pieces.push_back(bytes.sliced(from, at - from));
            from = at;
        }
    }
    pieces.push_back(bytes.sliced(from));
    return pieces;
}

std::string describe(const std::vector<QByteArray> &pieces)
{
    std::string out = "read as";
    for (const QByteArray &piece : pieces)
        out += " " + std::to_string(piece.size());
    return out + " bytes\n";
}

// Where the engine first shows other than libvterm's screen running `made`, after which step.
// The engine reads each chunk in pieces cut anywhere; libvterm's screen reads it whole.
std::optional<std::string> scriptDifference(const Script &made, bool twoCells)
{
    const TerminalConfig config;
    TerminalEngine engine(config, made.rows, made.columns);
    ReferenceScreen reference(config, made.rows, made.columns);
    std::vector<QByteArray> pieces;
    for (size_t step = 0; step < made.steps.size(); ++step) {
        const Step &next = made.steps[step];
        if (next.bytes.isEmpty()) {
            engine.resize(next.rows, next.columns);
            reference.resize(next.rows, next.columns);
        } else {
            pieces = reads(next.bytes, made.seed * 31 + quint32(step));
            for (const QByteArray &piece : pieces)
                engine.feed(piece);
            reference.feed(next.bytes);
        }
        std::optional<std::string> found = difference(engine, reference);
        // Only text with two-cell characters can break one.
        if (!found && twoCells)
            found = halfCharacter(engine);
        if (found)
            return "after step " + std::to_string(step + 1) + " of " + describe(made) + describe(pieces) + *found;
    }
    return std::nullopt;
}

// Runs the scripts of `count` seeds from `firstSeed`; reports the first few that differ.
void compareScripts(quint32 firstSeed, int count, bool twoCells)
{
    int failures = 0;
    for (quint32 seed = firstSeed; seed < firstSeed + quint32(count) && failures < 3; ++seed) {
        if (const std::optional<std::string> found = scriptDifference(script(seed, twoCells), twoCells)) {
            ADD_FAILURE() << *found;
            ++failures;
        }
    }
}

TEST(TerminalEngineDifferentialTest, TwoCellCharactersShowAsLibvtermsScreenShowsThem)
{
    compareScripts(20'000, 500, true);
}

TEST(TerminalEngineDifferentialTest, ResizedScreensShowAsLibvtermsScreenShowsThem)
{
    compareScripts(30'000, 500, false);
}

// Short scripts of what random ones met: libvterm drawing a letter the program took away
// again, through resizes and on the other screen, and lines into the history whose ends show
// nothing, or only a mark.
TEST(TerminalEngineDifferentialTest, ScriptedScreensShowAsLibvtermsScreenShowsThem)
{
    const std::vector<Script> scripts {
        // libvterm draws the scrolled letter again with the mark; the main screen keeps it
        // through a resize on the other, and scrolls it into the history.
        { 1, 25, 20,
            { { QByteArray("l\x1b[S\xe1\x85\xa1\x1b[?1049h") }, { {}, 7, 94 },
                { QByteArray("\x1b[?1049l\x1b[7H\n") } } },
        // On the other screen, a shorter size keeps the cursor within it and moves no row.
        { 2, 8, 6, { { QByteArray("\x1b[?1049h\x1b[3dab\x1b[L\xcc\xb2\x1b[8H") }, { {}, 6, 6 } } },
        // A space with a mark under it scrolls into the history whole.
        { 3, 2, 4, { { QByteArray(" \xcc\xb2\r\n\n") } } },
        // Cells erased under an italic pen end a line as blank as the space before them.
        { 4, 3, 10, { { QByteArray(" \x1b[3m\x1b[P\r\n\n\n") } } },
    };
    for (const Script &made : scripts) {
        SCOPED_TRACE(describe(made));
        const std::optional<std::string> found = scriptDifference(made, false);
        EXPECT_FALSE(found) << *found;
    }
}

} // namespace differential
} // namespace
} // namespace quenby
