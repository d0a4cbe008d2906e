#pragma once

#include <functional>

class QWidget;

namespace quenby {

// The close action of the panel around a view (`panelClose`), handed down the widget tree
// the way a form hands down its edit buffer: a view sets it for everything inside it, an
// inner view may set it again for its own contents, and a `KitPanelClose` anywhere inside
// shows a close button for the nearest one.
namespace PanelCloseKey {

// Sets `close` for `subtree` and every widget inside it; an empty action hides the
// ancestors' one from this subtree. The close buttons already inside follow at once.
void set(QWidget &subtree, std::function<void()> close);
// Takes `subtree`'s own value away again, so its ancestors' holds once more.
void unset(QWidget &subtree);
// The action of the nearest of `widget` and its ancestors that sets one; empty when none does.
[[nodiscard]] std::function<void()> panelClose(const QWidget &widget);

} // namespace PanelCloseKey
} // namespace quenby
