/*
 * Turns each fork, merge and conflict call into one request through the client it is handed, and
 * the reply into a record. Each coroutine composes its path first, because the path helpers check
 * the ids and throw, so a malformed id fails before the send. Calls that yield a merge share
 * sendForMerge; conflict() sends its own request because it needs a query and reads another
 * record. The coroutines take their parameters by value so that these outlive the suspension at
 * co_await.
 */
#include "MergeEndpoints.h"

#include "Cloud/CloudFailure.h"
#include "Platform/AgentEndpoints.h"
#include "Support/JSONValue.h"
#include "Support/WholeMatch.h"

#include <QByteArray>
#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace quenby::MergeEndpoints {
namespace {

// Declared noreturn because answerRecord dereferences its optionals right after the checks that
// call this.
[[noreturn]] void refuseMerge(const QString &code)
{
    throw CloudFailure(code, std::nullopt);
}

// The agent of the path is checked (by agentPath) before the merge id.
QString mergePath(const QString &agent, const QString &id)
{
    const QString base = AgentEndpoints::agentPath(agent);
    // The id enters the path unescaped, so the pattern also keeps out characters such as "/" and
    // "?". "mg-0123456789ab" passes; the same id with capital letters does not.
    static const WholeMatch mergeID(u"mg-[0-9a-f]{12}"_s);
    if (!mergeID.matches(id))
        refuseMerge(u"invalid_request"_s);
    return base + u"/merges/"_s + id;
}

// The answer's `key` as a record: the member must be an object that reads.
template<typename Record> Record answerRecord(const QByteArray &reply, const QString &key)
{
    const std::optional<JSONValue> member = JSONValue::fromJSON(reply).member(key);
    if (!member || member->kind() != JSONValue::Kind::Object)
        refuseMerge(u"unavailable"_s);
    std::optional<Record> record = Record::fromJSON(member);
    if (!record)
        refuseMerge(u"unavailable"_s);
    // The content of an optional is not moved implicitly on return, hence the explicit move.
    return std::move(*record);
}

// The default `stop` has no stop state, so the POST calls, which leave it out, cannot be cancelled
// through it.
QCoro::Task<PlatformMerge> sendForMerge(
    CloudHTTPClient client, QString path, QByteArray method, std::optional<QByteArray> body, std::stop_token stop = {})
{
    const QByteArray reply = co_await client.send(path, method, body, std::nullopt, {}, false, std::move(stop));
    co_return answerRecord<PlatformMerge>(reply, u"merge"_s);
}

// Qt's address type writes an escaped unreserved character ("%2E", "%2D", "%5F", "%7E") as
// the character itself, an equivalent address by RFC 3986, and no request can carry the
// escape past it. The client sends a query exactly as given and refuses one it would have to
// change, so it is handed the form the address will hold; every other escape stays.
QString addressQuery(const QString &query)
{
    QUrl address;
    address.setQuery(query, QUrl::StrictMode);
    return address.query(QUrl::FullyEncoded);
}

bool isAsciiLetterOrDigit(char byte)
{
    // Bytes from 0x80 up fail all three ranges whether char is signed or not, so non-ASCII text is
    // always escaped.
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9');
}

} // namespace

QString conflictQuery(const QString &path)
{
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    QString query = u"path="_s;
    for (const char byte : path.toUtf8()) {
        if (isAsciiLetterOrDigit(byte)) {
            query.append(QLatin1Char(byte));
            continue;
        }
        // Where char is signed, 0xC3 is negative and its shift would index before the table. As
        // unsigned it gives 12 and 3, so "é" (C3 A9) becomes "%C3%A9".
        const auto value = static_cast<unsigned char>(byte);
        query.append(u'%');
        query.append(QLatin1Char(hexDigits[value >> 4]));
        query.append(QLatin1Char(hexDigits[value & 0x0f]));
    }
    return query;
}

QCoro::Task<PlatformAgent> forkAgent(
    CloudHTTPClient client, QString agent, std::optional<QString> name, std::optional<QString> board)
{
    const QString path = AgentEndpoints::agentPath(agent) + u"/fork"_s;
    JSONValue::Object fields;
    if (name && !name->isEmpty())
        fields.insert(u"name"_s, JSONValue(*name));
    if (board)
        fields.insert(u"board"_s, JSONValue(*board));
    const QByteArray reply = co_await client.send(path, "POST", JSONValue(fields).toJSON());
    co_return AgentEndpoints::agent(reply);
}

QCoro::Task<PlatformMerge> mergeFork(CloudHTTPClient client, QString into, QString from)
{
    const QString path = AgentEndpoints::agentPath(into) + u"/merge"_s;
    // `from` travels in the body, not in the path that agentPath checks, so it needs its own check
    // before the send.
    if (!AgentEndpoints::isAgentID(from))
        refuseMerge(u"invalid_request"_s);
    const QByteArray body = JSONValue(JSONValue::Object { { u"from"_s, JSONValue(from) } }).toJSON();
    co_return co_await sendForMerge(std::move(client), path, "POST", body);
}

QCoro::Task<PlatformMerge> merge(CloudHTTPClient client, QString agent, QString id, std::stop_token stop)
{
    const QString path = mergePath(agent, id);
    co_return co_await sendForMerge(std::move(client), path, "GET", std::nullopt, std::move(stop));
}

QCoro::Task<PlatformConflictSides> conflict(
    CloudHTTPClient client, QString agent, QString merge, QString path, std::stop_token stop)
{
    const QString address = mergePath(agent, merge) + u"/conflict"_s;
    // For "src/a.txt" conflictQuery() gives "path=src%2Fa%2Etxt" and addressQuery() makes that
    // "path=src%2Fa.txt".
    const QByteArray reply = co_await client.send(
        address, "GET", std::nullopt, addressQuery(conflictQuery(path)), {}, false, std::move(stop));
    co_return answerRecord<PlatformConflictSides>(reply, u"conflict"_s);
}

QCoro::Task<PlatformMerge> resolve(CloudHTTPClient client, QString agent, QString merge, QString path,
    PlatformResolution take, QString seen, std::optional<QString> content)
{
    const QString address = mergePath(agent, merge) + u"/resolve"_s;
    JSONValue::Object fields {
        { u"path"_s, JSONValue(path) },
        { u"take"_s, JSONValue(take.raw()) },
        { u"seen"_s, JSONValue(seen) },
    };
    if (take == PlatformResolution::edited && content)
        fields.insert(u"content"_s, JSONValue(*content));
    co_return co_await sendForMerge(std::move(client), address, "POST", JSONValue(fields).toJSON());
}

} // namespace quenby::MergeEndpoints
