/*
 * Opens a page's actions as a menu where the row is clicked, building the menu on first use and
 * keeping it until attach is called again.
 */
#include "Shell/Kit/RowContextMenu.h"

#include "Shell/Kit/KitMenus.h"
#include "Presentation/RowAction.h"

#include <QMenu>
#include <QWidget>

namespace quenby {

RowContextMenu::RowContextMenu(QWidget &row)
    : QObject(&row)
    , m_row(row)
{
    row.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&row, &QWidget::customContextMenuRequested, this, &RowContextMenu::open);
}

RowContextMenu &RowContextMenu::attach(QWidget &row, const QList<RowAction> &actions, RowMenuItems::Run run)
{
    RowContextMenu *attached = of(row);
    if (!attached)
        attached = new RowContextMenu(row);
    // Later: the menu may be the one whose action is running now.
    if (attached->m_menu)
        attached->m_menu->deleteLater();
    // Cleared so that menu() builds from the new actions; the old menu's items keep the run they
    // were made with.
    attached->m_menu = nullptr;
    attached->m_actions = actions;
    attached->m_run = std::move(run);
    return *attached;
}

QMenu *RowContextMenu::menu() const
{
    if (!m_menu)
        m_menu = RowMenuItems::menu(m_actions, m_run, &m_row);
    return m_menu;
}

RowContextMenu *RowContextMenu::of(const QWidget &row)
{
    return row.findChild<RowContextMenu *>(QString(), Qt::FindDirectChildrenOnly);
}

void RowContextMenu::open(const QPoint &at)
{
    // The list is tested first, so an empty one builds no menu.
    if (!m_actions.isEmpty() && !menu()->isEmpty())
        KitMenus::popup(*menu(), m_row.mapToGlobal(at));
}

} // namespace quenby
