#pragma once

#include <QRectF>
#include <QSizeF>

#include <functional>

namespace quenby {

// Where an anchored panel goes beside the control that opened it: above the control when it
// fits there, else below, kept inside the window, and no taller than the room it has.
namespace WorkspacePopoverLayout {

// The margin kept to the window's edges.
inline constexpr qreal windowInset = 8;
// Between the anchor and the panel: the pointer's height of 8 and a gap of 2.
inline constexpr qreal anchorGap = 10;
// An anchor at least this wide gives the panel its own width and left edge.
inline constexpr qreal wideAnchor = 140;
inline constexpr qreal narrowPanelWidth = 200;

struct Placement
{
    QRectF frame; // in the same space as the bounds and the anchor, origin at the top left
    bool above = false;
    // The content is taller than the room: it scrolls inside the frame.
    bool scrolls = false;

    bool operator==(const Placement &) const = default;
};

// The panel's width for an area of `bounds` and a control at `anchor`.
[[nodiscard]] qreal panelWidth(QSizeF bounds, const QRectF &anchor, qreal inset = windowInset);

// The panel's frame in an area of `bounds` for a control at `anchor` (both measured from the
// area's top-left corner); `idealHeight` gives the content's height at a width.
[[nodiscard]] Placement place(QSizeF bounds, const QRectF &anchor, const std::function<qreal(qreal width)> &idealHeight,
    qreal inset = windowInset);

} // namespace WorkspacePopoverLayout
} // namespace quenby
