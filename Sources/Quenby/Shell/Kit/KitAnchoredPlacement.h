#pragma once

#include <QRectF>
#include <QSizeF>

namespace quenby {

// Where a kit popover goes beside the control it hangs from, inside the window: below the
// control when it fits there, else above it when it fits there, else on the side with more
// room, cut to that room (its content then scrolls). Sideways it starts at the control's
// leading edge and shifts back in near the window's edge; it is never wider than the window
// allows. Nothing is ever clipped by the window.
namespace KitAnchoredPlacement {

// The margin kept to the window's edges.
inline constexpr qreal windowInset = 8;
// Between the control and the popover.
inline constexpr qreal anchorGap = 4;

struct Placement
{
    // In the space of the bounds and the anchor, origin at the top left.
    QRectF frame;
    bool above = false;
    // Shorter than the popover would like: its content scrolls.
    bool cut = false;

    bool operator==(const Placement &) const = default;
};

// The popover's frame in an area of `bounds` for a control at `anchor`, for a popover that
// would like to be `ideal` in size.
[[nodiscard]] Placement place(
    QSizeF bounds, const QRectF &anchor, QSizeF ideal, qreal gap = anchorGap, qreal inset = windowInset);

} // namespace KitAnchoredPlacement
} // namespace quenby
