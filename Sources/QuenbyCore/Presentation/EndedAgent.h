#pragma once

#include <QString>

#include <optional>

class QDateTime;
class QTimeZone;

namespace quenby {

struct PlatformAgent;

// How long an ended agent's files stay, counted from the agent's last update.
namespace EndedAgent {

// The agent's `updatedAt` plus `days` whole days of 86,400 seconds; none without an
// `updatedAt`, since then nobody can say when the count began.
[[nodiscard]] std::optional<QDateTime> keptUntil(const PlatformAgent &agent, int days);

// "Files kept until at least Mar 31" with the day in `zone`, or the plain number of days
// when the agent has no `updatedAt`.
[[nodiscard]] QString keptLine(const PlatformAgent &agent, const QTimeZone &zone);

} // namespace EndedAgent
} // namespace quenby
