#pragma once

#include "Support/ActionTimer.h"
#include "Support/TestClock.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace quenby::test {

// Virtual time for code that waits on injected ActionTimers: one TestClock and any number of
// timers made from it. Moving the time on runs every wait that falls due on the way, in the
// order they fall due, with the clock standing at each one's due time; a wait started by an
// action runs too when it falls due before the end. Tests say "at 300 ms" and never sleep.
class VirtualTime
{
public:
    using Milliseconds = std::chrono::milliseconds;

    [[nodiscard]] TestClock &clock() { return m_clock; }
    // Time since this object was made.
    [[nodiscard]] Milliseconds now() const { return m_now; }

    // A timer on this time.
    [[nodiscard]] std::unique_ptr<ActionTimer> timer()
    {
        auto wait = std::make_shared<Wait>();
        m_waits.push_back(wait);
        return std::make_unique<Timer>(wait, *this);
    }

    // Moves the time on to `at` (never back), running what falls due up to and including it.
    void advanceTo(Milliseconds at)
    {
        for (;;) {
            std::shared_ptr<Wait> next;
            for (const std::weak_ptr<Wait> &weak : m_waits) {
                const std::shared_ptr<Wait> wait = weak.lock();
                if (wait && wait->due && *wait->due <= at && (!next || *wait->due < *next->due))
                    next = wait;
            }
            if (!next)
                break;
            step(*next->due);
            next->due.reset();
            std::function<void()> action = std::exchange(next->action, {});
            if (action)
                action();
        }
        step(at);
    }
    void advance(Milliseconds by) { advanceTo(m_now + by); }

private:
    struct Wait
    {
        std::optional<Milliseconds> due;
        std::function<void()> action;
    };

    class Timer final : public ActionTimer
    {
    public:
        Timer(std::shared_ptr<Wait> wait, VirtualTime &time)
            : m_wait(std::move(wait))
            , m_time(time)
        { }
        void start(std::chrono::milliseconds wait, std::function<void()> action) override
        {
            m_wait->due = m_time.m_now + wait;
            m_wait->action = std::move(action);
        }
        void stop() override
        {
            m_wait->due.reset();
            m_wait->action = {};
        }
        [[nodiscard]] bool isActive() const override { return m_wait->due.has_value(); }

    private:
        std::shared_ptr<Wait> m_wait;
        VirtualTime &m_time;
    };

    void step(Milliseconds to)
    {
        if (to > m_now) {
            m_clock.advance(to - m_now);
            m_now = to;
        }
    }

    TestClock m_clock;
    Milliseconds m_now { 0 };
    std::vector<std::weak_ptr<Wait>> m_waits;
};

} // namespace quenby::test
