#include "Shell/Kit/CodeView.h"

#include "Files/UnifiedDiff.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// Columns of the widest line a code view asks room for when nothing else decides its width.
constexpr int codeReadingColumns = 80;
// A tab advances to the next multiple of this many columns.
constexpr int codeTabColumns = 4;

QFont codeFont()
{
    return WorkspaceFont::mono(CodeView::fontSize);
}

// `value` on the device's pixel grid, so text sits on whole pixels at every ratio.
qreal codeSnapped(qreal value, qreal ratio)
{
    return std::round(value * ratio) / ratio;
}

QList<CodeView::Token> codeTokens(QStringView text, const QList<SyntaxTokens::Token> &tokens)
{
    QList<CodeView::Token> result;
    result.reserve(tokens.size());
    for (const SyntaxTokens::Token &token : tokens) {
        // A token never reaches past the text it was read from; a carriage return cut off the
        // end of the text shortens the last one.
        const qsizetype length = std::min(token.length, text.size() - token.offset);
        if (length > 0)
            result.append({ text.mid(token.offset, length).toString(), token.kind });
    }
    return result;
}

// What column `column` of a row shows when the view has `columns` number columns: one
// column shows the new number on every row; of two, the old column shows what belongs to the
// old file and the new column what belongs to the new one.
std::optional<qint64> codeGutterNumber(const CodeView::Line &line, int columns, int column)
{
    using Kind = CodeView::Line::Kind;
    if (columns == 1)
        return column == 0 ? line.number : std::nullopt;
    if (columns != 2)
        return std::nullopt;
    if (column == 0)
        return line.kind == Kind::context || line.kind == Kind::deleted ? line.oldNumber : std::nullopt;
    if (column == 1)
        return line.kind == Kind::context || line.kind == Kind::added ? line.number : std::nullopt;
    return std::nullopt;
}

} // namespace

CodeView::CodeView(Props props, QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Clicking gives the view the keys for select-all and copy; tabbing passes it by, as it
    // passes by any other selectable text.
    setFocusPolicy(Qt::ClickFocus);
    setCursor(Qt::IBeamCursor);
    setFont(codeFont());
    setProps(std::move(props));
}

void CodeView::setProps(Props props)
{
    m_props = std::move(props);
    m_anchor.reset();
    m_current.reset();
    measureGutter();
    updateGeometry();
    update();
}

void CodeView::measureGutter()
{
    m_gutterColumns = 0;
    m_gutterEdges.clear();
    if (!m_props.gutter)
        return;
    const bool anyOld = std::any_of(
        m_props.lines.cbegin(), m_props.lines.cend(), [](const Line &line) { return line.oldNumber.has_value(); });
    m_gutterColumns = anyOld ? 2 : 1;

    // The widest text each column shows: a number's width follows its digits (and sign), so
    // the smallest and the largest number shown are enough to find it.
    struct Range
    {
        std::optional<qint64> low;
        std::optional<qint64> high;
    };
    std::array<Range, 2> ranges;
    // Every row is visited once, without allocating: this is most of what making a view costs.
    for (const Line &line : m_props.lines) {
        for (int column = 0; column < m_gutterColumns; ++column) {
            const std::optional<qint64> number = codeGutterNumber(line, m_gutterColumns, column);
            if (!number)
                continue;
            Range &range = ranges[column];
            range.low = std::min(range.low.value_or(*number), *number);
            range.high = std::max(range.high.value_or(*number), *number);
        }
    }
    const QFontMetricsF metrics(codeFont());
    const QList<qreal> designed
        = m_gutterColumns == 2 ? QList<qreal> { oldNumberColumn, numberColumn } : QList<qreal> { numberColumn };
    qreal edge = 0;
    for (qsizetype column = 0; column < designed.size(); ++column) {
        qreal width = designed[column];
        for (const std::optional<qint64> &number : { ranges[column].low, ranges[column].high })
            width = std::max(width, std::ceil(gutterNumberSpace + metrics.horizontalAdvance(gutterNumber(number))));
        edge += width;
        m_gutterEdges.append(edge);
    }
}

int CodeView::gutterColumns() const
{
    return m_gutterColumns;
}

