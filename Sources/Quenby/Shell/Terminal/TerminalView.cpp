#include "TerminalView.h"

#include "Design/WorkspaceFont.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitDialog.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Terminal/TerminalDrop.h"
#include "Shell/Terminal/TerminalKeyInput.h"
#include "Shell/Terminal/TerminalWords.h"
#include "Support/LinkPolicy.h"
#include "Support/TextRules.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QRawFont>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr int kFrameMs = 16;
constexpr int kBlinkMs = 600;
constexpr int kWheelLines = 3;
// The most lines or notches one wheel event moves, however far a device says it went.
constexpr int kMostWheelSteps = 10'000;
constexpr int kDialogTop = 24;
// While a button of the question is held, its count waits: rebuilding the buttons under the
// pointer would lose the click.
constexpr int kRecountHeldMs = 50;
// How much of a text a program would put on the clipboard its question shows.
constexpr qsizetype kShownCharacters = 200;
constexpr qsizetype kShownLines = 4;
// Cut before any character work, so a text of many megabytes costs what a short one does;
// roomy enough for the characters shown with accents on them.
constexpr qsizetype kScannedUnits = 4096;

QColor rgb(quint32 value)
{
    return QColor::fromRgb(int((value >> 16) & 0xff), int((value >> 8) & 0xff), int(value & 0xff));
}

TerminalModifiers modifiersOf(Qt::KeyboardModifiers modifiers)
{
    return { .shift = modifiers.testFlag(Qt::ShiftModifier),
        .alt = modifiers.testFlag(Qt::AltModifier),
        .control = modifiers.testFlag(Qt::ControlModifier) };
}

int mouseButtonNumber(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return 1;
    case Qt::MiddleButton:
        return 2;
    case Qt::RightButton:
        return 3;
    default:
        return 0;
    }
}

bool isWordCharacter(const TerminalCell &cell)
{
    if (cell.text[0] == 0)
        return false;
    const QString text = TextRules::scalarText(cell.text[0]);
    const QChar first = text.at(0);
    return first.isLetterOrNumber() || u"-_./~:@%+"_s.contains(first) || text.size() > 1;
}

QString cellText(const TerminalCell &cell)
{
    QString text;
    for (const char32_t scalar : cell.text) {
        if (scalar != 0)
            text.append(TextRules::scalarText(scalar));
    }
    return text;
}

// Explicit direction marks (embeddings, overrides, isolates): one in the text would turn the
// words after it around, so the person would read something other than what was sent.
bool isDirectionControl(QChar c)
{
    const char16_t unit = c.unicode();
    return (unit >= 0x202A && unit <= 0x202E) || (unit >= 0x2066 && unit <= 0x2069);
}

QString shownSafely(const QString &line)
{
    QString shown = line;
    shown.replace(u'\t', u' ');
    shown = TextRules::replacingControls(shown);
    for (QChar &c : shown) {
        if (isDirectionControl(c))
            c = QChar(QChar::ReplacementCharacter);
    }
    return shown;
}

// The start of a text a program would put on the clipboard, as the person can read it: the
// first lines and characters, "…" where it goes on.
QString shownStart(const QString &text)
{
    const QString head = text.left(kScannedUnits);
    bool cut = head.size() < text.size();
    QStringList lines;
    qsizetype left = kShownCharacters;
    for (const QStringView line : TextRules::splitLines(head)) {
        if (lines.size() == kShownLines || left == 0) {
            cut = true;
            break;
        }
        const QString whole = line.toString();
        const QString piece = TextRules::firstCharacters(whole, left);
        if (piece.size() < whole.size())
            cut = true;
        left -= TextRules::characterCount(piece);
        lines.append(shownSafely(piece));
    }
    QString shown = lines.join(u'\n');
    if (cut)
        shown += u'…';
    return shown;
}

// The longest start of a link address (scheme, user and host) its question shows whole: the
// longest name a resolver takes (253) with a scheme and a port. Any longer start holds a user
// name nobody reads, and shown whole it would make the question taller than a small terminal,
// its buttons and the host out of sight.
constexpr qsizetype kShownAddressHead = 272;

// A link's address as its question shows it. The host says where the link goes, so only what
// follows the host is cut; a start longer than any real name is cut on its left, since a name's
// right end is the domain it belongs to.
QString shownLink(const QUrl &address)
{
    // Fully encoded: one line of ASCII, so a unit is a character.
    const QString whole = shownSafely(address.toString(QUrl::FullyEncoded));
    const QString head = shownSafely(address.toString(
        QUrl::FullyEncoded | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment));
    if (!whole.startsWith(head))
        return shownStart(whole);
    QString shown = head.size() > kShownAddressHead ? u"…"_s + head.right(kShownAddressHead) : head;
    const qsizetype room = std::max<qsizetype>(0, kShownCharacters - head.size());
    const QStringView rest = QStringView(whole).sliced(head.size());
    shown += rest.first(std::min(room, rest.size()));
    if (rest.size() > room)
        shown += u'…';
    return shown;
}

