#pragma once

#include "Support/Pause.h"

#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <optional>
#include <stop_token>

namespace quenby {

class CloudFailure;

// Watches a new terminal connection to a pod come up: polls until it is up, then requires it
// to stay up for a few more polls, and names the outcome.
namespace CloudAttachment {

// The pause between two polls.
inline constexpr std::chrono::milliseconds interval { 150 };
// Polls allowed for the connection to appear (about 18 seconds of pauses).
inline constexpr int appearAttempts = 120;
// Polls the connection must then stay up (about 1.2 seconds).
inline constexpr int holdAttempts = 8;

enum class Outcome { connected, neverStarted, exited };

// "connected", "neverStarted", "exited".
[[nodiscard]] QString raw(Outcome outcome);
// Exactly those three texts (case-sensitive); nothing for any other.
[[nodiscard]] std::optional<Outcome> outcome(const QString &raw);
// Nothing for `connected`; "terminal_connection_not_started" for `neverStarted`;
// "terminal_connection_lost" for `exited`; neither with a detail.
[[nodiscard]] std::optional<CloudFailure> failure(Outcome outcome);

// Tests `connected` up to `appearing` times (at least once), with `wait` after each failed
// test; `neverStarted` when it never answers true. Then tests it `holding` more times (none
// when 0 or less), each after a `wait`; the first false answer is `exited`, all true is
// `connected`. Suspends only in the callbacks, which may run on any thread.
[[nodiscard]] QCoro::Task<Outcome> watch(
    int appearing, int holding, std::function<QCoro::Task<bool>()> connected, std::function<QCoro::Task<void>()> wait);

// A `wait` for watch: one `interval` through `sleep` (the real pause when empty), throwing
// CancelledError out of the watch when `stop` is requested.
[[nodiscard]] std::function<QCoro::Task<void>()> pausing(Sleep sleep = {}, std::stop_token stop = {});

} // namespace CloudAttachment
} // namespace quenby
