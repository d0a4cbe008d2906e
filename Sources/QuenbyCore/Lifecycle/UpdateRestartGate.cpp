/*
 * Parks one relaunch action while work is running and runs it when the work ends.
 */
#include "UpdateRestartGate.h"

#include <utility>

namespace quenby {

bool UpdateRestartGate::postpone(bool whileBusy, std::function<void()> resume)
{
    if (whileBusy && !m_continuation)
        m_continuation = std::move(resume);
    return whileBusy;
}

void UpdateRestartGate::workChanged(bool isBusy)
{
    if (isBusy || !m_continuation)
        return;
    // Emptying the member first lets the action call postpone() again and have its new action
    // kept.
    const std::function<void()> continuation = std::exchange(m_continuation, nullptr);
    continuation();
}

void UpdateRestartGate::cancel()
{
    m_continuation = nullptr;
}

} // namespace quenby
