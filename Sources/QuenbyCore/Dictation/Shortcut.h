#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace quenby {

class JSONValue;

// A key that can serve alone as the dictation shortcut, tapped on its own.
enum class ModifierKey { fn, rightOption, leftOption, rightControl, leftControl, rightCommand };

namespace ModifierKeys {
// The stored name of the key ("rightOption").
[[nodiscard]] QString raw(ModifierKey key);
[[nodiscard]] std::optional<ModifierKey> fromRaw(QStringView raw);
// The key's virtual key code.
[[nodiscard]] quint16 keyCode(ModifierKey key);
// The first key with that code.
[[nodiscard]] std::optional<ModifierKey> fromKeyCode(quint16 keyCode);
// The key's name as shown ("Right Alt").
[[nodiscard]] QString label(ModifierKey key);
// The key's own device bit in a keyboard event's flag word.
[[nodiscard]] quint64 flag(ModifierKey key);
// The flag-word families (shift, control, option, command, fn) other than the key's own: any of
// them held with the key makes a chord.
[[nodiscard]] quint64 others(ModifierKey key);
} // namespace ModifierKeys

// The dictation shortcut: a key combination, a mouse button with optional modifiers, or a lone
// modifier key, told apart in that order of precedence: modifier key, mouse button, keys.
struct Shortcut
{
    // The classic modifier bits the shortcut holds.
    static constexpr quint32 command = 0x100;
    static constexpr quint32 shift = 0x200;
    static constexpr quint32 option = 0x800;
    static constexpr quint32 control = 0x1000;

    quint32 keyCode = 0;
    quint32 modifiers = 0;
    QString keyLabel;
    std::optional<int> mouseButton;
    std::optional<ModifierKey> modifierKey;

    // The lone right Ctrl, the shortcut of a new installation.
    [[nodiscard]] static Shortcut fallback();
    // Option-Space, kept for people whose settings predate the Fn default.
    [[nodiscard]] static Shortcut previousDefault();

    [[nodiscard]] static Shortcut keys(quint32 keyCode, quint32 modifiers, QString keyLabel);
    [[nodiscard]] static Shortcut mouse(int button, quint32 modifiers);
    [[nodiscard]] static Shortcut lone(ModifierKey key);

    // The readable text: the lone key's name, or the modifiers in a fixed order then the key
    // ("Alt+Space", "Ctrl+Mouse Wheel Click").
    [[nodiscard]] QString display() const;
    [[nodiscard]] bool isValid() const;

    // The stored form: {"keyCode", "modifiers", "keyLabel"[, "mouseButton"][, "modifierKey"]}.
    [[nodiscard]] JSONValue toJSON() const;
    // Nothing when a required key is missing or mistyped, or the modifier key is unknown.
    [[nodiscard]] static std::optional<Shortcut> fromJSON(const JSONValue &value);

    friend bool operator==(const Shortcut &, const Shortcut &) = default;
};

} // namespace quenby
