#include "TerminalEngine.h"

#include "Credentials/ConnectTerminal.h"
#include "Support/Clock.h"
#include "Support/TextRules.h"
#include "Terminal/TerminalOutgoing.h"
#include "Terminal/TerminalScreen.h"
#include "Terminal/TerminalStreamFilter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <variant>
#include <vector>

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// Reads per wake-up: enough to keep up with a program that floods its terminal, and within a
// few milliseconds, so keys, paints and the other terminals come between.
constexpr qsizetype kReadChunk = 16 * 1024;
constexpr qsizetype kReadsPerWake = 64;
constexpr int kEndPollMs = 10;
// A read is shown a slice at a time, the budget looked at after each, so that it holds inside
// a read too: one sequence can change every cell of the screen (the screen test, an erase under
// a coloured background, columns moved inside side margins), and a read of 16 KB holds
// thousands of them. A slice holds as many sequences as make this many cells of the screen, at
// least one, and at most this many bytes.
constexpr qint64 kCellsASlice = 64 * 1024;
constexpr qsizetype kMostSliceBytes = 1024;
// While the person types into one terminal, the others read one chunk a wake-up and then
// pause: their programs wait on a full terminal instead of taking the processor from the one
// whose echo the person waits for. Output is never dropped, only read later.
constexpr qint64 kTypingMs = 100;
constexpr int kYieldMs = 4;
// The most bytes handed to the state machine in one write (TerminalEngine::usualMostWritten):
// libvterm 0.1.4 takes a stack array of four bytes for every byte left in a write each time it
// reads text, so one large feed (a whole message, a file) would overflow the stack. Longer than
// any sequence the filter hands on, so a piece is always cut outside one; a shorter most set in
// its place (setMostWritten) is too.
static_assert(TerminalEngine::leastMostWritten > TerminalStreamFilter::longestPassedString + 16);

// The terminal typed into last, and since when.
struct Typing
{
    const void *engine = nullptr;
    QElapsedTimer since;
};

Typing &typing()
{
    static Typing last;
    return last;
}
VTermColor vtermColor(quint32 rgb)
{
    VTermColor color;
    vterm_color_rgb(&color, uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb));
    return color;
}

quint32 rgbOf(const VTermColor &color)
{
    return (quint32(color.rgb.red) << 16) | (quint32(color.rgb.green) << 8) | quint32(color.rgb.blue);
}

VTermModifier vtermModifiers(TerminalModifiers modifiers)
{
    int mod = VTERM_MOD_NONE;
    if (modifiers.shift)
        mod |= VTERM_MOD_SHIFT;
    if (modifiers.alt)
        mod |= VTERM_MOD_ALT;
    if (modifiers.control)
        mod |= VTERM_MOD_CTRL;
    return VTermModifier(mod);
}

VTermKey vtermKey(TerminalKey key)
{
    switch (key) {
    case TerminalKey::enter:
        return VTERM_KEY_ENTER;
    case TerminalKey::tab:
        return VTERM_KEY_TAB;
    case TerminalKey::backspace:
        return VTERM_KEY_BACKSPACE;
    case TerminalKey::escape:
        return VTERM_KEY_ESCAPE;
    case TerminalKey::up:
        return VTERM_KEY_UP;
    case TerminalKey::down:
        return VTERM_KEY_DOWN;
    case TerminalKey::left:
        return VTERM_KEY_LEFT;
    case TerminalKey::right:
        return VTERM_KEY_RIGHT;
    case TerminalKey::insert:
        return VTERM_KEY_INS;
    case TerminalKey::del:
        return VTERM_KEY_DEL;
    case TerminalKey::home:
        return VTERM_KEY_HOME;
    case TerminalKey::end:
        return VTERM_KEY_END;
    case TerminalKey::pageUp:
        return VTERM_KEY_PAGEUP;
    case TerminalKey::pageDown:
        return VTERM_KEY_PAGEDOWN;
    case TerminalKey::keypadEnter:
        return VTERM_KEY_KP_ENTER;
    default:
        break;
    }
    return VTermKey(VTERM_KEY_FUNCTION(int(key) - int(TerminalKey::function1) + 1));
}

// Whether the state machine joins `character` to the character before it. libvterm keeps its
// table of combining marks (an older Unicode's than Qt's) to itself, so a terminal of its own
// is asked once for each block of characters, and the answers kept.
class VTermMarkTable
{
public:
    static bool combines(char32_t character)
    {
        static VTermMarkTable table;
        const std::lock_guard<std::mutex> hold(table.m_lock);
        const size_t block = size_t(character) / 64;
        if (block >= table.m_asked.size())
            return false;
        if (!table.m_asked[block]) {
            for (char32_t probe = char32_t(block * 64); probe < char32_t(block * 64 + 64); ++probe) {
                if (table.joins(probe))
                    table.m_marks[block] |= quint64(1) << (probe % 64);
            }
            table.m_asked[block] = true;
        }
        return (table.m_marks[block] >> (character % 64)) & 1;
    }

private:
    VTermMarkTable()
        : m_asked(0x110000 / 64, false)
        , m_marks(0x110000 / 64, 0)
        , m_vt(vterm_new(1, 8))
    {
        vterm_set_utf8(m_vt, 1);
        VTermState *state = vterm_obtain_state(m_vt);
        static const VTermStateCallbacks callbacks { .putglyph = &VTermMarkTable::putGlyph };
        vterm_state_set_callbacks(state, &callbacks, this);
        vterm_state_reset(state, 1);
    }
    ~VTermMarkTable() { vterm_free(m_vt); }

    static int putGlyph(VTermGlyphInfo *info, VTermPos, void *user)
    {
        auto *self = static_cast<VTermMarkTable *>(user);
        if (info->chars[0] == 'a')
            self->m_joined = info->chars[1];
        return 1;
    }

    bool joins(char32_t character)
    {
        // Controls, surrogates and what is no character never reach the state machine as text.
        if (character < 0xa0 || (character >= 0xd800 && character < 0xe000))
            return false;
        QByteArray probe = "\ra";
        probe.append(QString::fromUcs4(&character, 1).toUtf8());
        m_joined = 0;
        vterm_input_write(m_vt, probe.constData(), size_t(probe.size()));
        return m_joined == character;
    }

    std::mutex m_lock;
    std::vector<bool> m_asked;
    std::vector<quint64> m_marks;
    VTerm *m_vt = nullptr;
    char32_t m_joined = 0;
};

