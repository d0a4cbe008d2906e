#pragma once

#include "Support/Failure.h"
#include "Support/Pause.h"
#include "Support/TestClock.h"

#include <QCoreApplication>
#include <QFuture>
#include <QList>
#include <QMetaObject>
#include <QPromise>

#include <QCoroFuture>

#include <algorithm>
#include <chrono>
#include <memory>
#include <stop_token>

namespace quenby::test {

// Sleeps in virtual time: every sleep waits until the test moves the time past its end with
// advance() (which moves the test clock too, when there is one), or until its token is
// stopped, when it throws CancelledError as pauseFor does. Sleepers always wake through the
// event loop, never inside the call that woke them.
class VirtualSleep
{
public:
    explicit VirtualSleep(std::shared_ptr<TestClock> clock = {})
        : m_state(std::make_shared<State>())
    {
        m_state->clock = std::move(clock);
    }

    [[nodiscard]] Sleep sleep() const
    {
        return [state = m_state](std::chrono::milliseconds duration, std::stop_token stop) {
            return wait(state, duration, std::move(stop));
        };
    }

    // Moves the time on and wakes every sleeper whose end has come.
    void advance(std::chrono::milliseconds step)
    {
        m_state->now += step;
        if (m_state->clock)
            m_state->clock->advance(step);
        QList<Sleeper> due;
        QList<Sleeper> &sleepers = m_state->sleepers;
        for (auto it = sleepers.begin(); it != sleepers.end();) {
            if (it->until <= m_state->now) {
                due.append(*it);
                it = sleepers.erase(it);
            } else {
                ++it;
            }
        }
        for (const Sleeper &sleeper : std::as_const(due))
            wake(sleeper.promise);
    }

    // How many sleeps wait now.
    [[nodiscard]] qsizetype sleeping() const { return m_state->sleepers.size(); }
    // Every duration asked for, in order.
    [[nodiscard]] const QList<std::chrono::milliseconds> &asked() const { return m_state->asked; }
    [[nodiscard]] std::chrono::milliseconds now() const { return m_state->now; }

private:
    struct Sleeper
    {
        std::chrono::milliseconds until;
        std::shared_ptr<QPromise<void>> promise;
    };

    struct State
    {
        std::shared_ptr<TestClock> clock;
        std::chrono::milliseconds now { 0 };
        QList<Sleeper> sleepers;
        QList<std::chrono::milliseconds> asked;
    };

    static void wake(const std::shared_ptr<QPromise<void>> &promise)
    {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [promise] {
                if (!promise->future().isFinished())
                    promise->finish();
            },
            Qt::QueuedConnection);
    }

    static QCoro::Task<void> wait(
        std::shared_ptr<State> state, std::chrono::milliseconds duration, std::stop_token stop)
    {
        state->asked.append(duration);
        if (stop.stop_requested())
            throw CancelledError();
        auto promise = std::make_shared<QPromise<void>>();
        promise->start();
        state->sleepers.append(Sleeper { state->now + duration, promise });
        {
            std::stop_callback cut(stop, [state, promise] {
                state->sleepers.removeIf([&promise](const Sleeper &sleeper) { return sleeper.promise == promise; });
                wake(promise);
            });
            QFuture<void> ending = promise->future();
            co_await std::move(ending);
        }
        if (stop.stop_requested())
            throw CancelledError();
    }

    std::shared_ptr<State> m_state;
};

} // namespace quenby::test
