#pragma once

#include "Design/AdaptiveColor.h"

#include <QPointF>

class QPainter;
class QPainterPath;
class QRectF;

namespace quenby {

class BlurredShadow;

// The three depths of the workspace: cards, floating pieces and modal dialogs.
namespace WorkspaceShadow {

struct Style
{
    AdaptiveColor color;
    // Sets both the blur and the drop, in points.
    qreal depth = 0;

    [[nodiscard]] constexpr qreal blurRadius() const { return 2.5 * depth; }
    // Straight down.
    [[nodiscard]] constexpr QPointF offset() const { return { 0, 0.75 * depth }; }
};

// Cards and raised controls (segmented controls, the reply box): blur 10, drop 3.
inline constexpr Style card { AdaptiveColor::rgba(0x2A2420, 0.07f, 0x000000, 0.35f), 4 };
// Popovers, toasts, tour callouts, sheet frames and a floating sidebar: blur 20, drop 6.
inline constexpr Style pop { AdaptiveColor::rgba(0x2A2420, 0.10f, 0x000000, 0.45f), 8 };
// Modal dialogs and popovers that ask for the heavier shadow: blur 15, drop 4.5.
inline constexpr Style dialog { AdaptiveColor::rgba(0x1C1917, 0.30f, 0x000000, 0.85f), 6 };

// Paints, behind whatever the caller draws next, `shape` filled with the surface colour and
// the shadow of `style` it casts (colour in the appearance in force). The blurred picture is
// kept in `cache`, which the widget owns, so a repaint of the same shape costs a blit.
void cast(QPainter &painter, BlurredShadow &cache, const Style &style, const QPainterPath &shape);
// The same with `inside`, a part of `shape` it fills whole (a rounded rectangle inset by its
// radius): the shadow under it is not drawn, where it would be painted over.
void cast(QPainter &painter, BlurredShadow &cache, const Style &style, const QPainterPath &shape, const QRectF &inside);

} // namespace WorkspaceShadow
} // namespace quenby
