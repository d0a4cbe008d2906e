/*
 * Lays out a label, a bordered box with a transparent plain-text editor, and a note in one column,
 * and keeps the editor in step with the bound text. Typing goes from the editor through the
 * binding to the page, then the box height is worked out anew; a change from the page comes in
 * through `refresh`, with a flag that stops it being written back. The box paints the fill,
 * placeholder, border and ring behind the editor, reading the props and focus from the area at
 * each paint.
 */
#include "Shell/Kit/KitTextArea.h"

#include "Shell/Kit/KitFieldLabel.h"
#include "Shell/Kit/KitFieldNote.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/KitText.h"
#include "Support/TextRules.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextDocument>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr qreal kitTextAreaRadius = 10;
constexpr int kitTextAreaSpacing = 6;
// Characters of a line that fill one row of the box.
constexpr qsizetype kitTextAreaRowCharacters = 92;
// The focus ring: 2 points wide, centred 2 points outside the box, so it reaches 3 out.
constexpr int kitTextAreaRingBand = 3;

// The rounded box behind the editor: fill, placeholder, border and focus ring.
class KitTextAreaBox final : public QWidget
{
public:
    explicit KitTextAreaBox(KitTextArea *area)
        : QWidget(area)
        , m_area(area)
    {
        // As tall as the text asks, or less (down to the least height) when the page is short
        // of room; the editor then scrolls inside.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
        // The focus ring lies outside the box, in a band layouts do not count.
        KitOutsetItem::reserve(*this, kitTextAreaRingBand);
    }

    void setHeights(int preferred, int least)
    {
        // Called on each text change, though most keystrokes leave the row count alone; this
        // spares the surrounding layouts a needless pass.
        if (preferred == m_preferred && least == m_least)
            return;
        m_preferred = preferred;
        m_least = least;
        updateGeometry();
    }

    // The widget is larger than the visible box by the ring's band, so both hints add it.
    QSize sizeHint() const override { return QSize(200, m_preferred) + bandSize(); }
    QSize minimumSizeHint() const override { return QSize(40, m_least) + bandSize(); }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        // The editor has no layout of its own; it is placed here, inset from the visible box and
        // not from the wider widget.
        m_area->editor()->setGeometry(KitOutsetItem::body(*this).adjusted(6, 4, -6, -4));
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF body(KitOutsetItem::body(*this));
        painter.fillPath(KitShape::roundedRect(body, kitTextAreaRadius), WorkspaceTheme::surface());

        const KitTextArea::Props &props = m_area->props();
        const bool focused = m_area->focused();
        // The placeholder starts where typed text does: the editor's inset of 6 and 4 plus its
        // document margin of 5 gives 11 across and 9 down. A change to any of these has to be made
        // in all three places.
        if (m_area->editor()->document()->isEmpty() && !props.placeholder.isEmpty()) {
            painter.setPen(WorkspaceTheme::text3());
            painter.setFont(m_area->editor()->font());
            painter.drawText(
                body.adjusted(11, 9, -11, -9), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, props.placeholder);
        }
        // An error keeps its red border while focused; the ring shows all the same.
        const QColor border = props.error ? WorkspaceTheme::bad()
            : focused                     ? WorkspaceTheme::outline()
                                          : WorkspaceTheme::lineStrong();
        KitShape::strokeInside(painter, body, kitTextAreaRadius, border, 1);
        if (focused) {
            const qreal out = kitTextAreaRingBand;
            // Growing the box by 3 and stroking 2 inward covers the strip from 1 to 3 points
            // outside it, leaving a gap of 1. The radius grows by the same 3, to 13, so the
            // corners stay concentric.
            KitShape::strokeInside(
                painter, body.adjusted(-out, -out, out, out), kitTextAreaRadius + out, WorkspaceTheme::accentRing(), 2);
        }
    }

private:
    QSize bandSize() const
    {
        const QMargins band = KitOutsetItem::margins(*this);
        return QSize(band.left() + band.right(), band.top() + band.bottom());
    }

public:
private:
    KitTextArea *m_area;
    // One row's height, 22 + 20, until the first `setHeights`.
    int m_preferred = 42;
    int m_least = 42;
};

} // namespace

