#pragma once

#include "Cloud/CloudHTTPClient.h"
#include "Files/PlatformGitHubOperation.h"
#include "Files/PlatformGitHubRepoList.h"
#include "Files/PlatformGitHubStatus.h"
#include "Files/PlatformWorkspaceRepository.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <optional>

namespace quenby {

// The platform's GitHub work: the account's connection, its repositories, the repositories
// in an agent's workspace, and clones, pushes and pulls the platform runs as the account.
//
// Agent ids and operation ids are held to their patterns before anything is sent; a mismatch
// fails with CloudFailure "invalid_request". An answer that is not JSON fails with the JSON
// reader's DecodingError; one without the expected member, or whose top level is not an
// object, fails with "unavailable". Failures of the send path reach the caller unchanged.
namespace PlatformGitHubEndpoints {

[[nodiscard]] QCoro::Task<PlatformGitHubStatus> githubStatus(CloudHTTPClient client);
// The platform page that starts the connection, to open in the browser; only an address on
// the client's own origin at "/github/connect" (a query may follow) is handed back.
[[nodiscard]] QCoro::Task<QUrl> connectGitHub(CloudHTTPClient client);
[[nodiscard]] QCoro::Task<void> disconnectGitHub(CloudHTTPClient client);
[[nodiscard]] QCoro::Task<PlatformGitHubRepoList> githubRepos(CloudHTTPClient client);
[[nodiscard]] QCoro::Task<QList<PlatformWorkspaceRepository>> workspaceRepositories(
    CloudHTTPClient client, QString agent);

// Clones a repository into the agent's workspace; an empty name is left out of the request.
// Yields the operation id to follow.
[[nodiscard]] QCoro::Task<QString> importRepository(
    CloudHTTPClient client, QString agent, QString repo, std::optional<QString> name);
[[nodiscard]] QCoro::Task<QString> pushBranch(
    CloudHTTPClient client, QString agent, QString path, QString branch, QString repo);
[[nodiscard]] QCoro::Task<QString> pullBranch(
    CloudHTTPClient client, QString agent, QString path, QString branch, QString repo);
// Reads an operation again; the operation id is checked before the agent id.
[[nodiscard]] QCoro::Task<PlatformGitHubOperation> githubOperation(
    CloudHTTPClient client, QString agent, QString id);

} // namespace PlatformGitHubEndpoints
} // namespace quenby
