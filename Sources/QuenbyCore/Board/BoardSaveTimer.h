#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace quenby {

// The one wait of a board's layout saver: runs an action once after a delay unless stopped
// first. Injected so tests move time by hand instead of sleeping.
class BoardSaveTimer
{
public:
    virtual ~BoardSaveTimer() = default;

    // Replaces any wait already running.
    virtual void start(std::chrono::milliseconds wait, std::function<void()> action) = 0;
    virtual void stop() = 0;
    [[nodiscard]] virtual bool isActive() const = 0;

    // A single-shot timer on the calling thread's event loop.
    [[nodiscard]] static std::unique_ptr<BoardSaveTimer> eventLoop();
};

} // namespace quenby
