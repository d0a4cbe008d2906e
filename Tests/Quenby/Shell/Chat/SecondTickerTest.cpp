/*
 * Runs a ticker on virtual time and counts its beats as users join and leave. Time moves only
 * through advance, so the number of beats is exact. The last test looks at the shared ticker
 * instead.
 */
#include "Shell/Chat/SecondTicker.h"

#include "Support/VirtualTime.h"

#include <QObject>

#include <gtest/gtest.h>

#include <memory>

using namespace quenby;
using namespace quenby::test;
using namespace std::chrono_literals;

namespace {

struct TickerFixture
{
    VirtualTime time;
    // The clock belongs to time, so the deleter does nothing. time is declared first and so
    // outlives the ticker that uses it.
    std::shared_ptr<TestClock> clock = std::shared_ptr<TestClock>(&time.clock(), [](TestClock *) {});
    SecondTicker ticker { clock, time.timer() };
    int beats = 0;
    QDateTime last;

    TickerFixture()
    {
        QObject::connect(&ticker, &SecondTicker::ticked, &ticker, [this](const QDateTime &now) {
            ++beats;
            last = now;
        });
    }
};

} // namespace

TEST(SecondTickerTest, BeatsOnceASecondOnlyWhileSomeoneHasJoined)
{
    TickerFixture f;
    QObject first;
    QObject second;

    f.time.advance(5s);
    EXPECT_FALSE(f.ticker.running());
    EXPECT_EQ(f.beats, 0);

    f.ticker.join(&first);
    // Joining twice counts once, so a single leave is enough later on.
    f.ticker.join(&first);
    f.ticker.join(&second);
    EXPECT_EQ(f.ticker.users(), 2);
    f.time.advance(2500ms);
    // Two users, one beat a second between them.
    EXPECT_EQ(f.beats, 2);
    // Beats fall at 1 s and 2 s; at 2.5 s the last one is 500 ms old.
    EXPECT_EQ(f.last, f.clock->now().addMSecs(-500));

    f.ticker.leave(&first);
    // Runs from 2.5 s to 3.5 s and takes in the beat at 3 s: one user leaving does not restart the
    // second.
    f.time.advance(1s);
    EXPECT_EQ(f.beats, 3);

    f.ticker.leave(&second);
    EXPECT_FALSE(f.ticker.running());
    f.time.advance(10s);
    EXPECT_EQ(f.beats, 3);
}

TEST(SecondTickerTest, ADestroyedUserLeavesByItself)
{
    TickerFixture f;
    {
        QObject user;
        f.ticker.join(&user);
        EXPECT_TRUE(f.ticker.running());
    }
    EXPECT_EQ(f.ticker.users(), 0);
    EXPECT_FALSE(f.ticker.running());
    f.time.advance(3s);
    EXPECT_EQ(f.beats, 0);
}

TEST(SecondTickerTest, TheSharedTickerIsOneObjectWhileHeld)
{
    // Held for the whole test, so the second call has a living object to return.
    const std::shared_ptr<SecondTicker> one = SecondTicker::shared();
    EXPECT_EQ(SecondTicker::shared(), one);
    EXPECT_FALSE(one->running());
}
