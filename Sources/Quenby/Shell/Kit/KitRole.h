#pragma once

#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitButtonStyle.h"

namespace quenby {

// What a button does on its page, which picks its style: the page's add button glows, the
// main action is ink, a second choice is outlined, a dangerous one is red, the confirmation
// of a deletion is filled red and a way out is a ghost.
enum class KitRole { pageAdd, primary, secondary, danger, deleteConfirm, cancel };

[[nodiscard]] KitButton::Style kitRoleStyle(KitRole role);
// The button a piece that takes a role draws for it: small, in the role's style, with no
// forced look.
[[nodiscard]] KitButtonStyle kitRoleButtonStyle(KitRole role);

} // namespace quenby
