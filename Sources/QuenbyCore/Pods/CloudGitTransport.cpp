#include "CloudGitTransport.h"

#include "Agentd/NativeCommand.h"
#include "CommandLine/CloudCLI.h"
#include "Pods/CloudSSHGrant.h"
#include "Pods/CloudSSHIdentity.h"
#include "Pods/CloudTransferFailure.h"
#include "Pods/CloudWorkspaces.h"

#include <QDir>

using namespace Qt::Literals::StringLiterals;

namespace quenby::CloudGitTransport {
namespace {

const QString gitTransportGit = u"/usr/bin/git"_s;
// The send is a pipeline of tar into ssh. bash reports it failed when any part of it did
// (pipefail): under a plain sh only ssh's status counts, so a member tar could not read would
// be left out of a send that said it succeeded.
const QString gitTransportShell = u"/bin/bash"_s;
const QString receiveCommand = u"larkwell-receive"_s;

QString gitTransportText(const QByteArray &output)
{
    // Invalid sequences become U+FFFD rather than cutting the text short.
    return QString::fromUtf8(output);
}

} // namespace

QString podDirectory(const QString &project)
{
    return u"~/Projects/"_s + project;
}

QString url(const QString &host, const QString &project)
{
    return u"ssh://"_s + host + u'/' + podDirectory(project);
}

QString sendScript(const QString &from, const QStringList &members, const QString &project,
    const CloudSSHIdentity &identity, const CloudSSHGrant &grant, const QUuid &session)
{
    const QString ssh = identity.gitCommand(grant, session);
    QStringList quotedMembers;
    quotedMembers.reserve(members.size());
    for (const QString &member : members)
        quotedMembers.append(NativeCommand::quote(member));
    // The pod folder is quoted inside the remote command as well, so the receiving side gets
    // it as one argument with its "~" left for it to expand. COPYFILE_DISABLE keeps resource
    // fork files out of archives made by BSD tar; GNU tar ignores it.
    const QString remote = receiveCommand + u' ' + NativeCommand::quote(podDirectory(project));
    return u"COPYFILE_DISABLE=1 /usr/bin/tar czf - --no-xattrs -C "_s + NativeCommand::quote(from) + u" -- "_s
        + quotedMembers.join(u' ') + u" | "_s + ssh + u' ' + NativeCommand::quote(grant.host) + u' '
        + NativeCommand::quote(remote);
}

QCoro::Task<void> send(QString from, QStringList members, QString project, CloudSSHIdentity identity,
    CloudSSHGrant grant, QUuid session, double timeout, std::stop_token stop)
{
    if (members.isEmpty())
        co_return;
    QStringList arguments { u"-o"_s, u"pipefail"_s, u"-c"_s,
        sendScript(from, members, project, identity, grant, session) };
    const NativeCommand::Result result = co_await NativeCommand::run(
        gitTransportShell, std::move(arguments), pipelineEnvironment(), timeout, true, std::move(stop));
    if (result.status != 0)
        throw CloudTransferFailure(gitTransportText(result.output), result.status);
}

QCoro::Task<CloudCLIRemoteHeads> remoteHeads(QString project, CloudSSHIdentity identity, CloudSSHGrant grant,
    QUuid session, double timeout, std::stop_token stop)
{
    const QString ssh = identity.gitCommand(grant, session);
    QStringList arguments { u"ls-remote"_s, u"--heads"_s, u"--"_s, url(grant.host, project) };
    const NativeCommand::Result result = co_await NativeCommand::run(
        gitTransportGit, std::move(arguments), podGitEnvironment(ssh), timeout, true, std::move(stop));
    co_return CloudCLI::heads(result.status, gitTransportText(result.output));
}

QCoro::Task<QString> fetch(QString into, QString project, CloudSSHIdentity identity, CloudSSHGrant grant, QUuid session,
    double timeout, std::stop_token stop)
{
    const QString ssh = identity.gitCommand(grant, session);
    QStringList arguments { u"-C"_s, into, u"fetch"_s, u"--no-tags"_s, u"--force"_s, u"--"_s, url(grant.host, project),
        u"refs/heads/*:refs/larkwell/"_s + project + u"/*"_s };
    const NativeCommand::Result result = co_await NativeCommand::run(
        gitTransportGit, std::move(arguments), podGitEnvironment(ssh), timeout, true, std::move(stop));
    if (result.status != 0)
        throw CloudTransferFailure(gitTransportText(result.output), result.status);
    co_return gitTransportText(result.output);
}

QMap<QString, QString> pipelineEnvironment()
{
    return { { u"PATH"_s, u"/usr/bin:/bin"_s }, { u"HOME"_s, QDir::homePath() } };
}

QMap<QString, QString> podGitEnvironment(const QString &sshCommand)
{
    QMap<QString, QString> environment = CloudWorkspaces::gitEnvironment();
    environment.insert(u"GIT_SSH_COMMAND"_s, sshCommand);
    return environment;
}

} // namespace quenby::CloudGitTransport
