/*
 * Fills a column of badge, sentence and note from one set of props. The constructor builds the
 * three parts with their fixed look and ends in setProps(), the one path that writes their
 * content. A missing place is drawn as a default one.
 */
#include "Shell/Agent/AgentInspectorPlace.h"

#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Kit/PlaceText.h"
#include "Design/WorkspaceFont.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

AgentInspectorPlace::AgentInspectorPlace(Props props, QWidget *parent)
    : QWidget(parent)
{
    KitIdentity::setIdentifier(*this, u"agent-place"_s);
    m_badge = new PlaceText({ .size = 13.5 });
    m_text = new KitWrapText({ .color = WorkspaceTheme::Token::secondary });
    KitIdentity::setIdentifier(*m_text, u"agent-place-text"_s);
    m_note = new KitWrapText({ .color = WorkspaceTheme::Token::text3 });
    KitIdentity::setIdentifier(*m_note, u"agent-place-note"_s);
    using namespace KitLayout;
    Column({ Aligned { m_badge, Qt::AlignLeft }, m_text, m_note }, 6).attachTo(this);
    setProps(std::move(props));
}

void AgentInspectorPlace::setProps(Props props)
{
    // m_drawn lets the first call through even when its props equal the default m_props. Without
    // it an empty first set would return here and the note would never be hidden.
    if (m_drawn && props == m_props)
        return;
    m_drawn = true;
    m_props = std::move(props);
    const AgentInspector::Place place = m_props.place.value_or(AgentInspector::Place {});
    m_badge->setProps({ .text = place.badge, .tone = place.tone, .size = 13.5 });
    m_text->setProps(
        { .runs = { { place.text, WorkspaceFont::font(13) } }, .color = WorkspaceTheme::Token::secondary });
    m_note->setProps({ .runs = { { m_props.note.value_or(QString()), WorkspaceFont::font(12) } },
        .color = WorkspaceTheme::Token::text3 });
    m_note->setVisible(m_props.note.has_value());
}

} // namespace quenby
