#pragma once

#include "CommandLine/CloudCLIRemoteHeads.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <QCoroTask>

#include <stop_token>

namespace quenby {

struct CloudSSHGrant;
struct CloudSSHIdentity;

// Moving work between a project folder on this computer and the same project's folder on a
// pod ("~/Projects/<project>"), over ssh with the application's own key and the pod's grant:
// files go as a gzip-compressed tar stream to the pod's "larkwell-receive", and the pod
// repository's branches are listed and fetched under refs/larkwell/<project>/.
//
// Every run goes through NativeCommand with a fixed environment and nothing inherited, so
// neither the person's ssh set-up nor a stray GIT_* variable changes where it goes. Each run
// first asks the identity for its ssh command, so a grant it refuses is raised before any
// child starts; the runner's failures (start, "command_timeout", "command_output_limit",
// "command_unavailable", CancelledError) pass through unchanged.
namespace CloudGitTransport {

// "~/Projects/" and the project.
[[nodiscard]] QString podDirectory(const QString &project);
// "ssh://<host>/~/Projects/<project>".
[[nodiscard]] QString url(const QString &host, const QString &project);

// The shell pipeline `send` runs: tar of `members` (relative to `from`) into the identity's
// ssh, which runs the pod's "larkwell-receive" with the pod folder as its one argument.
[[nodiscard]] QString sendScript(const QString &from, const QStringList &members, const QString &project,
    const CloudSSHIdentity &identity, const CloudSSHGrant &grant, const QUuid &session);

// Sends `members` of the folder `from` to the pod folder; nothing runs for no members. A
// non-zero exit throws CloudTransferFailure.
[[nodiscard]] QCoro::Task<void> send(QString from, QStringList members, QString project, CloudSSHIdentity identity,
    CloudSSHGrant grant, QUuid session, double timeout, std::stop_token stop = {});

// The branches of the pod repository ("git ls-remote --heads"), or why there are none; a
// non-zero exit of git is an answer here, not a failure.
[[nodiscard]] QCoro::Task<CloudCLIRemoteHeads> remoteHeads(QString project, CloudSSHIdentity identity,
    CloudSSHGrant grant, QUuid session, double timeout, std::stop_token stop = {});

// Fetches every branch of the pod repository into the repository at `into`, force-updated as
// refs/larkwell/<project>/<branch>, without tags or touching a local branch; answers git's
// output. A non-zero exit throws CloudTransferFailure.
[[nodiscard]] QCoro::Task<QString> fetch(QString into, QString project, CloudSSHIdentity identity, CloudSSHGrant grant,
    QUuid session, double timeout, std::stop_token stop = {});

// The whole environment of the send pipeline: PATH "/usr/bin:/bin" and HOME.
[[nodiscard]] QMap<QString, QString> pipelineEnvironment();
// The whole environment of git over the pod's ssh: the pod model's git environment and
// GIT_SSH_COMMAND = `sshCommand`, so git uses the application's key and the pinned host key.
[[nodiscard]] QMap<QString, QString> podGitEnvironment(const QString &sshCommand);

} // namespace CloudGitTransport
} // namespace quenby
