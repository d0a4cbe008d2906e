#pragma once

#include "Shell/Kit/KitMenuWindow.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

#include <optional>

class QAction;
class QMenu;
class QWidget;

namespace quenby {

// Every menu inside the window shows as the kit's pop-over (KitMenuWindow), whoever built its
// rows as a QMenu: the menu is the list of rows (titles, glyphs, shortcuts or keys, the chosen row's
// check, dividers, group headings, submenus, disabled and destructive rows), and the pop-over
// is what the person sees and chooses from. Choosing a row triggers its action, as the desktop
// menu would have; the menu hears aboutToShow before its rows are read and aboutToHide once
// the pop-over has closed, and one made to go when closed goes then. The menu bar and the tray
// menu belong to the desktop and keep its own menus.
namespace KitMenus {

// The keys a row shows at its trailing edge when its action has no shortcut of its own ("T" for
// a canvas's key). A title's text is only ever its title: a tab in it, as a name from elsewhere
// may hold, is a space and never reads as keys.
void setKeys(QAction &action, const QString &keys);
[[nodiscard]] std::optional<QString> keys(const QAction &action);

// The menu's visible rows as the kit's entries; choosing one triggers its action.
[[nodiscard]] QList<KitMenuWindow::Entry> entries(const QMenu &menu);

// Shows `menu`'s rows in the kit's pop-over with its top-left corner at `global`; a menu with
// no visible row shows nothing. The pop-over goes with the menu. `above`: see
// KitMenuWindow::popup.
KitMenuWindow *popup(QMenu &menu, QPoint global, int above = 0);
// The same for a menu that drops from `face` of `opener` (its whole rectangle by default),
// `gap` below it; with no room below, it opens upwards from the face's top, as a desktop
// menu does, rather than over the face.
KitMenuWindow *popupBelow(QMenu &menu, const QWidget &opener, int gap = 0, std::optional<QRect> face = std::nullopt);

// The pop-over open for `menu`, if any.
[[nodiscard]] KitMenuWindow *shown(const QMenu &menu);

} // namespace KitMenus
} // namespace quenby
