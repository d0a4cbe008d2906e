/*
 * Blends two colours by premultiplied alpha and scales opacity, without shared state.
 */
#include "Shell/Kit/KitColor.h"

#include <algorithm>

namespace quenby::KitColor {

QColor mix(const QColor &from, const QColor &to, qreal share)
{
    if (share <= 0)
        return from;
    if (share >= 1)
        return to;
    // Halfway from clear to opaque red, alpha is 0.5 and the red channel is 0.5 / 0.5 = 1, so the
    // red stays full.
    const qreal a = from.alphaF() + (to.alphaF() - from.alphaF()) * share;
    if (a <= 0)
        return QColor(Qt::transparent);
    const auto channel = [&](qreal f, qreal t) {
        return std::clamp((f * from.alphaF() + (t * to.alphaF() - f * from.alphaF()) * share) / a, 0.0, 1.0);
    };
    return QColor::fromRgbF(float(channel(from.redF(), to.redF())), float(channel(from.greenF(), to.greenF())),
        float(channel(from.blueF(), to.blueF())), float(a));
}

QColor faded(QColor color, qreal share)
{
    color.setAlphaF(float(color.alphaF() * share));
    return color;
}

} // namespace quenby::KitColor