QList<qreal> CodeView::gutterEdges() const
{
    return m_gutterEdges;
}

qreal CodeView::textStart() const
{
    return m_gutterEdges.isEmpty() ? 0 : m_gutterEdges.last() + gutterGap;
}

QRect CodeView::rowRect(qsizetype row) const
{
    return QRect(0, int(row * rowHeight), width(), rowHeight);
}

std::optional<qsizetype> CodeView::rowAt(int y) const
{
    if (m_props.lines.isEmpty())
        return std::nullopt;
    return std::clamp<qsizetype>(y < 0 ? 0 : y / rowHeight, 0, m_props.lines.size() - 1);
}

std::optional<CodeView::Selection> CodeView::selection() const
{
    if (!m_anchor || !m_current)
        return std::nullopt;
    return Selection { std::min(*m_anchor, *m_current), std::max(*m_anchor, *m_current) };
}

QString CodeView::selectedText() const
{
    const std::optional<Selection> selected = selection();
    if (!selected)
        return {};
    QString result;
    for (qsizetype row = selected->first; row <= selected->last; ++row) {
        if (row > selected->first)
            result += u'\n';
        result += text(m_props.lines[row]);
    }
    return result;
}

void CodeView::select(qsizetype first, qsizetype last)
{
    if (m_props.lines.isEmpty())
        return;
    const qsizetype end = m_props.lines.size() - 1;
    setSelection(std::clamp<qsizetype>(first, 0, end), std::clamp<qsizetype>(last, 0, end));
}

void CodeView::selectAll()
{
    if (m_props.lines.isEmpty())
        return;
    setSelection(0, m_props.lines.size() - 1);
}

void CodeView::clearSelection()
{
    setSelection(std::nullopt, std::nullopt);
}

void CodeView::copy() const
{
    if (selection())
        QGuiApplication::clipboard()->setText(selectedText());
}

void CodeView::setSelection(std::optional<qsizetype> anchor, std::optional<qsizetype> current)
{
    const std::optional<Selection> before = selection();
    m_anchor = anchor;
    m_current = current;
    const std::optional<Selection> after = selection();
    if (before == after)
        return;
    // Only the rows whose look changed are drawn again.
    QRect changed;
    for (const std::optional<Selection> &span : { before, after }) {
        if (span)
            changed |= rowRect(span->first).united(rowRect(span->last));
    }
    update(changed);
}

QString CodeView::gutterNumber(std::optional<qint64> number)
{
    return number ? QString::number(*number) : QString();
}

QString CodeView::text(const Line &line)
{
    QString result;
    for (const Token &token : line.tokens)
        result += token.text;
    return result;
}

QColor CodeView::tokenColor(Token::Kind token, Line::Kind row)
{
    namespace Theme = WorkspaceTheme;
    switch (token) {
    case Token::Kind::plain:
        switch (row) {
        case Line::Kind::added:
            return Theme::add();
        case Line::Kind::deleted:
            return Theme::del();
        case Line::Kind::context:
        case Line::Kind::blank:
            return Theme::ink();
        }
        return Theme::ink();
    case Token::Kind::keyword:
        return Theme::accent();
    case Token::Kind::string:
        return Theme::ok();
    case Token::Kind::number:
        return Theme::warn();
    case Token::Kind::comment:
        return Theme::text3();
    case Token::Kind::function:
        return Theme::info();
    case Token::Kind::type:
        return Theme::rtOpencode();
    }
    return Theme::ink();
}

QColor CodeView::background(Line::Kind row)
{
    switch (row) {
    case Line::Kind::context:
        return QColor(Qt::transparent);
    case Line::Kind::added:
        return WorkspaceTheme::addBG();
    case Line::Kind::deleted:
        return WorkspaceTheme::delBG();
    case Line::Kind::blank:
        return WorkspaceTheme::baseBG();
    }
    return QColor(Qt::transparent);
}

QList<std::optional<qint64>> CodeView::gutterNumbers(const Line &line, int columns)
{
    QList<std::optional<qint64>> numbers;
    for (int column = 0; column < std::clamp(columns, 0, 2); ++column)
        numbers.append(codeGutterNumber(line, columns, column));
    return numbers;
}

