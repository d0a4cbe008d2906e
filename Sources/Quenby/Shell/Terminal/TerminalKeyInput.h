#pragma once

#include "Terminal/TerminalKey.h"
#include "Terminal/TerminalModifiers.h"

#include <QByteArray>
#include <QString>
#include <Qt>

#include <variant>

namespace quenby {

// What a key press in a terminal means: one of the terminal's own commands, a key or a
// character for the emulator to encode, bytes or text to send as they are, or nothing.
namespace TerminalKeyInput {

enum class Command { copy, paste, selectAll, scrollToTop, scrollToBottom, pageUp, pageDown };

struct Key
{
    TerminalKey key;
    TerminalModifiers modifiers;
    friend bool operator==(const Key &, const Key &) = default;
};
struct Character
{
    char32_t character;
    TerminalModifiers modifiers;
    friend bool operator==(const Character &, const Character &) = default;
};
struct Bytes
{
    QByteArray bytes;
    friend bool operator==(const Bytes &, const Bytes &) = default;
};
struct Text
{
    QString text;
    friend bool operator==(const Text &, const Text &) = default;
};

using Input = std::variant<std::monostate, Command, Key, Character, Bytes, Text>;

// `key` and `modifiers` as Qt reports them, `text` the key's text. With `optionAsAlt`, Alt is
// Meta to the program: Alt and a character send ESC and the character; without it, the key's
// own text goes. Ctrl and a character send the character's control byte, as terminals always
// have (Ctrl+[ is ESC, Ctrl+Space NUL, Ctrl+/ 0x1f). The terminal's own commands are on
// Ctrl+Shift, since Ctrl alone belongs to the program.
[[nodiscard]] Input decide(int key, Qt::KeyboardModifiers modifiers, const QString &text, bool optionAsAlt);

// The combinations a terminal leaves to the application's shortcuts: the pane keys
// (Ctrl+Shift+T, Ctrl+Shift+D, Ctrl+Alt+Shift+D, Ctrl+Shift+W, Ctrl+Tab, Ctrl+Shift+Tab),
// Ctrl+1 to Ctrl+9, Alt+1 to Alt+9 and Ctrl+, (Settings). Every other key is the terminal's.
[[nodiscard]] bool leftToApplication(int key, Qt::KeyboardModifiers modifiers);

} // namespace TerminalKeyInput
} // namespace quenby
