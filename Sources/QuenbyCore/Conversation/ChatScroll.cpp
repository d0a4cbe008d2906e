/*
 * Stateless comparisons on measurements the caller passes in, in points.
 */
#include "Conversation/ChatScroll.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::ChatScroll {

bool atBottom(double contentHeight, double inset, double visibleMaxY)
{
    return visibleMaxY >= contentHeight + inset - tolerance;
}

std::optional<QString> pill(bool atBottom, bool running, bool needsOK)
{
    if (atBottom)
        return std::nullopt;
    // Tested before `running`, since both can be true and the approval must win.
    if (needsOK)
        return u"Needs your OK below"_s;
    if (running)
        return u"New reply below"_s;
    return u"Latest"_s;
}

bool showsLatest(bool following, double hiddenBelow, double visibleHeight)
{
    if (following)
        return false;
    // Strict comparison: with 600 visible, 200 hidden gives false and 201 gives true.
    return visibleHeight / 3 < hiddenBelow;
}

} // namespace quenby::ChatScroll
