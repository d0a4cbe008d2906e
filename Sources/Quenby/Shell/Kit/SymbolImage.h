#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

namespace quenby {

// Small line drawings standing in for the system symbols the views name ("gearshape",
// "person.crop.circle", ...), drawn with the painter so they look the same on every
// desktop and in offscreen renders. An unknown name draws nothing.
namespace SymbolImage {

// Whether `symbol` has a drawing.
[[nodiscard]] bool known(const QString &symbol);

// Draws `symbol` centred in `box` (a square works best) with strokes of `color`.
void paint(QPainter &painter, const QString &symbol, const QRectF &box, const QColor &color);

} // namespace SymbolImage
} // namespace quenby
