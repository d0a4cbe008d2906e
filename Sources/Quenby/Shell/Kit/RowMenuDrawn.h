#pragma once

#include <QList>

class QWidget;

namespace quenby {

class KitPopover;
class RowAction;

// A row's menu drawn open, for still renders of a page where a desktop menu cannot appear:
// the same groups and order as the real menus, as kit menu rows with dividers, on a popover
// card 230 points wide ("row-menu-drawn"). Unlike the real menus it shows the shortcut
// texts. Its rows do nothing when clicked.
namespace RowMenuDrawn {

inline constexpr qreal width = 230;
inline constexpr qreal padding = 6;

[[nodiscard]] KitPopover *make(const QList<RowAction> &actions, QWidget *parent = nullptr);

} // namespace RowMenuDrawn
} // namespace quenby
