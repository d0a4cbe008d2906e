#pragma once

#include <QList>

namespace quenby {

// The column rule shared by library rows and their table head: five cells 14 points apart
// inside 14 points of padding, the name and chips cells sharing what the fixed state (150),
// action (120) and menu (34) cells leave in the ratio 5 : 4. Below 388 points the fixed cells
// keep their widths and the run of cells overflows the row equally on both sides.
namespace LibraryColumns {

inline constexpr qreal padding = 14;
inline constexpr qreal gap = 14;
inline constexpr qreal stateWidth = 150;
inline constexpr qreal actionWidth = 120;
inline constexpr qreal menuWidth = 34;

enum Cell { name, chips, state, action, menu };

struct Span
{
    qreal x = 0;
    qreal width = 0;
    friend bool operator==(const Span &, const Span &) = default;
};

// The share of the flexible cells at `width`: never below 0.
[[nodiscard]] qreal flexible(qreal width);
// The five cells at `width`, leading to trailing, in the row's coordinates.
[[nodiscard]] QList<Span> cells(qreal width);

} // namespace LibraryColumns
} // namespace quenby
