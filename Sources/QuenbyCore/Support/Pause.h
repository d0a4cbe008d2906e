#pragma once

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <stop_token>

namespace quenby {

// Waits for the given time; throws CancelledError when the token is stopped. Everything that
// pauses between reads takes one, so tests can record the pauses instead of sleeping.
using Sleep = std::function<QCoro::Task<void>(std::chrono::milliseconds, std::stop_token)>;

// The real pause: a precise timer on the calling thread raced against the token. Throws
// CancelledError when the token is stopped, before or during the wait; a negative duration
// waits for nothing.
[[nodiscard]] QCoro::Task<void> pauseFor(std::chrono::milliseconds duration, std::stop_token stop);

} // namespace quenby
