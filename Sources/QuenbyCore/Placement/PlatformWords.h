#pragma once

#include <QString>

class QDateTime;

namespace quenby {

// The agent pages' wording of agents.
namespace PlatformWords {

// The whole seconds from `date` to `now` (cut toward zero) as a short age: "now" below 10 s
// (and for a time in the future), then "N s", "N min", "N h" and "N d", N being the whole
// count of that unit rounded down.
[[nodiscard]] QString ago(const QDateTime &date, const QDateTime &now);

} // namespace PlatformWords
} // namespace quenby
