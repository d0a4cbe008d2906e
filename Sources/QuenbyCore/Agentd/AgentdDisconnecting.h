#pragma once

#include <QtGlobal>

#include <QCoroTask>

namespace quenby {

// What disconnecting this computer from the account asks of the local agent service. Fails
// by throwing AgentdError (or what the exchange raised), as AgentdClient does.
class AgentdDisconnecting
{
public:
    virtual ~AgentdDisconnecting() = default;

    // Forgets the pairing.
    [[nodiscard]] virtual QCoro::Task<void> unpair() = 0;
    // Removes the guest image; gives the bytes it freed.
    [[nodiscard]] virtual QCoro::Task<qint64> imageRemove() = 0;
};

} // namespace quenby
