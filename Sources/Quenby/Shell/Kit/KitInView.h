#pragma once

#include <QRect>

class QEvent;
class QObject;
class QWidget;

namespace quenby {

// For lists that make widgets only for the part of themselves a person can see: which part
// that is, and when it may have changed.
namespace KitInView {

// The part of `widget` inside every widget it lies in, up to its window, in its own
// coordinates; while it is not shown, its top `unseen` points, about what a screen holds.
[[nodiscard]] QRect band(const QWidget &widget, int unseen);

// Lets `filter` see the moves and resizes of the widgets `widget` lies in: a scroll moves the
// scrolled content inside its viewport and a window resize grows the viewport, neither of
// which moves or resizes `widget` itself. Call again when it is shown (it may have moved).
void watchAncestors(const QWidget &widget, QObject &filter);

// Whether `event` on `watched`, seen through that filter, may have moved `widget`'s band.
[[nodiscard]] bool movesBand(const QObject *watched, const QEvent *event, const QWidget &widget);

} // namespace KitInView
} // namespace quenby
