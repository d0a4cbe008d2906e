#include "Shell/Chat/Reply/ReplyTextView.h"

#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitText.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// The modifiers that turn Return into a line feed: Shift, and Alt, whose Return is the text
// field's own line break; every other Return sends.
constexpr Qt::KeyboardModifiers replyLineFeedModifiers = Qt::ShiftModifier | Qt::AltModifier;

[[nodiscard]] Qt::KeyboardModifiers replyPlainModifiers(const QKeyEvent &event)
{
    return event.modifiers() & ~Qt::KeypadModifier;
}

[[nodiscard]] bool replyIsReturn(const QKeyEvent &event)
{
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

} // namespace

ReplyTextView::ReplyTextView(Props props, QWidget *parent)
    : QPlainTextEdit(parent)
    , m_focusRequest(props.focusRequest)
{
    KitIdentity::setIdentifier(*this, u"reply-text"_s);
    setFrameShape(QFrame::NoFrame);
    setBackgroundVisible(false);
    viewport()->setAutoFillBackground(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setTabChangesFocus(false);
    setCursorWidth(2);
    document()->setDocumentMargin(0);
    setViewportMargins(0, insetY, 0, insetY);
    KitText::follow(*this, QPalette::Base, [] { return QColor(Qt::transparent); });
    KitText::follow(
        *this, QPalette::Text, [this] { return m_props.enabled ? WorkspaceTheme::ink() : WorkspaceTheme::label(); });
    setFont(font(props.fontSize));
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_writing)
            m_props.text.write(toPlainText());
        remeasure();
    });
    setProps(std::move(props));
}

QFont ReplyTextView::font(qreal size)
{
    return WorkspaceFont::font(size);
}

void ReplyTextView::setProps(Props props)
{
    const bool bounds = props.minHeight != m_props.minHeight || props.maxHeight != m_props.maxHeight;
    const bool wasEnabled = m_props.enabled;
    m_props = std::move(props);
    bool changed = bounds;

    const QString text = m_props.text.value();
    if (toPlainText() != text) {
        m_writing = true;
        // One edit through the cursor rather than setPlainText, so undo still reaches what the
        // person typed before the box rewrote the draft (a completed command, say).
        QTextCursor cursor(document());
        cursor.select(QTextCursor::Document);
        cursor.insertText(text);
        m_writing = false;
        if (m_props.locked) {
            cursor.movePosition(QTextCursor::End);
            setTextCursor(cursor);
            ensureCursorVisible();
        }
        changed = true;
    }
    if (WorkspaceFont::size(QPlainTextEdit::font()) != WorkspaceFont::size(font(m_props.fontSize))) {
        setFont(font(m_props.fontSize));
        changed = true;
    }
    applyInteraction();
    if (wasEnabled != m_props.enabled)
        KitText::restyle(*this);
    if (changed)
        remeasure();

    if (m_props.focusRequest != m_focusRequest) {
        m_focusRequest = m_props.focusRequest;
        // A request made while the field is disabled is used up without taking the focus.
        if (m_props.enabled && !hasFocus())
            setFocus(Qt::OtherFocusReason);
    }
}

void ReplyTextView::applyInteraction()
{
    const bool editable = m_props.enabled && !m_props.locked && isEnabled();
    Qt::TextInteractionFlags flags = Qt::NoTextInteraction;
    if (editable)
        flags = Qt::TextEditorInteraction;
    else if (m_props.enabled)
        flags = Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard;
    if (textInteractionFlags() != flags)
        setTextInteractionFlags(flags);
    setAttribute(Qt::WA_InputMethodEnabled, editable);
    setFocusPolicy(m_props.enabled ? Qt::StrongFocus : Qt::NoFocus);
    if (!m_props.enabled && hasFocus())
        clearFocus();
    if (!editable)
        m_composing = false;
}

qreal ReplyTextView::measure() const
{
    qreal used = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        used += blockBoundingRect(block).height();
    // An empty field measures one line; the font's own height stands in before the document
    // is laid out.
    const qreal line = used > 0 ? 0 : QFontMetricsF(QPlainTextEdit::font()).height();
    const qreal content = std::max(used, line);
    return std::min(m_props.maxHeight, std::max(m_props.minHeight, std::ceil(content + 2 * insetY)));
}

void ReplyTextView::remeasure()
{
    const qreal target = measure();
    if (!m_pendingHeight && target == m_props.height.value())
        return;
    const bool queued = m_pendingHeight.has_value();
    m_pendingHeight = target;
    if (queued)
        return;
    // Written on the next turn: the box lays itself out from this value, and writing it from
    // inside a layout or paint of the field would feed back into that same pass.
    QTimer::singleShot(0, this, [this] {
        const std::optional<qreal> height = std::exchange(m_pendingHeight, std::nullopt);
        if (height && *height != m_props.height.value())
            m_props.height.write(*height);
    });
}

