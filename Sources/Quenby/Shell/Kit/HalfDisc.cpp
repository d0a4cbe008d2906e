#include "Shell/Kit/HalfDisc.h"

namespace quenby::HalfDisc {

QPainterPath path(const QRectF &rect)
{
    const qreal radius = rect.width() / 2;
    const QRectF circle(rect.center() - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius));
    // Qt counts angles anticlockwise from three o'clock as seen on screen: the bottom is
    // 270 degrees, and a negative sweep of half a turn passes the left on its way to the top.
    QPainterPath path;
    path.arcMoveTo(circle, 270);
    path.arcTo(circle, 270, -180);
    path.closeSubpath();
    return path;
}

} // namespace quenby::HalfDisc
