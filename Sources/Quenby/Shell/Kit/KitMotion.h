#pragma once

#include <QEasingCurve>

#include <optional>

namespace quenby {

// The one switch every kit animation asks before it moves: off when the desktop asks for
// reduced motion, or while a test or render pins it. With motion off every transition ends
// at once, so renders and tests see the final state without waiting.
namespace KitMotion {

[[nodiscard]] bool allowed();
// `ms` while motion is allowed, otherwise 0.
[[nodiscard]] int duration(int ms);

// The standard ease-out: a cubic Bézier with its control points at (0, 0) and (0.58, 1),
// fast at first and settling softly.
[[nodiscard]] QEasingCurve easeOut();

// Pins the switch for its lifetime (tests and renders), putting the earlier pin back after.
class Pin
{
public:
    explicit Pin(bool allowed);
    ~Pin();
    Pin(const Pin &) = delete;
    Pin &operator=(const Pin &) = delete;

private:
    std::optional<bool> m_previous;
};

} // namespace KitMotion
} // namespace quenby
