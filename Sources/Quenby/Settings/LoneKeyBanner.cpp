/*
 * Decides whether a shortcut made of a single modifier key needs a warning, and fills in the
 * banner's words and button if so.
 */
#include "Settings/LoneKeyBanner.h"

#include "Dictation/AppState.h"
#include "Dictation/DisplayAccess.h"
#include "Dictation/Shortcut.h"
#include "Settings/DictationSettingsWords.h"

namespace quenby::LoneKeyBanner {

std::optional<KitBanner::Props> props(const AppState &state, const Shortcut &shortcut, std::function<void()> chooseKeys)
{
    // Tested first, so the display's missing parts are looked at only for a lone key without the
    // grant.
    if (!shortcut.modifierKey || state.accessibilityGranted())
        return std::nullopt;
    const std::optional<QString> lacking = DisplayAccess::loneKeyLacks(state.accessibilityLacking());
    // Even without the grant there may be nothing to name, and then no banner appears.
    if (!lacking)
        return std::nullopt;
    return KitBanner::Props { .tone = KitTone::warn,
        .lead = shortcut.display() + DictationSettingsWords::loneKeyNeeds + *lacking + u'.',
        .text = DictationSettingsWords::loneKeyText.toString(),
        .button = DictationSettingsWords::loneKeyButton.toString(),
        .buttonRole = KitRole::primary,
        .action = std::move(chooseKeys),
        .size = 12.5 };
}

} // namespace quenby::LoneKeyBanner
