#pragma once

#include <QList>

#include <memory>
#include <mutex>

namespace quenby {

class ProcessHandle;

// Every child a port forwarder started and has not dropped, under a lock of its own, so that
// they can be ended from any thread without waiting for the forwarder.
class ForwarderChildren
{
public:
    void append(std::shared_ptr<ProcessHandle> process);
    // Drops every entry that is this very process.
    void forget(const ProcessHandle *process);
    // Empties the list without ending anything.
    void clear();
    // Takes the whole list and asks each child that still runs to end, outside the lock.
    void terminateAll();
    // How many listed children still run.
    [[nodiscard]] int runningCount();

private:
    std::mutex m_lock;
    QList<std::shared_ptr<ProcessHandle>> m_items;
};

} // namespace quenby
