#pragma once

#include "Board/BoardSaveTimer.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace quenby {

// The saver's wait, moved by hand.
struct ManualSaveWait
{
    std::optional<std::chrono::milliseconds> wait;
    std::function<void()> action;
    int starts = 0;
};

// A board saver's wait that only ends when the test runs its action.
class ManualBoardSaveTimer final : public BoardSaveTimer
{
public:
    explicit ManualBoardSaveTimer(std::shared_ptr<ManualSaveWait> state)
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
    std::shared_ptr<ManualSaveWait> m_state;
};

} // namespace quenby
