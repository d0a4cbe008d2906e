#pragma once

#include "Shell/Kit/KitBanner.h"

#include <functional>
#include <optional>

namespace quenby {

class AppState;
struct Shortcut;

// The warning over a dictation shortcut that is a key on its own which this display cannot
// read: it names the missing parts and offers a key combination instead. The Shortcuts page
// and the guided tour's dictation step both show it; each says what "Choose keys" does.
namespace LoneKeyBanner {

// The banner for `shortcut` under the owner's permission facts, or none while the key works
// (a combination, a mouse button, or a display that offers what a key on its own needs).
[[nodiscard]] std::optional<KitBanner::Props> props(
    const AppState &state, const Shortcut &shortcut, std::function<void()> chooseKeys);

} // namespace LoneKeyBanner
} // namespace quenby
