#pragma once

#include "Dictation/ActivationMode.h"
#include "Dictation/ModifierShortcutGate.h"

namespace quenby {

// What a lone-modifier gate's action means for dictation. With toggle a clean tap toggles and
// a chord is ignored; with hold the key starts on the way down, stops on the way up, and a
// chord cancels what the press started.
enum class ModifierShortcutEffect { none, toggle, start, stop, cancel };

[[nodiscard]] ModifierShortcutEffect modifierShortcutEffect(ModifierShortcutGate::Action action, ActivationMode activation);

} // namespace quenby
