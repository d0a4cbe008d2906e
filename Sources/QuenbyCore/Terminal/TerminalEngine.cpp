#include "TerminalEngine.h"

#include "Credentials/ConnectTerminal.h"
#include "Support/TextRules.h"
#include "Terminal/TerminalOscScanner.h"
#include "Terminal/TerminalScrollback.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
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
constexpr qint64 kReadBudgetMs = 4;
constexpr int kEndPollMs = 10;
// Links a terminal keeps apart; later ones are shown without their address.
constexpr qsizetype kMostLinks = 0xffff;

constexpr quint32 kContinuationChar = 0xffffffff;

VTermColor vtermColor(quint32 rgb)
{
    VTermColor color;
    vterm_color_rgb(&color, uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb));
    return color;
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

} // namespace

struct TerminalEngine::Private
{
    TerminalEngine *q = nullptr;
    TerminalConfig config;
    VTerm *vt = nullptr;
    VTermScreen *screen = nullptr;
    VTermState *state = nullptr;
    int rows = 24;
    int columns = 80;

    TerminalOscScanner scanner;
    TerminalScrollback scrollback;
    // The link number of each screen cell, row by row; empty while no link was ever shown.
    std::vector<quint16> cellLinks;
    QStringList links { QString() };
    quint16 currentLink = 0;
    // Rows pushed to the history since the last move of the screen's cells: the rows go top
    // first, before the move.
    int pushedRow = 0;

    TerminalEngine::Cursor cursor;
    bool altScreen = false;
    MouseMode mouseMode = MouseMode::none;
    QString title;
    QString directory;

    std::optional<ConnectTerminal> terminal;
    std::unique_ptr<QSocketNotifier> readNotifier;
    std::unique_ptr<QSocketNotifier> writeNotifier;
    QByteArray outgoing;
    bool started = false;
    bool running = false;
    std::optional<int> exitCode;
    QTimer endPoll;

    explicit Private(TerminalEngine *owner, const TerminalConfig &configuration, int rowCount, int columnCount)
        : q(owner)
        , config(configuration)
        , rows(std::max(rowCount, 1))
        , columns(std::max(columnCount, 1))
        , scrollback(configuration.scrollbackBytes)
    {
        vt = vterm_new(rows, columns);
        vterm_set_utf8(vt, 1);
        vterm_output_set_callback(vt, &Private::output, this);
        screen = vterm_obtain_screen(vt);
        state = vterm_obtain_state(vt);
        static const VTermScreenCallbacks callbacks {
            .damage = &Private::damage,
            .moverect = &Private::moveRect,
            .movecursor = &Private::moveCursor,
            .settermprop = &Private::setProperty,
            .bell = &Private::ringBell,
            .resize = &Private::resized,
            .sb_pushline = &Private::pushLine,
            .sb_popline = &Private::popLine,
        };
        vterm_screen_set_callbacks(screen, &callbacks, this);
        vterm_screen_set_damage_merge(screen, VTERM_DAMAGE_CELL);
        vterm_screen_enable_altscreen(screen, 1);
        vterm_state_set_bold_highbright(state, 1);
        applyColors();
        vterm_screen_reset(screen, 1);
        endPoll.setInterval(kEndPollMs);
        QObject::connect(&endPoll, &QTimer::timeout, q, [this] { collectExit(); });
    }

    ~Private()
    {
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
    }

    // The emulator's callbacks.
    static void output(const char *bytes, size_t length, void *user)
    {
        auto *self = static_cast<Private *>(user);
        self->outgoing.append(bytes, qsizetype(length));
    }

    static int damage(VTermRect rect, void *user)
    {
        auto *self = static_cast<Private *>(user);
        self->markLinks(rect);
        return 1;
    }

    static int moveRect(VTermRect dest, VTermRect src, void *user)
    {
        auto *self = static_cast<Private *>(user);
        self->pushedRow = 0;
        self->moveLinks(dest, src);
        // Handled: the emulator need not report the moved cells as damaged one by one.
        return 1;
    }

