/*
 * Works out a rounded outline inside a box, with the corner radius derived from the inset.
 */
#include "Shell/Kit/SoftRect.h"

#include "Shell/Kit/KitShape.h"

#include <algorithm>

namespace quenby {

qreal SoftRect::corner(const QRectF &box) const
{
    // Radius 10 and inset 2 in a 40 × 12 box: inner 36 × 8, so min(18, 4, 8) gives 4.
    const QRectF inner = box.adjusted(inset, inset, -inset, -inset);
    const qreal byHeight = std::min(inner.height() / 2, radius - inset);
    return std::max<qreal>(std::min(inner.width() / 2, byHeight), 0);
}

QPainterPath SoftRect::path(const QRectF &box) const
{
    const QRectF inner = box.adjusted(inset, inset, -inset, -inset);
    // An inset that uses up the box gives an empty path.
    if (inner.width() <= 0 || inner.height() <= 0)
        return {};
    return KitShape::roundedRect(inner, corner(box));
}

} // namespace quenby
