#pragma once

#include "Board/CanvasPoint.h"
#include "Board/CanvasSize.h"

namespace quenby {

// Where the popover of a selected line sits on the team editor's canvas.
namespace LinePopover {

// The popover's centre for an anchor at `at`: to the right of the anchor and `below` under it,
// flipped to the anchor's left when it would pass the right margin, then kept `margin` inside
// the canvas. On a canvas too small for it the top and left margins win.
[[nodiscard]] CanvasPoint center(CanvasPoint at, CanvasSize size, CanvasSize canvas, double below, double margin);

} // namespace LinePopover
} // namespace quenby
