/*
 * Makes the agent platform's requests and stream addresses. Ids are checked while a path is built,
 * so a malformed one throws a CloudFailure before anything is sent; replies then pass through
 * shared readers that throw the same type when no agent can be read. The coroutines take their
 * client and texts by value, since they must outlive each suspension. endShell differs from the
 * rest: it opens a socket itself, waits for a limited time and reports nothing.
 */
#include "AgentEndpoints.h"

#include "Cloud/CloudFailure.h"
#include "Support/JsonMembers.h"
#include "Support/LaterDeleter.h"
#include "Support/TimerTimeout.h"
#include "Support/WebSocketEnd.h"
#include "Support/WholeMatch.h"

#include <QNetworkRequest>
#include <QTimer>
#include <QUrlQuery>
#include <QWebSocket>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace quenby::AgentEndpoints {
namespace {

const QString kAgentsPath = u"/v1/platform/agents"_s;
const QByteArray kEmptyObject = QByteArrayLiteral("{}");

// Refusals made here have the same type as the service's failures, so callers handle both in one
// place. Thrown inside a coroutine, it reaches the caller when the task is awaited.
[[noreturn]] void refuse(const QString &code)
{
    throw CloudFailure(code, std::nullopt);
}

// The origin turned into the address of one of the agent's streams: "wss" for https, "ws"
// otherwise, and the origin's path (without one trailing "/") followed by the agent's path.
QUrl streamAddress(const CloudHTTPClient &client, const QString &agent, const QString &stream)
{
    // Checks the id first, so a malformed one throws before any address exists.
    const QString path = agentPath(agent);
    QUrl url = client.origin();
    url.setScheme(url.scheme() == u"https"_s ? u"wss"_s : u"ws"_s);
    // The path is taken encoded and set back in tolerant mode, so an escape such as %20 in the
    // origin is not escaped a second time. Without the chop, an origin path of "/base/" would give
    // "/base//v1".
    QString base = url.path(QUrl::FullyEncoded);
    if (base.endsWith(u'/'))
        base.chop(1);
    url.setPath(base + path + u'/' + stream, QUrl::TolerantMode);
    return url;
}

PlatformAgent agentInAnswer(const JSONValue &answer)
{
    // A missing member, one that is not an object and an object that does not read as an agent all
    // end in the same "unavailable" failure.
    const std::optional<JSONValue> member = answer.member(u"agent"_s);
    if (!member || member->kind() != JSONValue::Kind::Object)
        refuse(u"unavailable"_s);
    std::optional<PlatformAgent> record = PlatformAgent::fromJSON(member);
    if (!record)
        refuse(u"unavailable"_s);
    return std::move(*record);
}

} // namespace

QString platformPath(const QString &collection, const QString &id)
{
    // One to 40 characters, starting with a lowercase letter; a slash or a dot cannot match, so
    // the id stays a single path segment.
    static const WholeMatch pattern(u"[a-z][a-z0-9-]{0,39}"_s);
    if (!pattern.matches(id))
        refuse(u"invalid_request"_s);
    return u"/v1/platform/"_s + collection + u'/' + id;
}

bool isAgentID(const QString &id)
{
    static const WholeMatch pattern(u"agt-[0-9a-f]{12}"_s);
    return pattern.matches(id);
}

bool isShellSession(const QString &session)
{
    // Matches "shell" and "shell-1" to "shell-999"; "shell-0", "shell-01" and "shell-1000" do not
    // match.
    static const WholeMatch pattern(u"shell(-[1-9][0-9]{0,2})?"_s);
    return pattern.matches(session);
}

QString agentPath(const QString &id)
{
    if (!isAgentID(id))
        refuse(u"invalid_request"_s);
    return kAgentsPath + u'/' + id;
}

// A missing key or a member that is not an array gives an empty list, and elements that are not
// objects are dropped, so callers can read members without checking the kind again.
QList<JSONValue> objects(const QByteArray &data, const QString &key)
{
    const JSONValue answer = JSONValue::fromJSON(data);
    const std::optional<JSONValue> list = answer.member(key);
    const std::optional<JSONValue::Array> elements = list ? list->array() : std::nullopt;
    QList<JSONValue> result;
    if (!elements)
        return result;
    for (const JSONValue &element : *elements) {
        if (element.kind() == JSONValue::Kind::Object)
            result.append(element);
    }
    return result;
}

bool leavesOnlyThatEntryOut(const CloudFailure &failure, QStringView kind)
{
    // For the kind "profile" the matching codes are "invalid_request", "profile_invalid" and
    // "profile_not_found"; any other code counts as a failure of more than one entry.
    const QString code = failure.code();
    return code == u"invalid_request"_s || code == kind + u"_invalid"_s || code == kind + u"_not_found"_s;
}

PlatformAgent agent(const QByteArray &data)
{
    return agentInAnswer(JSONValue::fromJSON(data));
}

