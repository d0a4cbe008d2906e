#pragma once

#include <QColor>
#include <QtGlobal>

namespace quenby {

// The opening and its figure draw with fixed sRGB colours of their own, kept as 0xRRGGBB values
// beside their models (TourOpening, PixelBunny); this is the one place they become colours.
[[nodiscard]] inline QColor openingColour(quint32 rgb, qreal opacity)
{
    QColor colour = QColor::fromRgb(static_cast<QRgb>(rgb & 0xFFFFFFu));
    colour.setAlphaF(static_cast<float>(qBound(0.0, opacity, 1.0)));
    return colour;
}

} // namespace quenby