// The character that starts at `bytes` (valid UTF-8, as the filter hands it on) and its length.
std::pair<char32_t, int> decodedCharacter(const char *bytes, qsizetype size)
{
    const auto lead = static_cast<unsigned char>(bytes[0]);
    const int length = lead < 0x80 ? 1 : lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : 2;
    if (length > size)
        return { 0, 1 };
    char32_t character = lead & (length == 1 ? 0x7f : length == 2 ? 0x1f : length == 3 ? 0x0f : 0x07);
    for (int index = 1; index < length; ++index)
        character = (character << 6) | (static_cast<unsigned char>(bytes[index]) & 0x3f);
    return { character, length };
}

// Where the next piece of at most `most` bytes ends: before an escape (every escape the
// filter hands on starts a whole sequence but the one of a string's terminator), or else, as
// the piece then holds text and controls after at most one short sequence, at the start of a
// character near the end.
qsizetype pieceEnd(const char *bytes, qsizetype size, qsizetype most)
{
    if (size <= most)
        return size;
    // The C library's backward search: a long write's text is otherwise read here byte by byte
    // before the emulator reads it, which cost about as much as the emulator's reading.
    for (qsizetype end = most + 1; end > 1;) {
        const void *escape = ::memrchr(bytes + 1, '\x1b', size_t(end - 1));
        if (escape == nullptr)
            break;
        const qsizetype at = static_cast<const char *>(escape) - bytes;
        if (bytes[at + 1] != '\\')
            return at;
        end = at;
    }
    qsizetype at = most;
    while (at > 1 && (static_cast<unsigned char>(bytes[at]) & 0xc0) == 0x80)
        --at;
    return at;
}

// Where the slice from `at` ends: before the escape past the `sequences` it may hold, or after
// kMostSliceBytes. The stream filter shows the same however a read is cut.
qsizetype sliceEnd(const char *bytes, qsizetype at, qsizetype size, qint64 sequences)
{
    const qsizetype last = std::min(size, at + kMostSliceBytes);
    qint64 held = bytes[at] == '\x1b' ? 1 : 0;
    for (qsizetype from = at + 1; from < last;) {
        const void *escape = std::memchr(bytes + from, '\x1b', size_t(last - from));
        if (escape == nullptr)
            break;
        const qsizetype found = static_cast<const char *>(escape) - bytes;
        if (held >= sequences)
            return found;
        ++held;
        from = found + 1;
    }
    return last;
}

bool isTextByte(char byte)
{
    const auto c = static_cast<unsigned char>(byte);
    return c >= 0x20 && c != 0x7f;
}

bool isAsciiText(unsigned char c)
{
    return c >= 0x20 && c < 0x7f;
}

// Where the first run of text in `bytes` changes from ASCII to a character past it or back,
// and whether the byte before that place is text. The filtered bytes are whole UTF-8
// characters and whole sequences, so a byte past ASCII before an ASCII one ends a character,
// and one from 0xc0 starts one, but only outside a sequence: a title's characters stay in it,
// and the ASCII final byte of a sequence (ESC ( c) is no text a mark after it could join.
struct KindRun
{
    qsizetype end = 0;
    bool endsInText = false;
};

KindRun sameKindRun(const char *bytes, qsizetype size, bool &shifted)
{
    enum class In { text, escape, escapeIntermediate, csi, string, stringEscape };
    In in = In::text;
    bool text = false;
    for (qsizetype at = 0; at < size; ++at) {
        const auto c = static_cast<unsigned char>(bytes[at]);
        switch (in) {
        case In::text:
            if (text) {
                const auto before = static_cast<unsigned char>(bytes[at - 1]);
                if ((before >= 0x80 && isAsciiText(c)) || (isAsciiText(before) && c >= 0xc0))
                    return { at, true };
            }
            text = c != 0x1b && isTextByte(char(c));
            // After a single shift the state machine reads one character alone, and a mark
            // after it then starts a read of its own: the run ends after that character, so
            // the mark is joined as one at the start of a write is.
            if (text && shifted) {
                shifted = false;
                const qsizetype end = at + decodedCharacter(bytes + at, size - at).second;
                if (end < size)
                    return { end, true };
            }
            if (c == 0x1b)
                in = In::escape;
            break;
        case In::escape:
            if (c == '[')
                in = In::csi;
            else if (c == ']' || c == 'P' || c == 'X' || c == '^' || c == '_')
                in = In::string;
            else if (c >= 0x20 && c < 0x30)
                in = In::escapeIntermediate;
            else {
                // SS2 and SS3: the next character is read from another set.
                if (c == 'N' || c == 'O')
                    shifted = true;
                in = In::text;
            }
            break;
        case In::escapeIntermediate:
            if (c < 0x20 || c >= 0x30)
                in = In::text;
            break;
        case In::csi:
            if (c == 0x1b)
                in = In::escape;
            else if (c >= 0x40)
                in = In::text;
            break;
        case In::string:
            if (c == 0x07)
                in = In::text;
            else if (c == 0x1b)
                in = In::stringEscape;
            break;
        case In::stringEscape:
            // ESC \ ends the string.
            in = In::text;
            break;
        }
    }
    return { size, text };
}

} // namespace

struct TerminalEngine::Private
{
    TerminalEngine *q = nullptr;
    TerminalConfig config;
    // Only libvterm's state machine: it reads the filtered bytes and says what to draw; the
    // cells are ours (its own screen moves the whole screen for every scrolled line, and
    // dereferences nothing on several resizes).
    VTerm *vt = nullptr;
    VTermState *state = nullptr;
    int rows = 24;
    int columns = 80;

    TerminalStreamFilter filter;
    // Whether what the state machine read last (of the filtered bytes and the marks) is part of
    // a run of text: where it goes on, a combining mark joins the character before it.
    bool inText = false;
    // A single shift was read and the character it shifts is still to come.
    bool singleShifted = false;
    // The width the state machine gave the last character it drew: after one of no width
    // (a zero-width character starting a cell) the cursor stays on it, and the state machine
    // joins the marks that follow itself.
    int lastGlyphWidth = 1;
    // What the state machine itself last drew, and where: the marks it knows of, not those
    // joined here across a read's end. `standing` while its cell still holds it: the state
    // machine keeps what it drew last whatever becomes of the cell, and draws it again there
    // when a mark comes with the cursor just after it.
    struct Drawn
    {
        std::array<quint32, TerminalScreen::mostCharacters + 1> characters {};
        int count = 0;
        int width = 0;
        VTermPos at { -1, -1 };
        bool standing = false;
    };
    Drawn drawn;
    TerminalScreen screen;
    // Kept between reads, so their room is reused. The last read holds what the budget left
    // of it from `readShown` on; nothing more is read until it is shown.
    QByteArray readBuffer;
    qsizetype readShown = 0;
    QTimer showRest;
    std::shared_ptr<Clock> clock = Clock::system();
    QByteArray filtered;
    QList<TerminalStreamFilter::Mark> marks;
    qsizetype mostWritten = TerminalEngine::usualMostWritten;
    std::array<quint32, 256> palette {};

