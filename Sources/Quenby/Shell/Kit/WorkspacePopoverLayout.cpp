#include "Shell/Kit/WorkspacePopoverLayout.h"

#include <algorithm>

namespace quenby::WorkspacePopoverLayout {

namespace {

// The extra room kept at a window edge so the pointer still fits there.
constexpr qreal pointerRoom = 8;
// A narrow anchor's panel ends this far right of the anchor's centre.
constexpr qreal rightOfCentre = 24;

} // namespace

qreal panelWidth(QSizeF bounds, const QRectF &anchor, qreal inset)
{
    const qreal preferred = anchor.width() >= wideAnchor ? anchor.width() : narrowPanelWidth;
    return std::min(std::max(bounds.width() - 2 * inset, qreal(0)), preferred);
}

Placement place(QSizeF bounds, const QRectF &anchor, const std::function<qreal(qreal width)> &idealHeight, qreal inset)
{
    const qreal width = panelWidth(bounds, anchor, inset);
    const qreal ideal = idealHeight(width);

    const qreal bottomAbove = std::min(anchor.top() - anchorGap, bounds.height() - inset - pointerRoom);
    const qreal roomAbove = std::max(bottomAbove - inset, qreal(0));
    const qreal topBelow = std::max(inset + pointerRoom, anchor.bottom() + anchorGap);
    const qreal roomBelow = std::max(bounds.height() - inset - topBelow, qreal(0));

    // Above whenever it fits there; when it fits nowhere, the side with more room (above on
    // a tie).
    const bool above = roomAbove >= std::min(roomBelow, ideal);
    const qreal room = above ? roomAbove : roomBelow;
    const qreal height = std::min(room, ideal);
    const qreal y = above ? bottomAbove - height : topBelow;

    // A wide anchor's panel keeps the anchor's left edge even where the window cuts it off.
    qreal x = anchor.left();
    if (anchor.width() < wideAnchor) {
        const qreal rightmost = std::max(bounds.width() - width - inset, inset);
        x = std::min(std::max(anchor.center().x() + rightOfCentre - width, inset), rightmost);
    }
    return { QRectF(x, y, width, height), above, ideal > height };
}

} // namespace quenby::WorkspacePopoverLayout
