/*
 * Builds one row of the catalog sheet around a single input, which is either a text entry or a
 * menu, and keeps its marks and note in step with the bound text. The constructor settles which of
 * the two exists for the row's whole life, and the rest of the code branches on which pointer is
 * set. The value lives behind the binding, so refresh() has to run after that value changes: it
 * reads the text once, updates the control, works out the note through noteFor(), and has
 * showNote() redraw only when the note differs. Focus changes of the inner control travel the
 * other way, through the event filter to the props' callback.
 */
#include "Shell/Marketplace/Connections/CatalogFieldRow.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Library/LibraryWords.h"
#include "Library/McpDraft.h"
#include "Shell/Credentials/SecretFieldGuard.h"
#include "Shell/Kit/KitField.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitInputFrame.h"
#include "Shell/Kit/KitMenuField.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Marketplace/Connections/CatalogSheetWords.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

CatalogFieldRow::CatalogFieldRow(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    // A reference into m_props, not the moved-from parameter; it stays valid because the row keeps
    // its props as a member.
    const McpCatalogField &field = m_props.field;
    const QString key = field.id();
    KitIdentity::setIdentifier(*this, u"catalog-field:"_s + key);
    // Its wrapping words set its height for the width it is given.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);

    auto *head = new QHBoxLayout;
    head->setSpacing(8);
    QLabel *label = KitText::label(field.label(), WorkspaceFont::font(12.5, QFont::Medium), &WorkspaceTheme::ink);
    QLabel *name = KitText::label(field.name, WorkspaceFont::font(11), &WorkspaceTheme::label);
    name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long raw name gives way before the label and the mark do.
    name->setMinimumWidth(1);
    QLabel *need = KitText::label(
        field.required ? CatalogSheetWords::required.toString() : CatalogSheetWords::optional.toString(),
        WorkspaceFont::font(10.5), &WorkspaceTheme::text3);
    head->addWidget(label, 0, Qt::AlignBaseline);
    head->addWidget(name, 0, Qt::AlignBaseline);
    head->addStretch(1);
    head->addWidget(need, 0, Qt::AlignBaseline);
    column->addLayout(head);

    // The order of the tests matters: a secret field gets the masked entry even if it also lists
    // choices, so a secret is never offered as a menu of readable values.
    if (field.secret) {
        m_text = new KitField({ .text = m_props.text,
            .placeholder = CatalogSheetWords::pasteIt.toString(),
            .glyph = KitGlyph::lock,
            .secure = true,
            // Never shown in clear, so nothing can be copied, cut or dragged out of it.
            .masked = true });
        SecretFieldGuard::guard(*m_text->editor());
        m_saved = KitText::label(
            CatalogSheetWords::savedWhenAdded.toString(), WorkspaceFont::font(10.5), &WorkspaceTheme::text3);
        // Fixed in both directions, so the mark keeps its own size inside the input frame and the
        // editor takes the remaining width.
        m_saved->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        m_text->frame()->content()->addWidget(m_saved, 0, Qt::AlignVCenter);
    } else if (!field.choices.isEmpty()) {
        QList<KitMenuField::Option> options;
        for (const QString &choice : field.choices)
            options.append({ .value = choice, .title = choice });
        // The lambdas hold their own copy of the binding, so they refer neither to this local nor
        // to the row.
        const KitBinding<QString> text = m_props.text;
        m_menu = new KitMenuField({ .options = options,
            .selection = { .get = [text] { return QVariant(text.value()); },
                .set = [text](const QVariant &chosen) { text.write(chosen.toString()); } },
            .width = menuWidth });
        // The frame reserves a ring band on both sides, so the limit is the menu's 320 plus two
        // bands; without them the ring's space would come out of the menu's own width.
        m_menu->setMaximumWidth(menuWidth + 2 * KitInputFrame::ringBand);
    } else {
        // The catalog's default is shown only as a placeholder. Nothing is written to the binding
        // here, so an untouched field still reads as whatever the binding holds.
        m_text = new KitField(
            { .text = m_props.text, .placeholder = field.defaultValue.value_or(QString()), .mono = true });
    }
    if (m_text) {
        KitIdentity::setIdentifier(*m_text, u"catalog-input:"_s + key);
        // The filter sits on the inner editor, the same widget input() returns, because
        // eventFilter() compares the watched object with input().
        m_text->editor()->installEventFilter(this);
        column->addWidget(m_text);
    } else {
        KitIdentity::setIdentifier(*m_menu, u"catalog-input:"_s + key);
        m_menu->button()->installEventFilter(this);
        column->addWidget(m_menu, 0, Qt::AlignLeft);
    }

    m_noteText = new KitWrapText({ .color = WorkspaceTheme::Token::text3 });
    KitIdentity::setIdentifier(*m_noteText, u"catalog-field-note:"_s + key);
    // Hidden by hand because m_note starts as none: if the first refresh() also finds none,
    // showNote() is not called and nothing else would hide the empty text.
    m_noteText->hide();
    column->addWidget(m_noteText);
    // Comes last, since refresh() uses the control, the saved mark and the note widget created
    // above.
    refresh();
}