// A cell's ink and ground as they are drawn, before any selection.
std::pair<QColor, QColor> drawnColors(const TerminalCell &cell, const QColor &foreground, const QColor &background)
{
    QColor fg = cell.foreground == TerminalCell::defaultColor ? foreground : rgb(cell.foreground);
    QColor bg = cell.background == TerminalCell::defaultColor ? background : rgb(cell.background);
    if (cell.has(TerminalCell::reverse))
        std::swap(fg, bg);
    return { fg, bg };
}

// A colour's relative luminance, as the web's accessibility guidelines measure it.
double inkLuminance(const QColor &color)
{
    const auto linear = [](int channel) {
        const double value = channel / 255.0;
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.red()) + 0.7152 * linear(color.green()) + 0.0722 * linear(color.blue());
}

// Whether a person tells ink in `fg` from its ground `bg`. A few levels off in every channel
// still reads as the ground, dark or light, so the measure is the contrast of their lightness:
// under 1.5 to 1 (the dimmest ink terminals draw with is past 2), ink reads as the ground
// unless the two are far apart in red or green, as red on green is. Blue alone does not count:
// the eye makes out the strokes of a letter hardly at all by blue, so dark blue on a dark
// ground, or yellow on white, reads as the ground for all its hue.
constexpr double kSeenInkContrast = 1.5;
constexpr int kSeenHueDistance = 128;
bool inkSeen(const QColor &fg, const QColor &bg)
{
    const double ink = inkLuminance(fg);
    const double ground = inkLuminance(bg);
    if ((std::max(ink, ground) + 0.05) / (std::min(ink, ground) + 0.05) >= kSeenInkContrast)
        return true;
    return std::abs(fg.red() - bg.red()) >= kSeenHueDistance || std::abs(fg.green() - bg.green()) >= kSeenHueDistance;
}

// Without bracketed paste the program reads a paste as typing: a line break runs what came
// before it, and any other control does what its key would (Ctrl+O runs the line in readline,
// Escape starts a key sequence). A tab only completes.
bool actsAsTyped(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return TextRules::isControl(c) && c != u'\t'; });
}

} // namespace

struct TerminalView::AsciiFaces
{
    struct Face
    {
        QRawFont font;
        std::array<quint32, 95> glyphs {}; // U+0020 to U+007E
    };
    // Regular, bold, italic, bold italic.
    std::array<Face, 4> faces;
    // Reused by every run.
    QList<quint32> indexes;
    QList<QPointF> positions;

    AsciiFaces(const QFont &regular, const QFont &bold)
    {
        QString printable;
        for (char16_t c = 0x20; c < 0x7f; ++c)
            printable.append(QChar(c));
        for (int index = 0; index < 4; ++index) {
            QFont font = index % 2 == 0 ? regular : bold;
            font.setItalic(index >= 2);
            Face &face = faces[size_t(index)];
            face.font = QRawFont::fromFont(font);
            const QList<quint32> glyphs = face.font.glyphIndexesForString(printable);
            for (qsizetype at = 0; at < glyphs.size() && at < qsizetype(face.glyphs.size()); ++at)
                face.glyphs[size_t(at)] = glyphs[at];
        }
    }

    // Draws `text` (printable ASCII) a cell a character from `origin`, on the baseline.
    void draw(QPainter &painter, QPointF origin, const QString &text, qreal cellWidth, bool bold, bool italic)
    {
        const Face &face = faces[size_t((bold ? 1 : 0) + (italic ? 2 : 0))];
        indexes.resize(0);
        positions.resize(0);
        for (qsizetype at = 0; at < text.size(); ++at) {
            const char16_t c = text.at(at).unicode();
            if (c <= 0x20 || c >= 0x7f)
                continue;
            indexes.append(face.glyphs[size_t(c - 0x20)]);
            positions.append(QPointF(qreal(at) * cellWidth, 0));
        }
        if (indexes.isEmpty())
            return;
        QGlyphRun run;
        run.setRawFont(face.font);
        run.setGlyphIndexes(indexes);
        run.setPositions(positions);
        painter.drawGlyphRun(origin, run);
    }
};

