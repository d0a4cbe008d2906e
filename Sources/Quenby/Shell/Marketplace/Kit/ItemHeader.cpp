/*
 * Lays out the head of an item page once, in its constructor, as a row of an optional tile, a text
 * column and an optional menu. The props are read there and not kept, so a changed item needs a
 * new header. The facts get a row of their own inside the column, left out when there are none.
 */
#include "Shell/Marketplace/Kit/ItemHeader.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Presentation/RowAction.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/RowMenuButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

ItemHeader::ItemHeader(Props props, QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    KitIdentity::setIdentifier(*this, u"item-header"_s);

    m_name = KitText::label(props.name, nameFont(props.mono), &WorkspaceTheme::ink);
    m_name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_name->setWordWrap(true);
    KitIdentity::setIdentifier(*m_name, u"item-name"_s);
    m_line = KitText::label(props.line, WorkspaceFont::font(15), &WorkspaceTheme::secondary);
    m_line->setWordWrap(true);
    m_line->setVisible(!props.line.isEmpty());

    auto *meta = new QHBoxLayout;
    meta->setContentsMargins(0, metaTop, 0, 0);
    meta->setSpacing(metaSpacing);
    for (QWidget *fact : props.meta)
        KitOutsetItem::add(*meta, fact, 0, Qt::AlignVCenter);
    // Spare width goes after the last fact, which keeps the facts together at the leading edge.
    meta->addStretch(1);

    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(columnSpacing);
    column->addWidget(m_name);
    column->addWidget(m_line);
    // Once added, the facts row belongs to the column. Left out, it has no owner, so it is deleted
    // here.
    if (!props.meta.isEmpty())
        column->addLayout(meta);
    else
        delete meta;

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    if (props.tile)
        KitOutsetItem::add(*row, props.tile, 0, Qt::AlignTop);
    // The column alone stretches, so it takes the width left by the tile and pushes the menu to
    // the trailing edge.
    row->addLayout(column, 1);
    // With no actions m_menu stays null, so callers of menuButton() have to check it.
    if (!props.menu.isEmpty()) {
        m_menu = new RowMenuButton(
            RowMenuButton::Props { .actions = props.menu, .label = u"More for "_s + props.name, .run = props.runMenu });
        KitIdentity::setIdentifier(*m_menu, u"item-more"_s);
        KitOutsetItem::add(*row, m_menu, 0, Qt::AlignTop);
    }
}

QFont ItemHeader::nameFont(bool mono)
{
    if (mono)
        return WorkspaceFont::mono(23, QFont::DemiBold);
    return WorkspaceFont::tracked(WorkspaceFont::font(26, QFont::DemiBold), -0.6);
}

} // namespace quenby
