#pragma once

#include "Board/CanvasPoint.h"
#include "Board/CanvasRect.h"

#include <array>

namespace quenby {

// One of the four sides of a card; the order of the cases is the order routing walks them.
enum class CardSide { top, right, bottom, left };

namespace CardSides {

inline constexpr std::array<CardSide, 4> allCases{CardSide::top, CardSide::right, CardSide::bottom, CardSide::left};

// The outward unit vector of the side.
[[nodiscard]] CanvasPoint normal(CardSide side);
// The midpoint of the side, moved by `offset` along it (right or down when positive).
[[nodiscard]] CanvasPoint anchor(const CanvasRect &rect, CardSide side, double offset = 0);

} // namespace CardSides

} // namespace quenby
