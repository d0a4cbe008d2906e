#pragma once

#include "Support/Pause.h"

#include <QString>

#include <QCoroTask>

#include <optional>
#include <stop_token>

namespace quenby {

class CloudPhase;

// What follows when a pod terminal's ssh client ends: finish, connect again, or tell the
// person the pod stopped; how long to wait before each new connection; and the lines the
// terminal shows meanwhile.
namespace CloudReconnect {

// The ssh client's exit status when the connection failed or dropped.
inline constexpr qint32 connectionLost = 255;
// A settling time for callers of these rules; no rule here uses it.
inline constexpr double settleSeconds = 30;

// The step after an ssh client ended.
struct Next
{
    enum class Case { finish, reconnect, stopped };

    Case kind = Case::finish;
    // The exit status to finish with; only for `finish`.
    qint32 status = 0;

    [[nodiscard]] static Next finish(qint32 status) { return { Case::finish, status }; }
    [[nodiscard]] static Next reconnect() { return { Case::reconnect, 0 }; }
    [[nodiscard]] static Next stopped() { return { Case::stopped, 0 }; }

    friend bool operator==(const Next &, const Next &) = default;
};

// 0 and the return status finish the tab whatever the phase; a lost connection is
// reconnected while the pod is reachable (no phase known, or in the cloud); any other status
// finishes while reachable. Outside the cloud every other status means the pod stopped.
[[nodiscard]] Next next(qint32 status, const std::optional<CloudPhase> &phase);
// True for every status but 0, the return status and a lost connection.
[[nodiscard]] bool abnormal(qint32 status);
// Seconds to wait before reconnection number `attempt` (from 0): 1, 2, 4, 8, then 15 for
// every later one; a negative attempt gives a fraction of a second.
[[nodiscard]] double delay(int attempt);
// Waits `delay(attempt)` through `sleep` (the real pause when empty); throws CancelledError
// when `stop` is requested.
[[nodiscard]] QCoro::Task<void> backOff(int attempt, Sleep sleep = {}, std::stop_token stop = {});

// A short phrase for the four stop reasons the platform reports ("ran out of memory"), and
// nothing for an absent or unknown reason, so callers can leave the part out. Reasons are
// compared exactly.
[[nodiscard]] std::optional<QString> cause(const std::optional<QString> &reason);
// "connection to <project> lost — reconnecting (Ctrl-C to stop; the pod keeps running)".
[[nodiscard]] QString lostLine(const QString &project);
// "<project> ran out of memory and stopped, so its terminal ended. `larkwell start <id>`
// starts it again.", its middle part chosen by the reason (" has stopped" for an absent or
// unknown one).
[[nodiscard]] QString stoppedLine(const QString &project, const QString &id, const std::optional<QString> &reason);

} // namespace CloudReconnect
} // namespace quenby
