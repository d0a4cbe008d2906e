/*
 * Feeds scripted began(), moved() and ended() calls to a SwipeNavigation and checks the step that
 * ended() returns. The running sums x and y can be read in the middle of a swipe, and comparing
 * with a fresh object shows a full reset. The pause after a step is a static function of two times
 * and needs no swipe.
 */
#include "Presentation/SwipeNavigation.h"

#include <gtest/gtest.h>

#include <optional>

using namespace std::chrono_literals;
using namespace quenby;

namespace {

using SwipeStep = SwipeNavigation::Step;

TEST(SwipeNavigationTest, StepsOnlyForALongMostlyHorizontalSwipe)
{
    struct Case
    {
        double dx;
        double dy;
        bool natural;
        std::optional<SwipeStep> step;
    };
    // A step needs |dx| of at least 120 and |dy| under half of |dx|: at 120 across, 59 passes (118
    // < 120) and 60 fails. The sign of dx picks the direction and natural flips it, so -130 is
    // forward, but back when natural.
    const Case cases[] = {
        { 119, 0, false, std::nullopt },
        { 120, 0, false, SwipeStep::back },
        { 120, 59, false, SwipeStep::back },
        { 120, 60, false, std::nullopt },
        { 120, -60, false, std::nullopt },
        { -120, 0, false, SwipeStep::forward },
        { -119.5, 0, false, std::nullopt },
        { -130, 0, true, SwipeStep::back },
        { -130, 0, false, SwipeStep::forward },
        { 130, 10, true, SwipeStep::forward },
    };
    for (const Case &c : cases) {
        SwipeNavigation swipe;
        swipe.began();
        swipe.moved(c.dx, c.dy, c.natural);
        EXPECT_EQ(swipe.ended(), c.step) << c.dx << ", " << c.dy << (c.natural ? " natural" : "");
        EXPECT_EQ(swipe, SwipeNavigation {}) << "ended() resets for " << c.dx << ", " << c.dy;
    }
}

TEST(SwipeNavigationTest, AddsUpEventsAndInvertsNaturalScrolling)
{
    SwipeNavigation swipe;
    swipe.began();
    // Only x is inverted: it ends at 70 + 60 = 130, while y keeps its signs, 5 - 2 = 3.
    swipe.moved(-70, 5, true);
    swipe.moved(-60, -2, true);
    EXPECT_DOUBLE_EQ(swipe.x, 130);
    EXPECT_DOUBLE_EQ(swipe.y, 3);
    EXPECT_EQ(swipe.ended(), SwipeStep::back);

    swipe.began();
    swipe.moved(70, 0, false);
    swipe.moved(60, 0, false);
    EXPECT_DOUBLE_EQ(swipe.x, 130);
    EXPECT_EQ(swipe.ended(), SwipeStep::back);
}

TEST(SwipeNavigationTest, IgnoresInputOutsideASwipe)
{
    SwipeNavigation swipe;
    swipe.moved(500, 0, false);
    EXPECT_EQ(swipe, SwipeNavigation {});
    EXPECT_EQ(swipe.ended(), std::nullopt);

    // began() starts afresh, and after ended() further moves count for nothing.
    swipe.began();
    swipe.moved(80, 0, false);
    swipe.began();
    // Had the first 80 survived began(), the sum of 160 would pass the limit of 120 and give a
    // step.
    swipe.moved(80, 0, false);
    EXPECT_EQ(swipe.ended(), std::nullopt);
    swipe.moved(200, 0, false);
    EXPECT_EQ(swipe.ended(), std::nullopt);
}

TEST(SwipeNavigationTest, SettlesForSixTenthsOfASecondAfterAStep)
{
    const std::chrono::nanoseconds now = 100s;
    struct Case
    {
        std::optional<std::chrono::nanoseconds> since;
        bool settling;
    };
    // The end of the pause is exclusive: 590ms after the step still settles, 600ms does not.
    // Without an earlier step there is nothing to settle.
    const Case cases[] = {
        { std::nullopt, false },
        { now - 590ms, true },
        { now - 600ms, false },
        { now, true },
        { now - 5s, false },
    };
    for (const Case &c : cases)
        EXPECT_EQ(SwipeNavigation::settling(c.since, now), c.settling)
            << (c.since ? std::to_string((now - *c.since).count()) : std::string("none"));
}

} // namespace