TerminalView::TerminalView(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
    , m_engine(std::make_unique<TerminalEngine>(m_props.config))
{
    KitIdentity::set(
        *this, u"terminal-"_s + m_props.id.toString(QUuid::WithoutBraces).toUpper(), TerminalWords::label());
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAcceptDrops(true);
    setMouseTracking(true);
    setCursor(Qt::IBeamCursor);

    m_frame.setSingleShot(true);
    connect(&m_frame, &QTimer::timeout, this, [this] { update(); });
    m_blink.setInterval(kBlinkMs);
    connect(&m_blink, &QTimer::timeout, this, [this] {
        m_blinkOn = !m_blinkOn;
        scheduleFrame();
    });

    connect(m_engine.get(), &TerminalEngine::changed, this, &TerminalView::engineChanged);
    connect(m_engine.get(), &TerminalEngine::directoryChanged, this, [this](const QString &directory) {
        if (m_props.directoryChanged)
            m_props.directoryChanged(directory);
    });
    connect(m_engine.get(), &TerminalEngine::exited, this, [this](int code) {
        scheduleFrame();
        if (m_props.exited)
            m_props.exited(code);
    });
    connect(m_engine.get(), &TerminalEngine::bell, this, [] { QApplication::beep(); });
    connect(m_engine.get(), &TerminalEngine::clipboardWriteRequested, this, [this](const QString &text) {
        askForProgram({ Question::clipboardWrite,
            [text](bool allow) {
                if (allow)
                    QGuiApplication::clipboard()->setText(text);
            },
            TerminalWords::clipboardWriteShowing(shownStart(text)) });
    });
    connect(m_engine.get(), &TerminalEngine::clipboardReadRequested, this, [this] {
        askForProgram({ Question::clipboardRead,
            [this](bool allow) {
                m_engine->answerClipboardRead(allow ? QGuiApplication::clipboard()->text() : QString());
            },
            TerminalWords::clipboardRead().message });
    });
    m_recount.setSingleShot(true);
    connect(&m_recount, &QTimer::timeout, this, &TerminalView::recountQuestion);
    applyConfig();
}

TerminalView::~TerminalView() = default;

void TerminalView::setProps(Props props)
{
    const bool configChanged = !(props.config == m_props.config);
    m_props = std::move(props);
    KitIdentity::setIdentifier(*this, u"terminal-"_s + m_props.id.toString(QUuid::WithoutBraces).toUpper());
    if (configChanged) {
        m_engine->setConfig(m_props.config);
        applyConfig();
    }
    scheduleFrame();
}

std::optional<QString> TerminalView::start(const TerminalEngine::Launch &launch)
{
    fitGrid();
    return m_engine->start(launch);
}

void TerminalView::applyConfig()
{
    m_font = WorkspaceFont::terminal(m_props.config.fontSize);
    m_boldFont = WorkspaceFont::terminal(m_props.config.fontSize, QFont::Bold);
    m_ascii = std::make_unique<AsciiFaces>(m_font, m_boldFont);
    const QFontMetricsF metrics(m_font);
    m_cell = QSizeF(metrics.horizontalAdvance(u'M'), std::ceil(metrics.height()));
    m_ascent = metrics.ascent();
    restartBlink();
    fitGrid();
    updateGeometry();
}

QSize TerminalView::sizeHint() const
{
    return QSize(int(std::ceil(m_cell.width() * 80)) + 2 * TerminalConfig::paddingX,
        int(std::ceil(m_cell.height() * 24)) + 2 * TerminalConfig::paddingY);
}

void TerminalView::fitGrid()
{
    const int columns = int((width() - 2 * TerminalConfig::paddingX) / m_cell.width());
    const int rows = int((height() - 2 * TerminalConfig::paddingY) / m_cell.height());
    // A view with no room at all (collapsed, or not laid out yet) keeps its last size, so the
    // program does not rewrap its screen for a moment of nothing; a view with some room gets
    // at least the smallest grid, its cells running past the edge.
    if (columns < 1 || rows < 1)
        return;
    m_engine->resize(std::max(rows, smallestRows), std::max(columns, smallestColumns));
}

void TerminalView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitGrid();
    placeQuestion();
}

// Painting.
void TerminalView::scheduleFrame()
{
    if (m_frame.isActive())
        return;
    const qint64 since = m_sincePaint.isValid() ? m_sincePaint.elapsed() : kFrameMs;
    if (since >= kFrameMs)
        update();
    else
        m_frame.start(int(kFrameMs - since));
}

void TerminalView::engineChanged()
{
    const qint64 top = m_engine->screenTop();
    // Scrolled back, the lines shown stay in place while output goes on below.
    if (m_offset > 0)
        m_offset = std::clamp<qint64>(m_offset + (top - m_lastScreenTop), 0, m_engine->historyLines());
    m_lastScreenTop = top;
    scheduleFrame();
}

qint64 TerminalView::topLine() const
{
    return m_engine->screenTop() - m_offset;
}

bool TerminalView::selected(qint64 line, int column) const
{
    if (!m_selection)
        return false;
    TerminalPoint from = m_selection->anchor;
    TerminalPoint to = m_selection->extent;
    if (to < from)
        std::swap(from, to);
    const TerminalPoint here { line, column };
    return !(here < from) && !(to < here);
}

bool TerminalView::looksFocused() const
{
    return m_props.focusedLook.value_or(hasFocus());
}

