/*
 * Shows one command as two line texts in a button that paints nothing itself. setProps turns the
 * command into the texts, the identifier and the accessible description, and a click anywhere on
 * the row runs the action.
 */
#include "Shell/Chat/Reply/ReplyCommandRow.h"

#include "Shell/Chat/Reply/ReplyLineText.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Design/WorkspaceFont.h"

#include <QBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

ReplyCommandRow::ReplyCommandRow(Props props, QWidget *parent)
    : QAbstractButton(parent)
    , m_name(new ReplyLineText({ .natural = true }))
    , m_description(new ReplyLineText({ .color = WorkspaceTheme::Token::secondary }))
{
    // Without focus of its own, a clicked row leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The texts are the row's words; clicks anywhere on it belong to the row.
    m_name->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_description->setAttribute(Qt::WA_TransparentForMouseEvents);
    using namespace KitLayout;
    Row({ m_name, Aligned { m_description, Qt::AlignVCenter, 1 } }, 10, QMargins(10, 6, 10, 6)).attachTo(this);
    // Connected once: the action is read at the click, so one replaced through setProps takes
    // effect without reconnecting.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_props.action)
            m_props.action();
    });
    setProps(std::move(props));
}

void ReplyCommandRow::setProps(Props props)
{
    m_props = std::move(props);
    const QString name = u"/"_s + m_props.command.name;
    KitIdentity::set(*this, u"reply-command-"_s + m_props.command.name, name);
    setAccessibleDescription(m_props.command.description);
    // Both sizes derive from the body size: 13 gives a name of 11.5 and a description of 11.
    m_name->setProps({ .text = name,
        .font = WorkspaceFont::mono(m_props.body - 1.5, QFont::Medium),
        .color = WorkspaceTheme::Token::ink,
        .natural = true });
    m_description->setProps({ .text = m_props.command.description,
        .font = WorkspaceFont::font(m_props.body - 2),
        .color = WorkspaceTheme::Token::secondary });
}

QSize ReplyCommandRow::sizeHint() const
{
    // With a fixed vertical policy this hint is the row's height: the texts plus the layout's
    // margins.
    return layout()->sizeHint();
}

// QAbstractButton leaves paintEvent pure virtual, so the override must exist even though it draws
// nothing.
void ReplyCommandRow::paintEvent(QPaintEvent *)
{
    // The texts paint themselves; the highlight is the list's.
}

} // namespace quenby
