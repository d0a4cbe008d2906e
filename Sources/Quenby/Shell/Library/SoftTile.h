#pragma once

#include "Design/Appearance.h"

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

namespace quenby {

// The soft rounded square behind a library tile: a tint picked from the key (so an item keeps
// its colour on every page and at every size), full strength in light and a 20 % wash over the
// surface in dark, and the colour its glyph is drawn in. Everything is read at paint time from
// the appearance in force, so a tile follows a switch between light and dark at the next
// repaint, which the appearance controller asks of every window.
namespace SoftTile {

// The index of the key's tint among the avatar tints.
[[nodiscard]] int tintIndex(const QString &key);
// The opaque tint of the key (the same in both appearances).
[[nodiscard]] QColor tint(const QString &key);
// The corner radius of a tile of `size`.
[[nodiscard]] qreal radius(qreal size);
// The side of the glyph a glyph tile of `size` draws.
[[nodiscard]] qreal glyphSize(qreal size);
// The colour a glyph on the tile is drawn in.
[[nodiscard]] QColor glyphColor(Appearance appearance);
// The tile's fill as it looks on screen: the tint over the surface.
[[nodiscard]] QColor fill(const QString &key, Appearance appearance);

// Paints the tile of `key` filling the square `box`, in the appearance in force.
void paint(QPainter &painter, const QRectF &box, const QString &key);

} // namespace SoftTile
} // namespace quenby
