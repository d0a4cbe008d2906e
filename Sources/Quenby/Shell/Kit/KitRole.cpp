/*
 * Maps a role to a button style, and wraps that style with the small size for pieces that take a
 * whole KitButtonStyle.
 */
#include "Shell/Kit/KitRole.h"

namespace quenby {

KitButton::Style kitRoleStyle(KitRole role)
{
    switch (role) {
    case KitRole::pageAdd:
        return KitButton::Style::glow;
    case KitRole::primary:
        return KitButton::Style::ink;
    case KitRole::secondary:
        return KitButton::Style::outline;
    case KitRole::danger:
        return KitButton::Style::danger;
    case KitRole::deleteConfirm:
        return KitButton::Style::destructive;
    // Leaves the switch for the final return, which also answers a value outside the enumeration.
    case KitRole::cancel:
        break;
    }
    return KitButton::Style::ghost;
}

KitButtonStyle kitRoleButtonStyle(KitRole role)
{
    return { .style = kitRoleStyle(role), .size = KitButton::Size::sm, .look = std::nullopt };
}

} // namespace quenby
