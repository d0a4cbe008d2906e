#include "Shell/Kit/KitAnchoredPlacement.h"

#include <algorithm>

namespace quenby {

KitAnchoredPlacement::Placement KitAnchoredPlacement::place(
    QSizeF bounds, const QRectF &anchor, QSizeF ideal, qreal gap, qreal inset)
{
    Placement placement;
    const qreal width = std::clamp(ideal.width(), 0.0, std::max(0.0, bounds.width() - 2 * inset));
    const qreal x = std::clamp(anchor.left(), inset, std::max(inset, bounds.width() - inset - width));
    const qreal below = std::max(0.0, bounds.height() - inset - (anchor.bottom() + gap));
    const qreal above = std::max(0.0, anchor.top() - gap - inset);
    const qreal wanted = std::max(0.0, ideal.height());
    qreal height = wanted;
    if (wanted <= below) {
        placement.above = false;
    } else if (wanted <= above) {
        placement.above = true;
    } else {
        placement.above = above > below;
        height = placement.above ? above : below;
        placement.cut = true;
    }
    const qreal y = placement.above ? anchor.top() - gap - height : anchor.bottom() + gap;
    placement.frame = QRectF(x, y, width, height);
    return placement;
}

} // namespace quenby
