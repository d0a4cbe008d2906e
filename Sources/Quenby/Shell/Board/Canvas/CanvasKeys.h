#pragma once

#include "Board/CanvasKey.h"

class QKeyEvent;
class QWidget;

namespace quenby {

// Key presses as the board canvas reads them, and whether the keyboard belongs to a view
// that takes typing.
namespace CanvasKeys {

// The thirteen keys the canvas names by their place on the keyboard (X11 key codes, the
// same on every layout), so Ctrl with the key of the main-row 1 is "1" on an AZERTY board
// too. Empty when the key is not one of them.
[[nodiscard]] QString nameOfScanCode(quint32 scanCode);

// The press of a key event: one of the thirteen keys by its place when the platform gives a
// key code, else the key Qt reports (CanvasKey::fromQtKey); the modifiers held either way.
[[nodiscard]] CanvasKey key(const QKeyEvent &event);

// Whether keys belong to the focused widget: it or a widget it lies in is a text editor, a
// terminal or a web preview. False without a focused widget.
[[nodiscard]] bool typing(const QWidget *focus);

} // namespace CanvasKeys
} // namespace quenby
