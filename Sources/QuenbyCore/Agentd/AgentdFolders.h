#pragma once

#include "Agentd/FolderGrant.h"

#include <QList>
#include <QString>

#include <QCoroTask>

namespace quenby {

// What sharing folders of this computer with local agents asks of the local agent service.
// Fails by throwing AgentdError (or what the exchange raised), as AgentdClient does.
class AgentdFolders
{
public:
    virtual ~AgentdFolders() = default;

    // Shares the folder at the absolute `path`; `readOnlyOnly` keeps agents from writing to
    // it. The service may wait for the person to allow access.
    [[nodiscard]] virtual QCoro::Task<FolderGrant> folderAdd(QString path, bool readOnlyOnly) = 0;
    // Every folder shared.
    [[nodiscard]] virtual QCoro::Task<QList<FolderGrant>> folders() = 0;
    // Asks the service to make sure of its access to the folder of grant `id` again; it too
    // may wait for the person.
    [[nodiscard]] virtual QCoro::Task<FolderGrant> folderConfirm(QString id) = 0;
};

} // namespace quenby