    TerminalEngine::Cursor cursor;
    MouseMode mouseMode = MouseMode::none;
    bool reverseVideo = false;
    QString title;
    QString directory;

    std::optional<ConnectTerminal> terminal;
    // The process group in front when the output last turned bracketed paste on, and how many
    // times it had been turned on then.
    std::optional<pid_t> pasteGroup;
    quint64 pasteTurnsSeen = 0;
    std::unique_ptr<QSocketNotifier> readNotifier;
    std::unique_ptr<QSocketNotifier> writeNotifier;
    TerminalOutgoing outgoing { mostAnswersWaiting };
    // The state machine's output is an answer while it reads the program's output, input
    // (keys, the mouse, focus) otherwise.
    bool reading = false;
    bool started = false;
    bool running = false;
    std::optional<int> exitCode;
    QTimer endPoll;
    // Reading waits a moment while another terminal is typed into.
    bool yielding = false;

    explicit Private(TerminalEngine *owner, const TerminalConfig &configuration, int rowCount, int columnCount)
        : q(owner)
        , config(configuration)
        , rows(std::max(rowCount, smallestRows))
        , columns(std::max(columnCount, smallestColumns))
        , screen(rows, columns, configuration.scrollbackBytes)
    {
        vt = vterm_new(rows, columns);
        vterm_set_utf8(vt, 1);
        vterm_output_set_callback(vt, &Private::output, this);
        state = vterm_obtain_state(vt);
        static const VTermStateCallbacks callbacks {
            .putglyph = &Private::putGlyph,
            .movecursor = &Private::moveCursor,
            .scrollrect = &Private::scrollRect,
            .moverect = nullptr,
            .erase = &Private::erase,
            .initpen = &Private::initPen,
            .setpenattr = &Private::setPenAttribute,
            .settermprop = &Private::setProperty,
            .bell = &Private::ringBell,
            .resize = &Private::resized,
            .setlineinfo = &Private::setLineInfo,
        };
        vterm_state_set_callbacks(state, &callbacks, this);
        vterm_state_set_bold_highbright(state, 1);
        applyColors();
        vterm_state_reset(state, 1);
        endPoll.setInterval(kEndPollMs);
        QObject::connect(&endPoll, &QTimer::timeout, q, [this] { collectExit(); });
        showRest.setSingleShot(true);
        QObject::connect(&showRest, &QTimer::timeout, q, [this] { readAvailable(); });
    }

    ~Private()
    {
        if (typing().engine == this)
            typing().engine = nullptr;
        readNotifier.reset();
        writeNotifier.reset();
        // Closing a terminal hangs it up: its programs hear SIGHUP first.
        if (terminal && running)
            terminal->signal(SIGHUP);
        terminal.reset();
        vterm_free(vt);
    }

    void applyColors()
    {
        const VTermColor foreground = vtermColor(config.colors.foreground);
        const VTermColor background = vtermColor(config.colors.background);
        vterm_state_set_default_colors(state, &foreground, &background);
        for (int index = 0; index < int(config.colors.ansi.size()); ++index) {
            const VTermColor color = vtermColor(config.colors.ansi[size_t(index)]);
            vterm_state_set_palette_color(state, index, &color);
        }
        for (int index = 0; index < int(palette.size()); ++index) {
            VTermColor color;
            vterm_color_indexed(&color, uint8_t(index));
            vterm_state_convert_color_to_rgb(state, &color);
            palette[size_t(index)] = rgbOf(color);
        }
    }

    // The state machine's callbacks.
    static void output(const char *bytes, size_t length, void *user)
    {
        auto *self = static_cast<Private *>(user);
        // The state machine hands each answer on in one piece.
        self->outgoing.queue(QByteArrayView(bytes, qsizetype(length)), self->reading);
    }

    static int putGlyph(VTermGlyphInfo *info, VTermPos position, void *user)
    {
        auto *self = static_cast<Private *>(user);
        int count = 0;
        while (count < TerminalScreen::mostCharacters && info->chars[count] != 0)
            ++count;
        std::array<quint32, TerminalScreen::mostCharacters + 1> characters {};
        std::copy(info->chars, info->chars + count, characters.begin());
        Drawn &drawn = self->drawn;
        if (self->drawnAgain(count, info->width, position)) {
            // The state machine draws the character it drew last again, with the marks it has
            // seen of it, when more marks join it. Where that cell no longer holds it (erased,
            // moved, written over), the marks join nothing, as after any other move. The cell
            // may hold a mark joined here that the state machine never saw: the cell keeps that
            // first mark, as it does when all came in one write, rather than being drawn again
            // with the later marks alone.
            const bool same = drawn.standing && position.row == drawn.at.row && position.col == drawn.at.col
                && info->width == drawn.width && (count > drawn.count || drawn.count == TerminalScreen::mostCharacters)
                && std::equal(info->chars, info->chars + drawn.count, drawn.characters.begin());
            if (!same)
                return 1;
            if (position.row >= 0 && position.row < self->screen.rows() && position.col >= 0
                && position.col < self->screen.columns()) {
                const TerminalCell &cell = self->screen.cellAt(position.row, position.col);
                if (cell.text[0] == char32_t(characters[0]) && cell.text[1] != 0)
                    characters[1] = quint32(cell.text[1]);
            }
        }
        self->screen.put(characters.data(), info->width, position.row, position.col, info->protected_cell != 0);
        std::copy(info->chars, info->chars + count, drawn.characters.begin());
        drawn.count = count;
        drawn.width = info->width;
        drawn.at = position;
        drawn.standing = true;
        self->lastGlyphWidth = info->width;
        return 1;
    }

    // Whether the state machine draws its last character again, a mark having joined it. It
    // draws a new character where the cursor stands, before moving the cursor on; it draws one
    // again in the cell the cursor stands just after. Its screen test (DECALN) draws letters
    // without marks anywhere. After a character of no width the cursor stays on it, and either
    // way it is drawn as it comes: no mark is ever joined here to such a character, so its cell
    // holds only marks the state machine gave it.
    bool drawnAgain(int count, int width, VTermPos position) const
    {
        if (count < 2 || width == 0)
            return false;
        VTermPos cursor;
        vterm_state_get_cursorpos(state, &cursor);
        return cursor.row != position.row || cursor.col != position.col;
    }

