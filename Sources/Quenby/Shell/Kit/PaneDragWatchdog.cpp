/*
 * Chains its waits on one timer: restart arms the first look, look re-arms itself while the button
 * is down and otherwise arms the clearing, and cancel stops whichever is pending.
 */
#include "Shell/Kit/PaneDragWatchdog.h"

#include "Support/ActionTimer.h"

namespace quenby {

PaneDragWatchdog::PaneDragWatchdog(
    std::unique_ptr<ActionTimer> timer, std::function<bool()> leftButtonDown, std::function<void()> clear)
    : m_timer(std::move(timer))
    , m_leftButtonDown(std::move(leftButtonDown))
    , m_clear(std::move(clear))
{ }

PaneDragWatchdog::~PaneDragWatchdog() = default;

void PaneDragWatchdog::restart(bool dragging)
{
    cancel();
    if (dragging)
        m_timer->start(firstLook, [this] { look(); });
}

void PaneDragWatchdog::cancel()
{
    m_timer->stop();
}

bool PaneDragWatchdog::watching() const
{
    return m_timer->isActive();
}

void PaneDragWatchdog::look()
{
    // Without a button check, the button counts as up.
    if (m_leftButtonDown && m_leftButtonDown()) {
        m_timer->start(interval, [this] { look(); });
        return;
    }
    // A restart or cancel during this last wait still prevents the clearing.
    m_timer->start(interval, [this] {
        if (m_clear)
            m_clear();
    });
}

} // namespace quenby
