#include "Onboarding/TourSpotlight.h"

#include <algorithm>

namespace quenby::TourSpotlight {
namespace {

// The lower bound first, then the upper: the upper bound wins when the range is empty (a
// callout wider than the room between the margins), where std::clamp is undefined.
qreal keepWithin(qreal value, qreal lower, qreal upper)
{
    return std::min(std::max(value, lower), upper);
}

} // namespace

QList<QRectF> holes(const QList<QList<QRectF>> &groups, const std::optional<QRectF> &within, qreal inset)
{
    QList<QRectF> result;
    for (const QList<QRectF> &group : groups) {
        std::optional<QRectF> hole;
        for (const QRectF &rect : group) {
            const QRectF visible = within ? rect.intersected(*within) : rect;
            if (visible.isNull() || visible.isEmpty())
                continue;
            hole = hole ? hole->united(visible) : visible;
        }
        if (hole)
            result.append(hole->adjusted(-inset, -inset, inset, inset));
    }
    return result;
}

QPointF calloutCentre(
    const QRectF &target, qreal width, qreal height, const QSizeF &window, qreal gap, qreal margin, bool fromTop)
{
    qreal y = fromTop ? target.top() + height / 2 : target.center().y();
    qreal x = 0;
    if (target.right() + gap + width + margin <= window.width()) {
        x = target.right() + gap + width / 2;
    } else if (target.left() - gap - width - margin >= 0) {
        x = target.left() - gap - width / 2;
    } else {
        x = keepWithin(target.center().x(), width / 2 + margin, window.width() - width / 2 - margin);
        y = target.bottom() + gap + height / 2;
    }
    y = keepWithin(y, height / 2 + margin, window.height() - height / 2 - margin);
    return { x, y };
}

} // namespace quenby::TourSpotlight
