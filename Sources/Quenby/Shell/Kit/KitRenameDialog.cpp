/*
 * Keeps the edited text in m_value and passes changes through setValue, which updates the save
 * button and the field together. Clicks on save and the Return keys meet in submit, which checks
 * the text again before calling the owner's save. Showing the dialog resets the text through the
 * same setValue.
 */
#include "Shell/Kit/KitRenameDialog.h"

#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitField.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitKeys.h"
#include "Shell/Kit/KitModal.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitText.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

KitRenameDialog::KitRenameDialog(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    KitIdentity::set(*this, u"rename-dialog"_s, m_props.title);
    m_title = KitText::label(m_props.title, WorkspaceFont::font(17, QFont::DemiBold), &WorkspaceTheme::ink);
    // No submit action of the field's own: Return reaches the dialog's one Return key, so
    // the save runs once.
    m_field = new KitField({ .label = m_props.label,
        .text = { [this] { return m_value; }, [this](const QString &text) { setValue(text); } },
        .placeholder = m_props.placeholder,
        .autofocus = true });
    m_field->setObjectName(u"rename-field"_s);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(m_title);
    KitOutsetItem::add(*column, m_field);

    m_cancel = new KitButton(
        { .title = u"Cancel"_s, .style = KitButton::Style::ghost, .size = KitButton::Size::sm, .action = [this] {
             // The callback is optional; without one, Cancel does nothing.
             if (m_props.cancel)
                 m_props.cancel();
         } });
    KitIdentity::setIdentifier(*m_cancel, u"rename-cancel"_s);
    m_save = new KitButton(
        { .title = m_props.primary, .style = KitButton::Style::ink, .size = KitButton::Size::sm, .action = [this] {
             submit();
         } });
    KitIdentity::setIdentifier(*m_save, u"rename-save"_s);

    m_modal = new KitModal({ .scrim = m_props.scrim }, content, { m_cancel, m_save });
    auto *outer = new QVBoxLayout(this);
    // Without a scrim the dialog is the card, whose shadow band it keeps as its own.
    const int outset = m_props.scrim ? 0 : KitModal::band;
    outer->setContentsMargins(outset, outset, outset, outset);
    KitOutsetItem::reserve(*this, outset);
    KitOutsetItem::add(*outer, m_modal);
    setSizePolicy(m_modal->sizePolicy());

    // Escape presses the button itself, so the key and the mouse share one path.
    KitKeys::bind(*m_modal, QKeySequence(Qt::Key_Escape), [this] { m_cancel->click(); });
    // Qt reports the main Return key and the keypad's Enter as different keys, so both are bound.
    for (const Qt::Key key : { Qt::Key_Return, Qt::Key_Enter })
        KitKeys::bind(*m_modal, QKeySequence(key), [this] { submit(); });
    // Left to the end because setValue uses both m_save and m_field.
    setValue(m_props.initial);
}

QString KitRenameDialog::trimmed(const QString &value)
{
    return value.trimmed();
}

bool KitRenameDialog::valid(const QString &value, const QString &initial)
{
    // Only the new value is trimmed. With an initial of "Plan", " Plan " is refused and "Plan 2"
    // passes; with an initial of " Plan ", a plain "Plan" counts as a change.
    const QString name = trimmed(value);
    return !name.isEmpty() && name != initial;
}

void KitRenameDialog::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Each showing starts again from the current name, dropping earlier unsaved typing.
    setValue(m_props.initial);
}

void KitRenameDialog::setValue(const QString &value)
{
    // Stored first: valid() reads it on the next line, and the field's getter returns it.
    m_value = value;
    m_save->setEnabled(valid());
    m_field->refresh();
}

void KitRenameDialog::submit()
{
    // The Return keys call this directly, not through the button, so its disabled state alone
    // would not stop an invalid name.
    if (!valid() || !m_props.save)
        return;
    m_props.save(trimmed(m_value));
}

} // namespace quenby
