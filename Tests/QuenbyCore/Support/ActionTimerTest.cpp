/*
 * Takes one event-loop timer through a firing, a restart and a stop, with spinFor running the loop
 * until the expected callback has come.
 */
#include "Support/ActionTimer.h"

#include "Support/RunTask.h"

#include <gtest/gtest.h>

using namespace quenby;
using namespace std::chrono_literals;

TEST(ActionTimerTest, EventLoopTimerRunsOnceAndStops)
{
    std::unique_ptr<ActionTimer> timer = ActionTimer::eventLoop();
    int runs = 0;
    timer->start(0ms, [&runs] { ++runs; });
    EXPECT_TRUE(timer->isActive());
    EXPECT_TRUE(test::spinFor([&runs] { return runs == 1; }));
    EXPECT_FALSE(timer->isActive());

    int stopped = 0;
    timer->start(0ms, [&stopped] { ++stopped; });
    timer->stop();
    int later = 0;
    // Its firing proves the loop ran after the stop, so stopped is still 0 because of the cancel,
    // not for want of a turn.
    std::unique_ptr<ActionTimer> other = ActionTimer::eventLoop();
    other->start(0ms, [&later] { ++later; });
    EXPECT_TRUE(test::spinFor([&later] { return later == 1; }));
    EXPECT_EQ(stopped, 0);
    EXPECT_EQ(runs, 1);
}
