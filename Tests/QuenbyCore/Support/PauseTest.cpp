#include "Support/Pause.h"

#include "Support/Failure.h"

#include "Support/RunTask.h"

#include <gtest/gtest.h>

#include <thread>

using namespace std::chrono_literals;
using namespace quenby;
using quenby::test::runTask;

namespace {

TEST(PauseTest, EndsAfterItsTimeAndNothingForNoTime)
{
    EXPECT_NO_THROW(runTask(pauseFor(1ms, std::stop_token()), 5s));
    EXPECT_NO_THROW(runTask(pauseFor(0ms, std::stop_token()), 5s));
    EXPECT_NO_THROW(runTask(pauseFor(-5s, std::stop_token()), 5s));
}

TEST(PauseTest, AStopBeforeOrDuringTheWaitEndsItWithCancelled)
{
    std::stop_source stopped;
    stopped.request_stop();
    EXPECT_THROW(runTask(pauseFor(1h, stopped.get_token()), 5s), CancelledError);
    EXPECT_THROW(runTask(pauseFor(0ms, stopped.get_token()), 5s), CancelledError);

    std::stop_source later;
    QCoro::Task<void> waiting = pauseFor(1h, later.get_token());
    later.request_stop();
    EXPECT_THROW(runTask(std::move(waiting), 5s), CancelledError);
}

TEST(PauseTest, AStopFromAnotherThreadEndsTheWait)
{
    std::stop_source source;
    QCoro::Task<void> pause = pauseFor(1h, source.get_token());
    std::thread stopper([&source] { source.request_stop(); });
    stopper.join();
    EXPECT_THROW(runTask(std::move(pause), 5s), CancelledError);
}

} // namespace
