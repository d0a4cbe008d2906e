#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace quenby {

// Runs an action once after a wait unless stopped first. Injected wherever behaviour depends
// on time passing, so tests move time by hand instead of sleeping.
class ActionTimer
{
public:
    virtual ~ActionTimer() = default;

    // Replaces any wait already running.
    virtual void start(std::chrono::milliseconds wait, std::function<void()> action) = 0;
    virtual void stop() = 0;
    [[nodiscard]] virtual bool isActive() const = 0;

    // A single-shot timer on the calling thread's event loop.
    [[nodiscard]] static std::unique_ptr<ActionTimer> eventLoop();
};

} // namespace quenby
