#pragma once

#include "Board/CanvasPoint.h"
#include "Board/CanvasSize.h"

#include <algorithm>

namespace quenby {

// A rectangle in canvas points, y growing downward. Nothing keeps the size positive.
struct CanvasRect
{
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;

    [[nodiscard]] constexpr double maxX() const { return x + w; }
    [[nodiscard]] constexpr double maxY() const { return y + h; }
    [[nodiscard]] constexpr CanvasPoint center() const { return { x + w * 0.5, y + h * 0.5 }; }
    [[nodiscard]] constexpr CanvasSize size() const { return { w, h }; }

    // The smallest rectangle holding both (`union` is a C++ keyword).
    [[nodiscard]] constexpr CanvasRect united(const CanvasRect &o) const
    {
        const double left = std::min(x, o.x);
        const double top = std::min(y, o.y);
        return { left, top, std::max(maxX(), o.maxX()) - left, std::max(maxY(), o.maxY()) - top };
    }

    // `d` in from every side; a negative inset grows the rectangle.
    [[nodiscard]] constexpr CanvasRect insetBy(double d) const { return { x + d, y + d, w - 2 * d, h - 2 * d }; }

    // Strict on every side: rectangles that only touch along an edge or a corner do not
    // intersect, so cards laid edge to edge never count as overlapping.
    [[nodiscard]] constexpr bool intersects(const CanvasRect &o) const
    {
        return o.x < maxX() && x < o.maxX() && o.y < maxY() && y < o.maxY();
    }

    // The edges belong to the rectangle, so a click on a card's border hits the card.
    [[nodiscard]] constexpr bool contains(const CanvasPoint &p) const
    {
        return x <= p.x && p.x <= maxX() && y <= p.y && p.y <= maxY();
    }

    friend bool operator==(const CanvasRect &, const CanvasRect &) = default;
};

} // namespace quenby
