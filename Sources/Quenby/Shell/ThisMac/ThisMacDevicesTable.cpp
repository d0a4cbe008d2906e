/*
 * Keeps one row widget per device id and reconciles that set with each new list of looks. setLooks
 * updates known rows, makes missing ones and drops those no longer listed. Only then, if the order
 * differs, does it build a new LibraryTable around the surviving widgets and swap it into the
 * column. After each call m_rows holds exactly the ids in m_order.
 */
#include "Shell/ThisMac/ThisMacDevicesTable.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Library/LibraryTable.h"
#include "Shell/ThisMac/DeviceHead.h"

#include <QLabel>
#include <QSet>
#include <QVBoxLayout>

namespace quenby {

ThisMacDevicesTable::ThisMacDevicesTable(std::optional<QString> title, Choose choose, QWidget *parent)
    : QWidget(parent)
    , m_choose(std::move(choose))
{
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(spacing);
    if (title)
        m_column->addWidget(
            KitText::label(*title, WorkspaceFont::font(14, QFont::DemiBold), &WorkspaceTheme::ink, this));
    // Starts with the head alone, so m_table is set before the first looks arrive.
    m_table = new LibraryTable({}, { new DeviceHead }, this);
    m_column->addWidget(m_table);
}

void ThisMacDevicesTable::setLooks(const QList<ThisMacDeviceRow::Look> &looks)
{
    QStringList order;
    order.reserve(looks.size());
    QSet<QString> seen;
    seen.reserve(looks.size());
    bool made = false;
    for (const ThisMacDeviceRow::Look &look : looks) {
        const QString &id = look.row.id;
        if (seen.contains(id))
            continue;
        seen.insert(id);
        order.append(id);
        if (ThisMacDeviceRow *row = m_rows.value(id)) {
            if (row->setLook(look))
                ++m_redrawn;
            continue;
        }
        // `id` refers into the caller's list, so the callback captures copies of it and of the
        // chooser.
        const Choose choose = m_choose;
        m_rows.insert(id, new ThisMacDeviceRow(look, [choose, id](const RowAction &action) {
            if (choose)
                choose(id, action);
        }));
        ++m_made;
        made = true;
    }
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (seen.contains(it.key())) {
            ++it;
            continue;
        }
        // The row may be running its own menu's choice: it goes once that has returned.
        it.value()->hide();
        it.value()->deleteLater();
        it = m_rows.erase(it);
    }
    // Changed words alone stop here. Going from a, b to b, a makes no row but still needs a new
    // layout, as does a removal.
    if (!made && order == m_order)
        return;
    m_order = order;
    QList<QWidget *> content { new DeviceHead };
    content.reserve(order.size() + 1);
    for (const QString &id : std::as_const(order))
        content.append(m_rows.value(id));
    // The new table takes the rows; the old one goes with its head only.
    auto *table = new LibraryTable({}, content, this);
    // replaceWidget returns the layout item that held the old table, which is the caller's to
    // delete; the old table itself is deleted separately.
    delete m_column->replaceWidget(m_table, table);
    delete m_table;
    m_table = table;
    // Qt hides a widget when its parent changes, so moved rows must be shown again.
    for (QWidget *piece : content)
        piece->show();
}

} // namespace quenby
