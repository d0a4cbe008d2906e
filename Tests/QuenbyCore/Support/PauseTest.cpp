#include "Support/Pause.h"

#include "Support/Failure.h"

#include "Support/RunTask.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

using namespace std::chrono_literals;
using namespace quenby;
using quenby::test::runTask;

namespace {

struct Watch
{
    bool ended = false;
    bool cancelled = false;
};

// Awaits a pause and writes down how it ended, so a test sees whether it ended without turning
// the event loop.
QCoro::Task<void> watchPause(QCoro::Task<void> pause, Watch *watch)
{
    try {
        co_await std::move(pause);
    } catch (const CancelledError &) {
        watch->cancelled = true;
    }
    watch->ended = true;
}

// Once resumed, drops the other pause's watcher before it has ended.
QCoro::Task<void> watchThenDrop(QCoro::Task<void> pause, Watch *watch, std::optional<QCoro::Task<void>> *other)
{
    co_await watchPause(std::move(pause), watch);
    other->reset();
}

TEST(PauseTest, EndsAfterItsTimeAndNothingForNoTime)
{
    EXPECT_NO_THROW(runTask(pauseFor(1ms, std::stop_token())));
    EXPECT_NO_THROW(runTask(pauseFor(0ms, std::stop_token())));
    EXPECT_NO_THROW(runTask(pauseFor(-5s, std::stop_token())));
}

TEST(PauseTest, AStopBeforeOrDuringTheWaitEndsItWithCancelled)
{
    std::stop_source stopped;
    stopped.request_stop();
    EXPECT_THROW(runTask(pauseFor(1h, stopped.get_token())), CancelledError);
    EXPECT_THROW(runTask(pauseFor(0ms, stopped.get_token())), CancelledError);

    std::stop_source later;
    QCoro::Task<void> waiting = pauseFor(1h, later.get_token());
    later.request_stop();
    EXPECT_THROW(runTask(std::move(waiting)), CancelledError);
}

TEST(PauseTest, AStopFromAnotherThreadEndsTheWait)
{
    std::stop_source source;
    QCoro::Task<void> pause = pauseFor(1h, source.get_token());
    std::thread stopper([&source] { source.request_stop(); });
    stopper.join();
    EXPECT_THROW(runTask(std::move(pause)), CancelledError);
}

TEST(PauseTest, AStopOnTheTimersOwnThreadEndsTheWaitWithinTheStop)
{
    // Whoever stops a pause as it goes away (a destructor, the last turn before exit) may never
    // turn the event loop again: the frame must not stay suspended waiting for one.
    std::stop_source source;
    Watch first;
    Watch second;
    QCoro::Task<void> one = watchPause(pauseFor(1h, source.get_token()), &first);
    QCoro::Task<void> two = watchPause(pauseFor(1h, source.get_token()), &second);
    EXPECT_FALSE(first.ended);
    EXPECT_FALSE(second.ended);

    source.request_stop();

    EXPECT_TRUE(first.ended);
    EXPECT_TRUE(first.cancelled);
    EXPECT_TRUE(second.ended);
    EXPECT_TRUE(second.cancelled);
}

TEST(PauseTest, APauseResumedWithinTheStopMayDropAnotherPauseOfTheSameStop)
{
    std::stop_source source;
    Watch dropped;
    Watch dropping;
    std::optional<QCoro::Task<void>> other;
    other.emplace(watchPause(pauseFor(1h, source.get_token()), &dropped));
    // Whichever order the stop tells them in, the other's frame may go while the stop is still
    // telling the rest.
    QCoro::Task<void> first = watchThenDrop(pauseFor(1h, source.get_token()), &dropping, &other);

    source.request_stop();

    EXPECT_TRUE(dropping.cancelled);
    EXPECT_FALSE(other.has_value());
    EXPECT_TRUE(source.stop_requested());
}

TEST(PauseTest, TheTimerEndsTheWaitOnceEvenWhenAStopFollows)
{
    std::stop_source source;
    Watch watch;
    QCoro::Task<void> watching = watchPause(pauseFor(0ms, source.get_token()), &watch);
    ASSERT_TRUE(quenby::test::spinFor([&watch] { return watch.ended; }));
    EXPECT_FALSE(watch.cancelled);
    source.request_stop();
    EXPECT_FALSE(watch.cancelled);
}

} // namespace
