#pragma once

#include <QColor>

namespace quenby {

// Colour arithmetic shared by the kit's eased looks, so every fade between two tokens blends
// the same way.
namespace KitColor {

// `from` at 0, `to` at 1, blended in between with premultiplied alpha, so a clear end gives
// nothing of its meaningless colour channels (no dark halo half-way through a fade in).
[[nodiscard]] QColor mix(const QColor &from, const QColor &to, qreal share);

// `color` with its opacity multiplied by `share`.
[[nodiscard]] QColor faded(QColor color, qreal share);

} // namespace KitColor
} // namespace quenby