void ReplyTextView::reportFocus(bool focused)
{
    if (!m_props.focused.set || m_props.focused.value() == focused)
        return;
    QTimer::singleShot(0, this, [this, focused] {
        if (m_props.focused.value() != focused)
            m_props.focused.write(focused);
    });
}

bool ReplyTextView::escapeIsOurs(const QKeyEvent &event) const
{
    if (event.key() != Qt::Key_Escape || replyPlainModifiers(event) != Qt::NoModifier)
        return false;
    // While an input method composes, Escape ends the composition, not the turn.
    if (m_composing)
        return false;
    // A modal dialog over the window owns its keys.
    const QWidget *modal = QApplication::activeModalWidget();
    return modal == nullptr || modal == window();
}

bool ReplyTextView::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Return and Escape are the field's own, even inside a dialog whose Return presses its
        // default button or a window whose Escape closes a panel.
        if (replyIsReturn(*key) || escapeIsOurs(*key)) {
            key->accept();
            return true;
        }
    }
    return QPlainTextEdit::event(event);
}

void ReplyTextView::insertLineFeed()
{
    // A plain line feed, not the Unicode line separator Qt types for Shift+Return; refused like
    // any typing while locked.
    if (!(textInteractionFlags() & Qt::TextEditable))
        return;
    textCursor().insertText(u"\n"_s);
    ensureCursorVisible();
}

void ReplyTextView::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = replyPlainModifiers(*event);
    if (replyIsReturn(*event)) {
        event->accept();
        // A Return that reaches the field while an input method composes belongs to the
        // composition: it neither sends nor breaks the line.
        if (m_composing)
            return;
        if (modifiers & replyLineFeedModifiers)
            insertLineFeed();
        else if (m_props.submit)
            m_props.submit();
        return;
    }
    if (modifiers == Qt::NoModifier && !m_composing) {
        std::optional<ListKey> list;
        if (event->key() == Qt::Key_Up)
            list = ListKey::up;
        else if (event->key() == Qt::Key_Down)
            list = ListKey::down;
        else if (event->key() == Qt::Key_Tab)
            list = ListKey::tab;
        if (list && m_props.key && m_props.key(*list)) {
            event->accept();
            return;
        }
    }
    if (escapeIsOurs(*event)) {
        event->accept();
        if (m_props.stop)
            m_props.stop();
        else
            clearFocus();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
    // Typing refused while locked stays here rather than reaching the box's own shortcuts.
    if (m_props.locked && !event->text().isEmpty() && event->text().front().isPrint())
        event->accept();
}

void ReplyTextView::inputMethodEvent(QInputMethodEvent *event)
{
    if (!(textInteractionFlags() & Qt::TextEditable)) {
        m_composing = false;
        event->ignore();
        return;
    }
    m_composing = !event->preeditString().isEmpty();
    QPlainTextEdit::inputMethodEvent(event);
}

void ReplyTextView::focusInEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusInEvent(event);
    reportFocus(true);
}

void ReplyTextView::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    reportFocus(false);
}

void ReplyTextView::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    // Only a change of width can change the text's height; measuring after a change of height
    // alone would feed the field's own resize back into itself.
    const int width = viewport()->width();
    if (width != m_measuredWidth) {
        m_measuredWidth = width;
        remeasure();
    }
}

bool ReplyTextView::canInsertFromMimeData(const QMimeData *source) const
{
    if (m_props.locked || !m_props.enabled)
        return false;
    return QPlainTextEdit::canInsertFromMimeData(source);
}

void ReplyTextView::insertFromMimeData(const QMimeData *source)
{
    if (m_props.locked || !m_props.enabled)
        return;
    QPlainTextEdit::insertFromMimeData(source);
}

void ReplyTextView::dragEnterEvent(QDragEnterEvent *event)
{
    if (m_props.locked || !m_props.enabled) {
        event->ignore();
        return;
    }
    QPlainTextEdit::dragEnterEvent(event);
}

void ReplyTextView::dragMoveEvent(QDragMoveEvent *event)
{
    if (m_props.locked || !m_props.enabled) {
        event->ignore();
        return;
    }
    QPlainTextEdit::dragMoveEvent(event);
}

void ReplyTextView::dropEvent(QDropEvent *event)
{
    if (m_props.locked || !m_props.enabled) {
        event->ignore();
        return;
    }
    QPlainTextEdit::dropEvent(event);
}

} // namespace quenby
