#pragma once

#include <QList>

namespace quenby {

// The column rule shared by library rows and their table head: five cells 14 points apart
// inside 14 points of padding, the name and chips cells sharing what the fixed state (150),
// action (120) and menu (34) cells leave in the ratio 5 : 4. Below the fixed run the fixed cells keep their widths and the run of cells overflows the row equally
// on both sides.
namespace LibraryColumns {

inline constexpr qreal padding = 14;
inline constexpr qreal gap = 14;
inline constexpr qreal stateWidth = 150;
inline constexpr qreal actionWidth = 120;
inline constexpr qreal menuWidth = 34;

enum Cell { name, chips, state, action, menu };

// The widths of the state and action cells.
struct Fixed
{
    qreal state = stateWidth;
    qreal action = actionWidth;
    friend bool operator==(const Fixed &, const Fixed &) = default;
};

struct Span
{
    qreal x = 0;
    qreal width = 0;
    friend bool operator==(const Span &, const Span &) = default;
};

// The share of the flexible cells at `width`: never below 0.
[[nodiscard]] qreal flexible(qreal width, const Fixed &fixed = {});
// The five cells at `width`, leading to trailing, in the row's coordinates.
[[nodiscard]] QList<Span> cells(qreal width, const Fixed &fixed = {});

} // namespace LibraryColumns
} // namespace quenby