    // The cell the state machine drew last no longer holds what it drew.
    void drawnGone(TerminalScreen::Rect rect)
    {
        if (drawn.at.row >= rect.top && drawn.at.row < rect.bottom
            && drawn.at.col + std::max(drawn.width, 1) > rect.left && drawn.at.col < rect.right)
            drawn.standing = false;
    }

    static int moveCursor(VTermPos position, VTermPos, int visible, void *user)
    {
        auto *self = static_cast<Private *>(user);
        self->cursor.row = position.row;
        self->cursor.column = position.col;
        self->cursor.visible = visible != 0;
        return 1;
    }

    static int scrollRect(VTermRect rect, int downward, int rightward, void *user)
    {
        auto *self = static_cast<Private *>(user);
        const TerminalScreen::Rect moved { rect.start_row, rect.end_row, rect.start_col, rect.end_col };
        self->screen.scroll(moved, downward, rightward);
        self->drawnGone(moved);
        // Handled: the state machine need not move and erase the cells one part at a time.
        return 1;
    }

    static int erase(VTermRect rect, int selective, void *user)
    {
        auto *self = static_cast<Private *>(user);
        const TerminalScreen::Rect erased { rect.start_row, rect.end_row, rect.start_col, rect.end_col };
        self->screen.erase(erased, selective != 0);
        self->drawnGone(erased);
        return 1;
    }

    static int initPen(void *user)
    {
        auto *self = static_cast<Private *>(user);
        TerminalCell &pen = self->screen.pen();
        // A link is not part of the pen's look: a reset of attributes leaves it open.
        pen.attributes = 0;
        pen.foreground = TerminalCell::defaultColor;
        pen.background = TerminalCell::defaultColor;
        return 1;
    }

    static int setPenAttribute(VTermAttr attribute, VTermValue *value, void *user)
    {
        auto *self = static_cast<Private *>(user);
        TerminalCell &pen = self->screen.pen();
        const auto set = [&pen](quint16 flag, bool on) {
            pen.attributes = on ? quint16(pen.attributes | flag) : quint16(pen.attributes & ~flag);
        };
        switch (attribute) {
        case VTERM_ATTR_BOLD:
            set(TerminalCell::bold, value->boolean != 0);
            break;
        case VTERM_ATTR_UNDERLINE:
            set(TerminalCell::underline,
                value->number != VTERM_UNDERLINE_OFF && value->number != VTERM_UNDERLINE_DOUBLE);
            set(TerminalCell::doubleUnderline, value->number == VTERM_UNDERLINE_DOUBLE);
            break;
        case VTERM_ATTR_ITALIC:
            set(TerminalCell::italic, value->boolean != 0);
            break;
        case VTERM_ATTR_BLINK:
            set(TerminalCell::blink, value->boolean != 0);
            break;
        case VTERM_ATTR_REVERSE:
            set(TerminalCell::reverse, value->boolean != 0);
            break;
        case VTERM_ATTR_STRIKE:
            set(TerminalCell::strike, value->boolean != 0);
            break;
        case VTERM_ATTR_FOREGROUND:
            pen.foreground = stored(value->color, true);
            break;
        case VTERM_ATTR_BACKGROUND:
            pen.background = stored(value->color, false);
            break;
        default:
            break;
        }
        return 1;
    }

