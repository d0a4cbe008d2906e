/*
 * Raises real signals in the test process and checks how a watcher passes them on: a delivery is
 * counted at once, emitted later by the event loop, and the earlier handling returns on
 * destruction. Signal handling is shared by the whole process, so each watcher lives only as long
 * as its test needs it.
 */
#include "Support/SignalWatcher.h"

#include "Support/RunTask.h"

#include <QList>

#include <gtest/gtest.h>

#include <csignal>

using quenby::test::spinFor;

namespace quenby {
namespace {

// Written inside a signal handler, where a plain int would not be allowed.
std::atomic<int> signalWatcherEarlierCalls = 0;

extern "C" void signalWatcherEarlierHandler(int)
{
    signalWatcherEarlierCalls.fetch_add(1);
}

TEST(SignalWatcherTest, EachDeliveryBecomesOneSignalOnTheEventLoop)
{
    SignalWatcher watcher({ SIGUSR1, SIGUSR2 });
    ASSERT_TRUE(watcher.watching());
    QList<int> caught;
    QObject::connect(&watcher, &SignalWatcher::caught, &watcher, [&caught](int number) { caught.append(number); });
    // The count is static and may already be above zero, so only its growth from here is checked.
    const int before = SignalWatcher::deliveries(SIGUSR1);

    ASSERT_EQ(::raise(SIGUSR1), 0);
    ASSERT_EQ(::raise(SIGUSR2), 0);
    ASSERT_EQ(::raise(SIGUSR1), 0);
    // Counted at once, handed on only by the event loop.
    EXPECT_EQ(SignalWatcher::deliveries(SIGUSR1), before + 2);
    EXPECT_TRUE(caught.isEmpty());

    EXPECT_TRUE(spinFor([&caught] { return caught.size() == 3; }));
    EXPECT_EQ(caught, (QList<int> { SIGUSR1, SIGUSR2, SIGUSR1 }));
}

TEST(SignalWatcherTest, TheEarlierHandlingComesBackWhenTheWatcherGoes)
{
    struct sigaction earlier
    {
    };
    earlier.sa_handler = signalWatcherEarlierHandler;
    sigemptyset(&earlier.sa_mask);
    struct sigaction saved
    {
    };
    ASSERT_EQ(::sigaction(SIGUSR1, &earlier, &saved), 0);
    signalWatcherEarlierCalls = 0;
    {
        SignalWatcher watcher({ SIGUSR1 });
        ASSERT_TRUE(watcher.watching());
        // A second watcher of the same signal is refused and changes nothing.
        SignalWatcher second({ SIGUSR1 });
        EXPECT_FALSE(second.watching());
        ASSERT_EQ(::raise(SIGUSR1), 0);
        // The watcher stands in for the earlier handler and does not call it as well.
        EXPECT_EQ(signalWatcherEarlierCalls, 0);
    }
    ASSERT_EQ(::raise(SIGUSR1), 0);
    EXPECT_EQ(signalWatcherEarlierCalls, 1);
    ::sigaction(SIGUSR1, &saved, nullptr);
}

} // namespace
} // namespace quenby
