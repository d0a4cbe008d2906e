/*
 * Lists, writes and deletes keys by sending JSON requests through the client and decoding the
 * replies. The four write calls differ only in two choices: text or file, which picks putValue or
 * putFile, and with or without the create-only header. Both helpers build the path first, so a bad
 * name stops the call before a request goes out. Arguments are taken by value because the
 * coroutines go on using them after the caller's own variables may be gone.
 */
#include "KeyEndpoints.h"

#include "Cloud/CloudFailure.h"
#include "Credentials/CloudKeys.h"
#include "Support/JsonBytes.h"
#include "Support/JsonRead.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::Literals::StringLiterals;

namespace quenby::KeyEndpoints {
namespace {

const QString kKeysPath = u"/v1/cloud/keys"_s;

// The key's path, once its name passes the rule.
QString keyPath(const QString &name)
{
    // The name is joined to the path exactly as it stands, so the check has to come before the
    // join.
    if (!CloudKeys::isValidName(name))
        throw CloudFailure(u"invalid_request"_s, std::nullopt);
    return kKeysPath + u'/' + name;
}

void checkFile(const QByteArray &file)
{
    // Counts the raw bytes, before base64 makes them about a third longer.
    if (file.isEmpty() || file.size() > CloudKeys::fileLimit)
        throw CloudFailure(u"invalid_request"_s, std::nullopt);
}

QByteArray bodyWith(const QString &key, const QString &text)
{
    return JsonBytes::write(QJsonDocument(QJsonObject { { key, text } }), QJsonDocument::Compact);
}

CloudHTTPClient::Headers createOnly()
{
    return { { "If-None-Match", "*" } };
}

// The reply {"key": CloudKey}.
CloudKey savedKey(const QByteArray &reply)
{
    const QJsonObject object = JsonRead::object(reply);
    const QJsonObject key = JsonRead::requiredObject(object, u"key"_s);
    return JsonRead::nested(u"key"_s, [&] { return CloudKey::decode(key); });
}

QCoro::Task<CloudKey> putValue(CloudHTTPClient client, QString name, QString value, CloudHTTPClient::Headers headers)
{
    const QString path = keyPath(name);
    const QByteArray reply = co_await client.send(path, "PUT", bodyWith(u"value"_s, value), std::nullopt, headers);
    co_return savedKey(reply);
}

QCoro::Task<CloudKey> putFile(CloudHTTPClient client, QString name, QByteArray file, CloudHTTPClient::Headers headers)
{
    const QString path = keyPath(name);
    checkFile(file);
    // Base64 is plain ASCII, so reading it as Latin-1 loses nothing; the three bytes "abc" become
    // "YWJj".
    const QByteArray body = bodyWith(u"file"_s, QString::fromLatin1(file.toBase64()));
    const QByteArray reply = co_await client.send(path, "PUT", body, std::nullopt, headers);
    co_return savedKey(reply);
}

} // namespace

QCoro::Task<QList<CloudKey>> keys(CloudHTTPClient client)
{
    const QByteArray reply = co_await client.send(kKeysPath, "GET");
    const QJsonObject object = JsonRead::object(reply);
    const QJsonArray list = JsonRead::requiredArray(object, u"keys"_s);
    co_return JsonRead::list(list, u"keys"_s, [](const QJsonValue &value) { return CloudKey::decode(value); });
}

QCoro::Task<CloudKey> saveKey(CloudHTTPClient client, QString name, QString value)
{
    // Not a coroutine itself: it hands on putValue's task, so a refused name shows up when that
    // task is awaited, not at this call.
    return putValue(std::move(client), std::move(name), std::move(value), {});
}

QCoro::Task<CloudKey> createKey(CloudHTTPClient client, QString name, QString value)
{
    return putValue(std::move(client), std::move(name), std::move(value), createOnly());
}

QCoro::Task<CloudKey> createFileKey(CloudHTTPClient client, QString name, QByteArray file)
{
    return putFile(std::move(client), std::move(name), std::move(file), createOnly());
}

QCoro::Task<CloudKey> saveFileKey(CloudHTTPClient client, QString name, QByteArray file)
{
    return putFile(std::move(client), std::move(name), std::move(file), {});
}

QCoro::Task<bool> deleteKey(CloudHTTPClient client, QString name)
{
    const QString path = keyPath(name);
    const QByteArray reply = co_await client.send(path, "DELETE", QByteArray("{}"));
    co_return JsonRead::requiredBool(JsonRead::object(reply), u"deleted"_s);
}

} // namespace quenby::KeyEndpoints
