#pragma once

#include "Board/CanvasPoint.h"
#include "Board/CanvasRect.h"

#include <QList>

namespace quenby {

// How a small map of a board places the board's cards: each axis scaled and shifted on its
// own, so the span of the card centres fills the map less one mini card and the margins
// (never above 40 %), centred across the map and in the map above its name band. A board
// point (x, y) lands at (dx + sx·x, dy + sy·y).
struct MiniFit
{
    // A card on the map is this size whatever the scale.
    static constexpr double cardWidth = 124;
    static constexpr double cardHeight = 46;
    // Kept free on each side, and at the bottom for the board's name.
    static constexpr double margin = 16;
    static constexpr double band = 30;
    static constexpr double largest = 0.4;
    // The smallest map with room for a card on both axes; a smaller one shows no cards.
    static constexpr double roomyWidth = cardWidth + 2 * margin;
    static constexpr double roomyHeight = cardHeight + 2 * margin + band;

    double sx = 0;
    double sy = 0;
    double dx = 0;
    double dy = 0;

    // The fit of the cards with these frames (board coordinates) in a map `width` × `height`.
    [[nodiscard]] static MiniFit of(const QList<CanvasRect> &frames, double width, double height);
    [[nodiscard]] static bool roomy(double width, double height);

    [[nodiscard]] CanvasPoint map(const CanvasPoint &point) const { return { dx + sx * point.x, dy + sy * point.y }; }

    friend bool operator==(const MiniFit &, const MiniFit &) = default;
};

} // namespace quenby
