/*
 * Sums the scroll deltas of one gesture and judges only the totals when it ends, so travel back
 * and forth cancels out.
 */
#include "SwipeNavigation.h"

#include <cmath>

namespace quenby {

void SwipeNavigation::began()
{
    *this = SwipeNavigation { .active = true };
}

void SwipeNavigation::moved(double dx, double dy, bool natural)
{
    if (!active)
        return;
    y += dy;
    x += natural ? -dx : dx;
}

std::optional<SwipeNavigation::Step> SwipeNavigation::ended()
{
    // Copied first, because the reset wipes the totals the test below reads.
    const SwipeNavigation swipe = *this;
    *this = SwipeNavigation {};
    // A mostly vertical swipe scrolls the page; it only steps when clearly horizontal.
    if (!swipe.active || std::abs(swipe.x) < distance || !(2 * std::abs(swipe.y) < std::abs(swipe.x)))
        return std::nullopt;
    return swipe.x > 0 ? Step::back : Step::forward;
}

bool SwipeNavigation::settling(std::optional<std::chrono::nanoseconds> since, std::chrono::nanoseconds now)
{
    // Without an earlier step nothing settles; at exactly 600 ms input counts again.
    return since && now - *since < settle;
}

} // namespace quenby
