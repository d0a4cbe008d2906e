#pragma once

#include <QPainterPath>
#include <QRectF>

namespace quenby {

// The left half of the disc inscribed in a rectangle's width: the arc from the bottom
// through the left to the top, closed by the vertical diameter. The `moving` state dot
// fills it.
namespace HalfDisc {

[[nodiscard]] QPainterPath path(const QRectF &rect);

} // namespace HalfDisc
} // namespace quenby
