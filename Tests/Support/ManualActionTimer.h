#pragma once

#include "Support/ActionTimer.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace quenby::test {

// What a ManualActionTimer holds, shared with the test after the timer is handed away.
struct ManualActionWait
{
    std::optional<std::chrono::milliseconds> wait;
    std::function<void()> action;
    int starts = 0;

    // Ends the wait as if its time had passed; false when nothing waits.
    bool fire()
    {
        if (!wait)
            return false;
        wait.reset();
        std::function<void()> due = std::exchange(action, {});
        if (due)
            due();
        return true;
    }
};

// A timer whose wait only ends when the test fires it.
class ManualActionTimer final : public ActionTimer
{
public:
    explicit ManualActionTimer(std::shared_ptr<ManualActionWait> state)
        : m_state(std::move(state))
    { }

    void start(std::chrono::milliseconds wait, std::function<void()> action) override
    {
        m_state->wait = wait;
        m_state->action = std::move(action);
        ++m_state->starts;
    }

    void stop() override
    {
        m_state->wait.reset();
        m_state->action = {};
    }

    [[nodiscard]] bool isActive() const override { return m_state->wait.has_value(); }

private:
    std::shared_ptr<ManualActionWait> m_state;
};

} // namespace quenby::test
