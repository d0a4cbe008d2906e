#pragma once

#include <chrono>
#include <optional>

namespace quenby {

// Turns one two-finger horizontal swipe into one step back or forward. The gesture view
// calls began(), moved() for each scroll event, then ended(); a cancelled gesture calls
// ended() and ignores the answer.
struct SwipeNavigation
{
    enum class Step { back, forward };

    // The least horizontal travel, in points, that counts as a step.
    static constexpr double distance = 120.0;
    // How long after a step scroll input is ignored by the views that ask settling().
    static constexpr std::chrono::milliseconds settle { 600 };

    // Horizontal travel so far, positive toward going back.
    double x = 0.0;
    double y = 0.0;
    bool active = false;

    void began();
    // `natural`: the device inverts the direction (natural scrolling), so dx counts the
    // other way.
    void moved(double dx, double dy, bool natural);
    // The step the swipe made, if any; always resets the value.
    std::optional<Step> ended();

    // Whether scroll input should still be ignored: a step was taken less than `settle`
    // before `now`. Times are monotonic clock readings.
    [[nodiscard]] static bool settling(std::optional<std::chrono::nanoseconds> since, std::chrono::nanoseconds now);

    friend bool operator==(const SwipeNavigation &, const SwipeNavigation &) = default;
};

} // namespace quenby
