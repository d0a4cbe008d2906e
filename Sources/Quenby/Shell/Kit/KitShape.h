#pragma once

#include <QList>
#include <QPainterPath>
#include <QRectF>

class QColor;
class QPainter;

namespace quenby {

// The outlines the kit's pieces are drawn with, so every panel, badge and switch rounds
// and strokes its edge the same way.
namespace KitShape {

// A rectangle with rounded corners of `radius`, never more than half the shorter side.
[[nodiscard]] QPainterPath roundedRect(const QRectF &box, qreal radius);

// A rectangle whose short sides are half circles.
[[nodiscard]] QPainterPath capsule(const QRectF &box);

// Strokes the outline of `roundedRect(box, radius)` with a line of `width` that lies wholly
// inside `box`: the outline is drawn on the box shrunk by half the width, its corners
// shrunk by the same amount, so a piece's outer size never grows by its border. A
// `dashPattern` (lengths in points, on and off) dashes the line from phase 0.
void strokeInside(QPainter &painter, const QRectF &box, qreal radius, const QColor &color, qreal width = 1,
    const QList<qreal> &dashPattern = {});

// The stand-in for a tall rounded `box` when only the band from `top` to `bottom` is drawn:
// an end of the box well outside the band is moved to a little beyond it, its corners with
// it, so filling or stroking the stand-in puts the very pixels of the whole box inside the
// band, at the cost of the band rather than of a box thousands of rows long.
[[nodiscard]] QRectF withinBand(const QRectF &box, qreal radius, qreal top, qreal bottom);

} // namespace KitShape
} // namespace quenby
