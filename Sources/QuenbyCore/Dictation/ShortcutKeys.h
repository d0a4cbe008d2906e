#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace quenby {

// The keys of stored shortcuts against the X keyboard's symbols. Shortcuts keep the virtual
// key codes they were first written with (Space is 49, K is 40, Right Alt is 61), whatever
// keyboard reads them; this is the one table that turns those codes into X key symbols and
// back, so the global hot key and the shortcut recorder agree on every key.
namespace ShortcutKeys {

// The X key symbol of a stored key code (letters give their lower-case symbol); none for a
// code no key of this table has.
[[nodiscard]] std::optional<quint32> keysym(quint32 keyCode);
// The stored key code of an X key symbol; either case of a letter gives the letter's code.
[[nodiscard]] std::optional<quint32> keyCode(quint32 keysym);

// The stored key code of a key Qt names (Qt::Key), for key events that carry no X key
// symbol (an offscreen window, another platform). Qt names both Alt and both Ctrl keys
// alike: without the symbol, a modifier reads as the left one. None for a key no shortcut
// can hold.
[[nodiscard]] std::optional<quint32> fromQtKey(int qtKey);

// The label of a key whose character is no good one ("Space", "→"); none otherwise.
[[nodiscard]] std::optional<QString> name(quint32 keyCode);

// The bits a modifier key adds to a keyboard event's flag word while it is down: its own
// device bit and its family's bit (shift, control, option, command, fn); 0 for other keys.
[[nodiscard]] quint64 modifierFlags(quint32 keyCode);

} // namespace ShortcutKeys

} // namespace quenby
