#pragma once

#include <functional>
#include <optional>

class QEvent;
class QPoint;

namespace quenby {

// Hover tracking shared by the kit's controls: the pointer counts as over a control only
// inside its hit area (a capsule, a square), not anywhere in its widget's band.
namespace KitHover {

// The pointer-over state a hover event or a leave brings, judged by `hits`; none for any other
// event.
[[nodiscard]] std::optional<bool> over(const QEvent &event, const std::function<bool(const QPoint &)> &hits);

} // namespace KitHover
} // namespace quenby
