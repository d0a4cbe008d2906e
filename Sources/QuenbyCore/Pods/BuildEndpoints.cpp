/*
 * Starts a pod type build, reads a build's state and lists the runnable agents, each with one
 * request through the client and a strict read of the JSON reply. The hash that build answers is
 * what buildStatus takes to ask about that build later.
 */
#include "BuildEndpoints.h"

#include "Cloud/CloudFailure.h"
#include "Pods/TypeEndpoints.h"
#include "Support/JsonRead.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::BuildEndpoints {
namespace {

bool isBuildHash(const QString &hash)
{
    // The size counts UTF-16 units, which equals the digit count because the loop below accepts
    // only ASCII. An upper-case "A" is refused.
    if (hash.size() != 64)
        return false;
    for (const QChar c : hash) {
        const char16_t u = c.unicode();
        if (!(u >= u'0' && u <= u'9') && !(u >= u'a' && u <= u'f'))
            return false;
    }
    return true;
}

} // namespace

QCoro::Task<Built> build(CloudHTTPClient client, QString name)
{
    const QString path = TypeEndpoints::path(name) + u"/build"_s;
    const QByteArray reply = co_await client.send(path, "POST", QByteArray("{}"));
    const QJsonObject object = JsonRead::object(reply);
    co_return Built { JsonRead::requiredString(object, u"hash"_s), JsonRead::requiredString(object, u"status"_s) };
}

QCoro::Task<CloudBuildStatus> buildStatus(CloudHTTPClient client, QString hash)
{
    // The hash is joined to the path without escaping, so this test has to come before the send:
    // it keeps "/" and "?" out of the URL.
    if (!isBuildHash(hash))
        throw CloudFailure(u"invalid_request"_s, std::nullopt);
    const QByteArray reply = co_await client.send(u"/v1/pods/builds/"_s + hash, "GET");
    co_return CloudBuildStatus::decode(JsonRead::object(reply));
}

QCoro::Task<QList<CloudAgentChoice>> runnableAgents(CloudHTTPClient client)
{
    const QByteArray reply = co_await client.send(u"/v1/pods/agents"_s, "GET");
    const QJsonArray agents = JsonRead::requiredArray(JsonRead::object(reply), u"agents"_s);
    co_return JsonRead::list(
        agents, u"agents"_s, [](const QJsonValue &agent) { return CloudAgentChoice::decode(agent); });
}

} // namespace quenby::BuildEndpoints
