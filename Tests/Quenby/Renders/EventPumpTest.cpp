/*
 * Checks the event pump against a clock that the event loop itself moves, so waits are counted in
 * loop turns and not in real time. A zero timer adds 10 ms to the clock at each timeout, and the
 * pump is handed that same clock to measure its deadline by. One test pumps for a fixed time, the
 * other until a condition holds or a timeout passes.
 */
#include "Renders/EventPump.h"

#include "Support/TestClock.h"

#include <QCoreApplication>
#include <QObject>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>

using namespace quenby;
using namespace quenby::test;
using namespace std::chrono_literals;

namespace {

// Time that moves only while the pump runs the loop: every turn of a zero timer is 10 ms.
struct EventPumpTime
{
    EventPumpTime()
    {
        ticker.setInterval(0);
        QObject::connect(&ticker, &QTimer::timeout, &ticker, [this] {
            ++turns;
            clock.advance(10ms);
        });
        ticker.start();
    }

    // Declared before the timer, so the clock outlives the timer whose callback advances it.
    TestClock clock;
    QTimer ticker;
    int turns = 0;
};

} // namespace

TEST(EventPumpTest, PumpingRunsPostedWorkAndTimersUntilTheDeadlineHasPassed)
{
    EventPumpTime time;
    QObject context;
    bool posted = false;
    QMetaObject::invokeMethod(
        &context, [&posted] { posted = true; }, Qt::QueuedConnection);

    EventPump::pumpFor(50ms, 1ms, 1ms, time.clock);

    EXPECT_TRUE(posted);
    EXPECT_GE(time.clock.monotonic(), 50ms);
    // At 10 ms a turn, 50 ms on the clock takes five turns.
    EXPECT_GE(time.turns, 5);

    // No time pumps nothing; slices under a millisecond still handle what is pending.
    bool later = false;
    QMetaObject::invokeMethod(
        &context, [&later] { later = true; }, Qt::QueuedConnection);
    const int turns = time.turns;
    EventPump::pumpFor(0ms, 1ms, 1ms, time.clock);
    EXPECT_FALSE(later);
    EXPECT_EQ(time.turns, turns);
    EventPump::pumpFor(20ms, 0ms, 500us, time.clock);
    EXPECT_TRUE(later);
    EXPECT_GE(time.clock.monotonic(), 70ms);
}

TEST(EventPumpTest, ABoundedWaitAsksFirstAndGivesUpAtItsTimeout)
{
    struct Case
    {
        const char *label;
        int holdsAfterTurns; // -1: never
        bool held;
        bool pumped;
    };
    const Case cases[] = {
        { "true at once", 0, true, false },
        { "true after some turns", 3, true, true },
        { "never true", -1, false, true },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.label);
        EventPumpTime time;
        // A row of 3 holds once three timeouts have run, 0 holds before the first, and -1 fails
        // the first half however many turns pass.
        const auto holds = [&] { return row.holdsAfterTurns >= 0 && time.turns >= row.holdsAfterTurns; };

        const bool held = EventPump::pumpUntil(holds, 100ms, 20ms, 1ms, 1ms, time.clock);

        EXPECT_EQ(held, row.held);
        EXPECT_EQ(time.turns > 0, row.pumped);
        if (!row.held) {
            EXPECT_GE(time.clock.monotonic(), 100ms);
        }
    }
}
