/*
 * Matches mouse events to a shortcut and remembers the button it claimed, so that the matching
 * release is claimed too.
 */
#include "Dictation/MouseShortcutGate.h"

#include "Dictation/Shortcut.h"

namespace quenby {

MouseShortcutGate::Action MouseShortcutGate::handle(int button, bool down, quint32 modifiers, const Shortcut &shortcut)
{
    // With no button held, the empty optional equals no button number.
    const bool held = m_heldButton == button;
    if (down) {
        if (held)
            return Action::suppress;
        // Modifiers must match exactly; an extra one lets the click pass.
        if (shortcut.mouseButton != button || modifiers != shortcut.modifiers)
            return Action::pass;
        m_heldButton = button;
        return Action::press;
    }
    if (!held)
        return Action::pass;
    m_heldButton.reset();
    return Action::release;
}

} // namespace quenby
