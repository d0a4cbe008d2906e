/*
 * Keeps a locked list of child processes that several threads can add to, remove from, count or
 * end. Each entry holds a share in its handle, so a process dropped here may still be held
 * elsewhere.
 */
#include "ForwarderChildren.h"

#include "Support/ProcessHandle.h"

namespace quenby {

void ForwarderChildren::append(std::shared_ptr<ProcessHandle> process)
{
    std::lock_guard guard(m_lock);
    m_items.append(std::move(process));
}

void ForwarderChildren::forget(const ProcessHandle *process)
{
    std::lock_guard guard(m_lock);
    m_items.removeIf([process](const std::shared_ptr<ProcessHandle> &item) { return item.get() == process; });
}

void ForwarderChildren::clear()
{
    std::lock_guard guard(m_lock);
    m_items.clear();
}

void ForwarderChildren::terminateAll()
{
    QList<std::shared_ptr<ProcessHandle>> taken;
    {
        std::lock_guard guard(m_lock);
        // Emptying the list in the same locked step means a second call finds none of these, and
        // `taken` keeps the handles alive through the loop.
        taken.swap(m_items);
    }
    for (const std::shared_ptr<ProcessHandle> &process : taken) {
        if (process->isRunning())
            process->terminate();
    }
}

int ForwarderChildren::runningCount()
{
    std::lock_guard guard(m_lock);
    int running = 0;
    for (const std::shared_ptr<ProcessHandle> &process : m_items) {
        if (process->isRunning())
            ++running;
    }
    return running;
}

} // namespace quenby
