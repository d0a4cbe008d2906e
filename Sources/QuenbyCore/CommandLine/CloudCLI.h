#pragma once

#include <QDateTime>
#include <QString>

namespace quenby {

struct CloudSessionRecord;

// The texts of the older pod model as the command line words them. Pure: the current time
// is always handed in.
namespace CloudCLI {

// "starting", "running" (with " · shell" or " · idle 5m"), "stopping", "stopped" with its
// cause and archive time, "archived" with its deletion time, "not running", "ended" or
// "unknown"; parts joined with " · ".
[[nodiscard]] QString state(const CloudSessionRecord &session, const QDateTime &now);
// The machine-hours used so far, or what a stopped pod still holds: "snapshot", "40 GiB
// disk", or "—".
[[nodiscard]] QString cost(const CloudSessionRecord &session, const QDateTime &now);
// The time left until `date`: "soon" within a minute, else "in 5m", "in 2h" or "in 3d".
[[nodiscard]] QString until(const QDateTime &date, const QDateTime &now);

} // namespace CloudCLI
} // namespace quenby
