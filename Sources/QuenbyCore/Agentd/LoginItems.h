#pragma once

#include "Agentd/LoginItemStatus.h"

#include <QCoroTask>

namespace quenby {

// A login item: what makes the system start a program of ours when the person logs in. There
// are two. The daemon's (on Linux a systemd user unit) keeps the local agent daemon running:
// the application registers it when the person sets this computer up as an agent host,
// registers it again to restart the daemon or after an update, and unregisters it when the
// computer is disconnected. The application's own (on Linux an autostart entry) opens
// Larkwell at login when the person turns that on.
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

    // Lifts a ban the person (or the system) put on the item, so registering it can work
    // again; an item without such a ban is left as it is. Throws what the system answered.
    // Items that cannot be banned do nothing.
    virtual QCoro::Task<void> unmask() { co_return; }

    // Throws what registering would throw, without trying, when this copy of the application
    // must not be registered (the program the item would start is not one only the person and
    // the system can replace); does nothing otherwise. A caller about to move a registration
    // asks first, so a copy that may not have one leaves the existing one alone.
    virtual void checkRegistrable() const { }

    // The application runs from a copy the system cannot keep registered.
    [[nodiscard]] virtual bool translocated() const = 0;
};

} // namespace quenby