AgentList agentList(const QByteArray &data)
{
    AgentList list;
    for (const JSONValue &object : objects(data, u"agents"_s)) {
        // The id is kept before the record is read, so an agent whose record cannot be read is
        // still in ids though missing from agents. Callers can thus tell an unreadable agent from
        // one that is gone.
        if (const std::optional<JSONValue> id = object.member(u"id"_s); id && id->string())
            list.ids.insert(*id->string());
        if (std::optional<PlatformAgent> record = PlatformAgent::fromJSON(object))
            list.agents.append(std::move(*record));
    }
    return list;
}

QCoro::Task<QByteArray> agentListBody(CloudHTTPClient client)
{
    co_return co_await client.send(kAgentsPath, "GET");
}

QCoro::Task<AgentList> platformAgentList(CloudHTTPClient client)
{
    const QByteArray reply = co_await agentListBody(std::move(client));
    co_return agentList(reply);
}

QCoro::Task<QList<PlatformAgent>> platformAgents(CloudHTTPClient client)
{
    AgentList list = co_await platformAgentList(std::move(client));
    co_return std::move(list.agents);
}

QCoro::Task<PlatformAgent> createAgent(CloudHTTPClient client, QString profile, std::optional<QString> name,
    std::optional<PlatformPlacement> placement, std::optional<QString> board)
{
    JSONValue::Object body;
    body.insert(u"profile"_s, JSONValue(profile));
    // An empty name is treated like no name and left out.
    if (name && !name->isEmpty())
        body.insert(u"name"_s, JSONValue(*name));
    if (placement) {
        switch (placement->kind()) {
        case PlatformPlacement::Kind::local:
            // A local placement must have a JSON form; dropping it silently would create the agent
            // without the place that was asked for.
            if (const std::optional<JSONValue> json = placement->json())
                body.insert(u"placement"_s, *json);
            else
                refuse(u"placement_invalid"_s);
            break;
        case PlatformPlacement::Kind::cloud:
            // The cloud sends no placement, so the request is the same as when none was given.
            break;
        case PlatformPlacement::Kind::unknown:
            refuse(u"placement_invalid"_s);
        }
    }
    if (board)
        body.insert(u"board"_s, JSONValue(*board));

    const QByteArray reply = co_await client.send(kAgentsPath, "POST", JSONValue(std::move(body)).toJSON());
    co_return agent(reply);
}

QCoro::Task<PlatformAgent> startAgent(CloudHTTPClient client, QString id)
{
    const QString path = agentPath(id) + u"/start"_s;
    const QByteArray reply = co_await client.send(path, "POST", kEmptyObject);
    co_return agent(reply);
}

QCoro::Task<PlatformAgent> endAgent(CloudHTTPClient client, QString id)
{
    const QString path = agentPath(id);
    const QByteArray reply = co_await client.send(path, "DELETE", kEmptyObject);
    co_return agent(reply);
}

QCoro::Task<PlatformAgent> startAgent(CloudHTTPClient client, QString id, bool inCloud)
{
    // Without inCloud the body stays an empty object and no placement is named; otherwise the body
    // names the cloud as the target.
    if (!inCloud)
        co_return co_await startAgent(std::move(client), std::move(id));
    const QString path = agentPath(id) + u"/start"_s;
    const JSONValue body(JSONValue::Object {
        { u"placement"_s, JSONValue(JSONValue::Object { { u"target"_s, JSONValue(u"cloud"_s) } }) } });
    const QByteArray reply = co_await client.send(path, "POST", body.toJSON());
    co_return agent(reply);
}

QCoro::Task<PlatformEnded> endAgentSaving(CloudHTTPClient client, QString id)
{
    const QString path = agentPath(id);
    const QByteArray reply
        = co_await client.send(path, "DELETE", kEmptyObject, std::nullopt, CloudHTTPClient::Headers {}, true);
    // The reply is parsed once here because the agent and both details about its last work come
    // from the same answer.
    const JSONValue answer = JSONValue::fromJSON(reply);
    PlatformAgent ended = agentInAnswer(answer);
    co_return PlatformEnded(std::move(ended), keptWordMember<LastChanges>(answer, u"lastChanges"_s),
        LastSaved::fromJSON(answer.member(u"lastSavedAt"_s)));
}

QCoro::Task<Restart> restartAgent(CloudHTTPClient client, QString id)
{
    const QString path = agentPath(id) + u"/restart"_s;
    const QByteArray reply = co_await client.send(path, "POST", kEmptyObject);
    PlatformAgent restarted = agent(reply);
    const std::optional<JSONValue> when = JSONValue::fromJSON(reply).member(u"when"_s);
    // A "when" that is missing or not a string is read as "now".
    co_return Restart { std::move(restarted), (when ? when->string() : std::nullopt).value_or(u"now"_s) };
}