    static int moveCursor(VTermPos position, VTermPos, int visible, void *user)
    {
        auto *self = static_cast<Private *>(user);
        self->cursor.row = position.row;
        self->cursor.column = position.col;
        self->cursor.visible = visible != 0;
        return 1;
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
            self->altScreen = value->boolean != 0;
            // Each screen has cells of its own; the links of the one left no longer apply.
            std::fill(self->cellLinks.begin(), self->cellLinks.end(), quint16(0));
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

    static int resized(int, int, void *) { return 1; }

    static int pushLine(int columnCount, const VTermScreenCell *cells, void *user)
    {
        auto *self = static_cast<Private *>(user);
        // The blank end is not kept: it need not be converted either.
        int used = columnCount;
        while (used > 0 && self->linkAt(self->pushedRow, used - 1) == 0 && blankCell(cells[used - 1]))
            --used;
        TerminalScrollback::Line line;
        line.reserve(size_t(used));
        for (int column = 0; column < used; ++column) {
            TerminalCell cell = self->convert(cells[column]);
            cell.link = self->linkAt(self->pushedRow, column);
            line.push_back(cell);
        }
        ++self->pushedRow;
        self->scrollback.push(std::move(line));
        return 1;
    }

    static int popLine(int columnCount, VTermScreenCell *cells, void *user)
    {
        auto *self = static_cast<Private *>(user);
        std::optional<TerminalScrollback::Line> line = self->scrollback.pop();
        if (!line)
            return 0;
        for (int column = 0; column < columnCount; ++column) {
            VTermScreenCell &into = cells[column];
            into = VTermScreenCell {};
            const TerminalCell cell = size_t(column) < line->size() ? (*line)[size_t(column)] : TerminalCell {};
            self->unconvert(cell, into);
        }
        return 1;
    }

    static bool blankCell(const VTermScreenCell &cell)
    {
        return (cell.chars[0] == 0 || cell.chars[0] == ' ') && VTERM_COLOR_IS_DEFAULT_BG(&cell.bg) && !cell.attrs.bold
            && !cell.attrs.underline && !cell.attrs.italic && !cell.attrs.blink && !cell.attrs.reverse
            && !cell.attrs.strike && cell.width == 1;
    }

    // Cells, both ways.
    TerminalCell convert(const VTermScreenCell &from) const
    {
        TerminalCell cell;
        if (from.chars[0] == kContinuationChar) {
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
        cell.foreground = color(from.fg, true);
        cell.background = color(from.bg, false);
        return cell;
    }

    quint32 color(VTermColor value, bool foreground) const
    {
        if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&value) : VTERM_COLOR_IS_DEFAULT_BG(&value))
            return TerminalCell::defaultColor;
        vterm_screen_convert_color_to_rgb(screen, &value);
        return (quint32(value.rgb.red) << 16) | (quint32(value.rgb.green) << 8) | quint32(value.rgb.blue);
    }

    void unconvert(const TerminalCell &cell, VTermScreenCell &into) const
    {
        into.chars[0] = cell.has(TerminalCell::continuation) ? kContinuationChar : uint32_t(cell.text[0]);
        into.chars[1] = cell.has(TerminalCell::continuation) ? 0 : uint32_t(cell.text[1]);
        into.width = cell.has(TerminalCell::wide) ? 2 : 1;
        into.attrs.bold = cell.has(TerminalCell::bold);
        into.attrs.italic = cell.has(TerminalCell::italic);
        into.attrs.underline = cell.has(TerminalCell::doubleUnderline) ? VTERM_UNDERLINE_DOUBLE
            : cell.has(TerminalCell::underline)                        ? VTERM_UNDERLINE_SINGLE
                                                                       : VTERM_UNDERLINE_OFF;
        into.attrs.reverse = cell.has(TerminalCell::reverse);
        into.attrs.strike = cell.has(TerminalCell::strike);
        into.attrs.blink = cell.has(TerminalCell::blink);
        vterm_state_get_default_colors(state, &into.fg, &into.bg);
        if (cell.foreground != TerminalCell::defaultColor)
            into.fg = vtermColor(cell.foreground);
        if (cell.background != TerminalCell::defaultColor)
            into.bg = vtermColor(cell.background);
    }

