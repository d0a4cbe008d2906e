#pragma once

#include <QString>

#include <optional>

namespace quenby {

// The rules by which the chat's scroll view tells its bottom and labels the jump-to-latest pill.
namespace ChatScroll {

// Points of slack when deciding that a view is at its bottom.
inline constexpr double tolerance = 8;
// Distance in points from the bottom within which scrolling down resumes following.
inline constexpr double reattach = 24;

// True when the visible bottom reaches the content's bottom (with its inset) within `tolerance`.
[[nodiscard]] bool atBottom(double contentHeight, double inset, double visibleMaxY);

// The pill's label: none at the bottom; an approval waiting wins over a reply in progress.
[[nodiscard]] std::optional<QString> pill(bool atBottom, bool running, bool needsOK);

// Whether the pill shows: never while following, else once more than a third of the
// visible height is hidden below.
[[nodiscard]] bool showsLatest(bool following, double hiddenBelow, double visibleHeight);

} // namespace ChatScroll
} // namespace quenby
