#pragma once

#include <QList>

#include <optional>

struct xcb_connection_t;

namespace quenby {

// Synthetic keys through the XTEST extension, on a connection of the caller's: the paste key
// (Shift+Insert, which toolkits and terminals alike take as paste and which, unlike Ctrl+V,
// no terminal reads as a control character) and a reading of the modifier keys held now.
class XTestKeySender
{
public:
    // The modifiers a shortcut may hold: Shift, Control, Alt (Mod1), Super (Mod4) and the
    // level-three shift (Mod5). Caps Lock and Num Lock are states, not held keys.
    static constexpr quint16 heldModifierMask = 0x0001 | 0x0004 | 0x0008 | 0x0040 | 0x0080;

    explicit XTestKeySender(xcb_connection_t *connection);

    [[nodiscard]] bool available() const;
    [[nodiscard]] bool modifiersDown() const;
    // Presses and releases Shift+Insert; false when the extension or a key is missing.
    [[nodiscard]] bool sendPaste() const;
    // Presses (down true) or releases one key by its keysym; for tests that hold a key.
    [[nodiscard]] bool sendKey(quint32 keysym, bool down) const;

private:
    [[nodiscard]] std::optional<quint8> keycodeOf(quint32 keysym) const;

    xcb_connection_t *m_connection;
};

} // namespace quenby