    static quint32 stored(const VTermColor &color, bool foreground)
    {
        if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&color) : VTERM_COLOR_IS_DEFAULT_BG(&color))
            return TerminalCell::defaultColor;
        if (VTERM_COLOR_IS_INDEXED(&color))
            return TerminalScreen::paletteColor | color.indexed.idx;
        return rgbOf(color);
    }

    quint32 shown(quint32 color) const
    {
        if ((color & 0xff000000) == TerminalScreen::paletteColor)
            return palette[color & 0xff];
        return color;
    }

    static int setProperty(VTermProp property, VTermValue *value, void *user)
    {
        auto *self = static_cast<Private *>(user);
        switch (property) {
        case VTERM_PROP_CURSORVISIBLE:
            self->cursor.visible = value->boolean != 0;
            break;
        case VTERM_PROP_CURSORBLINK:
            self->cursor.blink = value->boolean != 0;
            break;
        case VTERM_PROP_CURSORSHAPE:
            self->cursor.shape = value->number == VTERM_PROP_CURSORSHAPE_UNDERLINE ? Cursor::Shape::underline
                : value->number == VTERM_PROP_CURSORSHAPE_BAR_LEFT                 ? Cursor::Shape::bar
                                                                                   : Cursor::Shape::block;
            break;
        case VTERM_PROP_ALTSCREEN:
            self->screen.setAltScreen(value->boolean != 0);
            self->drawn.standing = false;
            break;
        case VTERM_PROP_REVERSE:
            self->reverseVideo = value->boolean != 0;
            break;
        case VTERM_PROP_MOUSE:
            self->mouseMode = value->number == VTERM_PROP_MOUSE_CLICK ? MouseMode::click
                : value->number == VTERM_PROP_MOUSE_DRAG              ? MouseMode::drag
                : value->number == VTERM_PROP_MOUSE_MOVE              ? MouseMode::move
                                                                      : MouseMode::none;
            break;
        case VTERM_PROP_TITLE: {
            // Shown as plain text, never interpreted: its control characters are replaced.
            const QString title = TextRules::replacingControls(QString::fromUtf8(value->string));
            if (title != self->title) {
                self->title = title;
                QMetaObject::invokeMethod(
                    self->q, [q = self->q, title] { Q_EMIT q->titleChanged(title); }, Qt::QueuedConnection);
            }
            break;
        }
        default:
            break;
        }
        return 1;
    }

    static int ringBell(void *user)
    {
        auto *self = static_cast<Private *>(user);
        QMetaObject::invokeMethod(
            self->q, [q = self->q] { Q_EMIT q->bell(); }, Qt::QueuedConnection);
        return 1;
    }

    static int resized(int rowCount, int columnCount, VTermPos *delta, void *user)
    {
        auto *self = static_cast<Private *>(user);
        VTermPos position;
        vterm_state_get_cursorpos(self->state, &position);
        const int moved = self->screen.resize(rowCount, columnCount, position.row);
        delta->row += moved;
        // Lines moved to or from the history, or the cell cut off.
        const Drawn &drawn = self->drawn;
        if (moved != 0 || drawn.at.row >= rowCount || drawn.at.col + std::max(drawn.width, 1) > columnCount)
            self->drawn.standing = false;
        return 1;
    }

    static int setLineInfo(int, const VTermLineInfo *, const VTermLineInfo *, void *) { return 1; }

    TerminalCell shownCell(TerminalCell cell) const
    {
        cell.foreground = shown(cell.foreground);
        cell.background = shown(cell.background);
        cell.attributes &= quint16(~TerminalCell::protectedCell);
        return cell;
    }

    // A cursor still on the last character drawn after that reached the last column waits to
    // wrap: its line has no room left. A line of double-width characters (DECDWL, DECDHL)
    // ends at half the screen's width, as the state machine reckons it.
    bool waitingToWrap(VTermPos position) const
    {
        const VTermLineInfo *line = vterm_state_get_lineinfo(state, position.row);
        const int lineColumns = line != nullptr && line->doublewidth ? columns / 2 : columns;
        return position.row == screen.lastRow() && position.col == screen.lastColumn()
            && screen.lastColumn() + screen.lastWidth() >= lineColumns;
    }

    // REP: the last character again, as many times as asked and its line has room for; the
    // state machine's own would loop for ever with none drawn yet, and write through nothing
    // after a wide one.
    void repeat(int count)
    {
        const quint32 *characters = screen.lastCharacters();
        if (characters[0] == 0)
            return;
        VTermPos position;
        vterm_state_get_cursorpos(state, &position);
        const int width = screen.lastWidth();
        const int room = waitingToWrap(position) ? 0 : std::max(columns - position.col, 0) / width;
        const int times = std::min(count, room);
        if (times <= 0)
            return;
        int length = 0;
        while (length < TerminalScreen::mostCharacters && characters[length] != 0)
            ++length;
        const QByteArray one = QString::fromUcs4(reinterpret_cast<const char32_t *>(characters), length).toUtf8();
        const QByteArray all = one.repeated(times);
        write(all.constData(), all.size(), false);
    }

    // Plain text drawn here rather than a character at a time by the state machine, which is
    // then told where the cursor went. The first character goes through the state machine, so
    // it wraps a line waiting to wrap and says where it drew; only when the cursor then stands
    // just after it are the next ones drawn here, up to the cell before the last column. The
    // last character of the run goes through the state machine too, which so knows it for a
    // combining mark after it. Answers how many bytes were taken.
    qsizetype drawPlain(const char *text, qsizetype length)
    {
        vterm_input_write(vt, text, 1);
        VTermPos position;
        vterm_state_get_cursorpos(state, &position);
        if (position.row != screen.lastRow() || position.col != screen.lastColumn() + 1)
            return 1;
        const qsizetype count = std::min<qsizetype>(length - 2, columns - 1 - position.col);
        if (count <= 0)
            return 1;
        screen.putPlain(text + 1, int(count), position.row, position.col);
        lastGlyphWidth = 1;
        char move[16];
        const int size = std::snprintf(move, sizeof move, "\x1b[%dC", int(count));
        vterm_input_write(vt, move, size_t(size));
        return 1 + count;
    }

    // The state machine puts a saved cursor back where it was, even past the edge of a screen
    // that has shrunk since, and would then draw outside its own rows. Leaving the other
    // screen, it says the cursor went to the saved place and then keeps it on its shorter
    // screen without a word: the cursor drawn is set from where it really stands.
    // It comes back to the nearest cell of the screen a row and a column at a time: in origin
    // mode the state machine reads a cursor position inside the margins, and keeps every
    // cursor move there, where the program's own text would have been drawn outside them. A
    // reverse index past the screen's last row scrolls nothing (only one at the top margin
    // does), and neither does a backspace.
    void keepCursorOnScreen()
    {
        VTermPos position;
        vterm_state_get_cursorpos(state, &position);
        if (position.row >= rows) {
            const QByteArray up = QByteArray("\x1bM").repeated(position.row - (rows - 1));
            vterm_input_write(vt, up.constData(), size_t(up.size()));
        }
        if (position.col >= columns) {
            const QByteArray back(position.col - (columns - 1), '\b');
            vterm_input_write(vt, back.constData(), size_t(back.size()));
        }
        vterm_state_get_cursorpos(state, &position);
        cursor.row = position.row;
        cursor.column = position.col;
    }

    void placeCursor(int row, int column)
    {
        char move[32];
        const int size = std::snprintf(move, sizeof move, "\x1b[%d;%dH", row + 1, column + 1);
        vterm_input_write(vt, move, size_t(size));
    }

    // Scroll margins past the bottom of a shorter screen are kept by the state machine, which
    // then scrolls rows it no longer has: they are reset first, the cursor staying where it is.
    void resetMarginsBeforeShrinking(int newRows)
    {
        if (newRows >= rows || !filter.marginsSet())
            return;
        VTermPos position;
        vterm_state_get_cursorpos(state, &position);
        vterm_input_write(vt, "\x1b[r", 3);
        placeCursor(position.row, position.col);
        inText = false;
        filter.marginsReset();
    }

    // What the filter kept from the state machine, each taking effect after the bytes before it.
    void apply(const TerminalStreamFilter::Mark &mark)
    {
        if (const auto *repetition = std::get_if<TerminalStreamFilter::Repeat>(&mark.action)) {
            repeat(repetition->count);
            return;
        }
        if (std::holds_alternative<TerminalStreamFilter::UnknownQuery>(mark.action)) {
            outgoing.queue("\x1bP0$r\x1b\\", true);
            return;
        }
        if (const auto *alignment = std::get_if<TerminalStreamFilter::Alignment>(&mark.action)) {
            align(alignment->guarded);
            return;
        }
        if (const auto *alignment = std::get_if<TerminalStreamFilter::Alignment>(&mark.action)) {
            align(alignment->guarded);
            return;
        }
        const TerminalOscEvent &event = std::get<TerminalOscEvent>(mark.action);
        switch (event.kind) {
        case TerminalOscEvent::Kind::directory:
            if (event.text != directory) {
                directory = event.text;
                QMetaObject::invokeMethod(
                    q, [q = q, text = event.text] { Q_EMIT q->directoryChanged(text); }, Qt::QueuedConnection);
            }
            break;
        case TerminalOscEvent::Kind::linkStart:
            screen.pen().link = screen.links().number(event.text);
            break;
        case TerminalOscEvent::Kind::linkEnd:
            screen.pen().link = 0;
            break;
        case TerminalOscEvent::Kind::clipboardWrite:
            // Later, not inside the read: whoever answers may ask the person and wait.
            QMetaObject::invokeMethod(
                q, [q = q, text = event.text] { Q_EMIT q->clipboardWriteRequested(text); }, Qt::QueuedConnection);
            break;
        case TerminalOscEvent::Kind::clipboardRead:
            QMetaObject::invokeMethod(
                q, [q = q] { Q_EMIT q->clipboardReadRequested(); }, Qt::QueuedConnection);
            break;
        }
    }

    // The screen test, as the state machine draws it (the cursor, the margins and the last
    // character it drew left as they are), in one fill a row: an E in every cell of a row, in
    // half of one of double width.
    void align(bool guarded)
    {
        for (int row = 0; row < rows; ++row) {
            const VTermLineInfo *line = vterm_state_get_lineinfo(state, row);
            const int width = line != nullptr && line->doublewidth ? columns / 2 : columns;
            screen.align(row, width, guarded);
            drawnGone({ row, row + 1, 0, width });
        }
    }

    // Filtered bytes to the state machine, in pieces of a bounded size. Read whole, the
    // state machine joins a combining mark to the character before it in the same run of
    // text, but at the start of a write only when the cursor stands just after that character:
    // after one in the last column it drops the mark. So where a run of text goes on across
    // writes (a read cut inside it, a piece's end), such marks are joined here, as a whole
    // write would have joined them; elsewhere the state machine decides, as it would have.
    // Once the program has chosen a character set, the state machine reads only a run of text
    // that starts with ASCII through it, and one that starts past ASCII as UTF-8 throughout:
    // line drawing after an accented letter would then show letters. And it hands a mark after
    // an ASCII letter on as the start of a run of its own, which it joins only where the
    // cursor stands just after the letter. So then each write holds text of one kind, and a
    // mark that starts one is joined as above.
    // `continuesText`: whether the filtered byte before these is part of a run of text.
    void write(const char *bytes, qsizetype size, bool continuesText)
    {
        const bool oneKindAWrite = filter.characterSetsChosen();
        while (size > 0) {
            qsizetype piece = pieceEnd(bytes, size, mostWritten);
            // Cut by pieceEnd alone, a piece ends in text or before an escape, so its last
            // byte says whether text goes on.
            bool endsInText = isTextByte(bytes[piece - 1]);
            if (oneKindAWrite) {
                const KindRun run = sameKindRun(bytes, piece, singleShifted);
                piece = run.end;
                endsInText = run.endsInText;
            }
            const qsizetype skipped = continuesText ? joinedMarks(bytes, piece) : 0;
            if (piece > skipped)
                vterm_input_write(vt, bytes + skipped, size_t(piece - skipped));
            continuesText = endsInText;
            bytes += piece;
            size -= piece;
        }
    }

    // How many bytes of combining marks at the start of `bytes` were joined to the last
    // character drawn, in the last column.
    qsizetype joinedMarks(const char *bytes, qsizetype size)
    {
        if (static_cast<unsigned char>(bytes[0]) < 0xc0 || screen.lastRow() < 0 || !screen.lastStanding())
            return 0;
        VTermPos position;
        vterm_state_get_cursorpos(state, &position);
        if (!waitingToWrap(position) || lastGlyphWidth == 0)
            return 0;
        qsizetype skipped = 0;
        while (skipped < size) {
            const auto [mark, length] = decodedCharacter(bytes + skipped, size - skipped);
            if (mark < 0x80 || !VTermMarkTable::combines(mark))
                break;
            screen.addMark(screen.lastRow(), screen.lastColumn(), mark);
            skipped += length;
        }
        return skipped;
    }

    void feed(QByteArrayView bytes)
    {
        // Emptied, not freed: the next read reuses the room.
        filtered.resize(0);
        marks.resize(0);
        filter.filter(bytes, filtered, marks);
        qsizetype done = 0;
        for (const TerminalStreamFilter::Mark &mark : std::as_const(marks)) {
            // A mark follows: what the run of text is after these bytes is set below.
            if (mark.at > done)
                write(filtered.constData() + done, mark.at - done, inText);
            done = mark.at;
            if (const auto *plain = std::get_if<TerminalStreamFilter::PlainText>(&mark.action)) {
                done += drawPlain(filtered.constData() + mark.at, plain->length);
                inText = true;
                continue;
            }
            // Every other mark stands for a sequence: the run of text, if any, ended.
            inText = false;
            if (std::holds_alternative<TerminalStreamFilter::CursorRestored>(mark.action))
                keepCursorOnScreen();
            else
                apply(mark);
        }
        if (filtered.size() > done) {
            write(filtered.constData() + done, filtered.size() - done, inText);
            inText = filter.endsInText();
        }
        flush();
    }

    // The program's output (or bytes fed as if it were), with a note of who was in front when
    // it asked for bracketed paste.
    void received(QByteArrayView bytes)
    {
        reading = true;
        feed(bytes);
        reading = false;
        if (filter.bracketedPasteTurnedOn() != pasteTurnsSeen) {
            pasteTurnsSeen = filter.bracketedPasteTurnedOn();
            pasteGroup = frontGroup();
        }
    }

    [[nodiscard]] std::optional<pid_t> frontGroup() const
    {
        if (!terminal)
            return std::nullopt;
        const pid_t group = ::tcgetpgrp(terminal->master());
        return group > 0 ? std::optional<pid_t>(group) : std::nullopt;
    }

    // Any program's output can turn the mode on: a file shown with cat, a command that ended.
    // The brackets keep a paste from running only when the program that asked for them is the
    // one in front and reads keys itself: with the line discipline cooking input, a line break
    // ends a line whatever surrounds it (dash, cat, a read builtin).
    [[nodiscard]] bool pasteBracketed() const
    {
        if (!filter.bracketedPaste())
            return false;
        // Bytes fed by hand, with no program to compare with.
        if (!terminal)
            return true;
        if (!pasteGroup || frontGroup() != pasteGroup)
            return false;
        termios modes {};
        if (::tcgetattr(terminal->master(), &modes) != 0)
            return false;
        return (modes.c_lflag & ICANON) == 0;
    }

    // The child's side.
    void flush()
    {
        // Bytes fed with no program go nowhere; with its terminal gone, the program has ended,
        // and its end is read next.
        if (!running || !terminal || !outgoing.writeTo(terminal->master()))
            outgoing.clear();
        if (writeNotifier)
            writeNotifier->setEnabled(!outgoing.isEmpty());
    }

    // Reads the program's output and shows it, the rest of the last read first, for as long
    // as the budget lasts. What it leaves of a read is shown on the next turns, with nothing
    // more read until it is; while another terminal is typed into, a few milliseconds apart.
    void readAvailable()
    {
        const std::chrono::nanoseconds start = clock->monotonic();
        const auto spent = [&] { return clock->monotonic() - start >= readBudget; };
        bool shown = showRead(start);
        for (qsizetype round = 0; shown && round < kReadsPerWake; ++round) {
            if (round > 0 && spent())
                break;
            readBuffer.resize(0);
            readShown = 0;
            const ConnectTerminal::ReadResult result = terminal->read(readBuffer, kReadChunk);
            shown = showRead(start);
            if (result == ConnectTerminal::ReadResult::End) {
                ended();
                break;
            }
            if (result == ConnectTerminal::ReadResult::Nothing)
                break;
            if (anotherTyped()) {
                yieldToTyping();
                break;
            }
        }
        if (!shown && readNotifier) {
            readNotifier->setEnabled(false);
            showRest.start(anotherTyped() ? kYieldMs : 0);
        } else if (shown && readNotifier && !yielding) {
            readNotifier->setEnabled(true);
        }
        Q_EMIT q->changed();
    }

    // Shows the last read from where it was left, a slice at a time, until it is all shown
    // (true) or the budget since `start` is spent.
    bool showRead(std::chrono::nanoseconds start)
    {
        const qint64 sequences = std::max<qint64>(1, kCellsASlice / (qint64(rows) * qint64(columns)));
        while (readShown < readBuffer.size()) {
            const qsizetype end = sliceEnd(readBuffer.constData(), readShown, readBuffer.size(), sequences);
            received(QByteArrayView(readBuffer).sliced(readShown, end - readShown));
            readShown = end;
            if (readShown < readBuffer.size() && clock->monotonic() - start >= readBudget)
                return false;
        }
        return true;
    }

    void typed()
    {
        typing().engine = this;
        typing().since.start();
    }

    bool anotherTyped() const
    {
        const Typing &last = typing();
        return last.engine != nullptr && last.engine != this && last.since.isValid()
            && last.since.elapsed() < kTypingMs;
    }

    void yieldToTyping()
    {
        if (!readNotifier)
            return;
        readNotifier->setEnabled(false);
        yielding = true;
        QTimer::singleShot(kYieldMs, q, [this] {
            yielding = false;
            if (readNotifier)
                readNotifier->setEnabled(true);
        });
    }

    // End of file, or EIO once no process holds the terminal: the program is done or about to
    // be; its exit code follows once it is.
    void ended()
    {
        // Called from the notifier's own signal: it goes once that has returned.
        for (std::unique_ptr<QSocketNotifier> *notifier : { &readNotifier, &writeNotifier }) {
            if (*notifier) {
                (*notifier)->setEnabled(false);
                notifier->release()->deleteLater();
            }
        }
        outgoing.clear();
        collectExit();
        if (running)
            endPoll.start();
    }

    void collectExit()
    {
        const std::optional<int> status = terminal->ended();
        if (!status)
            return;
        endPoll.stop();
        // Whatever the program left running in its group goes with it.
        terminal->reap(std::chrono::seconds(3), std::chrono::milliseconds(5));
        running = false;
        exitCode = *status;
        Q_EMIT q->exited(*status);
    }
};

