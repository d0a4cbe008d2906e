/*
 * Checks the arithmetic of BoardZoom at its edges: the range a zoom is held to, how far a live
 * zoom may drift from the committed one, and how lengths land on whole device pixels.
 */
#include "Board/BoardZoom.h"

#include <gtest/gtest.h>

#include <limits>

using namespace quenby;

namespace {

constexpr double kZoomInfinity = std::numeric_limits<double>::infinity();
constexpr double kZoomNaN = std::numeric_limits<double>::quiet_NaN();

TEST(BoardZoomTest, AZoomIsHeldToTheCanvasRange)
{
    // Finite input is held between 0.25 and 1.5. Infinities and NaN fall back to 1 instead of to
    // an end of the range, so minus infinity gives 1 while -3 gives 0.25.
    const std::pair<double, double> cases[] = {
        { 0.1, 0.25 },
        { 0.25, 0.25 },
        { 0.8, 0.8 },
        { 1.5, 1.5 },
        { 2, 1.5 },
        { 0, 0.25 },
        { -3, 0.25 },
        { kZoomInfinity, 1 },
        { -kZoomInfinity, 1 },
        { kZoomNaN, 1 },
    };
    for (const auto &[zoom, held] : cases) {
        SCOPED_TRACE(zoom);
        EXPECT_EQ(BoardZoom::clamp(zoom), held);
        EXPECT_EQ(BoardZoom::cardScale(zoom), held);
    }
}

TEST(BoardZoomTest, CardsAreDrawnAgainAfterHalfAgainOrDownToTwoThirds)
{
    struct Case
    {
        double committed;
        double live;
        bool commits;
    };
    // The ratio of live to committed decides, with both limits included: 0.75 / 0.5 is 1.5 and
    // commits, 0.7 / 0.5 is 1.4 and does not. Zero, negative or NaN input commits whatever the
    // ratio, as -1.2 against -1 shows.
    const Case cases[] = {
        { 1, 1, false },
        { 1, 1.49, false },
        { 1, 1.5, true },
        { 1, 0.6667, false },
        { 1, 2.0 / 3.0, true },
        { 1, 0.66, true },
        { 0.5, 0.75, true },
        { 0.5, 0.7, false },
        { 1.5, 1, true },
        { 0, 1, true },
        { 1, 0, true },
        { -1, -1.2, true },
        { kZoomNaN, 1, true },
        { 1, kZoomNaN, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.committed << " to " << c.live);
        EXPECT_EQ(BoardZoom::commits(c.committed, c.live), c.commits);
    }
}

TEST(BoardZoomTest, PixelScaleAndAlignment)
{
    EXPECT_EQ(BoardZoom::contentsScale(2, 0.75), 1.5);
    EXPECT_EQ(BoardZoom::contentsScale(1, 1.25), 1.25);
    // A length is rounded to whole device pixels, halves away from zero, and divided back: 7 at
    // 1.5 is 10.5 pixels, becomes 11 and gives 7.33.
    const std::tuple<double, double, double> cases[] = {
        { 10.3, 1, 10 },
        { 10.5, 1, 11 },
        { -10.5, 1, -11 },
        { 10.3, 2, 10.5 },
        { 10.2, 2, 10 },
        { 10.25, 2, 10.5 },
        { 7, 1.5, 7.333333333333333 },
    };
    for (const auto &[length, backing, aligned] : cases) {
        SCOPED_TRACE(testing::Message() << length << " at " << backing);
        EXPECT_DOUBLE_EQ(BoardZoom::pixelAligned(length, backing), aligned);
    }
}

} // namespace
