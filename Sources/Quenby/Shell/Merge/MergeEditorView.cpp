/*
 * Builds a caption, a framed text editor, an instruction and two buttons, and wires them to the
 * callbacks in m_props. The widgets are created once in the constructor, and setProps() afterwards
 * touches just the save button, so the document and its undo history survive. The closures look
 * their callback up in m_props when they fire, so replacing m_props swaps the actions without
 * reconnecting anything.
 */
#include "Shell/Merge/MergeEditorView.h"

#include "Shell/Kit/InkButton.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitScroll.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Kit/MonoLabel.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

constexpr qreal editorTextSize = 12;
constexpr qreal editorNoteSize = 12;
constexpr int editorPadding = 8;

QString editorSaveTitle(bool working)
{
    return working ? u"Saving…"_s : u"Save this version"_s;
}

} // namespace

// The editor's rounded surface with its hairline drawn inside the edge.
class MergeEditorView::Frame final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // A pen one unit wide is centred on its path, so the half-unit inset keeps the whole
        // stroke inside the widget. At a width of 200 the path runs from 0.5 to 199.5 and the
        // stroke covers 0 to 1 and 199 to 200.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        painter.fillPath(shape, WorkspaceTheme::surface());
        painter.setPen(QPen(WorkspaceTheme::line(), 1));
        painter.drawPath(shape);
    }
};

MergeEditorView::MergeEditorView(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    setObjectName(u"merge-editing"_s);
    auto *label = new MonoLabel({ .text = u"The merged file"_s, .color = WorkspaceTheme::Token::text3 });

    auto *frame = new Frame();
    frame->setMinimumHeight(shortest);
    frame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *inFrame = new QVBoxLayout(frame);
    inFrame->setContentsMargins(editorPadding, editorPadding, editorPadding, editorPadding);
    m_editor = new QPlainTextEdit();
    KitIdentity::set(*m_editor, u"merge-editor"_s, u"The merged file"_s);
    m_editor->setFrameShape(QFrame::NoFrame);
    // An opaque viewport would paint a square over the rounded surface that Frame draws behind it.
    m_editor->viewport()->setAutoFillBackground(false);
    m_editor->setFont(WorkspaceFont::mono(editorTextSize));
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab types a tab character into the file instead of moving the focus on.
    m_editor->setTabChangesFocus(false);
    KitText::follow(*m_editor, QPalette::Text, &WorkspaceTheme::ink);
    KitScroll::paintFromTheme(*m_editor->verticalScrollBar());
    KitScroll::paintFromTheme(*m_editor->horizontalScrollBar());
    // Filled before textChanged is connected, so loading the first text does not call `changed`.
    m_editor->setPlainText(m_props.text);
    inFrame->addWidget(m_editor);
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
        if (m_props.changed)
            m_props.changed(m_editor->toPlainText());
    });

    auto *note = new KitWrapText({ .runs = { { u"Keep what should stay, and remove the lines starting <<<<<<<, ======= and >>>>>>>."_s,
                                       WorkspaceFont::font(editorNoteSize) } },
        .color = WorkspaceTheme::Token::secondary });

    // The text is read from the editor at the click, not from m_props, which holds no typed
    // changes.
    m_save = new InkButton({ .title = editorSaveTitle(m_props.working), .small = true, .action = [this] {
                                if (m_props.save)
                                    m_props.save(m_editor->toPlainText());
                            } });
    KitIdentity::set(*m_save, u"merge-save"_s, editorSaveTitle(m_props.working));
    m_cancel = new KitButton({ .title = u"Cancel"_s,
        .style = KitButton::Style::ghost,
        .size = KitButton::Size::sm,
        .action = [this] {
            if (m_props.cancel)
                m_props.cancel();
        } });
    KitIdentity::set(*m_cancel, u"merge-cancel"_s, u"Cancel"_s);

    using namespace KitLayout;
    QBoxLayout *row = Row({ m_save, m_cancel, Stretch {} }, spacing).build();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    column->addWidget(label);
    // The stretch gives the frame the spare height; the caption, note and buttons keep their own.
    column->addWidget(frame, 1);
    column->addWidget(note);
    column->addLayout(row);
    applyWorking();
}

void MergeEditorView::setProps(Props props)
{
    // The text is the editor's own while it is open: a redraw never puts it back.
    props.text = m_props.text;
    // m_props.text therefore remains the text given at construction, whatever has been typed
    // since. Read the editor for the present content, not props().text.
    m_props = std::move(props);
    applyWorking();
}

void MergeEditorView::applyWorking()
{
    const QString title = editorSaveTitle(m_props.working);
    if (m_save->props().title != title) {
        // Starts from a copy of the button's own props, so its action and size are kept and the
        // title alone changes.
        InkButton::Props props = m_save->props();
        props.title = title;
        m_save->setProps(std::move(props));
        KitIdentity::setLabel(*m_save, title);
    }
    // Saving is locked while work is under way; the editor and Cancel are left enabled.
    m_save->setEnabled(!m_props.working);
}

} // namespace quenby