QRect TerminalView::cellRect(int row, int column) const
{
    const QPointF origin(
        TerminalConfig::paddingX + column * m_cell.width(), TerminalConfig::paddingY + row * m_cell.height());
    return QRectF(origin, m_cell).toAlignedRect();
}

TerminalPoint TerminalView::pointAt(QPoint position) const
{
    const int column
        = std::clamp(int((position.x() - TerminalConfig::paddingX) / m_cell.width()), 0, m_engine->columns() - 1);
    const int row
        = std::clamp(int((position.y() - TerminalConfig::paddingY) / m_cell.height()), 0, m_engine->rows() - 1);
    return { topLine() + row, column };
}

void TerminalView::paintEvent(QPaintEvent *)
{
    ++m_paints;
    m_sincePaint.restart();
    const TerminalConfig::Colors &colors = m_props.config.colors;
    const bool reversed = m_engine->reverseVideo();
    const QColor background = rgb(reversed ? colors.foreground : colors.background);
    const QColor foreground = rgb(reversed ? colors.background : colors.foreground);
    const QColor selection = rgb(colors.selection);
    QPainter painter(this);
    painter.fillRect(rect(), background);

    const int rows = m_engine->rows();
    const int columns = m_engine->columns();
    const qint64 top = topLine();
    const TerminalEngine::Cursor cursor = m_engine->cursor();
    const bool cursorShown = m_offset == 0 && cursor.visible && m_engine->isRunning() && m_preedit.isEmpty()
        && (!m_props.config.cursorBlink || !looksFocused() || m_blinkOn);

    for (int row = 0; row < rows; ++row) {
        const qint64 line = top + row;
        const qreal y = TerminalConfig::paddingY + row * m_cell.height();
        int column = 0;
        while (column < columns) {
            const TerminalCell first = m_engine->cell(line, column);
            const auto colorsOf = [&](const TerminalCell &cell, int at) {
                auto [fg, bg] = drawnColors(cell, foreground, background);
                if (selected(line, at))
                    bg = selection;
                return std::pair { fg, bg };
            };
            const auto [fg, bg] = colorsOf(first, column);
            const bool simple = !first.has(TerminalCell::wide) && first.text[1] == 0
                && (first.text[0] == 0 || (first.text[0] >= 0x20 && first.text[0] < 0x7f));
            // A run: cells that draw alike. Characters outside ASCII are drawn one a cell, so a
            // face that gives them another width never shifts the cells after them.
            int end = column + 1;
            QString text = first.text[0] == 0 ? u" "_s : cellText(first);
            if (simple) {
                while (end < columns) {
                    const TerminalCell next = m_engine->cell(line, end);
                    const bool nextSimple = !next.has(TerminalCell::wide) && next.text[1] == 0
                        && (next.text[0] == 0 || (next.text[0] >= 0x20 && next.text[0] < 0x7f));
                    const auto nextColors = colorsOf(next, end);
                    if (!nextSimple || nextColors != std::pair { fg, bg } || next.attributes != first.attributes
                        || next.link != first.link)
                        break;
                    text.append(next.text[0] == 0 ? u' ' : QChar(char16_t(next.text[0])));
                    ++end;
                }
            } else if (first.has(TerminalCell::wide)) {
                end = std::min(column + 2, columns);
            }
            const QRectF area(TerminalConfig::paddingX + column * m_cell.width(), y, (end - column) * m_cell.width(),
                m_cell.height());
            if (bg != background)
                painter.fillRect(area, bg);
            if (simple && !first.has(TerminalCell::continuation)) {
                painter.setPen(fg);
                m_ascii->draw(painter, QPointF(area.left(), y + m_ascent), text, m_cell.width(),
                    first.has(TerminalCell::bold), first.has(TerminalCell::italic));
            } else if (!first.has(TerminalCell::continuation) && !text.trimmed().isEmpty()) {
                painter.setFont(first.has(TerminalCell::bold) ? m_boldFont : m_font);
                QFont font = painter.font();
                if (first.has(TerminalCell::italic)) {
                    font.setItalic(true);
                    painter.setFont(font);
                }
                painter.setPen(fg);
                painter.drawText(QPointF(area.left(), y + m_ascent), text);
            }
            if (first.has(TerminalCell::underline) || first.has(TerminalCell::doubleUnderline) || first.link != 0) {
                const qreal underY = y + m_ascent + 2;
                painter.fillRect(QRectF(area.left(), underY, area.width(), 1), fg);
                if (first.has(TerminalCell::doubleUnderline))
                    painter.fillRect(QRectF(area.left(), underY + 2, area.width(), 1), fg);
            }
            if (first.has(TerminalCell::strike))
                painter.fillRect(QRectF(area.left(), y + m_cell.height() / 2, area.width(), 1), fg);
            column = end;
        }
    }

    if (cursorShown && cursor.row < rows && cursor.column < columns) {
        const QRect at = cellRect(cursor.row, cursor.column);
        const TerminalCell under = m_engine->cell(m_engine->screenTop() + cursor.row, cursor.column);
        if (!looksFocused()) {
            painter.setPen(foreground);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(QRectF(at).adjusted(0.5, 0.5, -0.5, -0.5));
        } else if (cursor.shape == TerminalEngine::Cursor::Shape::block) {
            painter.fillRect(at, foreground);
            if (under.text[0] != 0) {
                painter.setFont(under.has(TerminalCell::bold) ? m_boldFont : m_font);
                painter.setPen(background);
                painter.drawText(QPointF(at.left(), at.top() + m_ascent), cellText(under));
            }
        } else if (cursor.shape == TerminalEngine::Cursor::Shape::underline) {
            painter.fillRect(QRect(at.left(), at.bottom() - 1, at.width(), 2), foreground);
        } else {
            painter.fillRect(QRect(at.left(), at.top(), 2, at.height()), foreground);
        }
    }

    // The text an input method is composing stands at the cursor, underlined, over the cells.
    if (!m_preedit.isEmpty() && cursor.row < rows) {
        const QRect at = cellRect(cursor.row, cursor.column);
        const QFontMetricsF metrics(m_font);
        const QRectF area(at.left(), at.top(), metrics.horizontalAdvance(m_preedit), m_cell.height());
        painter.fillRect(area, background);
        painter.setFont(m_font);
        painter.setPen(foreground);
        painter.drawText(QPointF(area.left(), area.top() + m_ascent), m_preedit);
        painter.fillRect(QRectF(area.left(), area.top() + m_ascent + 2, area.width(), 1), foreground);
    }
}

