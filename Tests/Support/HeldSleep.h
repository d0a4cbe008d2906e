#pragma once

#include "Support/Failure.h"
#include "Support/Pause.h"

#include <QCoreApplication>
#include <QList>
#include <QMetaObject>

#include <QCoroTask>

#include <algorithm>
#include <chrono>
#include <coroutine>
#include <memory>
#include <stop_token>
#include <utility>

namespace quenby::test {

// A Sleep in virtual time: every pause is recorded and ends on the next turn of the event loop
// without waiting, except pauses of the lengths the test holds, which wait until the test
// releases them. A stop ends a pause (held or not) with CancelledError, also on the next turn,
// as the real pause does: whoever stops never runs the sleeper's code inside its own call.
//
// Paused coroutines are resumed only from the event loop, so a test that ends the sleeper's
// owner should let the loop turn (processEvents) before it returns.
class HeldSleep
{
public:
    HeldSleep() = default;

    // The function to inject.
    [[nodiscard]] Sleep sleep() const
    {
        return [state = m_state](std::chrono::milliseconds duration, std::stop_token stop) {
            return heldPause(state, duration, std::move(stop));
        };
    }

    // Pauses of this length wait from now on until released.
    void hold(std::chrono::milliseconds duration) { m_state->holding.append(duration); }
    // Pauses of this length end on their own again; those already waiting are released.
    void stopHolding(std::chrono::milliseconds duration)
    {
        m_state->holding.removeAll(duration);
        release(duration);
    }

    // Ends every waiting pause of this length (on the next turn of the loop).
    void release(std::chrono::milliseconds duration)
    {
        QList<std::shared_ptr<Gate>> opened;
        m_state->waiting.removeIf([&](const Waiting &waiting) {
            if (waiting.duration != duration)
                return false;
            opened.append(waiting.gate);
            return true;
        });
        for (const std::shared_ptr<Gate> &gate : std::as_const(opened))
            openLater(gate);
    }

    // Every pause asked for, oldest first.
    [[nodiscard]] const QList<std::chrono::milliseconds> &pauses() const { return m_state->pauses; }
    [[nodiscard]] qsizetype count(std::chrono::milliseconds duration) const { return m_state->pauses.count(duration); }
    // How many pauses of this length wait for a release now.
    [[nodiscard]] qsizetype held(std::chrono::milliseconds duration) const
    {
        return std::count_if(m_state->waiting.cbegin(), m_state->waiting.cend(),
            [&](const Waiting &waiting) { return waiting.duration == duration && !waiting.gate->open; });
    }

private:
    struct Gate
    {
        bool open = false;
        std::coroutine_handle<> waiter;
    };

    struct Waiting
    {
        std::chrono::milliseconds duration;
        std::shared_ptr<Gate> gate;
    };

    struct State
    {
        QList<std::chrono::milliseconds> pauses;
        QList<std::chrono::milliseconds> holding;
        QList<Waiting> waiting;
    };

    struct GateAwaiter
    {
        std::shared_ptr<Gate> gate;

        [[nodiscard]] bool await_ready() const noexcept { return gate->open; }
        void await_suspend(std::coroutine_handle<> waiting) noexcept { gate->waiter = waiting; }
        void await_resume() const noexcept { }
    };

    static void openLater(const std::shared_ptr<Gate> &gate)
    {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [gate] {
                if (gate->open)
                    return;
                gate->open = true;
                if (std::coroutine_handle<> waiting = std::exchange(gate->waiter, {}))
                    waiting.resume();
            },
            Qt::QueuedConnection);
    }

    static QCoro::Task<void> heldPause(
        std::shared_ptr<State> state, std::chrono::milliseconds duration, std::stop_token stop)
    {
        state->pauses.append(duration);
        if (stop.stop_requested())
            throw CancelledError();
        auto gate = std::make_shared<Gate>();
        if (state->holding.contains(duration))
            state->waiting.append(Waiting { duration, gate });
        else
            openLater(gate);
        {
            std::stop_callback cut(stop, [gate] { openLater(gate); });
            // Named, not a temporary: gcc 12 destroys temporaries of a co_await operand twice.
            GateAwaiter opened { gate };
            co_await opened;
        }
        state->waiting.removeIf([&gate](const Waiting &waiting) { return waiting.gate == gate; });
        if (stop.stop_requested())
            throw CancelledError();
    }

    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace quenby::test