    // Links: the emulator keeps no link per cell, so the cells a glyph is drawn in while a
    // link is open take the link's number.
    quint16 linkAt(int row, int column) const
    {
        if (cellLinks.empty() || row < 0 || row >= rows || column < 0 || column >= columns)
            return 0;
        return cellLinks[size_t(row) * size_t(columns) + size_t(column)];
    }

    void markLinks(VTermRect rect)
    {
        if (cellLinks.empty() && currentLink == 0)
            return;
        if (cellLinks.empty())
            cellLinks.assign(size_t(rows) * size_t(columns), 0);
        // A glyph damages its own one or two cells; an erase or a scroll (more cells) only
        // ever clears.
        const bool glyph = rect.end_row - rect.start_row == 1 && rect.end_col - rect.start_col <= 2;
        const quint16 number = glyph ? currentLink : 0;
        for (int row = std::max(rect.start_row, 0); row < std::min(rect.end_row, rows); ++row) {
            for (int column = std::max(rect.start_col, 0); column < std::min(rect.end_col, columns); ++column)
                cellLinks[size_t(row) * size_t(columns) + size_t(column)] = number;
        }
    }

    void moveLinks(VTermRect dest, VTermRect src)
    {
        if (cellLinks.empty())
            return;
        const std::vector<quint16> before = cellLinks;
        const int height = dest.end_row - dest.start_row;
        const int width = dest.end_col - dest.start_col;
        for (int row = 0; row < height; ++row) {
            for (int column = 0; column < width; ++column) {
                const int fromRow = src.start_row + row;
                const int fromColumn = src.start_col + column;
                const int toRow = dest.start_row + row;
                const int toColumn = dest.start_col + column;
                if (fromRow < 0 || fromRow >= rows || toRow < 0 || toRow >= rows || fromColumn < 0
                    || fromColumn >= columns || toColumn < 0 || toColumn >= columns)
                    continue;
                cellLinks[size_t(toRow) * size_t(columns) + size_t(toColumn)]
                    = before[size_t(fromRow) * size_t(columns) + size_t(fromColumn)];
            }
        }
    }

    void resizeLinks(int newRows, int newColumns)
    {
        if (cellLinks.empty())
            return;
        std::vector<quint16> resized(size_t(newRows) * size_t(newColumns), 0);
        for (int row = 0; row < std::min(rows, newRows); ++row) {
            for (int column = 0; column < std::min(columns, newColumns); ++column)
                resized[size_t(row) * size_t(newColumns) + size_t(column)]
                    = cellLinks[size_t(row) * size_t(columns) + size_t(column)];
        }
        cellLinks = std::move(resized);
    }