QList<CodeView::Line> CodeView::fileLines(QStringView text, QStringView path)
{
    const QList<SyntaxTokens::LineTokens> read = SyntaxTokens::lines(text, path);
    qsizetype count = read.size();
    // A final line feed ends the last line; it does not start another.
    if (count > 1 && text.endsWith(u'\n'))
        --count;
    QList<Line> result;
    result.reserve(count);
    for (qsizetype index = 0; index < count; ++index) {
        const SyntaxTokens::LineTokens &line = read[index];
        QStringView lineText = text.sliced(line.start, line.length);
        if (lineText.endsWith(u'\r'))
            lineText.chop(1);
        result.append({ index, index + 1, std::nullopt, Line::Kind::context, codeTokens(lineText, line.tokens) });
    }
    return result;
}

QList<CodeView::Line> CodeView::diffLines(std::span<const UnifiedDiff::Line> lines, QStringView path)
{
    const SyntaxTokens::Language language = SyntaxTokens::language(path);
    // The lines are read in the order they are shown, through one reading: a comment opened on
    // one line colours the lines under it until one closes it, whichever file they belong to.
    SyntaxTokens::State state;
    QList<Line> result;
    result.reserve(qsizetype(lines.size()));
    for (const UnifiedDiff::Line &line : lines) {
        Line row;
        row.id = result.size();
        switch (line.kind) {
        case UnifiedDiff::Line::Kind::hunk:
            row.kind = Line::Kind::blank;
            row.tokens = { hunkSeparator(line.text) };
            break;
        case UnifiedDiff::Line::Kind::context: {
            row.kind = Line::Kind::context;
            row.number = line.newNumber;
            row.oldNumber = line.oldNumber;
            row.tokens = codeTokens(line.text, SyntaxTokens::line(line.text, language, state));
            break;
        }
        case UnifiedDiff::Line::Kind::added:
            row.kind = Line::Kind::added;
            row.number = line.newNumber;
            row.tokens = codeTokens(line.text, SyntaxTokens::line(line.text, language, state));
            break;
        case UnifiedDiff::Line::Kind::deleted:
            row.kind = Line::Kind::deleted;
            row.oldNumber = line.oldNumber;
            row.tokens = codeTokens(line.text, SyntaxTokens::line(line.text, language, state));
            break;
        }
        result.append(std::move(row));
    }
    return result;
}

QList<CodeView::Token> CodeView::colored(QStringView text, SyntaxTokens::Language language, SyntaxTokens::State &state)
{
    return codeTokens(text, SyntaxTokens::line(text, language, state));
}

CodeView::Token CodeView::hunkSeparator(QStringView section)
{
    QString shown = u"\u22EF "_s;
    shown += section;
    return { std::move(shown), Token::Kind::plain };
}

QSize CodeView::sizeHint() const
{
    const qreal column = QFontMetricsF(codeFont()).horizontalAdvance(u'0');
    return QSize(int(std::ceil(textStart() + codeReadingColumns * column)), minimumSizeHint().height());
}

QSize CodeView::minimumSizeHint() const
{
    // A widget cannot be taller than Qt's limit; rows past it are never reached.
    const qint64 height = std::min<qint64>(qint64(m_props.lines.size()) * rowHeight, QWIDGETSIZE_MAX);
    return QSize(0, int(height));
}

bool CodeView::event(QEvent *event)
{
    // The view's own keys win over window shortcuts while it has the focus.
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll)) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void CodeView::paintEvent(QPaintEvent *event)
{
    const std::optional<qsizetype> first = rowAt(event->rect().top());
    const std::optional<qsizetype> last = rowAt(event->rect().bottom());
    if (!first || !last)
        return;
    const std::optional<Selection> selected = selection();
    QPainter painter(this);
    for (qsizetype row = *first; row <= *last; ++row) {
        const QRect frame = rowRect(row);
        // Each row is cut at its own frame, on whole pixels.
        painter.setClipRect(frame.intersected(event->rect()));
        paintRow(painter, row, frame, selected && row >= selected->first && row <= selected->last);
    }
}

