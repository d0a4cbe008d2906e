#pragma once

#include <chrono>
#include <functional>

namespace quenby {

class Clock;

// Drives the main thread's event loop by hand, for the self-checks that hold the main thread
// while they run a scripted scene: the views, their timers and the tasks on the main thread
// move on only while a check pumps, so every wait of a check is also a measurement window.
namespace EventPump {
// A span given in seconds (the checks' waits and budgets are written so), to the nanosecond.
[[nodiscard]] std::chrono::nanoseconds seconds(double seconds);

// Until `duration` has passed on `clock`: waits at most `wait` for the next event and
// dispatches what came, then runs the event loop for `slice` (a slice under a millisecond
// handles what is pending and no more). A duration of zero or less pumps nothing.
void pumpFor(std::chrono::nanoseconds duration, std::chrono::nanoseconds wait, std::chrono::nanoseconds slice,
    const Clock &clock);
// The same on the real clock.
void pumpFor(std::chrono::nanoseconds duration, std::chrono::nanoseconds wait, std::chrono::nanoseconds slice);

// Pumps in rounds of `round` (with `wait` and `slice` as above) while `holds` is false and
// `timeout` has not passed; `holds` is asked first, so a condition already true pumps
// nothing. Answers whether it came to hold.
[[nodiscard]] bool pumpUntil(const std::function<bool()> &holds, std::chrono::nanoseconds timeout,
    std::chrono::nanoseconds round, std::chrono::nanoseconds wait, std::chrono::nanoseconds slice, const Clock &clock);

// Runs the event loop for `span` on a precise timer, so the caller waits what it asks and not
// a coarse timer's slack; under a millisecond it handles what is queued and returns.
void runLoopFor(std::chrono::nanoseconds span);

} // namespace EventPump
} // namespace quenby
