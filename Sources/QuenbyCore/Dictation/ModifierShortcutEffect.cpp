/*
 * Translates the modifier gate's actions into dictation commands, by activation mode.
 */
#include "Dictation/ModifierShortcutEffect.h"

namespace quenby {

ModifierShortcutEffect modifierShortcutEffect(ModifierShortcutGate::Action action, ActivationMode activation)
{
    using Action = ModifierShortcutGate::Action;
    const bool hold = activation == ActivationMode::hold;
    switch (action) {
    case Action::none:
        return ModifierShortcutEffect::none;
    case Action::press:
        return hold ? ModifierShortcutEffect::start : ModifierShortcutEffect::none;
    case Action::release:
        // Toggle waits for the release because only then is the tap known to be clean; a chord has
        // been cancelled by that time and gives no release.
        return hold ? ModifierShortcutEffect::stop : ModifierShortcutEffect::toggle;
    case Action::cancel:
        return hold ? ModifierShortcutEffect::cancel : ModifierShortcutEffect::none;
    }
    return ModifierShortcutEffect::none;
}

} // namespace quenby
