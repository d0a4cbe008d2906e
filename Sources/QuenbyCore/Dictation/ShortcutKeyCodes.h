#pragma once

#include <QString>

#include <optional>

namespace quenby {

// The key codes a stored shortcut names keys by (the classic virtual key codes of a US
// keyboard: "A" is 0, Space 49) and how the desktop's own key numbers map onto them: Qt's
// key names, and the X server's key codes, which name a key by its place on the keyboard
// whatever the layout prints on it. One table serves the recorder, which turns a key
// press into a shortcut, and the hot key, which grabs the stored key again.
namespace ShortcutKeyCodes {

// The code of a key Qt names (Qt::Key); none for a key no shortcut can hold. Qt names both
// Alt keys alike: without the X key code, a modifier reads as the left one.
[[nodiscard]] std::optional<quint16> fromQtKey(int qtKey);
// The code of the key at an X key code; none for a key the table does not know.
[[nodiscard]] std::optional<quint16> fromXKeycode(quint32 xKeycode);
// The X key code of a stored code; none for a code no key of the table has.
[[nodiscard]] std::optional<quint32> xKeycode(quint16 code);
// The label of a key whose character is not a good one ("Space", "→"); none otherwise.
[[nodiscard]] std::optional<QString> name(quint16 code);

} // namespace ShortcutKeyCodes
} // namespace quenby