// A field already marked secret answers false whatever it holds, as a key is expected there; only
// plain entries and menus can be flagged.
bool CatalogFieldRow::looksSecret(const McpCatalogField &field, const QString &text)
{
    return !field.secret && LibraryWords::looksLikeSecret(text);
}

// The first match wins: the credential for a secret, then the key warning, then the description,
// then the format. A plain field described as "Region to use" shows that sentence, but once its
// text looks like a key the warning takes its place until the text changes back.
CatalogFieldRow::Note CatalogFieldRow::noteFor(
    const McpCatalogField &field, const QString &text, const QString &credentialId)
{
    if (field.secret)
        return { Note::Kind::credential, CatalogSheetWords::savedToCredentials + credentialId + u'.' };
    if (looksSecret(field, text))
        return { Note::Kind::secretHint, McpDraft::secretHint() };
    std::optional<QString> about = field.description;
    if (!about || about->isEmpty()) {
        const std::optional<QString> format = field.format();
        // The format stands in only when the description is missing or empty, and with neither
        // there is no note.
        about = format ? std::optional<QString>(CatalogSheetWords::formatNote + *format) : std::nullopt;
    }
    // A description that merely repeats the label shown above the input is dropped.
    if (!about || about->isEmpty() || *about == field.label())
        return {};
    return { Note::Kind::about, *about };
}

void CatalogFieldRow::refresh()
{
    const QString text = m_props.text.value();
    if (m_text) {
        // The error look and its sentence belong to a plain entry that holds a key.
        const bool flagged = looksSecret(m_props.field, text);
        // New props are set only when the flag flips. Typing on in a value that is already
        // flagged, or still unflagged, takes the cheaper refresh() path, which rereads the text
        // and leaves the error as it is.
        if (m_text->props().error.has_value() != flagged) {
            KitField::Props props = m_text->props();
            props.error = flagged ? std::optional<QString>(McpDraft::secretHint()) : std::nullopt;
            m_text->setProps(std::move(props));
        } else {
            m_text->refresh();
        }
    }
    if (m_menu)
        m_menu->refresh();
    if (m_saved)
        m_saved->setVisible(!text.isEmpty());
    const Note note = noteFor(m_props.field, text, m_props.credentialId);
    // A secret's note depends on the credential id and not on the typed text, so typing a secret
    // leaves the note alone.
    if (note != m_note) {
        m_note = note;
        showNote();
    }
}

void CatalogFieldRow::showNote()
{
    const QFont font = WorkspaceFont::font(12);
    KitWrapText::Props props { .color = WorkspaceTheme::Token::text3 };
    switch (m_note.kind) {
    case Note::Kind::none:
        break;
    case Note::Kind::credential:
        // The same sentence noteFor() builds as one string, split so that the id can be drawn in
        // the monospaced font. The two must be changed together, or note() will report words other
        // than those on screen.
        props.runs = { { .text = CatalogSheetWords::savedToCredentials.toString(), .font = font },
            { .text = m_props.credentialId, .font = WorkspaceFont::mono(11.5) }, { .text = u"."_s, .font = font } };
        break;
    case Note::Kind::secretHint:
        props.runs = { { .text = m_note.text, .font = font } };
        props.color = WorkspaceTheme::Token::bad;
        break;
    case Note::Kind::about:
        props.runs = { { .text = m_note.text, .font = font } };
        break;
    }
    m_noteText->setProps(std::move(props));
    // The text entry says the secret hint in its own note, under its frame in the error look.
    const bool saidByEntry = m_text && m_note.kind == Note::Kind::secretHint;
    m_noteText->setVisible(m_note.kind != Note::Kind::none && !saidByEntry);
}

QWidget *CatalogFieldRow::input() const
{
    if (m_text)
        return m_text->editor();
    return m_menu ? m_menu->button() : nullptr;
}

bool CatalogFieldRow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == input() && m_props.focus) {
        if (event->type() == QEvent::FocusIn)
            m_props.focus(true);
        else if (event->type() == QEvent::FocusOut)
            m_props.focus(false);
    }
    // The filter only listens: the event goes on to the control, which still handles its own
    // focus.
    return QWidget::eventFilter(watched, event);
}

} // namespace quenby
