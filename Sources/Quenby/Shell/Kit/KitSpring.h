#pragma once

#include <QEasingCurve>

namespace quenby {

// The one spring the kit moves things with (a selection pill sliding to the new choice): a
// quick spring that barely overshoots, of response 0.28 s and damping fraction 0.9, started
// at rest. A spring has no end of its own; it counts as settled once it stays within
// a thousandth of the distance, and an animation over `settleMs()` with `easing()` follows it.
namespace KitSpring {

inline constexpr qreal response = 0.28;
inline constexpr qreal dampingFraction = 0.9;

// Another spring, for the few moves the design gives a spring of their own.
struct Spring
{
    qreal response = KitSpring::response;
    qreal dampingFraction = KitSpring::dampingFraction;
};

// How far along the move is `seconds` after it started: 0 at the start, 1 at the target
// (a hair beyond it while the spring overshoots). Negative times give 0.
[[nodiscard]] qreal progress(qreal seconds);
[[nodiscard]] qreal progress(qreal seconds, Spring spring);

// When the spring stays within a thousandth of the distance, in whole milliseconds.
[[nodiscard]] int settleMs();
[[nodiscard]] int settleMs(Spring spring);

// The spring as an easing curve over `settleMs()`: `progress` of the share of that time,
// exactly 1 at its end.
[[nodiscard]] QEasingCurve easing();

// The length of a spring move: `settleMs()` while motion is allowed, 0 (move at once) when
// it is not.
[[nodiscard]] int duration();

} // namespace KitSpring
} // namespace quenby
