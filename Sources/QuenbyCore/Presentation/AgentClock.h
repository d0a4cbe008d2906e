#pragma once

#include <QString>

class QDateTime;
class QTimeZone;

namespace quenby {

// The one way agent times are written. Every text is formatted in the fixed POSIX English
// locale, so month names and digits never follow the person's language settings, and in the
// time zone the caller passes (the current one in the application, a fixed one in tests).
namespace AgentClock {

// The time of day as "HH:mm" (09:41).
[[nodiscard]] QString clock(const QDateTime &date, const QTimeZone &zone);
// The day as "MMM d" (Mar 4).
[[nodiscard]] QString day(const QDateTime &date, const QTimeZone &zone);
// Whether `date` falls on the calendar day of `now` in `zone`: what "today" means in every
// agent time.
[[nodiscard]] bool sameDay(const QDateTime &date, const QDateTime &now, const QTimeZone &zone);
// When a version was saved: "today HH:mm" when `date` falls on the same calendar day as
// `now` in that zone, else "MMM d, HH:mm".
[[nodiscard]] QString saved(const QDateTime &date, const QDateTime &now, const QTimeZone &zone);
// The whole seconds from `date` to `now` in words: "just now" under a minute (and for a
// time in the future), "N min ago", "N h ago", "1 day ago", "N days ago".
[[nodiscard]] QString since(const QDateTime &date, const QDateTime &now);

} // namespace AgentClock
} // namespace quenby
