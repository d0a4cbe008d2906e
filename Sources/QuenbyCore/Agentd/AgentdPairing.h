#pragma once

#include "Agentd/AgentdStatus.h"

#include <QString>
#include <QUrl>

#include <QCoroTask>

namespace quenby {

// What pairing this computer with the account asks of the local agent service: its status,
// and the pairing itself. Fails by throwing AgentdError (or what the exchange raised), as
// AgentdClient does; flows take this so their tests can script the service.
class AgentdPairing
{
public:
    virtual ~AgentdPairing() = default;

    [[nodiscard]] virtual QCoro::Task<AgentdStatus> status() = 0;
    // Hands the service the platform's `origin`, this computer's `device` id and its
    // `token`; `replace` lets it give up a pairing it already has.
    [[nodiscard]] virtual QCoro::Task<AgentdStatus::Pairing> pair(
        QUrl origin, QString device, QString token, bool replace)
        = 0;
};

} // namespace quenby
