/*
 * Spreads a glow's three stops along a diagonal gradient over a box, mirrored for right-to-left
 * layouts.
 */
#include "Design/WorkspaceGlow.h"

#include "Design/AdaptiveColor.h"

#include <QRectF>

namespace quenby::WorkspaceGlow {

QLinearGradient Glow::over(const QRectF &box, Qt::LayoutDirection direction) const
{
    const bool rightToLeft = direction == Qt::RightToLeft;
    QLinearGradient result(
        rightToLeft ? box.topRight() : box.topLeft(), rightToLeft ? box.bottomLeft() : box.bottomRight());
    const qreal locations[] = { 0, middleStop, 1 };
    // The colours do not vary with the appearance, so resolving them for light serves both.
    for (std::size_t i = 0; i < stops.size(); ++i)
        result.setColorAt(locations[i], AdaptiveColor::fixed(stops[i]).resolve(Appearance::light));
    return result;
}

} // namespace quenby::WorkspaceGlow