TerminalEngine::TerminalEngine(const TerminalConfig &config, int rows, int columns, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>(this, config, rows, columns))
{ }

TerminalEngine::~TerminalEngine() = default;

std::optional<QString> TerminalEngine::start(const Launch &launch)
{
    if (d->started)
        return std::nullopt;
    d->started = true;
    std::optional<ConnectTerminal> terminal = ConnectTerminal::open(ushort(d->rows), ushort(d->columns));
    if (!terminal)
        return u"Could not open a terminal on this computer."_s;

    QByteArrayList environment;
    for (auto it = launch.environment.cbegin(); it != launch.environment.cend(); ++it) {
        const QByteArray name = it.key().toUtf8();
        const QByteArray value = it.value().toUtf8();
        // A name or value exec cannot carry is left out rather than cut.
        if (name.isEmpty() || name.contains('=') || name.contains('\0') || value.contains('\0'))
            continue;
        environment.append(name + '=' + value);
    }
    const QString home = launch.environment.value(u"HOME"_s, QDir::homePath());
    const QString directory = QFileInfo(launch.directory).isDir() ? launch.directory : home;
    const QString command = launch.command.isEmpty() ? u"exec \"${SHELL:-/bin/sh}\" -l"_s : launch.command;
    const QByteArray shell = "/bin/sh";
    if (!terminal->spawn(shell, { shell, "-c", command.toUtf8() }, environment, QFile::encodeName(directory)))
        return u"Could not start the terminal's program."_s;

    d->terminal.emplace(std::move(*terminal));
    d->running = true;
    d->directory = directory;
    const int master = d->terminal->master();
    d->readNotifier = std::make_unique<QSocketNotifier>(master, QSocketNotifier::Read);
    connect(d->readNotifier.get(), &QSocketNotifier::activated, this, [this] { d->readAvailable(); });
    d->writeNotifier = std::make_unique<QSocketNotifier>(master, QSocketNotifier::Write);
    d->writeNotifier->setEnabled(false);
    connect(d->writeNotifier.get(), &QSocketNotifier::activated, this, [this] { d->flush(); });
    return std::nullopt;
}

