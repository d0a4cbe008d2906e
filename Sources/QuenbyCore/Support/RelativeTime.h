#pragma once

#include <QDateTime>
#include <QString>

namespace quenby {

// How far one moment lies from another, in English words, as a relative date reads in a
// sentence ("5 minutes ago", "1 day ago", "in 2 hours").
namespace RelativeTime {

// `at` relative to `now` in US English with full unit names and grouped numbers: the largest
// calendar unit (years, months, weeks, days, hours, minutes, seconds) in which the two times
// differ, counted whole in `now`'s time zone. A time after `now` reads "in …", and the same
// moment "in 0 seconds".
[[nodiscard]] QString phrase(const QDateTime &at, const QDateTime &now);

} // namespace RelativeTime
} // namespace quenby
