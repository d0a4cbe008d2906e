/*
 * Sets up the tile, name, meta line and state chip once, then refreshes them in place from each
 * new set of props. The state row holds either the chip or a running state, and neither when
 * showsState is off. Only the running state is made and dropped as the agent's move starts,
 * changes its words or ends.
 */
#include "Shell/Agent/AgentInspectorHeader.h"

#include "Shell/Agent/AgentTile.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/StateChip.h"
#include "Shell/Library/LibraryMeta.h"
#include "Shell/Library/LibraryState.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QHBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr qreal headerNameTracking = -0.3;

QFont headerNameFont()
{
    return WorkspaceFont::tracked(
        WorkspaceFont::font(AgentInspectorHeader::nameSize, QFont::DemiBold), headerNameTracking);
}

} // namespace

AgentInspectorHeader::AgentInspectorHeader(Props props, QWidget *parent)
    : QWidget(parent)
{
    m_tile = new AgentTile({ .size = tileSize });
    m_name = new LibraryLine({ QString(), headerNameFont(), &WorkspaceTheme::ink, Qt::ElideRight });
    KitIdentity::setIdentifier(*m_name, u"agent-inspector-name"_s);
    m_meta = new LibraryMeta(QString());
    KitIdentity::setIdentifier(*m_meta, u"agent-inspector-meta"_s);
    m_chip = new StateChip({ .size = chipSize });
    KitIdentity::setIdentifier(*m_chip, u"agent-inspector-state"_s);

    m_stateRow = new QHBoxLayout;
    m_stateRow->setContentsMargins(0, 2, 0, 0);
    m_stateRow->setSpacing(0);
    m_stateRow->addWidget(m_chip);
    m_stateRow->addStretch(1);

    using namespace KitLayout;
    Row({ KitLayout::Aligned { m_tile, Qt::AlignTop },
            Item(Column({ m_name, m_meta, Item(static_cast<QLayout *>(m_stateRow)) }, 3)) },
        12)
        .attachTo(this);
    // Comes last because it writes to the widgets made above and may insert into m_stateRow.
    setProps(std::move(props));
}

void AgentInspectorHeader::setProps(Props props)
{
    // The old props are kept so the move's previous words can be compared with the new ones
    // further down.
    const Props was = m_props;
    m_props = std::move(props);
    m_tile->setProps({ .name = m_props.name, .size = tileSize, .face = m_props.face });
    m_name->setText(m_props.name);
    KitIdentity::setLabel(*m_name, m_props.name);
    m_meta->setText(m_props.meta);
    KitIdentity::setLabel(*m_meta, m_props.meta);
    m_chip->setProps({ .chip = m_props.chip, .word = m_props.word, .size = chipSize });
    m_chip->setVisible(m_props.showsState && !m_props.moving);

    // The running state takes its words when it is made.
    if (m_moving && (!m_props.moving || was.moving != m_props.moving || !m_props.showsState)) {
        // Hidden at once, because deleteLater leaves it alive until control returns to the event
        // loop. Clearing the pointer lets the next step make a new one when only the words
        // changed.
        m_moving->hide();
        m_moving->deleteLater();
        m_moving = nullptr;
    }
    if (m_props.moving && m_props.showsState && !m_moving) {
        m_moving = new LibraryState(*m_props.moving, LibraryState::Tone::running);
        KitIdentity::setIdentifier(*m_moving, u"agent-inspector-moving"_s);
        // Index 0 puts it ahead of the hidden chip and the stretch, so it stands at the left where
        // the chip would.
        m_stateRow->insertWidget(0, m_moving);
    }
}

} // namespace quenby
