#pragma once

#include "Board/CanvasPoint.h"
#include "Board/CanvasSize.h"

namespace quenby {

// Where the popover of a selected line sits: on the team editor's canvas, and on a board.
namespace LinePopover {

// The popover's centre for an anchor at `at`: to the right of the anchor and `below` under it,
// flipped to the anchor's left when it would pass the right margin, then kept `margin` inside
// the canvas. On a canvas too small for it the top and left margins win.
[[nodiscard]] CanvasPoint center(CanvasPoint at, CanvasSize size, CanvasSize canvas, double below, double margin);

// On a board the popover's centre sits this far right of and below the line's middle...
inline constexpr double boardRight = 180;
inline constexpr double boardBelow = 110;
// ...and at least this far inside the board area's edges, so the 330-point card stays whole.
inline constexpr double boardSide = 180;
inline constexpr double boardTop = 120;
inline constexpr double boardBottom = 140;

// The popover's centre on a board for a line whose middle is shown at `middle`, in the board
// area of size `area` (both in on-screen points). On an area too small for it the left and
// top bounds win.
[[nodiscard]] CanvasPoint onBoard(CanvasPoint middle, CanvasSize area);

} // namespace LinePopover
} // namespace quenby
