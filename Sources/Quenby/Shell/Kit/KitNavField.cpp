/*
 * Wraps a frameless line edit in a box that this widget paints itself, with the glyph and ring
 * around it. The editor holds the real focus and receives the keys, so an event filter on it turns
 * focus changes and Escape into the callbacks, while its own signals carry typing and Return.
 * Showing the field queues a focus request, and the resulting focus event is what sets
 * `m_focused`.
 */
#include "Shell/Kit/KitNavField.h"

#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/KitText.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QTimer>

namespace quenby {
namespace {

constexpr int navFieldGlyph = 16;
constexpr int navFieldSpacing = 10;

} // namespace

KitNavField::KitNavField(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    // Reserved before the layout below reads the margins, so the editor sits inside the box and
    // the ring has room around it.
    KitOutsetItem::reserve(*this, ringBand);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_editor = new QLineEdit(this);
    m_editor->setFrame(false);
    m_editor->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_editor->setFont(WorkspaceFont::font(13.5));
    m_editor->setText(m_props.text.value());
    m_editor->setPlaceholderText(m_props.placeholder);
    KitText::follow(*m_editor, QPalette::Text, &WorkspaceTheme::ink);
    KitText::follow(*m_editor, QPalette::PlaceholderText, &WorkspaceTheme::text3);
    // The editor paints no ground of its own, so the surface filled in `paintEvent` shows behind
    // the text.
    KitText::follow(*m_editor, QPalette::Base, [] { return QColor(Qt::transparent); });
    m_editor->installEventFilter(this);
    // `textEdited` fires for the person's edits and not for `setText`, so setting text from code
    // is not written back to the binding.
    connect(m_editor, &QLineEdit::textEdited, this, [this](const QString &text) { m_props.text.write(text); });
    connect(m_editor, &QLineEdit::returnPressed, this, [this] {
        if (m_props.onCommit)
            m_props.onCommit();
    });

    const QMargins band = KitOutsetItem::margins(*this);
    // With a glyph the text starts 8 + 16 + 10 = 34 points from the box's left edge, without one
    // at 8.
    const int glyphRoom = m_props.glyph ? navFieldGlyph + navFieldSpacing : 0;
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(
        band.left() + sidePadding + glyphRoom, band.top(), band.right() + sidePadding, band.bottom());
    layout->addWidget(m_editor);
}

QSize KitNavField::sizeHint() const
{
    return QSize(200, fieldHeight).grownBy(KitOutsetItem::margins(*this));
}

QSize KitNavField::minimumSizeHint() const
{
    return QSize(2 * sidePadding, fieldHeight).grownBy(KitOutsetItem::margins(*this));
}

void KitNavField::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // On the next turn of the main queue, never during layout.
    QTimer::singleShot(0, this, [editor = QPointer<QLineEdit>(m_editor)] {
        if (editor && editor->isVisible())
            editor->setFocus(Qt::OtherFocusReason);
    });
}

void KitNavField::setFocused(bool focused)
{
    // Only a change from focused to unfocused reaches `onLeave`, so a repeated loss, or one before
    // any focus came, reports nothing.
    if (m_focused == focused)
        return;
    m_focused = focused;
    if (!focused && m_props.onLeave)
        m_props.onLeave();
}

bool KitNavField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_editor)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        setFocused(true);
        break;
    case QEvent::FocusOut: {
        // The window going to the background, or a menu of the field's own opening, leaves
        // the field the focus of its window: the person has not moved on.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            setFocused(false);
        break;
    }
    // Accepting the override makes Qt deliver Escape as an ordinary key press, which the next case
    // handles.
    case QEvent::ShortcutOverride:
        // Escape belongs to the field while it edits, before any shortcut of the window.
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            event->accept();
            return true;
        }
        break;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            if (m_props.onCancel)
                m_props.onCancel();
            // Consumed even without an `onCancel`, so Escape goes neither to the line edit nor on
            // to a parent.
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void KitNavField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(KitOutsetItem::body(*this));
    painter.fillPath(KitShape::roundedRect(box, radius), WorkspaceTheme::surface());
    KitShape::strokeInside(painter, box, radius, WorkspaceTheme::outline());
    // The ring covers the 3 points just outside the box, for as long as the field shows.
    QPen ring(WorkspaceTheme::accentRing(), 3);
    painter.setPen(ring);
    painter.setBrush(Qt::NoBrush);
    // A pen 3 wide is centred on its path, so a path 1.5 outside the box covers 0 to 3 points
    // beyond the edge, exactly the reserved `ringBand`. The radius grows by the same 1.5 to keep
    // the corners concentric.
    painter.drawPath(KitShape::roundedRect(box.adjusted(-1.5, -1.5, 1.5, 1.5), radius + 1.5));
    if (m_props.glyph) {
        const QRectF glyph(
            box.left() + sidePadding, box.top() + (box.height() - navFieldGlyph) / 2, navFieldGlyph, navFieldGlyph);
        KitIcon::paint(painter, *m_props.glyph, glyph, navFieldGlyph, WorkspaceTheme::ink());
    }
}

} // namespace quenby
