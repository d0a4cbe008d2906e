#pragma once

#include <QtGlobal>

#include <limits>

namespace quenby {

// a + b, held at the largest 64-bit value instead of overflowing. Counts and sums read from
// agent or platform text use it; `b` is never negative.
[[nodiscard]] constexpr qint64 saturatedSum(qint64 a, qint64 b)
{
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    return a > most - b ? most : a + b;
}

} // namespace quenby
