/*
 * Talks to the cloud service about sharing pod types, both by link and with a named recipient.
 * Each call builds a path, awaits one request on the client it was given and reads the fields it
 * needs from the JSON reply. The owner's calls address a type by name, while the receiving side
 * uses the token of a link or the id of an incoming share. No state is kept between calls.
 */
#include "SharingEndpoints.h"

#include "Cloud/CloudFailure.h"
#include "Pods/CloudTypeLink.h"
#include "Pods/TypeEndpoints.h"
#include "Support/JsonBytes.h"
#include "Support/JsonRead.h"

#include <QJsonDocument>

using namespace Qt::Literals::StringLiterals;

namespace quenby::SharingEndpoints {
namespace {

// Sent by the requests that have no fields to pass, so their body is still a JSON object.
const QByteArray kEmptyBody("{}");

QString sharePath(const QString &name)
{
    return TypeEndpoints::path(name) + u"/share"_s;
}

// Text without a token fails here, before a request is sent, with the code "share_not_found".
QString sharedPath(const QString &text)
{
    const auto token = CloudTypeLink::token(text);
    if (!token)
        throw CloudFailure(u"share_not_found"_s, std::nullopt);
    return u"/v1/pods/shared/"_s + *token;
}

QString incomingPath(const QUuid &id, const QString &action)
{
    // QUuid writes braces around an id by default, and they must not end up in the path.
    return u"/v1/pods/shares/"_s + id.toString(QUuid::WithoutBraces) + u'/' + action;
}

QString requiredStringIn(const QByteArray &reply, const QString &key)
{
    return JsonRead::requiredString(JsonRead::object(reply), key);
}

} // namespace

// Posts to the same path as `share`; the empty object, with no "to", is what sets this request
// apart. The parameters are taken by value because the coroutine may outlive the caller's
// arguments while it waits.
QCoro::Task<QString> shareLink(CloudHTTPClient client, QString name)
{
    const QString path = sharePath(name);
    const QByteArray reply = co_await client.send(path, "POST", kEmptyBody);
    co_return requiredStringIn(reply, u"url"_s);
}

// Asks with GET, so it looks for a link without posting for one. None can come from two places:
// the "Not Found" failure, or a reply in which no `url` is found.
QCoro::Task<std::optional<QString>> currentShareLink(CloudHTTPClient client, QString name)
{
    const QString path = sharePath(name);
    QByteArray reply;
    bool absent = false;
    try {
        reply = co_await client.send(path, "GET");
    } catch (const CloudFailure &failure) {
        // Only the platform's own "Not Found" means "no link"; a bare 404 says the service
        // is missing and is passed on.
        if (failure.code() != u"Not Found"_s)
            throw;
        absent = true;
    }
    if (absent)
        co_return std::nullopt;
    co_return JsonRead::optionalString(JsonRead::object(reply), u"url"_s);
}

QCoro::Task<QString> share(CloudHTTPClient client, QString name, QString recipient)
{
    const QString path = sharePath(name);
    // Building the body through QJsonDocument escapes quotes and other special characters in the
    // recipient.
    const QByteArray body
        = JsonBytes::write(QJsonDocument(QJsonObject { { u"to"_s, recipient } }), QJsonDocument::Compact);
    const QByteArray reply = co_await client.send(path, "POST", body);
    // Returns the recipient as the service reports it, not the argument.
    co_return requiredStringIn(reply, u"to"_s);
}

// Uses the plural "/shares" path, unlike the two calls above, and names no recipient. The reply is
// not read; a failed request still throws to the caller.
QCoro::Task<void> stopSharing(CloudHTTPClient client, QString name)
{
    const QString path = TypeEndpoints::path(name) + u"/shares"_s;
    co_await client.send(path, "DELETE", kEmptyBody);
}

// Looks at what a link offers without accepting it. Title, description and sender are read as
// optional, the definition as required.
QCoro::Task<CloudSharedType> sharedType(CloudHTTPClient client, QString text)
{
    const QString path = sharedPath(text);
    const QByteArray reply = co_await client.send(path, "GET");
    const QJsonObject object = JsonRead::object(reply);

    CloudSharedType shared;
    shared.title = JsonRead::optionalString(object, u"title"_s);
    shared.description = JsonRead::optionalString(object, u"description"_s);
    // The sender's name is looked up only when the reply has a `from` object.
    if (const auto from = JsonRead::optionalObject(object, u"from"_s))
        shared.from = JsonRead::nested(u"from"_s, [&] { return JsonRead::optionalString(*from, u"name"_s); });
    const QJsonObject definition = JsonRead::requiredObject(object, u"definition"_s);
    // A definition that does not convert to an object becomes an empty one.
    shared.definition = CloudDefinition(JSONValue::fromQJsonValue(definition).object().value_or(JSONValue::Object {}));
    co_return shared;
}

// Accepts by link, on the path `sharedType` reads plus "/accept", and returns the `name` from the
// reply.
QCoro::Task<QString> acceptSharedLink(CloudHTTPClient client, QString text)
{
    const QString path = sharedPath(text) + u"/accept"_s;
    const QByteArray reply = co_await client.send(path, "POST", kEmptyBody);
    co_return requiredStringIn(reply, u"name"_s);
}

QCoro::Task<QList<CloudIncomingShare>> incomingShares(CloudHTTPClient client)
{
    const QByteArray reply = co_await client.send(u"/v1/pods/shares/incoming"_s, "GET");
    const QJsonArray shares = JsonRead::requiredArray(JsonRead::object(reply), u"shares"_s);
    // Each array element goes through `CloudIncomingShare::decode`, so the rules for one share
    // live with that type.
    co_return JsonRead::list(
        shares, u"shares"_s, [](const QJsonValue &share) { return CloudIncomingShare::decode(share); });
}

// Accepts by the share's id, where `acceptSharedLink` needs a link's token; both return the
// reply's `name`.
QCoro::Task<QString> acceptShare(CloudHTTPClient client, QUuid id)
{
    const QByteArray reply = co_await client.send(incomingPath(id, u"accept"_s), "POST", kEmptyBody);
    co_return requiredStringIn(reply, u"name"_s);
}

QCoro::Task<void> rejectShare(CloudHTTPClient client, QUuid id)
{
    // Differs from accepting only in the last path part, and the reply is dropped.
    co_await client.send(incomingPath(id, u"reject"_s), "POST", kEmptyBody);
}

} // namespace quenby::SharingEndpoints
