/*
 * Drives ThreadPacing with times the tests choose, so nothing really waits. arrived() answers Now,
 * After with the seconds left, or Due when a draw is already on its way; drew() records the time
 * of a draw and clears pending. arrived() leaves drawn alone, so the spacing depends on the caller
 * reporting its draws through drew().
 */
#include "Presentation/ThreadPacing.h"

#include "Support/TestClock.h"

#include <QList>

#include <gtest/gtest.h>

#include <variant>

using namespace std::chrono_literals;
using namespace quenby;

TEST(ThreadPacingTest, DrawsAtMostOncePerInterval)
{
    test::TestClock clock;
    ThreadPacing pacing;
    // With no earlier draw there is nothing to keep a distance from, so the first line may be
    // drawn at once and nothing is left pending.
    EXPECT_EQ(pacing.arrived(clock.monotonic()), ThreadPacing::Decision(ThreadPacing::Now {}));
    EXPECT_FALSE(pacing.pending);
    EXPECT_EQ(pacing.drawn, std::nullopt);

    pacing.drew(clock.monotonic());
    clock.advance(40ms);
    const ThreadPacing::Decision delayed = pacing.arrived(clock.monotonic());
    ASSERT_TRUE(std::holds_alternative<ThreadPacing::After>(delayed));
    // The interval of 100ms less the 40ms already gone leaves 0.06 seconds.
    EXPECT_NEAR(std::get<ThreadPacing::After>(delayed).seconds, 0.06, 1e-9);
    EXPECT_TRUE(pacing.pending);

    // Even past the interval, a draw already on its way covers every later line.
    clock.advance(200ms);
    EXPECT_EQ(pacing.arrived(clock.monotonic()), ThreadPacing::Decision(ThreadPacing::Due {}));

    pacing.drew(clock.monotonic());
    EXPECT_FALSE(pacing.pending);
    EXPECT_EQ(pacing.drawn, clock.monotonic());
    clock.advance(1ms);
    EXPECT_TRUE(std::holds_alternative<ThreadPacing::After>(pacing.arrived(clock.monotonic())));
}

TEST(ThreadPacingTest, AnswersByTimeSinceTheLastDraw)
{
    struct Case
    {
        const char *name;
        std::chrono::nanoseconds since;
        ThreadPacing::Decision decision;
        bool pending;
    };
    // The interval ends inclusively: at 99ms there is 0.001 left to wait, at 100ms the draw is due
    // now. A negative gap also draws now, so a clock set back cannot stretch the wait.
    const QList<Case> cases {
        { "same instant", 0ns, ThreadPacing::After { 0.1 }, true },
        { "just inside", 99ms, ThreadPacing::After { 0.001 }, true },
        { "exactly the interval", 100ms, ThreadPacing::Now {}, false },
        { "well past", 5s, ThreadPacing::Now {}, false },
        { "clock went back", -30ms, ThreadPacing::Now {}, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ThreadPacing pacing;
        pacing.drew(10s);
        const ThreadPacing::Decision decision = pacing.arrived(10s + c.since);
        // Has to stop the test on a mismatch, because std::get below throws when the expected
        // value holds another alternative.
        ASSERT_EQ(decision.index(), c.decision.index());
        if (const auto *after = std::get_if<ThreadPacing::After>(&decision)) {
            EXPECT_NEAR(after->seconds, std::get<ThreadPacing::After>(c.decision).seconds, 1e-9);
        }
        EXPECT_EQ(pacing.pending, c.pending);
        EXPECT_EQ(pacing.drawn, 10s);
    }
}