bool TerminalEngine::started() const
{
    return d->started;
}
bool TerminalEngine::isRunning() const
{
    return d->running;
}
std::optional<int> TerminalEngine::exitCode() const
{
    return d->exitCode;
}
qint64 TerminalEngine::processId() const
{
    return d->terminal ? qint64(d->terminal->pid()) : 0;
}

void TerminalEngine::setClock(std::shared_ptr<Clock> clock)
{
    d->clock = clock ? std::move(clock) : Clock::system();
}

qsizetype TerminalEngine::bytesWaiting() const
{
    return d->outgoing.size();
}

void TerminalEngine::setMostWritten(qsizetype bytes)
{
    d->mostWritten = std::clamp(bytes, leastMostWritten, usualMostWritten);
}
qsizetype TerminalEngine::mostWritten() const
{
    return d->mostWritten;
}

const TerminalConfig &TerminalEngine::config() const
{
    return d->config;
}

void TerminalEngine::setConfig(const TerminalConfig &config)
{
    const bool colors = config.colors != d->config.colors;
    d->config = config;
    d->screen.history().setCapacity(config.scrollbackBytes);
    if (colors)
        d->applyColors();
    Q_EMIT changed();
}

void TerminalEngine::resize(int rows, int columns)
{
    rows = std::max(rows, smallestRows);
    columns = std::max(columns, smallestColumns);
    if (rows == d->rows && columns == d->columns)
        return;
    d->resetMarginsBeforeShrinking(rows);
    d->rows = rows;
    d->columns = columns;
    vterm_set_size(d->vt, rows, columns);
    if (d->terminal && d->running) {
        winsize size {};
        size.ws_row = ushort(rows);
        size.ws_col = ushort(columns);
        ::ioctl(d->terminal->master(), TIOCSWINSZ, &size);
    }
    Q_EMIT changed();
}

