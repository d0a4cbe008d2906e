/*
 * Implements the guard as an atomic flag that tryHold() sets and the owning Hold clears.
 */
#include "FlowGuard.h"

#include <utility>

namespace quenby {

FlowGuard::Hold::Hold(Hold &&other) noexcept
    : m_guard(std::exchange(other.m_guard, nullptr))
{ }

FlowGuard::Hold &FlowGuard::Hold::operator=(Hold &&other) noexcept
{
    if (this != &other) {
        // Without this the guard held so far would stay busy.
        release();
        m_guard = std::exchange(other.m_guard, nullptr);
    }
    return *this;
}

FlowGuard::Hold::~Hold()
{
    release();
}

void FlowGuard::Hold::release()
{
    if (m_guard)
        std::exchange(m_guard, nullptr)->m_held.store(false);
}

std::optional<FlowGuard::Hold> FlowGuard::tryHold()
{
    // The old value comes back atomically, so one of two racing callers wins.
    if (m_held.exchange(true))
        return std::nullopt;
    return Hold(this);
}

} // namespace quenby
