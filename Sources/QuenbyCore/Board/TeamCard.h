#pragma once

#include "Board/CanvasSize.h"

namespace quenby {

// The fixed measures of a member card in the team editor. A member's `x` and `y` are the
// card's top-left corner.
namespace TeamCard {

inline constexpr CanvasSize size { 230, 58 };
// Between neighbouring cards when a new member is placed.
inline constexpr double gap = 40;
inline constexpr int columns = 4;

} // namespace TeamCard
} // namespace quenby
