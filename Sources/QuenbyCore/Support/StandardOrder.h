#pragma once

#include <QStringView>

namespace quenby {

// The order a file manager lists names in: letter case and accents aside, runs of digits
// compared as numbers ("a2" before "a10" before "B1"), by the collation rules of the
// person's language. Safe from any thread.
namespace StandardOrder {

// Negative when `a` comes first, positive when `b` does, zero when the order does not tell
// them apart ("a2" and "A2"), so a stable sort keeps such names as they were.
[[nodiscard]] int compare(QStringView a, QStringView b);

// `a` comes strictly before `b`; a comparator for std::stable_sort.
[[nodiscard]] bool before(QStringView a, QStringView b);

} // namespace StandardOrder
} // namespace quenby
