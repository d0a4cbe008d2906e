/*
 * Sends the actions on one team run and reads their answers. Every call first passes the id
 * through the path check, which throws before anything is sent, then awaits the client. Replies
 * are read in two ways: rename, unlink, release and member adding let a reply that is not JSON
 * fail the call, while stop, end and remove read it as an empty object. The readers for the run
 * and the board are shared, and a missing run is an error where a missing board is not.
 */
#include "TeamRunEndpoints.h"

#include "Cloud/CloudFailure.h"
#include "Support/DecodingError.h"
#include "Support/JsonMembers.h"
#include "Support/WholeMatch.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::TeamRunEndpoints {
namespace {

const QString kTeamRunsPath = u"/v1/platform/team-runs/"_s;
const QByteArray kTeamRunEmptyBody = QByteArrayLiteral("{}");

// Marked as never returning, so callers can go straight on to use the value they have just tested.
[[noreturn]] void refuseTeamRun(const QString &code)
{
    throw CloudFailure(code, std::nullopt);
}

// A settle reply read without ever failing: bytes that are not JSON count as an empty object,
// since the platform has already acted on the run when it answers 2xx.
JSONValue settleAnswer(const QByteArray &data)
{
    try {
        return JSONValue::fromJSON(data);
    } catch (const DecodingError &) {
        return JSONValue(JSONValue::Object {});
    }
}

// A reply that is not an object has no members, so it reads as the empty object does.
TeamRun runInAnswer(const JSONValue &answer)
{
    const std::optional<JSONValue> member = answer.member(u"run"_s);
    std::optional<TeamRun> record = member ? TeamRun::fromJSON(*member) : std::nullopt;
    if (!record)
        refuseTeamRun(u"unavailable"_s);
    return std::move(*record);
}

// A board that is missing, not an object or unreadable gives none instead of failing, since the
// action's main result does not depend on it.
std::optional<PlatformBoard> boardInAnswer(const JSONValue &answer)
{
    const std::optional<JSONValue::Object> board = objectMember(answer, u"board"_s);
    return board ? PlatformBoard::fromJSON(*board) : std::nullopt;
}

// Stop and end differ only in the last path segment. The action is appended as it stands, so it
// must be a plain segment such as "stop".
QCoro::Task<QList<TeamRunResult>> settleTeamRun(CloudHTTPClient client, QString id, QString action)
{
    const QString path = runPath(id) + u'/' + action;
    const QByteArray reply = co_await client.send(path, "POST", kTeamRunEmptyBody);
    co_return TeamRunResult::list(settleAnswer(reply));
}

} // namespace

// The id is joined to the path without escaping; the full match is what keeps slashes and other
// characters out. "trn-0123456789ab" gives "/v1/platform/team-runs/trn-0123456789ab", while an id
// with 11 digits or upper-case letters throws.
QString runPath(const QString &id)
{
    static const WholeMatch pattern(u"trn-[0-9a-f]{12}"_s);
    if (!pattern.matches(id))
        refuseTeamRun(u"invalid_request"_s);
    return kTeamRunsPath + id;
}

TeamRun run(const QByteArray &data)
{
    return runInAnswer(JSONValue::fromJSON(data));
}

QCoro::Task<TeamRun> renameTeamRun(CloudHTTPClient client, QString id, QString name)
{
    const QString path = runPath(id);
    const JSONValue body(JSONValue::Object { { u"name"_s, JSONValue(name) } });
    const QByteArray reply = co_await client.send(path, "PATCH", body.toJSON());
    co_return run(reply);
}

QCoro::Task<TeamRun> unlinkTeamRun(CloudHTTPClient client, QString id)
{
    const QString path = runPath(id);
    // The one null this client sends: it asks the platform to drop the run's team.
    const JSONValue body(JSONValue::Object { { u"team"_s, JSONValue(nullptr) } });
    const QByteArray reply = co_await client.send(path, "PATCH", body.toJSON());
    co_return run(reply);
}

QCoro::Task<std::optional<TeamRun>> releaseTeamRun(
    CloudHTTPClient client, QString id, std::optional<QStringList> agents)
{
    const QString path = runPath(id) + u"/release"_s;
    // No list sends {} and an empty list sends {"agents": []}. The two must stay distinct, because
    // leaving the member out asks for every agent to be released.
    JSONValue::Object body;
    if (agents) {
        JSONValue::Array ids;
        for (const QString &agent : std::as_const(*agents))
            ids.append(JSONValue(agent));
        body.insert(u"agents"_s, JSONValue(std::move(ids)));
    }
    const QByteArray reply = co_await client.send(path, "POST", JSONValue(std::move(body)).toJSON());
    const std::optional<JSONValue> member = JSONValue::fromJSON(reply).member(u"run"_s);
    // A run that is present but does not read also comes back as none. That includes one whose
    // "agents" is empty, since a run needs at least one agent.
    co_return member ? TeamRun::fromJSON(*member) : std::nullopt;
}

QCoro::Task<QList<TeamRunResult>> stopTeamRun(CloudHTTPClient client, QString id)
{
    co_return co_await settleTeamRun(std::move(client), std::move(id), u"stop"_s);
}

QCoro::Task<QList<TeamRunResult>> endTeamRun(CloudHTTPClient client, QString id)
{
    co_return co_await settleTeamRun(std::move(client), std::move(id), u"end"_s);
}

QCoro::Task<AddedMember> addTeamRunMember(CloudHTTPClient client, QString id, JSONValue body)
{
    const QString path = runPath(id) + u"/members"_s;
    const QByteArray reply = co_await client.send(path, "POST", body.toJSON());
    const JSONValue answer = JSONValue::fromJSON(reply);
    const std::optional<JSONValue> agent = answer.member(u"agent"_s);
    // The run is required, so a reply without a readable one fails the call with "unavailable"
    // even though the request was sent. The agent starts empty and is filled in below.
    AddedMember added { std::nullopt, runInAnswer(answer), boardInAnswer(answer) };
    // Only an object is handed to the agent reader; null or any other kind of value leaves the
    // agent empty.
    if (agent && agent->object())
        added.agent = PlatformAgent::fromJSON(agent);
    co_return added;
}

QCoro::Task<Removal> removeTeamRun(CloudHTTPClient client, QString id)
{
    const QString path = runPath(id) + u"/remove"_s;
    const QByteArray reply = co_await client.send(path, "POST", kTeamRunEmptyBody);
    // Results and board come from the same lenient reading, so a 2xx reply that is not JSON still
    // completes the call, with no board.
    const JSONValue answer = settleAnswer(reply);
    co_return Removal { TeamRunResult::list(answer), boardInAnswer(answer) };
}

} // namespace quenby::TeamRunEndpoints