int TerminalEngine::rows() const
{
    return d->rows;
}
int TerminalEngine::columns() const
{
    return d->columns;
}

void TerminalEngine::feed(QByteArrayView bytes)
{
    d->received(bytes);
    Q_EMIT changed();
}

qint64 TerminalEngine::firstLine() const
{
    return d->screen.history().dropped();
}
qint64 TerminalEngine::screenTop() const
{
    return d->screen.history().dropped() + d->screen.history().size();
}
qint64 TerminalEngine::historyLines() const
{
    return d->screen.history().size();
}

TerminalCell TerminalEngine::cell(qint64 line, int column) const
{
    if (column < 0 || column >= d->columns)
        return {};
    const qint64 top = screenTop();
    if (line >= top) {
        const qint64 row = line - top;
        if (row >= d->rows)
            return {};
        return d->shownCell(d->screen.row(int(row))[column]);
    }
    const qint64 index = line - firstLine();
    if (index < 0)
        return {};
    const TerminalScrollback::Line &kept = d->screen.history().line(index);
    return size_t(column) < kept.size() ? d->shownCell(kept[size_t(column)]) : TerminalCell {};
}

int TerminalEngine::cellsKept(qint64 line) const
{
    const qint64 top = screenTop();
    if (line >= top)
        return line - top < d->rows ? d->columns : 0;
    const qint64 index = line - firstLine();
    if (index < 0)
        return 0;
    return int(std::min<size_t>(d->screen.history().line(index).size(), size_t(d->columns)));
}

std::span<const TerminalCell> TerminalEngine::keptCells(qint64 line) const
{
    const qint64 top = screenTop();
    if (line >= top) {
        if (line - top >= d->rows)
            return {};
        return { d->screen.row(int(line - top)), size_t(d->columns) };
    }
    const qint64 index = line - firstLine();
    if (index < 0)
        return {};
    const TerminalScrollback::Line &kept = d->screen.history().line(index);
    return { kept.data(), std::min<size_t>(kept.size(), size_t(d->columns)) };
}

QString TerminalEngine::lineText(qint64 line) const
{
    return text({ line, 0 }, { line, d->columns - 1 });
}

QString TerminalEngine::screenText() const
{
    QStringList lines;
    for (int row = 0; row < d->rows; ++row)
        lines.append(lineText(screenTop() + row));
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines.join(u'\n');
}

QString TerminalEngine::text(TerminalPoint from, TerminalPoint to) const
{
    if (to < from)
        std::swap(from, to);
    QStringList lines;
    for (qint64 line = from.line; line <= to.line; ++line) {
        const int first = line == from.line ? std::max(from.column, 0) : 0;
        const int last = line == to.line ? std::min(to.column, d->columns - 1) : d->columns - 1;
        QString text;
        for (int column = first; column <= last; ++column) {
            const TerminalCell cell = this->cell(line, column);
            if (cell.has(TerminalCell::continuation))
                continue;
            if (cell.text[0] == 0) {
                text.append(u' ');
                continue;
            }
            for (const char32_t scalar : cell.text) {
                if (scalar != 0)
                    text.append(TextRules::scalarText(scalar));
            }
        }
        while (text.endsWith(u' '))
            text.chop(1);
        lines.append(text);
    }
    return lines.join(u'\n');
}

QString TerminalEngine::link(quint16 number) const
{
    return d->screen.links().address(number);
}

qsizetype TerminalEngine::linksKept() const
{
    return d->screen.links().size();
}

qint64 TerminalEngine::scrollbackBytes() const
{
    return d->screen.history().bytes();
}
TerminalEngine::Cursor TerminalEngine::cursor() const
{
    return d->cursor;
}
bool TerminalEngine::altScreen() const
{
    return d->screen.altScreen();
}
bool TerminalEngine::reverseVideo() const
{
    return d->reverseVideo;
}
bool TerminalEngine::bracketedPaste() const
{
    return d->pasteBracketed();
}
TerminalEngine::MouseMode TerminalEngine::mouseMode() const
{
    return d->mouseMode;
}
QString TerminalEngine::title() const
{
    return d->title;
}
QString TerminalEngine::directory() const
{
    return d->directory;
}

void TerminalEngine::key(TerminalKey key, TerminalModifiers modifiers)
{
    d->typed();
    vterm_keyboard_key(d->vt, vtermKey(key), vtermModifiers(modifiers));
    d->flush();
}

void TerminalEngine::character(char32_t character, TerminalModifiers modifiers)
{
    d->typed();
    vterm_keyboard_unichar(d->vt, uint32_t(character), vtermModifiers(modifiers));
    d->flush();
}

void TerminalEngine::sendText(const QString &text)
{
    sendBytes(text.toUtf8());
}

void TerminalEngine::sendBytes(QByteArrayView bytes)
{
    d->typed();
    d->outgoing.queue(bytes, false);
    d->flush();
}

void TerminalEngine::paste(const QString &text)
{
    QString pasted = text;
    pasted.replace(u"\r\n"_s, u"\r"_s);
    pasted.replace(u'\n', u'\r');
    if (!d->pasteBracketed()) {
        sendText(pasted);
        return;
    }
    // Inside the bracket an escape could write the bracket's own end and have the rest run as
    // typed; escapes (and the one-character CSI) go.
    pasted.remove(QChar(0x1b));
    pasted.remove(QChar(0x9b));
    d->outgoing.queue(QByteArray("\x1b[200~" + pasted.toUtf8() + "\x1b[201~"), false);
    d->flush();
}

void TerminalEngine::mouseMove(int row, int column, TerminalModifiers modifiers)
{
    vterm_mouse_move(d->vt, row, column, vtermModifiers(modifiers));
    d->flush();
}

void TerminalEngine::mouseButton(int button, bool pressed, TerminalModifiers modifiers)
{
    vterm_mouse_button(d->vt, button, pressed, vtermModifiers(modifiers));
    d->flush();
}

void TerminalEngine::focusChanged(bool focused)
{
    if (focused)
        vterm_state_focus_in(d->state);
    else
        vterm_state_focus_out(d->state);
    d->flush();
}

void TerminalEngine::answerClipboardRead(const QString &text)
{
    const QByteArray reply = QByteArray("\x1b]52;c;") + text.toUtf8().toBase64() + QByteArray("\x07");
    sendBytes(reply);
}

} // namespace quenby
