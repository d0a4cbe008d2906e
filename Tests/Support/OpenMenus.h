#pragma once

#include "Shell/Kit/KitMenuWindow.h"
#include "Shell/Kit/KitMenus.h"

#include <QMenu>

namespace quenby::test {

// Whether the kit's pop-over that shows `menu`'s rows is open.
inline bool menuShows(const QMenu &menu)
{
    const KitMenuWindow *shown = KitMenus::shown(menu);
    return shown != nullptr && shown->isVisible();
}

// Closes that pop-over, as a click outside it does.
inline void closeMenu(const QMenu &menu)
{
    if (KitMenuWindow *shown = KitMenus::shown(menu))
        shown->close();
}

} // namespace quenby::test
