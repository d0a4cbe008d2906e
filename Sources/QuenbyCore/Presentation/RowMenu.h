#pragma once

#include "Presentation/RowAction.h"

#include <QList>

namespace quenby {

// How a row's menu is laid out, so every page's menus put the same actions in the same
// places whatever order the page lists them in.
namespace RowMenu {

// The actions without repeats (the first of each kept), in menu order, split into the
// sections drawn with a divider between them: opening, changing, then ending or removing.
// Empty sections are left out.
[[nodiscard]] QList<QList<RowAction>> groups(const QList<RowAction> &actions);

} // namespace RowMenu
} // namespace quenby
