/*
 * Turns calls about moves, saved copies and presync into HTTP requests on the caller's client and
 * reads the JSON answers back into values. Calls that yield a single move share one route: the ids
 * are checked while the path is built, sendForMove sends, and moveFrom insists on a readable move.
 * The capability and the copies go through OptionalService instead, where a missing feature
 * becomes an empty result rather than a failure. ClientMoveAPI binds a client to the reading of a
 * move, so that a follower can use it through the MoveAPI interface.
 */
#include "MoveEndpoints.h"

#include "Cloud/CloudFailure.h"
#include "Cloud/OptionalService.h"
#include "Platform/AgentEndpoints.h"
#include "Support/DecodingError.h"
#include "Support/JSONValue.h"
#include "Support/WholeMatch.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::MoveEndpoints {
namespace {

const QString kMovesPath = u"/v1/platform/moves"_s;
// The body for requests with nothing to say, cancelling a move and clearing presync: an empty JSON
// object rather than no body.
const QByteArray kNoMoveFields = "{}";

// Does not return, so code after a failed check can rely on what was checked, such as
// dereferencing the optional it has just tested.
[[noreturn]] void refuseMove(const QString &code)
{
    throw CloudFailure(code, std::nullopt);
}

// The move id is checked before the agent id, so a call with both malformed names the move.
QString movePath(const QString &agent, const QString &id)
{
    // Built once, on first use. The id is put into the path as it is, so the whole string has to
    // match: "mv-0123456789ab" passes, while "mv-0123456789AB" or an id with a trailing slash is
    // refused.
    static const WholeMatch moveID(u"mv-[0-9a-f]{12}"_s);
    if (!moveID.matches(id))
        refuseMove(u"invalid_request"_s);
    return AgentEndpoints::agentPath(agent) + u"/moves/"_s + id;
}

void checkDevice(const QString &device)
{
    static const WholeMatch deviceID(u"dev-[0-9a-f]{12}"_s);
    if (!deviceID.matches(device))
        refuseMove(u"invalid_request"_s);
}

// The answer {"move": move}; anything else is a platform that cannot be understood.
PlatformMove moveFrom(const QByteArray &reply)
{
    // Left uncaught on purpose of the contract: a reply that is not JSON leaves as DecodingError,
    // and only JSON without a readable move becomes "unavailable".
    const JSONValue answer = JSONValue::fromJSON(reply);
    std::optional<PlatformMove> move = PlatformMove::fromJSON(answer.member(u"move"_s));
    if (!move)
        refuseMove(u"unavailable"_s);
    return std::move(*move);
}

// Takes its arguments by value because they must live in the coroutine's frame across the wait; a
// reference to a caller's temporary could dangle once the coroutine is suspended.
QCoro::Task<PlatformMove> sendForMove(CloudHTTPClient client, QString path, QByteArray method,
    std::optional<QByteArray> body, std::stop_token stop = {})
{
    const QByteArray reply = co_await client.send(path, method, body, std::nullopt, {}, false, std::move(stop));
    co_return moveFrom(reply);
}

class ClientMoveAPI final : public MoveAPI
{
public:
    explicit ClientMoveAPI(CloudHTTPClient client)
        : m_client(std::move(client))
    { }

    // The task holds its own copy of the client, so it may outlive this object.
    QCoro::Task<PlatformMove> move(QString agent, QString id, std::stop_token stop) override
    {
        // The qualified name is needed: inside the class a plain move would find this member
        // function, which hides the free function that takes a client.
        return MoveEndpoints::move(m_client, std::move(agent), std::move(id), std::move(stop));
    }

private:
    CloudHTTPClient m_client;
};

} // namespace

QCoro::Task<std::optional<MoveCapability>> moveCapability(CloudHTTPClient client)
{
    // A platform without moves answers one of the not-offered codes instead.
    const std::optional<QByteArray> reply
        = co_await OptionalService::send(std::move(client), kMovesPath, "GET", OptionalService::isMissingOrNoExecution);
    if (!reply)
        co_return std::nullopt;
    co_return MoveCapability::fromJSON(JSONValue::fromJSON(*reply));
}

QCoro::Task<PlatformMove> requestMove(CloudHTTPClient client, QString agent, PlatformMoveRequest request)
{
    // Worked out before the path, because agentPath checks the agent id: with both the destination
    // and the id malformed, the caller gets "placement_invalid".
    const std::optional<JSONValue> body = request.json();
    if (!body)
        refuseMove(u"placement_invalid"_s);
    const QString path = AgentEndpoints::agentPath(agent) + u"/move"_s;
    co_return co_await sendForMove(std::move(client), path, "POST", body->toJSON());
}

QCoro::Task<PlatformMove> move(CloudHTTPClient client, QString agent, QString id, std::stop_token stop)
{
    const QString path = movePath(agent, id);
    co_return co_await sendForMove(std::move(client), path, "GET", std::nullopt, std::move(stop));
}

QCoro::Task<PlatformMove> cancelMove(CloudHTTPClient client, QString agent, QString id)
{
    const QString path = movePath(agent, id) + u"/cancel"_s;
    co_return co_await sendForMove(std::move(client), path, "POST", kNoMoveFields);
}

QCoro::Task<QList<PlatformCopy>> agentCopies(CloudHTTPClient client, QString agent)
{
    const QString path = AgentEndpoints::agentPath(agent) + u"/copies"_s;
    const std::optional<QByteArray> reply
        = co_await OptionalService::send(std::move(client), path, "GET", OptionalService::isMissingOrNoExecution);
    QList<PlatformCopy> result;
    if (!reply)
        co_return result;
    const std::optional<JSONValue> copies = JSONValue::fromJSON(*reply).member(u"copies"_s);
    // Elements that do not read are dropped one by one, so the result may be shorter than the
    // array: three elements with one unreadable give two copies.
    for (const JSONValue &element : copies ? copies->array().value_or(JSONValue::Array()) : JSONValue::Array()) {
        if (std::optional<PlatformCopy> copy = PlatformCopy::fromJSON(element))
            result.append(std::move(*copy));
    }
    co_return result;
}

QCoro::Task<std::optional<PlatformPresync>> setPresync(CloudHTTPClient client, QString agent, QString device)
{
    const QString path = AgentEndpoints::agentPath(agent) + u"/presync"_s;
    // Must stay below the path, whose building checks the agent id, to keep the order in which
    // malformed ids are reported.
    checkDevice(device);
    const QByteArray body = JSONValue(JSONValue::Object { { u"device"_s, JSONValue(device) } }).toJSON();
    const QByteArray reply = co_await client.send(path, "PUT", body);
    // Presync is on once the platform accepted the request; an answer it cannot describe
    // only leaves the caller without the copy's details.
    std::optional<JSONValue> answer;
    // Covers the parsing alone. The send stands outside, so a refused or failed request still
    // reaches the caller instead of looking like an accepted one.
    try {
        answer = JSONValue::fromJSON(reply);
    } catch (const DecodingError &) {
        answer.reset();
    }
    const std::optional<JSONValue> presync = answer ? answer->member(u"presync"_s) : std::nullopt;
    if (!presync)
        co_return std::nullopt;
    co_return PlatformPresync::fromJSON(presync);
}

QCoro::Task<void> clearPresync(CloudHTTPClient client, QString agent)
{
    const QString path = AgentEndpoints::agentPath(agent) + u"/presync"_s;
    co_await client.send(path, "DELETE", kNoMoveFields);
}

std::shared_ptr<MoveAPI> api(CloudHTTPClient client)
{
    return std::make_shared<ClientMoveAPI>(std::move(client));
}

} // namespace quenby::MoveEndpoints
