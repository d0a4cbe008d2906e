#pragma once

#include "Dictation/Shortcut.h"

namespace quenby {

// The press state of a lone-modifier shortcut. A clean tap (down and up with nothing else in
// between) presses and releases; anything else while the key is held turns it into a chord,
// which cancels once and then does nothing more. A key pressed while another modifier family is
// already held never starts anything.
class ModifierShortcutGate
{
public:
    enum class Action { none, press, release, cancel };

    explicit ModifierShortcutGate(ModifierKey key)
        : m_key(key)
    {
    }

    // A flags-changed event: the key whose state changed and the event's flag word.
    Action flagsChanged(quint16 keyCode, quint64 flags);
    // Any key went down.
    Action keyDown();
    // The event source was lost: a clean press still under way is released.
    Action interrupted();

    [[nodiscard]] ModifierKey key() const { return m_key; }
    [[nodiscard]] bool held() const { return m_held; }
    [[nodiscard]] bool chord() const { return m_chord; }

private:
    ModifierKey m_key;
    bool m_held = false;
    bool m_chord = false;
};

} // namespace quenby
