#pragma once

#include <QtGlobal>

#include <optional>

namespace quenby {

struct Shortcut;

// The press state of a mouse-button shortcut, decided from the order of button events alone.
// A repeated press of the held button is swallowed; the release ends the press whatever
// modifiers are held by then.
class MouseShortcutGate
{
public:
    enum class Action { pass, press, release, suppress };

    // `modifiers` are the shortcut's modifier bits held at the event.
    Action handle(int button, bool down, quint32 modifiers, const Shortcut &shortcut);

    [[nodiscard]] std::optional<int> heldButton() const { return m_heldButton; }
    // The event source was lost or the shortcut unregistered.
    void clear() { m_heldButton.reset(); }

private:
    std::optional<int> m_heldButton;
};

} // namespace quenby
