#pragma once

#include "Board/CanvasPoint.h"
#include "Board/CardSide.h"

#include <QList>

namespace quenby {

// A routed line between two cards: a start point and the straight pieces and cubic curves
// after it.
struct LineRoute
{
    struct Piece
    {
        enum class Kind { line, cubic };
        Kind kind = Kind::line;
        // The piece's end point (`to` of a cubic).
        CanvasPoint to;
        CanvasPoint c1;
        CanvasPoint c2;

        [[nodiscard]] static Piece line(CanvasPoint to) { return {Kind::line, to, {}, {}}; }
        [[nodiscard]] static Piece cubic(CanvasPoint to, CanvasPoint c1, CanvasPoint c2)
        {
            return {Kind::cubic, to, c1, c2};
        }
        [[nodiscard]] CanvasPoint end() const { return to; }

        friend bool operator==(const Piece &, const Piece &) = default;
    };

    CanvasPoint start;
    QList<Piece> pieces;
    CardSide startSide = CardSide::right;
    CardSide endSide = CardSide::left;
    // Found by the search around obstacles, not a direct curve.
    bool detoured = false;

    // The most samples one route gives beyond the fewest its pieces need (one a straight piece,
    // two a curve): past it the step grows with the route's length, so a line between two far
    // cards costs what a long line on a person's board costs.
    static constexpr qsizetype mostSamples = 2048;

    [[nodiscard]] CanvasPoint end() const;
    // Points along the path, starting with `start`, about `step` apart; each piece's end is
    // among them. At most max(mostSamples, 1 + 2 × pieces) of them: a route longer than that
    // many steps is sampled at the step that fits.
    [[nodiscard]] QList<CanvasPoint> samples(double step) const;
    // Halfway along the path (where the popover and busy mark go).
    [[nodiscard]] CanvasPoint middle() const;
    // Just after the start and just before the end (arrow head directions).
    [[nodiscard]] CanvasPoint afterStart() const;
    [[nodiscard]] CanvasPoint beforeEnd() const;

    friend bool operator==(const LineRoute &, const LineRoute &) = default;
};

} // namespace quenby
