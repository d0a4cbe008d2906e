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

} // namespace KitShape
} // namespace quenby
