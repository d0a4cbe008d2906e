#pragma once

#include <QString>

class QDateTime;
class QTimeZone;

namespace quenby {

// The one way agent times are written: fixed English forms (locale "en_US_POSIX") in a time
// zone the caller gives, so the same inputs always give the same text.
namespace AgentClock {

// "HH:mm".
[[nodiscard]] QString clock(const QDateTime &date, const QTimeZone &zone);
// "today HH:mm" when `date` falls on the same calendar day as `now` in `zone`, otherwise
// "MMM d, HH:mm".
[[nodiscard]] QString saved(const QDateTime &date, const QDateTime &now, const QTimeZone &zone);
// The whole seconds from `date` to `now` in words: "just now" under a minute (and for a
// time in the future), "N min ago", "N h ago", "1 day ago", "N days ago".
[[nodiscard]] QString since(const QDateTime &date, const QDateTime &now);

} // namespace AgentClock
} // namespace quenby