// Keys.
bool TerminalView::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Taken, the key comes to keyPressEvent rather than to a shortcut of the window.
        if (!TerminalKeyInput::leftToApplication(key->key(), key->modifiers())) {
            event->accept();
            return true;
        }
        return QWidget::event(event);
    }
    return QWidget::event(event);
}

bool TerminalView::focusNextPrevChild(bool)
{
    // Tab belongs to the program.
    return false;
}

void TerminalView::keyPressEvent(QKeyEvent *event)
{
    using namespace TerminalKeyInput;
    const Input input = decide(event->key(), event->modifiers(), event->text(), m_props.config.optionAsAlt);
    if (std::holds_alternative<std::monostate>(input)) {
        event->ignore();
        return;
    }
    event->accept();
    if (const Command *command = std::get_if<Command>(&input)) {
        switch (*command) {
        case Command::copy:
            copy();
            break;
        case Command::paste:
            paste();
            break;
        case Command::selectAll:
            selectAll();
            break;
        case Command::scrollToTop:
            setScrollOffset(m_engine->historyLines());
            break;
        case Command::scrollToBottom:
            setScrollOffset(0);
            break;
        case Command::pageUp:
            setScrollOffset(m_offset + m_engine->rows());
            break;
        case Command::pageDown:
            setScrollOffset(m_offset - m_engine->rows());
            break;
        }
        return;
    }
    // Typing brings the screen back.
    setScrollOffset(0);
    restartBlink();
    if (const Key *key = std::get_if<Key>(&input))
        m_engine->key(key->key, key->modifiers);
    else if (const Character *character = std::get_if<Character>(&input))
        m_engine->character(character->character, character->modifiers);
    else if (const Bytes *bytes = std::get_if<Bytes>(&input))
        m_engine->sendBytes(bytes->bytes);
    else if (const Text *text = std::get_if<Text>(&input))
        m_engine->sendText(text->text);
}

void TerminalView::inputMethodEvent(QInputMethodEvent *event)
{
    if (!event->commitString().isEmpty()) {
        setScrollOffset(0);
        m_engine->sendText(event->commitString());
    }
    m_preedit = event->preeditString();
    event->accept();
    scheduleFrame();
}

QVariant TerminalView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImCursorRectangle: {
        const TerminalEngine::Cursor cursor = m_engine->cursor();
        return cellRect(cursor.row, cursor.column);
    }
    case Qt::ImFont:
        return m_font;
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition:
        return 0;
    case Qt::ImSurroundingText:
    case Qt::ImCurrentSelection:
        return QString();
    default:
        return QWidget::inputMethodQuery(query);
    }
}

void TerminalView::restartBlink()
{
    m_blinkOn = true;
    if (m_props.config.cursorBlink && hasFocus())
        m_blink.start();
    else
        m_blink.stop();
}

void TerminalView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    m_engine->focusChanged(true);
    restartBlink();
    scheduleFrame();
}

void TerminalView::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    m_engine->focusChanged(false);
    restartBlink();
    scheduleFrame();
}

// Mouse.
bool TerminalView::reportsMouse(Qt::KeyboardModifiers modifiers) const
{
    // Shift keeps selection within reach while a program takes the mouse, as in other terminals.
    return m_engine->mouseMode() != TerminalEngine::MouseMode::none && !modifiers.testFlag(Qt::ShiftModifier);
}

