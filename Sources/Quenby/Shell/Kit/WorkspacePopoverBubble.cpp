/*
 * Builds the panel's outline as one closed path, so fill, stroke and shadow can share it without a
 * seam at the pointer. Both public functions go through outline(), which runs clockwise from the
 * top left and inserts the pointer into the edge it belongs to.
 */
#include "Shell/Kit/WorkspacePopoverBubble.h"

#include <algorithm>

namespace quenby::WorkspacePopoverBubble {

namespace {

enum class Pointer { none, up, down };

// Clamps into [low, high] with the upper bound applied last, so a range that is empty
// (low > high) gives `high`.
qreal clampUpperLast(qreal value, qreal low, qreal high)
{
    return std::min(std::max(value, low), high);
}

QPainterPath outline(const QRectF &rect, Pointer pointer, qreal tipX)
{
    const qreal minX = rect.left();
    const qreal maxX = rect.right();
    const qreal minY = rect.top();
    const qreal maxY = rect.bottom();
    // Halved sides cap the radius, so a card 12 high gets corners of 6.
    const qreal r = std::min({ cornerRadius, rect.width() / 2, rect.height() / 2 });
    const qreal halfBase = pointerBase / 2;

    // The tip is clamped first and the base then follows it within its tighter range. On a card
    // from 0 to 200 with tipX 5, the tip stays at 5 while the base centre moves to 19 and spans 10
    // to 28.
    const qreal t = clampUpperLast(tipX, minX + 2, maxX - 2);
    const qreal c = clampUpperLast(t, minX + r + halfBase, maxX - r - halfBase);
    const qreal left = c - halfBase;
    const qreal right = c + halfBase;

    QPainterPath path;
    path.moveTo(minX + r, minY);
    if (pointer == Pointer::up) {
        path.lineTo(left, minY);
        path.cubicTo(left + 3, minY, t - 3, minY - 5, t - 1, minY - 7);
        // The control point lies 9 out but the curve peaks at 8, which is pointerHeight.
        path.quadTo(t, minY - 9, t + 1, minY - 7);
        path.cubicTo(t + 3, minY - 5, right - 3, minY, right, minY);
    }
    path.lineTo(maxX - r, minY);
    path.quadTo(maxX, minY, maxX, minY + r);
    path.lineTo(maxX, maxY - r);
    path.quadTo(maxX, maxY, maxX - r, maxY);
    // The bottom edge runs right to left, so the pointer's points come in reverse order.
    if (pointer == Pointer::down) {
        path.lineTo(right, maxY);
        path.cubicTo(right - 3, maxY, t + 3, maxY + 5, t + 1, maxY + 7);
        path.quadTo(t, maxY + 9, t - 1, maxY + 7);
        path.cubicTo(t - 3, maxY + 5, left + 3, maxY, left, maxY);
    }
    path.lineTo(minX + r, maxY);
    path.quadTo(minX, maxY, minX, maxY - r);
    path.lineTo(minX, minY + r);
    path.quadTo(minX, minY, minX + r, minY);
    path.closeSubpath();
    return path;
}

} // namespace

QPainterPath path(const QRectF &rect, bool pointsUp, qreal tipX)
{
    return outline(rect, pointsUp ? Pointer::up : Pointer::down, tipX);
}

QPainterPath card(const QRectF &rect)
{
    return outline(rect, Pointer::none, rect.center().x());
}

} // namespace quenby::WorkspacePopoverBubble
