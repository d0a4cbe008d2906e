/*
 * Checks when a pan that is under way is committed and by how much the live view has shifted from
 * the committed one. Each axis is compared on its own against 40 % of the canvas size, and a move
 * has to exceed that share.
 */
#include "Board/BoardPan.h"

#include "Board/CanvasSize.h"
#include "Board/CanvasView.h"

#include <gtest/gtest.h>

#include <limits>

using namespace quenby;

namespace {

TEST(BoardPanTest, CommitsOnlyPastFortyPercentOfTheCanvasEachWay)
{
    const struct
    {
        const char *name;
        CanvasPoint liveOffset;
        bool commits;
    } cases[] = {
        { "no move", { 10, 20 }, false },
        { "exactly 40 % across", { 410, 20 }, false },
        { "just past 40 % across", { 410.01, 20 }, true },
        { "40 % across to the left", { -390, 20 }, false },
        { "past 40 % to the left", { -390.5, 20 }, true },
        { "exactly 40 % down", { 10, 300 }, false },
        { "past 40 % down", { 10, 301 }, true },
        { "past 40 % up", { 10, -261 }, true },
        { "both within", { 400, 290 }, false },
    };
    // On a 1000 by 700 canvas the limits are 400 and 280, so from offset 10, 20 a live x from -390
    // to 410 with a live y from -260 to 300 does not commit.
    const CanvasView committed { { 10, 20 }, 1 };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BoardPan::commits(committed, { c.liveOffset, 1 }, { 1000, 700 }), c.commits);
    }
}

TEST(BoardPanTest, WithoutAUsableSizeEveryStepCommits)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Comparisons with NaN are false, so a test for size <= 0 alone would miss the last two
    // entries.
    const CanvasSize sizes[] = { { 0, 700 }, { 1000, 0 }, { -5, 700 }, { nan, 700 }, { 1000, nan } };
    const CanvasView view { { 3, 4 }, 1 };
    for (const CanvasSize &size : sizes) {
        SCOPED_TRACE(testing::Message() << size.w << " by " << size.h);
        EXPECT_TRUE(BoardPan::commits(view, view, size));
        EXPECT_TRUE(BoardPan::commits(view, view.panned(1, 1), size));
    }
}

TEST(BoardPanTest, ZoomIsNotComparedAndShiftIsTheOffsetDifference)
{
    const CanvasView committed { { 10, 20 }, 1 };
    const CanvasView zoomedOnly { { 10, 20 }, 0.25 };
    EXPECT_FALSE(BoardPan::commits(committed, zoomedOnly, { 1000, 700 }));
    EXPECT_EQ(BoardPan::shift(committed, zoomedOnly), (CanvasPoint { 0, 0 }));

    // Live minus committed: -5 - 10 is -15 and 50 - 20 is 30.
    EXPECT_EQ(BoardPan::shift(committed, { { -5, 50 }, 1 }), (CanvasPoint { -15, 30 }));
}

} // namespace