void TerminalView::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    const TerminalPoint point = pointAt(event->position().toPoint());
    if (reportsMouse(event->modifiers()) && m_offset == 0) {
        const int button = mouseButtonNumber(event->button());
        if (button == 0)
            return;
        m_heldButton = button;
        const TerminalModifiers modifiers = modifiersOf(event->modifiers());
        m_engine->mouseMove(int(point.line - m_engine->screenTop()), point.column, modifiers);
        m_engine->mouseButton(button, true, modifiers);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    if (event->modifiers().testFlag(Qt::ControlModifier)) {
        const QString address = m_engine->link(m_engine->cell(point.line, point.column).link);
        if (!address.isEmpty()) {
            if (const std::optional<QUrl> openable = LinkPolicy::openable(QUrl(address)); openable && m_props.openLink)
                askToOpen(*openable, point);
            return;
        }
    }
    m_selecting = true;
    setSelection(std::nullopt);
    m_selection = Selection { point, point };
    scheduleFrame();
}

void TerminalView::mouseMoveEvent(QMouseEvent *event)
{
    const TerminalPoint point = pointAt(event->position().toPoint());
    if (reportsMouse(event->modifiers()) && m_offset == 0) {
        const TerminalEngine::MouseMode mode = m_engine->mouseMode();
        if (mode == TerminalEngine::MouseMode::move || (mode == TerminalEngine::MouseMode::drag && m_heldButton != 0))
            m_engine->mouseMove(int(point.line - m_engine->screenTop()), point.column, modifiersOf(event->modifiers()));
        return;
    }
    if (m_selecting && m_selection) {
        m_selection->extent = point;
        scheduleFrame();
    }
}

void TerminalView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_heldButton != 0) {
        const TerminalPoint point = pointAt(event->position().toPoint());
        const TerminalModifiers modifiers = modifiersOf(event->modifiers());
        m_engine->mouseMove(int(point.line - m_engine->screenTop()), point.column, modifiers);
        m_engine->mouseButton(m_heldButton, false, modifiers);
        m_heldButton = 0;
        return;
    }
    if (!m_selecting)
        return;
    m_selecting = false;
    // A click without a drag selects nothing.
    if (m_selection && m_selection->anchor == m_selection->extent)
        setSelection(std::nullopt);
}

void TerminalView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (reportsMouse(event->modifiers()) || event->button() != Qt::LeftButton) {
        mousePressEvent(event);
        return;
    }
    const TerminalPoint point = pointAt(event->position().toPoint());
    int first = point.column;
    int last = point.column;
    if (isWordCharacter(m_engine->cell(point.line, point.column))) {
        while (first > 0 && isWordCharacter(m_engine->cell(point.line, first - 1)))
            --first;
        while (last + 1 < m_engine->columns() && isWordCharacter(m_engine->cell(point.line, last + 1)))
            ++last;
    }
    m_selecting = false;
    setSelection(Selection { { point.line, first }, { point.line, last } });
}

void TerminalView::wheelEvent(QWheelEvent *event)
{
    const qreal lines = wheelLines(*event);
    if (lines == 0)
        return;
    event->accept();
    // A touchpad's steps are smaller than a line, and a fine wheel's smaller than a notch: what
    // does not make a whole step waits for the next event, so slow strokes scroll too. A stroke
    // begun anew, or turned round, starts from nothing.
    if (event->phase() == Qt::ScrollBegin || (m_wheelLines > 0) != (lines > 0))
        m_wheelLines = 0;
    m_wheelLines += lines;
    const bool reports = reportsMouse(event->modifiers()) && m_offset == 0;
    // A program is told of wheel notches, each the lines one notch scrolls; the history and the
    // other screen move by lines.
    const qreal step = reports ? kWheelLines : 1;
    const int steps = int(std::clamp<qreal>(std::trunc(m_wheelLines / step), -kMostWheelSteps, kMostWheelSteps));
    m_wheelLines = std::fmod(m_wheelLines, step);
    if (steps == 0)
        return;
    if (reports) {
        const TerminalPoint point = pointAt(event->position().toPoint());
        const TerminalModifiers modifiers = modifiersOf(event->modifiers());
        m_engine->mouseMove(int(point.line - m_engine->screenTop()), point.column, modifiers);
        for (int i = 0; i < std::abs(steps); ++i)
            m_engine->mouseButton(steps > 0 ? 4 : 5, true, modifiers);
        return;
    }
    // The alternate screen has no history: a full-screen program (a pager, an editor) scrolls
    // with its arrow keys.
    if (m_engine->altScreen()) {
        for (int i = 0; i < std::abs(steps); ++i)
            m_engine->key(steps > 0 ? TerminalKey::up : TerminalKey::down, {});
        return;
    }
    setScrollOffset(m_offset + steps);
}

