/*
 * Checks where a line's popover is centred, by two separate rules. center() works from a given
 * popover size, offset and margin and may flip to the anchor's other side, while onBoard() uses
 * fixed distances and only clamps. Under both, the left and top bounds win when the area is too
 * small.
 */
#include "Board/LinePopover.h"

#include <gtest/gtest.h>

using namespace quenby;

namespace {

TEST(LinePopoverTest, CenterStaysInsideTheCanvas)
{
    // A 200 by 100 popover on an 800 by 600 canvas, 12 under the anchor, 16 from the edges.
    const CanvasSize popover { 200, 100 };
    const CanvasSize canvas { 800, 600 };
    struct Case
    {
        const char *label;
        CanvasPoint at;
        CanvasPoint center;
    };
    // Half the size plus the margin bounds the centre: x from 116 to 684, y from 66 to 534. An
    // anchor at x 700 would give 800, so it flips to 600; one at 795 flips to 695 and is then held
    // at 684.
    const Case cases[] = {
        { "right of and under the anchor", { 300, 200 }, { 400, 212 } },
        { "just fitting before the right margin", { 584, 200 }, { 684, 212 } },
        { "near the right edge it flips left of the anchor", { 700, 200 }, { 600, 212 } },
        { "flipped and still too far right is held at the margin", { 795, 200 }, { 684, 212 } },
        { "near the left edge it is held at the margin", { 4, 200 }, { 116, 212 } },
        { "near the bottom the centre stops above the margin", { 300, 580 }, { 400, 534 } },
        { "near the top it is held below the margin", { 300, -40 }, { 400, 66 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(LinePopover::center(c.at, popover, canvas, 12, 16), c.center);
    }
}

TEST(LinePopoverTest, TooSmallACanvasKeepsTheTopAndLeftMargins)
{
    const CanvasPoint center = LinePopover::center({ 50, 50 }, { 200, 100 }, { 150, 80 }, 12, 16);
    // The upper bounds, 150 - 116 = 34 and 80 - 66 = 14, fall below the lower ones, 116 and 66,
    // which win.
    EXPECT_EQ(center, (CanvasPoint { 116, 66 }));
}

TEST(LinePopoverTest, OnABoardTheCentreSitsRightOfAndBelowTheMiddleAndStaysInside)
{
    const CanvasSize area { 1000, 700 };
    struct Case
    {
        const char *label;
        CanvasPoint middle;
        CanvasSize area;
        CanvasPoint center;
    };
    // There is no flip here: a middle at x 900 gives 1080, held at 1000 - 180 = 820. The vertical
    // bounds differ, 120 from the top and 140 from the bottom.
    const Case cases[] = {
        { "in the open: 180 right, 110 below", { 300, 200 }, area, { 480, 310 } },
        { "near the right edge: 180 from it", { 900, 200 }, area, { 820, 310 } },
        { "near the bottom edge: 140 from it", { 300, 650 }, area, { 480, 560 } },
        { "near the left edge: at least 180", { -100, 200 }, area, { 180, 310 } },
        { "near the top edge: at least 120", { 300, -60 }, area, { 480, 120 } },
        { "in the bottom-right corner", { 990, 690 }, area, { 820, 560 } },
        { "exactly on the bounds", { 640, 450 }, area, { 820, 560 } },
        { "too narrow and too low an area: the left and top bounds win", { 100, 100 }, { 300, 200 }, { 180, 120 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(LinePopover::onBoard(c.middle, c.area), c.center);
    }
}

} // namespace
