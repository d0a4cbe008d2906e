#include "Presentation/ThreadPacing.h"

namespace quenby {

ThreadPacing::Decision ThreadPacing::arrived(std::chrono::nanoseconds now)
{
    if (pending)
        return Due {};
    if (!drawn)
        return Now {};
    const std::chrono::nanoseconds since = now - *drawn;
    // A clock that went back must not hold drawing off for however far it jumped.
    if (since >= interval || since < std::chrono::nanoseconds::zero())
        return Now {};
    pending = true;
    return After { std::chrono::duration<double>(interval - since).count() };
}

void ThreadPacing::drew(std::chrono::nanoseconds time)
{
    drawn = time;
    pending = false;
}

} // namespace quenby
