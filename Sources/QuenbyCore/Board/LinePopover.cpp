#include "LinePopover.h"

#include <algorithm>

namespace quenby::LinePopover {

CanvasPoint center(CanvasPoint at, CanvasSize size, CanvasSize canvas, double below, double margin)
{
    const double halfW = size.w / 2;
    const double halfH = size.h / 2;
    double x = at.x + size.w > canvas.w - margin ? at.x - halfW : at.x + halfW;
    // Upper limit first, so the lower one wins when the canvas is too small for both.
    x = std::max(std::min(x, canvas.w - margin - halfW), margin + halfW);
    const double y = std::max(std::min(at.y + below, canvas.h - margin - halfH), margin + halfH);
    return CanvasPoint { x, y };
}

CanvasPoint onBoard(CanvasPoint middle, CanvasSize area)
{
    // Upper bounds first, so the lower ones win when the area is too small for both.
    const double x = std::max(std::min(middle.x + boardRight, area.w - boardSide), boardSide);
    const double y = std::max(std::min(middle.y + boardBelow, area.h - boardBottom), boardTop);
    return CanvasPoint { x, y };
}

} // namespace quenby::LinePopover
