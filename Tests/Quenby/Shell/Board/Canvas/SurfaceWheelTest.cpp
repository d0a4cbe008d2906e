/*
 * Checks how a wheel event's pixel and angle deltas become one scroll amount plus a flag for
 * whether it is precise. A pixel delta wins even beside an angle of whole notches.
 */
#include "Shell/Board/Canvas/SurfaceWheel.h"

#include <gtest/gtest.h>

using namespace quenby;

TEST(SurfaceWheelTest, TouchpadsGivePointsAndWheelNotchesGiveLines)
{
    // Qt reports 120 per notch, so -240 at three lines a notch is -2 × 3 = -6 lines, while 60 is
    // half a notch and comes back precise as 12 instead of 1.5 lines.
    const struct
    {
        const char *name;
        QPoint pixel;
        QPoint angle;
        int lines;
        SurfaceWheel read;
    } cases[] = {
        { "a pixel delta is a touchpad's, in points", { 3, -7 }, { 120, 120 }, 3, { 3, -7, true } },
        { "whole notches are lines", {}, { 0, -240 }, 3, { 0, -6, false } },
        { "ten notches at one line each", {}, { 0, 1200 }, 1, { 0, 10, false } },
        { "no lines per notch counts one", {}, { 120, 0 }, 0, { 1, 0, false } },
        { "an angle off whole notches is a touchpad's", {}, { 0, 60 }, 3, { 0, 12, true } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const SurfaceWheel read = SurfaceWheel::read(c.pixel, c.angle, c.lines);
        EXPECT_DOUBLE_EQ(read.dx, c.read.dx);
        EXPECT_DOUBLE_EQ(read.dy, c.read.dy);
        EXPECT_EQ(read.precise, c.read.precise);
    }
}