KitTextArea::KitTextArea(Props props, QWidget *parent)
    : QWidget(parent)
    , m_label(new KitFieldLabel({}, this))
    , m_note(new KitFieldNote(this))
{
    auto *box = new KitTextAreaBox(this);
    box->setObjectName(u"kit-text-area-box"_s);
    // The box has to be the editor's direct parent: `layOut` casts the parent back to the box
    // type, and focus changes repaint it.
    m_editor = new QPlainTextEdit(box);
    m_editor->setFrameShape(QFrame::NoFrame);
    m_editor->setBackgroundVisible(false);
    m_editor->viewport()->setAutoFillBackground(false);
    m_editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_editor->document()->setDocumentMargin(5);
    // The editor lies on top of the box, so its background must stay clear for the fill and the
    // placeholder to show through.
    KitText::follow(*m_editor, QPalette::Base, [] { return QColor(Qt::transparent); });
    KitText::follow(*m_editor, QPalette::Text, &WorkspaceTheme::ink);
    m_editor->installEventFilter(this);
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this, box] {
        // This signal also fires when `refresh` replaces the text; only edits made in the editor
        // itself may reach the binding.
        if (!m_writing)
            m_props.text.write(m_editor->toPlainText());
        // Needed for either source of change, as the placeholder comes or goes when the text
        // becomes empty or stops being so.
        box->update();
        layOut();
    });

    // The box's ring reaches past the area's own edges; the area keeps room for it.
    KitOutsetItem::reserve(*this, kitTextAreaRingBand);
    using namespace KitLayout;
    Column({ m_label, Aligned { box, {}, 1 }, m_note }, kitTextAreaSpacing,
        QMargins(kitTextAreaRingBand, kitTextAreaRingBand, kitTextAreaRingBand, kitTextAreaRingBand))
        .attachTo(this);
    // Last, because it uses the label, note, editor and box made above.
    setProps(std::move(props));
}

void KitTextArea::setProps(Props props)
{
    // Stored before anything else, since the steps below, `applyFonts` and `refresh` included,
    // read the new props from the member.
    m_props = std::move(props);
    m_label->setProps({ m_props.label, m_props.optional });
    m_label->setVisible(!m_props.label.isEmpty());
    m_note->setNote(m_props.hint, m_props.error);
    // A field without a visible label is still announced, by its placeholder.
    m_editor->setAccessibleName(m_props.label.isEmpty() ? m_props.placeholder : m_props.label);
    applyFonts();
    refresh();
}

void KitTextArea::refresh()
{
    const QString text = m_props.text.value();
    // Setting the same text again would move the cursor and clear the undo history, so a refresh
    // that follows the user's own typing must leave the editor alone.
    if (m_editor->toPlainText() != text) {
        m_writing = true;
        m_editor->setPlainText(text);
        m_editor->moveCursor(QTextCursor::End);
        m_writing = false;
    }
    layOut();
    // Repaints the box along with the area, for an error or placeholder that changed while the
    // text did not.
    update();
}

void KitTextArea::applyFonts()
{
    m_editor->setFont(m_props.mono ? WorkspaceFont::mono(12.5) : WorkspaceFont::font(13.5));
}

// Estimates rows from character counts, not from font or width. Each line rounds up to whole rows
// and an empty one counts as one: 92 characters give (92 + 91) / 92 = 1 row and a height of 42, 93
// give 2 rows and 62. Empty text splits into one empty line, so it also gets 42.
qreal KitTextArea::boxHeight(const QString &text, qreal minHeight)
{
    qsizetype rows = 0;
    for (const QString &line : text.split(u'\n')) {
        const qsizetype characters = TextRules::characterCount(line);
        rows += characters == 0 ? 1 : (characters + kitTextAreaRowCharacters - 1) / kitTextAreaRowCharacters;
    }
    return std::max(22.0 + 20.0 * qreal(rows), minHeight);
}

bool KitTextArea::focused() const
{
    return m_editor->hasFocus();
}

void KitTextArea::layOut()
{
    // The least height is what the box may shrink to when room is short. With five rows and no
    // `minHeight` the box prefers 122 but may go down to 42; with a `minHeight` of 130 both are
    // 130.
    const qreal least = std::max(42.0, m_props.minHeight);
    static_cast<KitTextAreaBox *>(m_editor->parentWidget())
        ->setHeights(int(boxHeight(m_editor->toPlainText(), m_props.minHeight)), int(least));
}

bool KitTextArea::eventFilter(QObject *watched, QEvent *event)
{
    // The box draws the focus ring but gets no focus events itself. The event is not consumed, so
    // the editor still handles it.
    if (watched == m_editor && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        m_editor->parentWidget()->update();
    // Return is a line break here, even inside a form or dialog whose Return key would
    // otherwise press its primary button.
    if (watched == m_editor && event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Shift and the keypad flag are ignored, so Shift+Return and the keypad's Enter are
        // claimed too; Return with Ctrl or Alt stays free for shortcuts.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
            // Accepting the override tells Qt to skip shortcut matching and deliver the key to the
            // editor as an ordinary key press.
            key->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quenby
