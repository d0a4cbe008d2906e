#pragma once

#include <QPainterPath>
#include <QRectF>

namespace quenby {

// The outline of an anchored panel: a rounded card with a pointer on its top or bottom edge.
namespace WorkspacePopoverBubble {

inline constexpr qreal cornerRadius = 10;
inline constexpr qreal pointerHeight = 8;
inline constexpr qreal pointerBase = 18;

// The outline around `rect`, with the pointer's tip at `tipX` (in the same space as `rect`)
// on the top edge pointing up, or on the bottom edge pointing down. The tip stays 2 inside
// the card's edges and the pointer's base stays on the straight part of the edge, so near a
// corner the pointer leans towards the tip.
[[nodiscard]] QPainterPath path(const QRectF &rect, bool pointsUp, qreal tipX);

// The card alone, with the same corners and no pointer: what the panel's content is clipped to.
[[nodiscard]] QPainterPath card(const QRectF &rect);

} // namespace WorkspacePopoverBubble
} // namespace quenby