    // The scanner's commands, each taking effect after the bytes before it.
    void apply(const TerminalOscEvent &event)
    {
        switch (event.kind) {
        case TerminalOscEvent::Kind::directory:
            if (event.text != directory) {
                directory = event.text;
                QMetaObject::invokeMethod(
                    q, [q = q, text = event.text] { Q_EMIT q->directoryChanged(text); }, Qt::QueuedConnection);
            }
            break;
        case TerminalOscEvent::Kind::linkStart: {
            qsizetype number = links.indexOf(event.text);
            if (number < 0 && links.size() <= kMostLinks) {
                links.append(event.text);
                number = links.size() - 1;
            }
            currentLink = number < 0 ? 0 : quint16(number);
            break;
        }
        case TerminalOscEvent::Kind::linkEnd:
            currentLink = 0;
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

    void feed(QByteArrayView bytes)
    {
        const QList<TerminalOscEvent> events = scanner.scan(bytes);
        qsizetype done = 0;
        for (const TerminalOscEvent &event : events) {
            vterm_input_write(vt, bytes.data() + done, size_t(event.end - done));
            done = event.end;
            apply(event);
        }
        vterm_input_write(vt, bytes.data() + done, size_t(bytes.size() - done));
        flush();
    }

    // The child's side.
    void flush()
    {
        if (!running || !terminal) {
            outgoing.clear();
            return;
        }
        while (!outgoing.isEmpty()) {
            const ssize_t count = ::write(terminal->master(), outgoing.constData(), size_t(outgoing.size()));
            if (count > 0) {
                outgoing.remove(0, qsizetype(count));
                continue;
            }
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0 && errno == EAGAIN)
                break;
            // The terminal is gone: the program has ended, and its end is read next.
            outgoing.clear();
            break;
        }
        if (writeNotifier)
            writeNotifier->setEnabled(!outgoing.isEmpty());
    }

    void readAvailable()
    {
        QByteArray buffer;
        QElapsedTimer spent;
        spent.start();
        for (qsizetype round = 0; round < kReadsPerWake && spent.elapsed() < kReadBudgetMs; ++round) {
            buffer.clear();
            const ConnectTerminal::ReadResult result = terminal->read(buffer, kReadChunk);
            if (!buffer.isEmpty())
                feed(buffer);
            if (result == ConnectTerminal::ReadResult::End) {
                ended();
                break;
            }
            if (result == ConnectTerminal::ReadResult::Nothing)
                break;
        }
        Q_EMIT q->changed();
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
const TerminalConfig &TerminalEngine::config() const
{
    return d->config;
}

void TerminalEngine::setConfig(const TerminalConfig &config)
{
    const bool colors = config.colors != d->config.colors;
    d->config = config;
    d->scrollback.setCapacity(config.scrollbackBytes);
    if (colors)
        d->applyColors();
    Q_EMIT changed();
}

void TerminalEngine::resize(int rows, int columns)
{
    rows = std::max(rows, 1);
    columns = std::max(columns, 1);
    if (rows == d->rows && columns == d->columns)
        return;
    d->resizeLinks(rows, columns);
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
    d->feed(bytes);
    Q_EMIT changed();
}

qint64 TerminalEngine::firstLine() const
{
    return d->scrollback.dropped();
}
qint64 TerminalEngine::screenTop() const
{
    return d->scrollback.dropped() + d->scrollback.size();
}
qint64 TerminalEngine::historyLines() const
{
    return d->scrollback.size();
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
        VTermScreenCell from {};
        vterm_screen_get_cell(d->screen, VTermPos { int(row), column }, &from);
        TerminalCell cell = d->convert(from);
        cell.link = d->linkAt(int(row), column);
        return cell;
    }
    const qint64 index = line - firstLine();
    if (index < 0)
        return {};
    const TerminalScrollback::Line &kept = d->scrollback.line(index);
    return size_t(column) < kept.size() ? kept[size_t(column)] : TerminalCell {};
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
    return number < d->links.size() ? d->links.at(number) : QString();
}

qint64 TerminalEngine::scrollbackBytes() const
{
    return d->scrollback.bytes();
}
TerminalEngine::Cursor TerminalEngine::cursor() const
{
    return d->cursor;
}
bool TerminalEngine::altScreen() const
{
    return d->altScreen;
}
bool TerminalEngine::bracketedPaste() const
{
    return d->scanner.bracketedPaste();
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
    vterm_keyboard_key(d->vt, vtermKey(key), vtermModifiers(modifiers));
    d->flush();
}

void TerminalEngine::character(char32_t character, TerminalModifiers modifiers)
{
    vterm_keyboard_unichar(d->vt, uint32_t(character), vtermModifiers(modifiers));
    d->flush();
}

void TerminalEngine::sendText(const QString &text)
{
    sendBytes(text.toUtf8());
}

void TerminalEngine::sendBytes(QByteArrayView bytes)
{
    d->outgoing.append(bytes);
    d->flush();
}

void TerminalEngine::paste(const QString &text)
{
    QString pasted = text;
    pasted.replace(u"\r\n"_s, u"\r"_s);
    pasted.replace(u'\n', u'\r');
    if (!d->scanner.bracketedPaste()) {
        sendText(pasted);
        return;
    }
    // Inside the bracket an escape could write the bracket's own end and have the rest run as
    // typed; escapes (and the one-character CSI) go.
    pasted.remove(QChar(0x1b));
    pasted.remove(QChar(0x9b));
    d->outgoing.append("\x1b[200~");
    d->outgoing.append(pasted.toUtf8());
    d->outgoing.append("\x1b[201~");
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
