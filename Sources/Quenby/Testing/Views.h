#pragma once

#include <QList>

class QWidget;

namespace quenby {

// The widget tree as the interface checks search it, for the first widget of a kind in a
// window (the board's canvas, say).
namespace Views {

// `root` and every widget inside it, depth first, each before what it holds and earlier
// children before later ones. The widgets a canvas draws through proxy items count as inside
// the canvas's viewport, after its own children, in the scene's stacking order; windows a
// widget merely owns (a dialog) do not count.
[[nodiscard]] QList<QWidget *> all(QWidget *root);

} // namespace Views
} // namespace quenby
