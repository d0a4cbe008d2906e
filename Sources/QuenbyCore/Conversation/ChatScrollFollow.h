#pragma once

#include <optional>

namespace quenby {

// The follow-the-bottom state of one chat scroll view: it keeps the newest text in sight
// while replies grow, lets go when the person scrolls up, and takes hold again near the
// bottom. Read and changed on the main thread only.
struct ChatScrollFollow
{
    bool following = true;
    // The previous reading: top of the visible rectangle, content height, visible height.
    std::optional<double> offset;
    std::optional<double> height;
    std::optional<double> visible;

    // Takes one reading of the scroll geometry (`contentHeight` includes the bottom inset) and
    // answers whether the view must scroll so that its top is at
    // max(0, contentHeight - visibleHeight) now.
    bool observe(double offset, double contentHeight, double visibleHeight);

    // The person pressed the jump-to-latest pill.
    void pressedLatest();
    // The person sent a message.
    void sent();

    friend bool operator==(const ChatScrollFollow &, const ChatScrollFollow &) = default;
};

} // namespace quenby
