#pragma once

#include <chrono>
#include <optional>
#include <variant>

namespace quenby {

// Keeps a busy conversation thread to one redraw per interval: each incoming line is answered
// with whether to draw now, after a delay, or not at all because a delayed draw is already due.
// Times are readings of one clock (the injected Clock's monotonic reading in the application).
struct ThreadPacing
{
    // Draw once this many seconds have passed.
    struct After
    {
        double seconds = 0;
        friend bool operator==(const After &, const After &) = default;
    };
    struct Now
    {
        friend bool operator==(const Now &, const Now &) = default;
    };
    // A delayed draw is already on its way.
    struct Due
    {
        friend bool operator==(const Due &, const Due &) = default;
    };
    using Decision = std::variant<After, Now, Due>;

    // The shortest time between two redraws.
    static constexpr std::chrono::milliseconds interval { 100 };

    // When the thread was last drawn; absent before the first draw.
    std::optional<std::chrono::nanoseconds> drawn;
    // A delayed redraw has been asked for and has not happened yet.
    bool pending = false;

    // A line arrived at `now`. Never records a draw: only `drew` does.
    [[nodiscard]] Decision arrived(std::chrono::nanoseconds now);
    void drew(std::chrono::nanoseconds time);

    friend bool operator==(const ThreadPacing &, const ThreadPacing &) = default;
};

} // namespace quenby
