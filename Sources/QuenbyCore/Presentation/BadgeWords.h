#pragma once

#include <QString>

namespace quenby {

// How a badge's label is cased: a label written all in capitals ("RUNNING", "PR") reads as a
// shout in a small capsule, so it becomes "Running"; anything else keeps its own casing
// after the first character ("eu-WEST" stays "Eu-WEST"), since mixed case there is
// deliberate.
namespace BadgeWords {

[[nodiscard]] QString shown(const QString &label);

} // namespace BadgeWords
} // namespace quenby
