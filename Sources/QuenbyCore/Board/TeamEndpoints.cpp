/*
 * Reads, saves and deletes the account's saved teams over HTTP. Each call builds its path through
 * one helper, awaits the client and turns the reply into typed values. The list read takes only
 * ids from the list answer and then awaits the single read once per id, so its failures are the
 * single read's failures, sorted into those that skip a team and those that end the call.
 */
#include "TeamEndpoints.h"

#include "Cloud/CloudFailure.h"
#include "Platform/AgentEndpoints.h"
#include "Platform/PlatformVersion.h"
#include "Support/DecodingError.h"
#include "Support/JSONValue.h"
#include "Support/JsonMembers.h"


using namespace Qt::Literals::StringLiterals;

namespace quenby::TeamEndpoints {
namespace {

const QString kTeamsPath = u"/v1/platform/teams"_s;

QString teamPath(const QString &id)
{
    return AgentEndpoints::platformPath(u"teams"_s, id);
}

} // namespace

QCoro::Task<QList<VersionedTeam>> teams(CloudHTTPClient client)
{
    const QByteArray reply = co_await client.send(kTeamsPath, "GET");
    // The documents in the list answer are not read; each team is read on its own.
    QStringList ids;
    // This stands outside the try below, so a failure on the list itself ends the call instead of
    // yielding an empty list.
    for (const JSONValue &object : AgentEndpoints::objects(reply, u"teams"_s)) {
        if (const std::optional<QString> id = stringMember(object, u"id"_s))
            ids.append(*id);
    }

    QList<VersionedTeam> read;
    for (const QString &id : std::as_const(ids)) {
        // The catch wraps one team at a time: with ids a, b, c and a "team_invalid" for b, the
        // result holds a and c. A rethrown failure also discards the teams already read.
        try {
            read.append(co_await team(client, id));
        } catch (const CloudFailure &failure) {
            if (!AgentEndpoints::leavesOnlyThatEntryOut(failure, u"team"))
                throw;
        } catch (const DecodingError &) { }
    }
    co_return read;
}

QCoro::Task<VersionedTeam> team(CloudHTTPClient client, QString id)
{
    const QString path = teamPath(id);
    const QByteArray reply = co_await client.send(path, "GET");
    const JSONValue answer = JSONValue::fromJSON(reply);
    const std::optional<JSONValue::Object> document = objectMember(answer, u"team"_s);
    // The team gets the id that was asked for, not one taken from the reply.
    std::optional<PlatformTeam> read = document ? PlatformTeam::fromJSON(id, *document) : std::nullopt;
    if (!read)
        throw CloudFailure(u"team_invalid"_s, std::nullopt);
    co_return VersionedTeam { std::move(*read), PlatformVersion::truncated(answer.member(u"version"_s)) };
}

QCoro::Task<qint64> saveTeam(CloudHTTPClient client, PlatformTeam team, std::optional<qint64> version)
{
    // A team never saved sends "version" as an explicit null; the member is not left out.
    const JSONValue::Object body {
        { u"team"_s, team.json() },
        { u"version"_s, version ? JSONValue(*version) : JSONValue(nullptr) },
    };
    const QString path = teamPath(team.id);
    const QByteArray reply = co_await client.send(path, "PUT", JSONValue(body).toJSON());
    co_return PlatformVersion::saved(JSONValue::fromJSON(reply));
}

QCoro::Task<void> deleteTeam(CloudHTTPClient client, QString id)
{
    const QString path = teamPath(id);
    co_await client.send(path, "DELETE", QByteArray("{}"));
}

} // namespace quenby::TeamEndpoints
