#pragma once

#include "Agentd/LoginItemStatus.h"

#include <QCoroTask>

namespace quenby {

// The daemon's login item: what makes the system start the local agent daemon when the person
// logs in, and keeps it running. The application registers it when the person sets this
// computer up as an agent host, registers it again to restart the daemon or after an update,
// and unregisters it when the computer is disconnected.
class LoginItems
{
public:
    virtual ~LoginItems() = default;

    // The item's state. Never fails: a state that cannot be read is `notFound`.
    virtual QCoro::Task<LoginItemStatus> status() = 0;

    // Registers the item and starts the daemon. Throws what the system answered.
    virtual QCoro::Task<void> registerItem() = 0;

    // Unregisters the item, ignoring a failure to, and registers it again, so the daemon
    // restarts from the copy of the application that runs now. Throws what registering threw.
    virtual QCoro::Task<void> reregister() = 0;

    // Unregisters the item and stops the daemon; an item that was never registered counts as
    // unregistered.
    virtual QCoro::Task<void> unregister() = 0;

    // The application runs from a copy the system cannot keep registered.
    [[nodiscard]] virtual bool translocated() const = 0;
};

} // namespace quenby
