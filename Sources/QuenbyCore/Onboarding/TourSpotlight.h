#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace quenby {

// The geometry of the guided tour's spotlight: the holes cut into the dimmed window and where
// the callout goes beside one. Coordinates have y growing downward.
namespace TourSpotlight {

// One hole per group of rectangles (a part of the window, possibly made of several views), in
// group order: the bounding rectangle of the group's visible rectangles, grown by `inset` on
// every side. With `within`, each rectangle is first clipped to it. A rectangle with no area
// (also one that only touches `within`) is not visible; a group with none leaves no hole and no
// gap in the list.
[[nodiscard]] QList<QRectF> holes(const QList<QList<QRectF>> &groups, const std::optional<QRectF> &within, qreal inset);

// The centre of a callout of `width` x `height` beside `target` in a window of size `window`:
// right of it when there is room (keeping `margin` to the window's edge), else left of it,
// else below it with its middle kept inside the margins. Vertically it is centred on the
// target's middle, or hangs from the target's top when `fromTop`, and is always kept inside
// the margins.
[[nodiscard]] QPointF calloutCentre(
    const QRectF &target, qreal width, qreal height, const QSizeF &window, qreal gap, qreal margin, bool fromTop);

} // namespace TourSpotlight
} // namespace quenby
