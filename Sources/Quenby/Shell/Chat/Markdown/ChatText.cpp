/*
 * Shows formatted runs through a QTextDocument and lets the user select, copy and open links in
 * it. New props take one of three paths: unchanged runs swap only the callback, a longer text is
 * appended, and the rest rebuilds the document. After an append or such a rebuild, kept heights
 * are dropped and the selection is checked. Height queries, painting and hit tests first set the
 * document's width, then ask it for sizes or positions. A press, the moves after it and the
 * release decide together between a click and a drag.
 */
#include "Shell/Chat/Markdown/ChatText.h"

#include "Shell/Kit/KitAccessibility.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <algorithm>
#include <cmath>

namespace quenby {

namespace {

// The width a wrapping text asks for before any layout has given it one.
constexpr int chatTextHintWidth = 360;

} // namespace

ChatText::ChatText(Props props, QWidget *parent)
    : QWidget(parent)
    , m_document(std::make_unique<QTextDocument>())
{
    // Qt gives a document a margin of its own; at 0, the padding in the props is the only space
    // around the text, as the size sums below assume.
    m_document->setDocumentMargin(0);
    m_document->setUndoRedoEnabled(false);
    setFocusPolicy(Qt::ClickFocus);
    // Without tracking, moves arrive only while a button is held, and the cursor could not change
    // over a link.
    setMouseTracking(true);
    setCursor(Qt::IBeamCursor);
    KitAccessibility::text(*this);
    // The flipped flag makes the frames differ in setProps(), so even props equal to the defaults
    // reach rebuild().
    m_props.wraps = !props.wraps; // forces the first build
    setProps(std::move(props));
}

// Defined here, where QTextDocument is a complete type, as the unique_ptr needs to delete it.
ChatText::~ChatText() = default;

void ChatText::setProps(Props props)
{
    const bool sameFrame = props.color == m_props.color && props.alignment == m_props.alignment
        && props.lineSpacing == m_props.lineSpacing && props.wraps == m_props.wraps && props.padding == m_props.padding;
    // A std::function cannot be compared, so the new callback is taken over every time, without
    // touching the document.
    if (sameFrame && props.runs == m_props.runs) {
        m_props.openLink = std::move(props.openLink);
        return;
    }
    if (sameFrame && extends(props)) {
        // Both values must be read before the move replaces the old props. Going from one run
        // "Hel" to "Hello" gives run 0 and 3 characters shown, so only "lo" is inserted. extends()
        // has already ruled out an empty run list, so the index is valid.
        const qsizetype lastRun = m_props.runs.size() - 1;
        const qsizetype shownOfLast = m_props.runs.at(lastRun).text.size();
        m_props = std::move(props);
        append(lastRun, shownOfLast);
    } else {
        m_props = std::move(props);
        rebuild();
    }
    textChanged();
}

// Runs before the last shown one must be equal, and the last may only grow under the same format.
// The first run's font therefore stays the same, and with it the default font and tab stops set by
// rebuild().
bool ChatText::extends(const Props &next) const
{
    const QList<ChatInline::Run> &shown = m_props.runs;
    if (shown.isEmpty() || next.runs.size() < shown.size())
        return false;
    const qsizetype last = shown.size() - 1;
    for (qsizetype i = 0; i < last; ++i) {
        if (!(next.runs.at(i) == shown.at(i)))
            return false;
    }
    return next.runs.at(last).format == shown.at(last).format
        && next.runs.at(last).text.startsWith(shown.at(last).text);
}

// Works on a copy of the run's format: the colour tokens stay in the props and are looked up again
// at each insertion.
QTextCharFormat ChatText::colored(QTextCharFormat format) const
{
    const QVariant token = format.property(ChatInline::colorToken);
    format.setForeground(WorkspaceTheme::color(token.isValid() ? WorkspaceTheme::Token(token.toInt()) : m_props.color));
    const QVariant ground = format.property(ChatInline::backgroundToken);
    if (ground.isValid())
        format.setBackground(WorkspaceTheme::color(WorkspaceTheme::Token(ground.toInt())));
    return format;
}

void ChatText::rebuild()
{
    m_drawnIn = WorkspaceTheme::appearance();
    m_document->clear();
    QTextOption option;
    option.setAlignment(m_props.alignment);
    option.setWrapMode(m_props.wraps ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    if (!m_props.runs.isEmpty()) {
        // Four spaces a tab, as code is written, instead of Qt's 80 pixels.
        const QFontMetricsF metrics(m_props.runs.first().format.font());
        // With a space 7 wide, tab stops stand 28 apart.
        option.setTabStopDistance(metrics.horizontalAdvance(u' ') * 4);
    }
    m_document->setDefaultTextOption(option);
    if (!m_props.runs.isEmpty())
        m_document->setDefaultFont(m_props.runs.first().format.font());
    QTextCursor cursor(m_document.get());
    QTextBlockFormat block;
    block.setAlignment(m_props.alignment);
    if (m_props.lineSpacing > 0)
        block.setLineHeight(m_props.lineSpacing, QTextBlockFormat::LineDistanceHeight);
    // Set before any text goes in, so that the first block and those split from it share the
    // alignment and spacing.
    cursor.setBlockFormat(block);
    append(0, 0);
}

// Leaves m_drawnIn alone: if the appearance changed since the last rebuild, the new end has the
// new colours, and the next paint redoes the rest.
void ChatText::append(qsizetype fromRun, qsizetype fromCharacter)
{
    QTextCursor cursor(m_document.get());
    cursor.movePosition(QTextCursor::End);
    // All the runs in one edit: after an insertion outside one, Qt goes over the whole block
    // again (and lays it out again once it has been laid out), so a paragraph taken a run at
    // a time cost its length times its runs. The document comes out the same either way.
    cursor.beginEditBlock();
    for (qsizetype i = fromRun; i < m_props.runs.size(); ++i) {
        const ChatInline::Run &run = m_props.runs.at(i);
        // Only the first run taken can be partly shown already; the ones after it go in from their
        // start.
        const qsizetype from = i == fromRun ? fromCharacter : 0;
        // Line feeds become new blocks that keep the alignment and line spacing of the last.
        if (from < run.text.size())
            cursor.insertText(run.text.mid(from), colored(run.format));
    }
    cursor.endEditBlock();
}

// Skips textChanged(), because new colours alter neither the measured heights nor the words read
// out.
void ChatText::recolorIfNeeded()
{
    if (m_drawnIn == WorkspaceTheme::appearance())
        return;
    // The text is the same, so positions (and a selection) stay valid.
    rebuild();
}

void ChatText::textChanged()
{
    // A width of -1 marks an empty slot. m_measuredWidth is kept, so sizeHint() falls back to one
    // line until that width is measured again.
    m_heights.fill({ -1, 0 });
    // The count includes the closing paragraph mark, so "abc" counts 4 and its last position is 3.
    // A selection reaching past that is dropped; one that still fits survives text added while
    // streaming.
    if (m_anchor && (*m_anchor > m_document->characterCount() - 1 || m_position > m_document->characterCount() - 1))
        clearSelection();
    setAccessibleName(text());
    updateGeometry();
    update();
}

QString ChatText::text() const
{
    return m_document->toPlainText();
}

void ChatText::layOutAt(int width) const
{
    // Centred or right-aligned text needs a width to align in even when it does not wrap; other
    // unwrapped text gets -1, meaning no limit. A widget 100 wide with 10 of padding on each side
    // leaves 80, and the result is at least 1.
    const qreal wanted = m_props.wraps || (m_props.alignment & Qt::AlignHorizontal_Mask) != Qt::AlignLeft
        ? std::max(width - m_props.padding.left() - m_props.padding.right(), 1)
        : -1;
    // Setting a width lays the whole document out again, so an equal one is left alone.
    if (m_document->textWidth() != wanted)
        m_document->setTextWidth(wanted);
}

QPointF ChatText::documentOrigin() const
{
    return QPointF(m_props.padding.left(), m_props.padding.top());
}

qreal ChatText::firstBaseline() const
{
    layOutAt(width() > 0 ? width() : chatTextHintWidth);
    m_document->size(); // lays the document out
    const QTextBlock first = m_document->firstBlock();
    const QTextLayout *layout = first.layout();
    if (!layout || layout->lineCount() == 0)
        return m_props.padding.top();
    const QTextLine line = layout->lineAt(0);
    const qreal blockTop = m_document->documentLayout()->blockBoundingRect(first).top();
    // With 6 of padding, the block and line both at 0 and an ascent of 12, the baseline is at 18.
    return m_props.padding.top() + blockTop + line.y() + line.ascent();
}

bool ChatText::hasHeightForWidth() const
{
    return m_props.wraps;
}

int ChatText::heightForWidth(int width) const
{
    if (!m_props.wraps)
        return sizeHint().height();
    // Layouts ask at more than one width (the natural one, then the given one): each answer is
    // kept until the text changes, so asking again lays nothing out.
    for (const auto &[measured, height] : m_heights) {
        if (measured == width)
            return height;
    }
    layOutAt(width);
    // Rounded up so the last line is not clipped: a document 37.2 high with 6 of padding above and
    // below gives 50.
    const int height = int(std::ceil(m_document->size().height())) + m_props.padding.top() + m_props.padding.bottom();
    m_heights[m_nextHeight] = { width, height };
    // The three slots are reused in turn, so a fourth width overwrites the oldest answer.
    m_nextHeight = (m_nextHeight + 1) % int(m_heights.size());
    m_measuredWidth = width;
    return height;
}

QSize ChatText::sizeHint() const
{
    if (m_props.wraps) {
        // Only a width it was measured at has a height; before that, one line stands in, so a
        // hint never lays the text out at a width no one gives it.
        const int width = m_measuredWidth > 0 ? m_measuredWidth : chatTextHintWidth;
        for (const auto &[measured, height] : m_heights) {
            if (measured == width)
                return QSize(width, height);
        }
        const QFont font = m_props.runs.isEmpty() ? QFont() : m_props.runs.first().format.font();
        return QSize(
            width, int(std::ceil(QFontMetricsF(font).height())) + m_props.padding.top() + m_props.padding.bottom());
    }
    // idealWidth() is the width the lines really use; size() would report the full width set for
    // centred or right-aligned text.
    return QSize(int(std::ceil(m_document->idealWidth())) + m_props.padding.left() + m_props.padding.right(),
        int(std::ceil(m_document->size().height())) + m_props.padding.top() + m_props.padding.bottom());
}

QSize ChatText::minimumSizeHint() const
{
    if (m_props.wraps)
        return QSize(0, 0);
    return sizeHint();
}

void ChatText::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOutAt(width());
}

void ChatText::paintEvent(QPaintEvent *event)
{
    // Comes before the layout and the selection, since a rebuild replaces the document's contents.
    recolorIfNeeded();
    layOutAt(width());
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QPointF origin = documentOrigin();
    painter.translate(origin);
    QAbstractTextDocumentLayout::PaintContext context;
    // The painter is moved by the padding, so the exposed area is moved back to match the
    // document's coordinates.
    context.clip = QRectF(event->rect()).translated(-origin);
    context.palette = palette();
    context.palette.setColor(QPalette::Text, WorkspaceTheme::color(m_props.color));
    // A press alone leaves anchor and position equal, which draws no highlight.
    if (m_anchor && *m_anchor != m_position) {
        QAbstractTextDocumentLayout::Selection selection;
        selection.cursor = QTextCursor(m_document.get());
        selection.cursor.setPosition(*m_anchor);
        selection.cursor.setPosition(m_position, QTextCursor::KeepAnchor);
        selection.format.setBackground(WorkspaceTheme::accentTint());
        context.selections.append(selection);
    }
    m_document->documentLayout()->draw(&painter, context);
}

int ChatText::positionAt(const QPoint &point) const
{
    layOutAt(width());
    // A fuzzy hit takes the nearest position, so a drag past the end of a line still selects; a
    // miss returns -1, which becomes 0.
    const int position = m_document->documentLayout()->hitTest(QPointF(point) - documentOrigin(), Qt::FuzzyHit);
    return std::max(position, 0);
}

std::optional<QUrl> ChatText::linkAt(const QPoint &point) const
{
    layOutAt(width());
    // Unlike positionAt(), this needs a hit on the text itself: beside it the format is empty, and
    // no link is found.
    const QTextFormat format = m_document->documentLayout()->formatAt(QPointF(point) - documentOrigin());
    const QVariant link = format.property(ChatInline::link);
    if (!link.isValid())
        return std::nullopt;
    return link.toUrl();
}

QString ChatText::selectedText() const
{
    if (!m_anchor || *m_anchor == m_position)
        return {};
    QTextCursor cursor(m_document.get());
    cursor.setPosition(*m_anchor);
    cursor.setPosition(m_position, QTextCursor::KeepAnchor);
    // The fragment's plain text has line feeds between blocks, where the cursor's own
    // selectedText() has paragraph separators. The anchor may lie after the position, as in a drag
    // backwards.
    return QTextDocumentFragment(cursor).toPlainText();
}

void ChatText::select(int from, int to)
{
    // Positions run from 0 to the end of the text: in "abc", select(1, 99) becomes 1 to 3.
    const int last = m_document->characterCount() - 1;
    m_anchor = std::clamp(from, 0, last);
    m_position = std::clamp(to, 0, last);
    update();
}

void ChatText::selectAll()
{
    select(0, m_document->characterCount() - 1);
}

void ChatText::clearSelection()
{
    if (!m_anchor)
        return;
    m_anchor.reset();
    m_position = 0;
    update();
}

void ChatText::copy() const
{
    const QString selected = selectedText();
    if (!selected.isEmpty())
        QGuiApplication::clipboard()->setText(selected);
}

void ChatText::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressedAt = event->position().toPoint();
    m_pressedLink = linkAt(m_pressedAt);
    m_dragged = false;
    // Replaces any earlier selection with an empty one at the press, which a drag then stretches.
    m_anchor = positionAt(m_pressedAt);
    m_position = *m_anchor;
    update();
}

