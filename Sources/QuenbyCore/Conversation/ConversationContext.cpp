/*
 * Turns used and size into a whole percentage, clamped after rounding, so 250 of 200 gives 100.
 */
#include "ConversationContext.h"

#include <algorithm>
#include <cmath>

namespace quenby {

int ConversationContext::percent() const
{
    if (size < 1)
        return 0;
    const double share = std::round(static_cast<double>(used) / static_cast<double>(size) * 100.0);
    return static_cast<int>(std::clamp(share, 0.0, 100.0));
}

} // namespace quenby
