#pragma once

#include "Board/CanvasLayout.h"
#include "Cloud/CloudHTTPClient.h"
#include "Pods/PodWorkspace.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <QCoroTask>

#include <optional>

namespace quenby {

// The workspaces of the older pod model under "/v1/workspaces". Nothing is checked before
// sending; ids in paths are lower case. Workspaces carry no version: a rename or layout save
// simply replaces what the platform holds, and nothing here merges or retries. Every failure
// reaches the caller unchanged, except that a platform without the workspaces service
// makes the listing absent.
namespace WorkspaceEndpoints {

// None when the platform answers "not_deployed" or "Not Found" (exact codes); an empty list
// when it has the service and no workspaces.
[[nodiscard]] QCoro::Task<std::optional<QList<PodWorkspace>>> workspaces(CloudHTTPClient client);
// The name goes out exactly as given, empty or not.
[[nodiscard]] QCoro::Task<PodWorkspace> createWorkspace(CloudHTTPClient client, QString name);
[[nodiscard]] QCoro::Task<PodWorkspace> renameWorkspace(CloudHTTPClient client, QUuid id, QString name);
// Sends the whole layout, its kept keys included.
[[nodiscard]] QCoro::Task<PodWorkspace> saveWorkspaceLayout(CloudHTTPClient client, QUuid id, CanvasLayout layout);
// The ids the platform reports as deleted.
[[nodiscard]] QCoro::Task<QList<QUuid>> deleteWorkspace(CloudHTTPClient client, QUuid id);

} // namespace WorkspaceEndpoints
} // namespace quenby
