#pragma once

class QWidget;

namespace quenby {

// Whether a control's focus ring shows: while it has the keyboard focus and the person's last
// press was a key. A click elsewhere can hand the focus on (a focused field that hides passes
// it to the next control in the chain), and a ring there would mark a control nobody chose
// from the keyboard; after the next key press the ring shows again.
//
// Main thread only; the first call starts watching the application's input.
namespace KitFocusVisible {

[[nodiscard]] bool shows(const QWidget &widget);

// Whether the last press the application saw was a key (false before any press).
[[nodiscard]] bool byKeyboard();

} // namespace KitFocusVisible
} // namespace quenby