void ChatText::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    if (!(event->buttons() & Qt::LeftButton) || !m_anchor) {
        setCursor(linkAt(point) ? Qt::PointingHandCursor : Qt::IBeamCursor);
        return;
    }
    // At a start distance of 10, a move of 4 across and 3 down adds up to 7 and still counts as a
    // click. Once past the distance, the press stays a drag even if the pointer comes back.
    if (!m_dragged && (point - m_pressedAt).manhattanLength() < QApplication::startDragDistance())
        return;
    m_dragged = true;
    m_position = positionAt(point);
    update();
}

void ChatText::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // Emptied as it is read, so a later release cannot open the same link again.
    const std::optional<QUrl> pressed = std::exchange(m_pressedLink, std::nullopt);
    // Keeps the selection made by a drag, or by a double-click, which sets the same flag.
    if (m_dragged)
        return;
    clearSelection();
    // A press that became a drag selects; only a click opens, and only on the link it began on.
    if (pressed && linkAt(event->position().toPoint()) == pressed && m_props.openLink)
        m_props.openLink(*pressed);
}

void ChatText::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    QTextCursor cursor(m_document.get());
    cursor.setPosition(positionAt(event->position().toPoint()));
    cursor.select(QTextCursor::WordUnderCursor);
    m_anchor = cursor.anchor();
    m_position = cursor.position();
    // Makes the release that follows leave the word selected; a move with the button held extends
    // the selection from the word's anchor.
    m_dragged = true;
    m_pressedLink.reset();
    update();
}

void ChatText::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    // Other keys go to the base class, which leaves them unaccepted so that a parent can handle
    // them.
    QWidget::keyPressEvent(event);
}

void ChatText::focusOutEvent(QFocusEvent *event)
{
    // A context menu takes focus for a moment; the selection is still wanted after it.
    if (event->reason() != Qt::PopupFocusReason)
        clearSelection();
    QWidget::focusOutEvent(event);
}

} // namespace quenby
