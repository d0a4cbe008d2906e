#include "Shell/Kit/RowContextMenu.h"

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
    delete attached->m_menu;
    attached->m_menu = RowMenuItems::menu(actions, std::move(run), &row);
    return *attached;
}

RowContextMenu *RowContextMenu::of(const QWidget &row)
{
    return row.findChild<RowContextMenu *>(QString(), Qt::FindDirectChildrenOnly);
}

void RowContextMenu::open(const QPoint &at)
{
    if (m_menu && !m_menu->isEmpty())
        m_menu->popup(m_row.mapToGlobal(at));
}

} // namespace quenby
