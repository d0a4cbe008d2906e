/*
 * Runs coroutines that wait on a QTimer in a loop and checks that one wait takes one timeout, that
 * later timeouts leave a finished wait alone, and that a null timer holds nothing up.
 */
#include "Support/TimerTimeout.h"

#include "Support/RunTask.h"

#include <QTimer>

#include <QCoroTask>

#include <gtest/gtest.h>

#include <chrono>

using namespace quenby;
using namespace quenby::test;

namespace {

QCoro::Task<int> countTimeouts(QTimer *timer, int waits)
{
    int resumed = 0;
    for (int i = 0; i < waits; ++i) {
        co_await TimerTimeout(timer);
        ++resumed;
    }
    co_return resumed;
}

TEST(TimerTimeoutTest, EachWaitEndsAtTheNextTimeout)
{
    QTimer timer;
    timer.setInterval(std::chrono::milliseconds(1));
    int fired = 0;
    QObject::connect(&timer, &QTimer::timeout, &timer, [&fired] { ++fired; });
    timer.start();

    EXPECT_EQ(runTask(countTimeouts(&timer, 3)), 3);
    // At least three, not exactly: the timer repeats, so it may fire again before the loop running
    // the task stops.
    EXPECT_GE(fired, 3);
}

TEST(TimerTimeoutTest, AWaitIsResumedOnceWhateverTheTimerDoesAfter)
{
    QTimer timer;
    timer.setInterval(std::chrono::milliseconds(1));
    timer.start();
    // Declared before the task that is given its address, so it is destroyed after it.
    detail::Outcome<int> outcome;
    QCoro::Task<void> waiting = detail::capture(countTimeouts(&timer, 1), &outcome);
    ASSERT_TRUE(spinFor([&] { return outcome.done; }));
    EXPECT_EQ(outcome.value, 1);

    // The timer keeps firing after the wait ended; nothing is resumed twice.
    int more = 0;
    QObject::connect(&timer, &QTimer::timeout, &timer, [&more] { ++more; });
    ASSERT_TRUE(spinFor([&] { return more >= 3; }));
    EXPECT_EQ(outcome.value, 1);
}

TEST(TimerTimeoutTest, NoTimerIsNoWait)
{
    EXPECT_EQ(runTask(countTimeouts(nullptr, 2)), 2);
}

} // namespace