void CodeView::paintRow(QPainter &painter, qsizetype row, const QRect &frame, bool selected) const
{
    const Line &line = m_props.lines[row];
    const QColor fill = selected ? WorkspaceTheme::accentTint() : background(line.kind);
    if (fill.alpha() > 0)
        painter.fillRect(frame, fill);

    const QFont font = codeFont();
    const QFontMetricsF metrics(font);
    const qreal ratio = painter.device()->devicePixelRatioF();
    // The line box centred in the row; numbers and code share the font, so one baseline.
    const qreal top = frame.top() + (rowHeight - (metrics.ascent() + metrics.descent())) / 2;
    const qreal baseline = codeSnapped(top + metrics.ascent(), ratio);

    painter.setFont(font);
    if (m_gutterColumns > 0) {
        painter.setPen(WorkspaceTheme::textOff());
        for (int column = 0; column < m_gutterColumns; ++column) {
            const QString shown = gutterNumber(codeGutterNumber(line, m_gutterColumns, column));
            if (shown.isEmpty())
                continue;
            const qreal x = m_gutterEdges[column] - metrics.horizontalAdvance(shown);
            painter.drawText(QPointF(x, baseline), shown);
        }
    }

    if (line.tokens.isEmpty())
        return;
    // Only the start of a very long line can show: shaping a whole minified file on every
    // paint would make one row cost more than the screen. Four times the columns that fit,
    // and some, leave room for tabs and marks that take no width.
    const qreal room = std::max<qreal>(0, frame.width() - textStart());
    const qsizetype limit = qsizetype(std::ceil(room / metrics.horizontalAdvance(u'0'))) * 4 + 256;
    QString joined;
    QList<QTextLayout::FormatRange> formats;
    formats.reserve(line.tokens.size());
    for (const Token &token : line.tokens) {
        if (token.text.isEmpty())
            continue;
        QStringView part = token.text;
        if (joined.size() + part.size() > limit) {
            part.truncate(limit - joined.size());
            // Never half a character from beyond the first plane.
            if (!part.isEmpty() && part.last().isHighSurrogate())
                part.chop(1);
        }
        if (part.isEmpty())
            break;
        QTextLayout::FormatRange range;
        range.start = int(joined.size());
        range.length = int(part.size());
        range.format.setForeground(tokenColor(token.kind, line.kind));
        if (token.kind == Token::Kind::comment)
            range.format.setFontItalic(true);
        formats.append(range);
        joined += part;
        if (joined.size() >= limit)
            break;
    }
    if (joined.isEmpty())
        return;
    QTextLayout layout(joined, font, painter.device());
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    // One line at its full natural width, however narrow the row.
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(Qt::LeftToRight);
    option.setTabStopDistance(codeTabColumns * metrics.horizontalAdvance(u' '));
    layout.setTextOption(option);
    layout.setFormats(formats);
    layout.beginLayout();
    QTextLine textLine = layout.createLine();
    if (textLine.isValid())
        textLine.setLineWidth(room);
    layout.endLayout();
    if (!textLine.isValid())
        return;
    textLine.setPosition(QPointF(0, 0));
    // Whatever passes the right edge is cut by the row's clip.
    layout.draw(&painter, QPointF(textStart(), baseline - textLine.ascent()));
}

void CodeView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const std::optional<qsizetype> row = rowAt(int(event->position().y()));
    if (!row)
        return;
    if (event->modifiers().testFlag(Qt::ShiftModifier) && m_anchor)
        setSelection(m_anchor, row);
    else
        setSelection(row, row);
    event->accept();
}

void CodeView::mouseMoveEvent(QMouseEvent *event)
{
    if (!event->buttons().testFlag(Qt::LeftButton) || !m_anchor) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    setSelection(m_anchor, rowAt(int(event->position().y())));
    event->accept();
}

void CodeView::mouseReleaseEvent(QMouseEvent *event)
{
    // What is selected with the mouse is offered for middle-click pasting, as elsewhere on the
    // desktop.
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (event->button() == Qt::LeftButton && selection() && clipboard->supportsSelection())
        clipboard->setText(selectedText(), QClipboard::Selection);
    QWidget::mouseReleaseEvent(event);
}

void CodeView::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        copy();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace quenby
