#pragma once

#include <QStringList>
#include <QStringView>

namespace quenby {

// Which paths name dependency, build and cache folders or junk files, by pattern.
//
// A path is relative, with components separated by "/". A pattern without "/" matches when
// it matches any one component; a pattern with "/" matches a run of consecutive components
// anywhere in the path, piece by piece. Within a piece "*" stands for any run of characters,
// none included; everything else must be equal, letter case included.
namespace PathExclusions {

// The name of the product's own hidden folder.
inline constexpr QStringView reservedRoot = u".larkwell";

// The 32 default patterns, in their order.
[[nodiscard]] const QStringList &defaults();

// Whether any of `rules` matches `path`.
[[nodiscard]] bool isExcluded(QStringView path, const QStringList &rules);

// Whether the first component of `path`, in any letter case, is the reserved folder. A path
// that begins with "/" has an empty first component and so is never reserved.
[[nodiscard]] bool isReserved(QStringView path);

} // namespace PathExclusions
} // namespace quenby
