#pragma once

#include <QPainterPath>
#include <QPointF>

namespace quenby {

// The one arrowhead of every drawn line: a dart with a half-angle of π/8 whose back edge is
// notched in to 0.72 of its length behind the tip. Callers fill it with their line's colour.
struct LineArrow
{
    // Where the head points to.
    QPointF tip;
    // A point behind the tip on the line; it gives the direction only.
    QPointF from;
    // From the tip to each barb, in points.
    double length = 0;

    static constexpr double halfAngle = 0.39269908169872414;
    static constexpr double notch = 0.72;

    // Tip, first barb, notch, second barb, closed. A tip on `from` points along +x.
    [[nodiscard]] QPainterPath path() const;
};

} // namespace quenby
