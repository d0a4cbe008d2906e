#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace quenby {

class BlurredShadow;

// The look of everything that floats over a board canvas (zoom bar, minimap, asking banner):
// the overlay fill in a soft rectangle of radius 18, a one-point border of `border` inside its
// edge and the card shadow under it. The shadow falls outside `box`: a floating piece keeps a
// band of `band` points around its body for it.
namespace SurfaceFloat {

inline constexpr double radius = 18;
inline constexpr int band = 12;

void paint(QPainter &painter, BlurredShadow &shadow, const QRectF &box, const QColor &border);

} // namespace SurfaceFloat
} // namespace quenby
