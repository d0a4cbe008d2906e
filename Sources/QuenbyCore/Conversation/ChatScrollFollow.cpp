/*
 * Decides from successive scroll measurements whether the chat keeps following its end. Each
 * `observe` compares with the geometry stored by the previous call, so the first has no movement
 * to judge.
 */
#include "Conversation/ChatScrollFollow.h"

#include "Conversation/ChatScroll.h"

#include <cmath>

namespace quenby {

bool ChatScrollFollow::observe(double newOffset, double contentHeight, double visibleHeight)
{
    const auto remember = [&] {
        offset = newOffset;
        height = contentHeight;
        visible = visibleHeight;
    };
    if (contentHeight <= visibleHeight + 1) {
        following = true;
        remember();
        return false;
    }
    const double below = contentHeight - (newOffset + visibleHeight);
    if (offset && height && visible) {
        const double dOffset = newOffset - *offset;
        const double dVisible = std::abs(visibleHeight - *visible);
        const double dHeight = std::abs(contentHeight - *height);
        // A shrinking text or resized view can also lower the offset, so neither counts as
        // scrolling up here.
        const bool scrolledUp = dOffset < -0.5 && contentHeight >= *height - 0.5 && dVisible <= 0.5;
        bool letGo = false;
        if (dHeight < 0.01)
            letGo = below > 0.5 && (scrolledUp || (dOffset < 0 && dVisible < 0.01));
        else
            letGo = below > 0.5 && scrolledUp;
        // Resuming needs downward movement: from offset 500 to 510, 20 left below resumes
        // following, 30 does not.
        if (letGo)
            following = false;
        else if (!following && dOffset > 0.5 && below <= ChatScroll::reattach)
            following = true;
    }
    remember();
    return below > 0.5 ? following : false;
}

void ChatScrollFollow::pressedLatest()
{
    following = true;
}

void ChatScrollFollow::sent()
{
    pressedLatest();
}

} // namespace quenby
