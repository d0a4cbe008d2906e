#include "Support/UntilStopped.h"

#include "Support/RunTask.h"

#include <QFuture>
#include <QPromise>
#include <QTimer>

#include <QCoroFuture>
#include <QCoroTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

using quenby::test::runTask;
using quenby::test::spinFor;
using namespace std::chrono_literals;

namespace quenby {
namespace {

// Answers `value` after `delay` on the event loop, noting when it got there.
QCoro::Task<int> stoppedLater(int value, std::chrono::milliseconds delay, bool *ended)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(delay);
    co_await qCoro(timer).waitForTimeout();
    *ended = true;
    co_return value;
}

// Answers `value` once `gate` opens, noting when it got there: a task that cannot end before the
// test lets it, however the machine's timers fall.
QCoro::Task<int> stoppedHeld(int value, QFuture<void> gate, bool *ended)
{
    co_await gate;
    *ended = true;
    co_return value;
}

QCoro::Task<int> stoppedFailing()
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(1ms);
    co_await qCoro(timer).waitForTimeout();
    throw std::runtime_error("refused");
}

QCoro::Task<std::optional<int>> stoppedRace(QCoro::Task<int> task, std::stop_token stop)
{
    return untilStopped(std::move(task), std::move(stop));
}

TEST(UntilStoppedTest, AnswersTheTaskWhenNoStopComes)
{
    std::stop_source stop;
    bool ended = false;
    EXPECT_EQ(runTask(stoppedRace(stoppedLater(7, 1ms, &ended), stop.get_token())), 7);
    EXPECT_TRUE(ended);
}

TEST(UntilStoppedTest, PassesTheTasksFailureOn)
{
    std::stop_source stop;
    EXPECT_THROW(runTask(stoppedRace(stoppedFailing(), stop.get_token())), std::runtime_error);
}

TEST(UntilStoppedTest, AStopEndsTheWaitWhileTheTaskGoesOnToItsEnd)
{
    std::stop_source stop;
    bool ended = false;
    QPromise<void> gate;
    gate.start();
    QTimer::singleShot(1ms, [&stop] { stop.request_stop(); });
    EXPECT_EQ(runTask(stoppedRace(stoppedHeld(7, gate.future(), &ended), stop.get_token())), std::nullopt);
    EXPECT_FALSE(ended);
    // Nobody waits for it, and it still finishes without touching the ended race.
    gate.finish();
    EXPECT_TRUE(spinFor([&ended] { return ended; }));
}

TEST(UntilStoppedTest, AStopRequestedBeforehandAnswersNoneOnTheNextTurn)
{
    std::stop_source stop;
    stop.request_stop();
    bool ended = false;
    QPromise<void> gate;
    gate.start();
    EXPECT_EQ(runTask(stoppedRace(stoppedHeld(7, gate.future(), &ended), stop.get_token())), std::nullopt);
    EXPECT_FALSE(ended);
    gate.finish();
    EXPECT_TRUE(spinFor([&ended] { return ended; }));
}

} // namespace
} // namespace quenby
