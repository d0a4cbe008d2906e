#pragma once

#include <QList>

#include <functional>
#include <optional>

class QAction;
class QMenu;
class QWidget;

namespace quenby {

class RowAction;

// The items of a row's real menus (its context menu and its ••• pull-down), so both show the
// same actions in the same order: the row menu's groups with a separator between them, each
// action titled, with its glyph as the icon, and marked destructive when it throws something
// away (RowMenuStyle draws those in the bad colour). The items carry no shortcut. Choosing
// one calls `run` with its action, once.
namespace RowMenuItems {

using Run = std::function<void(const RowAction &)>;

// Adds the items of `actions` to `menu`, after whatever it holds.
void fill(QMenu &menu, const QList<RowAction> &actions, const Run &run);
// A new menu holding the items, drawn with RowMenuStyle; `parent` owns it.
[[nodiscard]] QMenu *menu(const QList<RowAction> &actions, const Run &run, QWidget *parent);

// Marks an item a menu makes by itself destructive, drawn in the bad colour by RowMenuStyle.
void setDestructive(QAction &item, bool destructive);
// Whether `item` was marked destructive by fill() or setDestructive().
[[nodiscard]] bool destructive(const QAction &item);
// The action `item` stands for; none for an item fill() did not make.
[[nodiscard]] std::optional<RowAction> action(const QAction &item);

} // namespace RowMenuItems
} // namespace quenby
