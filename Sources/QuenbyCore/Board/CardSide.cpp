/*
 * Turns a card side into geometry, giving the direction that leaves it and the point on it where
 * something can attach.
 */
#include "Board/CardSide.h"

namespace quenby {

CanvasPoint CardSides::normal(CardSide side)
{
    switch (side) {
    case CardSide::top:
        return {0, -1};
    case CardSide::right:
        return {1, 0};
    case CardSide::bottom:
        return {0, 1};
    case CardSide::left:
        return {-1, 0};
    }
    return {};
}

CanvasPoint CardSides::anchor(const CanvasRect &r, CardSide side, double offset)
{
    // For a card at (0, 0) sized 100 by 40, the right side with offset 5 gives (100, 25); the
    // offset is not held to the side's length.
    switch (side) {
    case CardSide::top:
        return {r.x + r.w / 2 + offset, r.y};
    case CardSide::right:
        return {r.x + r.w, r.y + r.h / 2 + offset};
    case CardSide::bottom:
        return {r.x + r.w / 2 + offset, r.y + r.h};
    case CardSide::left:
        return {r.x, r.y + r.h / 2 + offset};
    }
    return {};
}

} // namespace quenby
