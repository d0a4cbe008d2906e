/*
 * Translates the desktop's word into an action with one word table per desktop, since the two
 * spell the same choices differently. An absent or unlisted word falls back to zoom, which is why
 * neither table has a row for it.
 */
#include "Desktop/TitleDoubleClickAction.h"

#include "Desktop/TitleBarSetting.h"

#include "Support/WordTable.h"

namespace quenby {

namespace {

constexpr WordTable<TitleDoubleClickAction, 2> gnomeDoubleClickWords { {
    { TitleDoubleClickAction::minimize, u"minimize" },
    { TitleDoubleClickAction::none, u"none" },
} };

constexpr WordTable<TitleDoubleClickAction, 2> kwinDoubleClickWords { {
    { TitleDoubleClickAction::minimize, u"Minimize" },
    { TitleDoubleClickAction::none, u"Nothing" },
} };

} // namespace

TitleDoubleClickAction titleDoubleClickAction(const TitleBarSetting &setting)
{
    if (!setting.value)
        return TitleDoubleClickAction::zoom;
    const auto action = setting.desktop == TitleBarSetting::Desktop::kde
        ? caseOf(kwinDoubleClickWords, *setting.value)
        : caseOf(gnomeDoubleClickWords, *setting.value);
    // Under KDE, "minimize" misses the table's "Minimize" and so zooms.
    return action.value_or(TitleDoubleClickAction::zoom);
}

} // namespace quenby
