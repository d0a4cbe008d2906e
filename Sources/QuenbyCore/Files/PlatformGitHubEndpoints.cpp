/*
 * Talks to the platform's GitHub routes: the account's connection and repositories, and an agent's
 * imports, pushes and pulls. Each call sends one request through the client, takes one named
 * member out of the JSON reply and turns it into a typed value. Import, push and pull return only
 * an operation id, which the caller then hands to githubOperation to read how the work stands. An
 * answer without the expected member is refused as "unavailable".
 */
#include "Files/PlatformGitHubEndpoints.h"

#include "Cloud/CloudFailure.h"
#include "Platform/AgentEndpoints.h"
#include "Support/JSONValue.h"
#include "Support/JsonMembers.h"
#include "Support/WholeMatch.h"

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby::PlatformGitHubEndpoints {
namespace {

const QString kGitHubPath = u"/v1/platform/github"_s;
const QByteArray kGitHubEmptyBody = "{}";

// Being noreturn, it lets callers dereference an optional right after the check that calls it.
[[noreturn]] void refuseGitHub(const QString &code)
{
    throw CloudFailure(code, std::nullopt);
}

// The one member of an answer; not JSON throws the reader's error.
JSONValue gitHubMember(const QByteArray &reply, const QString &key)
{
    std::optional<JSONValue> member = JSONValue::fromJSON(reply).member(key);
    if (!member)
        refuseGitHub(u"unavailable"_s);
    return std::move(*member);
}

// The id is checked here in the same form githubOperation demands, so an id returned by a start
// call can always be asked about.
QString gitHubOperationID(const QByteArray &reply)
{
    // "op-" and exactly twelve lower-case hexadecimal digits, such as op-0123456789ab.
    static const WholeMatch operationID(u"op-[0-9a-f]{12}"_s);
    const std::optional<QString> id = stringMember(gitHubMember(reply, u"operation"_s), u"id"_s);
    if (!id || !operationID.matches(*id))
        refuseGitHub(u"unavailable"_s);
    return *id;
}

// Shared by push and pull, which differ only in `word`, the last piece of the address. The
// parameters are taken by value because the coroutine outlives the call that started it and
// references could dangle across the wait.
QCoro::Task<QString> startGitHubTransfer(
    CloudHTTPClient client, QString agent, QString word, QString path, QString branch, QString repo)
{
    const QString target = AgentEndpoints::agentPath(agent) + u"/github/"_s + word;
    JSONValue::Object body;
    body.insert(u"path"_s, JSONValue(path));
    body.insert(u"branch"_s, JSONValue(branch));
    body.insert(u"repo"_s, JSONValue(repo));
    const QByteArray reply = co_await client.send(target, "POST", JSONValue(body).toJSON());
    co_return gitHubOperationID(reply);
}

} // namespace

QCoro::Task<PlatformGitHubStatus> githubStatus(CloudHTTPClient client)
{
    const QByteArray reply = co_await client.send(kGitHubPath, "GET");
    // A "github" member that is not an object is read as an empty one, leaving fromJSON to decide
    // whether that makes a status.
    const std::optional<PlatformGitHubStatus> status
        = PlatformGitHubStatus::fromJSON(gitHubMember(reply, u"github"_s).object().value_or(JSONValue::Object()));
    if (!status)
        refuseGitHub(u"unavailable"_s);
    co_return *status;
}

QCoro::Task<QUrl> connectGitHub(CloudHTTPClient client)
{
    const QByteArray reply = co_await client.send(kGitHubPath + u"/connect"_s, "POST", kGitHubEmptyBody);
    const std::optional<QString> text = gitHubMember(reply, u"url"_s).string();
    if (!text)
        refuseGitHub(u"unavailable"_s);
    const QUrl url(*text, QUrl::StrictMode);
    const QUrl &origin = client.origin();
    // The address must lie on the client's own origin and have exactly this path; a query may
    // follow, since path() leaves it out. QUrl gives -1 for an unwritten port, so a written ":443"
    // does not equal an origin without one.
    if (!url.isValid() || url.scheme() != origin.scheme() || url.host() != origin.host()
        || url.port() != origin.port() || url.path() != u"/github/connect"_s)
        refuseGitHub(u"unavailable"_s);
    co_return url;
}

// The reply is not read: the call has succeeded once send returns without throwing.
QCoro::Task<void> disconnectGitHub(CloudHTTPClient client)
{
    co_await client.send(kGitHubPath, "DELETE", kGitHubEmptyBody);
}

QCoro::Task<PlatformGitHubRepoList> githubRepos(CloudHTTPClient client)
{
    const QByteArray reply = co_await client.send(kGitHubPath + u"/repos"_s, "GET");
    PlatformGitHubRepoList list;
    // A "repos" member that is not an array gives an empty list, but a missing one is refused.
    for (const JSONValue &entry : gitHubMember(reply, u"repos"_s).array().value_or(JSONValue::Array())) {
        const std::optional<JSONValue::Object> object = entry.object();
        if (!object)
            continue;
        // An entry that cannot be read is left out, so one bad entry does not cost the whole list.
        if (std::optional<PlatformGitHubRepo> repo = PlatformGitHubRepo::fromJSON(*object))
            list.repos.append(std::move(*repo));
    }
    // The reply is parsed again for its second member; without a boolean "more" the list counts as
    // complete.
    list.more = booleanMember(JSONValue::fromJSON(reply), u"more"_s).value_or(false);
    co_return list;
}

QCoro::Task<QList<PlatformWorkspaceRepository>> workspaceRepositories(CloudHTTPClient client, QString agent)
{
    const QString target = AgentEndpoints::agentPath(agent) + u"/repositories"_s;
    const QByteArray reply = co_await client.send(target, "GET");
    QList<PlatformWorkspaceRepository> repositories;
    // Read as in githubRepos: unreadable entries are skipped, and only a missing member fails the
    // call.
    for (const JSONValue &entry : gitHubMember(reply, u"repositories"_s).array().value_or(JSONValue::Array())) {
        const std::optional<JSONValue::Object> object = entry.object();
        if (!object)
            continue;
        if (std::optional<PlatformWorkspaceRepository> repository = PlatformWorkspaceRepository::fromJSON(*object))
            repositories.append(std::move(*repository));
    }
    co_return repositories;
}

QCoro::Task<QString> importRepository(CloudHTTPClient client, QString agent, QString repo, std::optional<QString> name)
{
    const QString target = AgentEndpoints::agentPath(agent) + u"/github/import"_s;
    JSONValue::Object body;
    body.insert(u"repo"_s, JSONValue(repo));
    // An empty name is treated like none, and the member is then left out of the request
    // altogether.
    if (name && !name->isEmpty())
        body.insert(u"name"_s, JSONValue(*name));
    const QByteArray reply = co_await client.send(target, "POST", JSONValue(body).toJSON());
    co_return gitHubOperationID(reply);
}

QCoro::Task<QString> pushBranch(CloudHTTPClient client, QString agent, QString path, QString branch, QString repo)
{
    // Not a coroutine itself: it moves its arguments into the shared one and returns that task.
    return startGitHubTransfer(std::move(client), std::move(agent), u"push"_s, std::move(path), std::move(branch),
        std::move(repo));
}

QCoro::Task<QString> pullBranch(CloudHTTPClient client, QString agent, QString path, QString branch, QString repo)
{
    return startGitHubTransfer(std::move(client), std::move(agent), u"pull"_s, std::move(path), std::move(branch),
        std::move(repo));
}

QCoro::Task<PlatformGitHubOperation> githubOperation(CloudHTTPClient client, QString agent, QString id)
{
    static const WholeMatch operationID(u"op-[0-9a-f]{12}"_s);
    // Checked before the id becomes part of the address, so a malformed one is refused with
    // "invalid_request" and no request is sent.
    if (!operationID.matches(id))
        refuseGitHub(u"invalid_request"_s);
    const QString target = AgentEndpoints::agentPath(agent) + u"/github/operations/"_s + id;
    const QByteArray reply = co_await client.send(target, "GET");
    co_return PlatformGitHubOperation::fromJSON(
        gitHubMember(reply, u"operation"_s).object().value_or(JSONValue::Object()));
}

} // namespace quenby::PlatformGitHubEndpoints