QCoro::Task<void> purgeAgent(CloudHTTPClient client, QString id)
{
    const QString path = agentPath(id) + u"/purge"_s;
    // The reply is not read; returning without an exception is the only sign of success.
    co_await client.send(path, "POST", kEmptyObject);
}

QCoro::Task<PlatformPorts> platformPorts(CloudHTTPClient client, QString agent)
{
    const QString path = agentPath(agent) + u"/ports"_s;
    const QByteArray reply = co_await client.send(path, "GET");
    co_return PlatformPorts::fromJSON(JSONValue::fromJSON(reply));
}

QCoro::Task<QString> bearer(CloudHTTPClient client)
{
    // The first call gives the client's token source, the second asks it for a token, which may
    // suspend.
    const QString token = co_await client.token()();
    co_return token;
}

QUrl conversationURL(const CloudHTTPClient &client, const QString &agent)
{
    return streamAddress(client, agent, u"conversation"_s);
}

// Shell options and hold options exclude each other: with shell set, hold and force are ignored,
// and force counts only together with hold. The size is sent in every case.
QUrl terminalURL(const CloudHTTPClient &client, const QString &agent, const TerminalOptions &options)
{
    QUrl url = streamAddress(client, agent, u"terminal"_s);
    QUrlQuery query;
    query.addQueryItem(u"cols"_s, QString::number(options.cols));
    query.addQueryItem(u"rows"_s, QString::number(options.rows));
    if (options.shell) {
        query.addQueryItem(u"mode"_s, u"shell"_s);
        // "shell-1" is the first shell under another name; "shell" is named only to end it.
        const std::optional<QString> &session = options.session;
        // "shell-2" is sent as it is, "shell-1" is left out, and "shell" is sent only together
        // with end. A name that isShellSession does not accept is left out as well.
        if (session && isShellSession(*session) && *session != u"shell-1"_s
            && (*session != u"shell"_s || options.end)) {
            query.addQueryItem(u"session"_s, *session);
        }
        if (options.end)
            query.addQueryItem(u"end"_s, u"1"_s);
    } else if (options.hold) {
        query.addQueryItem(u"hold"_s, u"1"_s);
        if (options.force)
            query.addQueryItem(u"force"_s, u"1"_s);
    }
    url.setQuery(query);
    return url;
}

QUrl portStreamURL(const CloudHTTPClient &client, const QString &agent, quint16 port)
{
    return streamAddress(client, agent, u"ports/"_s + QString::number(port) + u"/stream"_s);
}

// Ends one extra shell by opening its terminal stream with the end flag and waiting until the
// stream closes, the socket fails or the limit passes. Sessions that do not qualify return
// quietly, and checking the agent id here keeps terminalURL from throwing later.
QCoro::Task<void> endShell(CloudHTTPClient client, QString agent, QString session, std::chrono::milliseconds limit)
{
    // The first shell is never ended this way.
    if (!isShellSession(session) || session == u"shell"_s || session == u"shell-1"_s || !isAgentID(agent))
        co_return;

    QString token;
    try {
        token = co_await client.token()();
    } catch (...) {
        // Without a token there is nothing to send, and the caller is not told.
        co_return;
    }

    TerminalOptions options;
    options.shell = true;
    options.session = session;
    options.end = true;
    QNetworkRequest request(terminalURL(client, agent, options));
    request.setTransferTimeout(int(std::chrono::milliseconds(CloudHTTPClient::requestInterval).count()));
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());

    // A socket of its own: no cache, no cookies, no stored credentials.
    Owned<QWebSocket> socket(new QWebSocket());
    // Ends the wait: at the limit, or at once when the platform closes the stream or the
    // socket fails. Incoming messages are not listened to, so they are dropped.
    Owned<QTimer> finish(new QTimer());
    finish->setSingleShot(true);
    QTimer *finishTimer = finish.get();
    // Restarting the timer at zero replaces the remaining limit, so closing, failure and timeout
    // all resume the coroutine through the same timeout.
    QObject::connect(socket.get(), &QWebSocket::disconnected, finishTimer, [finishTimer] { finishTimer->start(0); });
    bool failed = false;
    // failed is captured by reference; it lives in the coroutine's frame, which stays in place
    // while the wait is suspended.
    QObject::connect(
        socket.get(), qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), finishTimer, [finishTimer, &failed] {
            failed = true;
            finishTimer->start(0);
        });
    // Started before the socket opens, so the limit covers connecting too. In the opposite order,
    // a failure reported during open would have its zero timeout overwritten by the full limit.
    finish->start(limit);
    socket->open(request);

    co_await TimerTimeout(finishTimer);

    // Reached however the wait ended, so the socket is closed after a timeout too; failed passes
    // on whether the socket reported an error.
    WebSocketEnd::close(*socket, QWebSocketProtocol::CloseCodeNormal, failed);
}

} // namespace quenby::AgentEndpoints
