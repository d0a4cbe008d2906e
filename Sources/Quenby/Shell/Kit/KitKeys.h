#pragma once

#include <functional>

class QKeySequence;
class QShortcut;
class QWidget;

namespace quenby {

// The cancel and default keys of dialogs, sheets and bars. A scope is the surface whose keys
// they are (a dialog, a sheet): its Escape and Return work while the keyboard focus is in it,
// so a dialog over a sheet answers Escape alone instead of both claiming it.
namespace KitKeys {

// Marks `scope` as a surface with keys of its own. When it is shown and the focus lies
// elsewhere, it takes the focus on the next turn of the event loop (a field inside it that
// asks for the focus still gets it), so its keys answer at once.
void markScope(QWidget &scope);
[[nodiscard]] bool isScope(const QWidget &widget);
// The nearest scope holding `widget` (itself included), else its window.
[[nodiscard]] QWidget *scopeOf(QWidget &widget);

// Runs `run` when `keys` are pressed while the focus is in `scope`; the scope owns the shortcut.
QShortcut *bind(QWidget &scope, const QKeySequence &keys, std::function<void()> run);

} // namespace KitKeys
} // namespace quenby
