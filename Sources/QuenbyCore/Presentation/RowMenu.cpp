#include "RowMenu.h"

#include <algorithm>
#include <array>

namespace quenby::RowMenu {

QList<QList<RowAction>> groups(const QList<RowAction> &actions)
{
    QList<RowAction> unique;
    for (const RowAction &action : actions) {
        if (!unique.contains(action))
            unique.append(action);
    }
    // Stable, so delete, remove and remove-item, and custom actions among themselves, keep
    // the order the page gave them.
    std::stable_sort(unique.begin(), unique.end(),
        [](const RowAction &left, const RowAction &right) { return left.orderKey() < right.orderKey(); });

    std::array<QList<RowAction>, 3> sections;
    for (const RowAction &action : unique)
        sections[static_cast<size_t>(action.section() - 1)].append(action);

    QList<QList<RowAction>> menu;
    for (const QList<RowAction> &section : sections) {
        if (!section.isEmpty())
            menu.append(section);
    }
    return menu;
}

} // namespace quenby::RowMenu
