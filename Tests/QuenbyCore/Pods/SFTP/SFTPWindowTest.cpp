/*
 * Drives SFTPWindow with tasks that stop at a gate, so the test decides the order in which they
 * finish. next() hands out outcomes in finishing order and rethrows a failure, while drain() waits
 * for what is left and discards it.
 */
#include "Pods/SFTP/SFTPWindow.h"

#include "Support/RunTask.h"

#include <gtest/gtest.h>

#include <coroutine>
#include <stdexcept>

using namespace quenby;
using namespace quenby::test;

namespace {

// Holds a task until the test opens it.
struct WindowGate
{
    std::coroutine_handle<> waiting;
    bool open = false;

    void release()
    {
        open = true;
        // The handle is cleared before resuming, so a second release cannot resume the same
        // coroutine again.
        if (std::coroutine_handle<> handle = std::exchange(waiting, {}))
            handle.resume();
    }
};

struct WindowGateAwaiter
{
    WindowGate *gate;
    [[nodiscard]] bool await_ready() const noexcept { return gate->open; }
    void await_suspend(std::coroutine_handle<> handle) noexcept { gate->waiting = handle; }
    void await_resume() const noexcept { }
};

QCoro::Task<int> gated(WindowGate *gate, int value)
{
    WindowGateAwaiter awaiter { gate };
    co_await awaiter;
    if (value < 0)
        throw std::runtime_error("refused");
    co_return value;
}

QCoro::Task<QList<int>> takeAll(SFTPWindow<int> *window)
{
    QList<int> values;
    while (window->outstanding() > 0)
        values.append(co_await window->next());
    co_return values;
}

} // namespace

TEST(SFTPWindowTest, OutcomesComeInTheOrderTheTasksFinish)
{
    // The gates are declared before the window so that they outlive it; the tasks hold plain
    // pointers to them.
    WindowGate first;
    WindowGate second;
    WindowGate third;
    SFTPWindow<int> window;
    window.add(gated(&first, 1));
    window.add(gated(&second, 2));
    window.add(gated(&third, 3));
    EXPECT_EQ(window.outstanding(), 3);
    // The third finishes before anyone waits, so its outcome must be kept until next() asks.
    third.release();
    auto taking = takeAll(&window);
    first.release();
    second.release();
    EXPECT_EQ(runTask(std::move(taking)), (QList<int> { 3, 1, 2 }));
    EXPECT_EQ(window.outstanding(), 0);
}

TEST(SFTPWindowTest, AFailureIsThrownByNextAndDrainDropsTheRest)
{
    WindowGate failing;
    WindowGate late;
    SFTPWindow<int> window;
    window.add(gated(&failing, -1));
    window.add(gated(&late, 7));
    failing.release();
    EXPECT_THROW(runTask(window.next()), std::runtime_error);
    auto draining = window.drain();
    EXPECT_FALSE(draining.isReady());
    // Without this release the drain would wait for ever.
    late.release();
    runTask(std::move(draining));
    EXPECT_EQ(window.outstanding(), 0);
}
