/*
 * Reads, saves and deletes pod type documents over HTTP, one request per call. Calls for a single
 * type first go through `path`, which checks the name, then send and decode the JSON reply. The
 * version that `definition` returns is what a later `saveDefinition` sends back, and its reply
 * carries the version for the save after that. Parameters are taken by value because the
 * coroutines still need them after suspending.
 */
#include "TypeEndpoints.h"

#include "Cloud/CloudFailure.h"
#include "Support/JsonRead.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::TypeEndpoints {
namespace {

const QString kDefinitionsPath = u"/v1/pods/definitions"_s;

// A JSON object member of a reply as a document, taken as it comes.
CloudDefinition documentIn(const QJsonObject &reply, const QString &key)
{
    // The object itself is required; the empty fallback only covers the conversion to JSONValue.
    const QJsonObject object = JsonRead::requiredObject(reply, key);
    return CloudDefinition(JSONValue::fromQJsonValue(object).object().value_or(JSONValue::Object {}));
}

} // namespace

QString path(const QString &name)
{
    // The name rule is checked here too: a "$"-anchored pattern would let a name with a
    // trailing line end through into the path.
    if (!CloudDefinition::isValidName(name))
        throw CloudFailure(u"invalid_request"_s, std::nullopt);
    return CloudHTTPClient::definitionPath(name);
}

QCoro::Task<QList<CloudType>> types(CloudHTTPClient client)
{
    const QByteArray reply = co_await client.send(kDefinitionsPath, "GET");
    const QJsonArray rows = JsonRead::requiredArray(JsonRead::object(reply), u"definitions"_s);
    co_return JsonRead::list(rows, u"definitions"_s, [](const QJsonValue &row) { return CloudType::decode(row); });
}

QCoro::Task<VersionedDefinition> definition(CloudHTTPClient client, QString name)
{
    // Computed before the first await, so a bad name throws before a request exists; the caller
    // meets the exception when awaiting the task.
    const QString typePath = path(name);
    const QByteArray reply = co_await client.send(typePath, "GET");
    const QJsonObject object = JsonRead::object(reply);
    co_return VersionedDefinition { documentIn(object, u"definition"_s),
        JsonRead::requiredInteger(object, u"version"_s) };
}

QCoro::Task<qint64> saveDefinition(CloudHTTPClient client, CloudDefinition definition, std::optional<qint64> version)
{
    // A first save sends "version": null rather than leaving the key out; a later one sends the
    // number last read, such as 7.
    const JSONValue body(JSONValue::Object {
        { u"definition"_s, JSONValue(definition.json()) },
        { u"version"_s, version ? JSONValue(*version) : JSONValue(nullptr) },
    });
    // The path takes its name from the document, so address and content cannot disagree.
    const QString typePath = path(definition.name());
    const QByteArray reply = co_await client.send(typePath, "PUT", body.toJSON());
    co_return JsonRead::requiredInteger(JsonRead::object(reply), u"version"_s);
}

QCoro::Task<void> deleteDefinition(CloudHTTPClient client, QString name)
{
    const QString typePath = path(name);
    co_await client.send(typePath, "DELETE", QByteArray("{}"));
}

// Only "resolved" is required. A missing "chain" or "warnings" becomes an empty list, while a
// missing "buildHash" stays none.
QCoro::Task<CloudResolvedType> resolvedDefinition(CloudHTTPClient client, QString name)
{
    const QString resolvePath = path(name) + u"/resolve"_s;
    const QByteArray reply = co_await client.send(resolvePath, "GET");
    const QJsonObject object = JsonRead::object(reply);
    co_return CloudResolvedType {
        documentIn(object, u"resolved"_s),
        JsonRead::optionalStringList(object, u"chain"_s).value_or(QStringList()),
        JsonRead::optionalString(object, u"buildHash"_s),
        JsonRead::optionalStringList(object, u"warnings"_s).value_or(QStringList()),
    };
}

// Asks the same address as `resolvedDefinition` but reads just the agent, and is more lenient: a
// reply without "resolved" or "runtime" gives none.
QCoro::Task<std::optional<QString>> typeAgent(CloudHTTPClient client, QString name)
{
    const QString resolvePath = path(name) + u"/resolve"_s;
    const QByteArray reply = co_await client.send(resolvePath, "GET");
    const auto resolved = JsonRead::optionalObject(JsonRead::object(reply), u"resolved"_s);
    if (!resolved)
        co_return std::nullopt;
    // The text passed to `nested` names the object being read, here and in the deeper read below.
    const auto runtime
        = JsonRead::nested(u"resolved"_s, [&] { return JsonRead::optionalObject(*resolved, u"runtime"_s); });
    if (!runtime)
        co_return std::nullopt;
    co_return JsonRead::nested(u"resolved.runtime"_s, [&] { return JsonRead::optionalString(*runtime, u"agent"_s); });
}

} // namespace quenby::TypeEndpoints