qreal TerminalView::wheelLines(const QWheelEvent &event) const
{
    // A touchpad says how far it moved in points: passed on doubled, as a line per cell height,
    // so a stroke moves the text about as far as the fingers went, its momentum included.
    if (const QPoint pixels = event.pixelDelta(); !pixels.isNull())
        return m_cell.height() > 0 ? pixels.y() * 2 / m_cell.height() : 0;
    return event.angleDelta().y() / 120.0 * kWheelLines;
}

void TerminalView::setScrollOffset(qint64 lines)
{
    const qint64 offset = std::clamp<qint64>(lines, 0, m_engine->historyLines());
    if (offset == m_offset)
        return;
    m_offset = offset;
    m_lastScreenTop = m_engine->screenTop();
    scheduleFrame();
}

// Selection and the clipboard.
void TerminalView::setSelection(std::optional<Selection> selection)
{
    m_selection = selection;
    scheduleFrame();
}

QString TerminalView::selectedText() const
{
    if (!m_selection)
        return {};
    return m_engine->text(m_selection->anchor, m_selection->extent);
}

void TerminalView::copy()
{
    const QString text = selectedText();
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

void TerminalView::paste()
{
    const QString text = QGuiApplication::clipboard()->text();
    if (text.isEmpty())
        return;
    setScrollOffset(0);
    // Behind a relay the engine judges the relay, which is raw and in front whatever reads at
    // the far end: the brackets the far program asked for count only on the person's word.
    const bool bracketed = m_engine->bracketedPaste() && (!m_props.relayed || m_pastesTrusted);
    if (!bracketed && actsAsTyped(text)) {
        askToPaste(text);
        return;
    }
    m_engine->paste(text);
}

void TerminalView::selectAll()
{
    const qint64 last = m_engine->screenTop() + m_engine->rows() - 1;
    setSelection(Selection { { m_engine->firstLine(), 0 }, { last, m_engine->columns() - 1 } });
}

// Questions: one at a time, over the terminal, answered later; the program goes on meanwhile.
void TerminalView::askForProgram(Asked asked)
{
    // A program can ask faster than anyone answers; what it asks while a question is open is
    // refused there and then, so nothing piles up behind the question.
    if (m_open) {
        m_refused = std::min(m_refused, std::numeric_limits<int>::max() - 1) + 1;
        if (!m_recount.isActive())
            m_recount.start(0);
        if (asked.then)
            asked.then(false);
        return;
    }
    showQuestion(std::move(asked));
}

void TerminalView::askToPaste(const QString &text)
{
    Asked asked { Question::pasteLines,
        [this, text](bool allow) {
            if (allow)
                m_engine->paste(text);
        },
        TerminalWords::pasteLines().message, {} };
    // Only a program that asked for brackets can be trusted with them.
    if (m_props.relayed && m_engine->bracketedPaste())
        asked.always = [this] { m_pastesTrusted = true; };
    askForPerson(std::move(asked));
}

void TerminalView::askToOpen(const QUrl &address, TerminalPoint point)
{
    // The host as the resolver reads it (punycode), so letters from another script that look
    // like Latin ones cannot pass for a known name.
    const QString shown = shownSafely(address.toString(QUrl::FullyEncoded));
    if (linkText(point) == shown) {
        m_props.openLink(address);
        return;
    }
    askForPerson({ Question::openLink,
        [this, address](bool allow) {
            if (allow && m_props.openLink)
                m_props.openLink(address);
        },
        TerminalWords::openLink().message + u"\n"_s + shownLink(address), {} });
}

QString TerminalView::linkText(TerminalPoint point) const
{
    const quint16 link = m_engine->cell(point.line, point.column).link;
    int first = point.column;
    while (first > 0 && m_engine->cell(point.line, first - 1).link == link)
        --first;
    // The text as the person sees it: a character whose ink is the colour of its ground reads
    // as nothing, so a link showing only part of its address is no link that shows it.
    const TerminalConfig::Colors &colors = m_props.config.colors;
    const bool reversed = m_engine->reverseVideo();
    const QColor background = rgb(reversed ? colors.foreground : colors.background);
    const QColor foreground = rgb(reversed ? colors.background : colors.foreground);
    QString text;
    for (int column = first; column < m_engine->columns(); ++column) {
        const TerminalCell cell = m_engine->cell(point.line, column);
        if (cell.link != link)
            break;
        if (cell.has(TerminalCell::continuation))
            continue;
        if (cell.text[0] != 0 && cell.text[0] != U' ') {
            const auto [fg, bg] = drawnColors(cell, foreground, background);
            if (!inkSeen(fg, bg))
                return {};
        }
        for (const char32_t character : cell.text) {
            if (character != 0)
                text += QString::fromUcs4(&character, 1);
        }
    }
    return text;
}

void TerminalView::askForPerson(Asked asked)
{
    if (!m_open) {
        showQuestion(std::move(asked));
        return;
    }
    // Asked again, the person means the newest clipboard; the question on show stays put.
    if (m_open->question == Question::pasteLines && asked.question == Question::pasteLines) {
        m_open->then = std::move(asked.then);
        return;
    }
    // Another link while one is asked about: the address on show is the one it would open.
    if (m_open->question == asked.question)
        return;
    // Behind a program's question the paste waits its turn rather than taking that question's
    // place: a card that changed under the pointer could take a click meant for the one the
    // person was reading, and the program's request is not the person's to lose unanswered.
    // Only the latest paste waits.
    m_waiting = std::move(asked);
}

std::optional<TerminalView::Question> TerminalView::question() const
{
    if (!m_dialog || !m_open)
        return std::nullopt;
    return m_open->question;
}

void TerminalView::answerAlways()
{
    if (!m_open || !m_open->always)
        return;
    m_open->always();
    answer(true);
}

void TerminalView::answer(bool allow)
{
    if (!m_open)
        return;
    Asked asked = std::move(*m_open);
    m_open.reset();
    m_refused = 0;
    m_recount.stop();
    if (m_dialog) {
        m_dialog->hide();
        m_dialog->deleteLater();
        m_dialog = nullptr;
    }
    if (asked.then)
        asked.then(allow);
    if (m_waiting) {
        Asked next = std::move(*m_waiting);
        m_waiting.reset();
        showQuestion(std::move(next));
    }
    setFocus(Qt::OtherFocusReason);
}

QString TerminalView::questionMessage() const
{
    if (!m_open)
        return {};
    if (m_refused == 0)
        return m_open->message;
    const bool persons = m_open->question == Question::pasteLines || m_open->question == Question::openLink;
    const QString refused
        = persons ? TerminalWords::refusedDuringPaste(m_refused) : TerminalWords::refusedAfterRequest(m_refused);
    return m_open->message + u"\n\n"_s + refused;
}

void TerminalView::showQuestion(Asked asked)
{
    m_open = std::move(asked);
    m_refused = 0;
    const TerminalWords::Question words = m_open->question == Question::pasteLines ? TerminalWords::pasteLines()
        : m_open->question == Question::clipboardRead                              ? TerminalWords::clipboardRead()
        : m_open->question == Question::openLink                                   ? TerminalWords::openLink()
                                                                                   : TerminalWords::clipboardWrite();
    KitDialog::Props props;
    props.title = words.title;
    props.message = questionMessage();
    props.actions = { { TerminalWords::cancel(), KitRole::cancel, false, [this] { answer(false); } } };
    if (m_open->always)
        props.actions.append(
            { TerminalWords::alwaysAllowHere(), KitRole::secondary, false, [this] { answerAlways(); } });
    props.actions.append({ m_open->question == Question::openLink ? TerminalWords::open() : TerminalWords::allow(),
        KitRole::primary, false, [this] { answer(true); } });
    m_dialog = new KitDialog(std::move(props), this);
    placeQuestion();
    m_dialog->show();
    m_dialog->raise();
}

void TerminalView::recountQuestion()
{
    if (!m_dialog || !m_open)
        return;
    qsizetype focused = -1;
    for (qsizetype index = 0; KitButton *button = m_dialog->button(index); ++index) {
        if (button->isDown()) {
            m_recount.start(kRecountHeldMs);
            return;
        }
        if (button->hasFocus())
            focused = index;
    }
    KitDialog::Props props = m_dialog->props();
    props.message = questionMessage();
    m_dialog->setProps(std::move(props));
    // The new buttons take the place of the old, the keyboard's too.
    if (KitButton *button = m_dialog->button(focused))
        button->setFocus(Qt::OtherFocusReason);
    placeQuestion();
}

void TerminalView::placeQuestion()
{
    if (!m_dialog)
        return;
    const QSize size = m_dialog->sizeHint();
    // In a short terminal the card rises towards the top edge, its shadow past it, rather than
    // lose its buttons off the bottom.
    const QMargins band = KitOutsetItem::margins(*m_dialog);
    const int top = std::max(std::min(kDialogTop, height() - size.height() + band.bottom()), -band.top());
    m_dialog->setGeometry(std::max((width() - size.width()) / 2, 0), top, size.width(), size.height());
}

// Drops.
void TerminalView::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls() || event->mimeData()->hasText())
        event->acceptProposedAction();
}

void TerminalView::dropEvent(QDropEvent *event)
{
    const QMimeData *data = event->mimeData();
    QStringList files;
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    }
    event->acceptProposedAction();
    if (!files.isEmpty()) {
        const QString words = TerminalDrop::paths(files);
        if (!words.isEmpty())
            m_engine->sendText(words);
        return;
    }
    if (data->hasText() && m_engine->isRunning())
        m_engine->sendText(TerminalDrop::text(data->text()));
}

} // namespace quenby
