/*
 * Turns pod calls into HTTP requests under one base path and decodes the JSON replies. Calls that
 * change a pod build their body first and hand path, verb and body to `post`, which sends them and
 * reads the reply as a session record. `connect` sends for itself because its reply decodes to an
 * SSH grant, and the two GET calls carry no body. Beyond the constant base path, no state is kept
 * here.
 */
#include "PodEndpoints.h"

#include "Support/JsonBytes.h"
#include "Support/JsonRead.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::Literals::StringLiterals;

namespace quenby::PodEndpoints {
namespace {

const QString kPodsPath = u"/v1/pods"_s;

QString uuidText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces);
}

// `tail` is appended as it stands, so it has to bring its own leading slash: "/stop" gives
// "/v1/pods/", the id, then "/stop". The empty default gives the path of the pod itself, which
// `get` and `remove` share.
QString podPath(const QUuid &id, const QString &tail = QString())
{
    return kPodsPath + u'/' + uuidText(id) + tail;
}

QByteArray compact(const QJsonObject &object)
{
    return JsonBytes::write(QJsonDocument(object), QJsonDocument::Compact);
}

CloudSessionRecord record(const QByteArray &reply)
{
    return CloudSessionRecord::decode(JsonRead::object(reply));
}

// Takes everything by value so that it lives in the coroutine's frame. The callers are plain
// functions that return while the send may still be waiting; a reference to their locals would
// dangle by then.
QCoro::Task<CloudSessionRecord> post(CloudHTTPClient client, QString path, QByteArray method, QByteArray body)
{
    const QByteArray reply = co_await client.send(path, method, body);
    co_return record(reply);
}

} // namespace

QCoro::Task<CloudSessionRecord> get(CloudHTTPClient client, QUuid id)
{
    const QByteArray reply = co_await client.send(podPath(id), "GET");
    co_return record(reply);
}

QCoro::Task<QList<CloudSessionRecord>> list(CloudHTTPClient client)
{
    // Goes through `page` so that both calls read a listing the same way; only the count of
    // unreadable entries is lost here.
    CloudPodList listing = co_await page(client);
    co_return std::move(listing.pods);
}

QCoro::Task<CloudPodList> page(CloudHTTPClient client)
{
    const QByteArray reply = co_await client.send(kPodsPath, "GET");
    co_return CloudPodList::decode(JsonRead::object(reply));
}

QCoro::Task<CloudSessionRecord> createPod(CloudHTTPClient client, QUuid id, QUuid device, QString definition,
    std::optional<QString> name, std::optional<QUuid> workspace, std::optional<CloudRepository> repository)
{
    QJsonObject body { { u"id"_s, uuidText(id) }, { u"device"_s, uuidText(device) }, { u"definition"_s, definition } };
    if (name)
        body.insert(u"name"_s, *name);
    if (workspace)
        body.insert(u"workspace"_s, uuidText(*workspace));
    if (repository)
        body.insert(u"repository"_s, repository->encode());
    // There is no co_await in this function, so it is not a coroutine: the body is complete before
    // `post` starts, and the task handed back is the one `post` made.
    return post(std::move(client), kPodsPath, "POST", compact(body));
}

QCoro::Task<CloudSessionRecord> stop(CloudHTTPClient client, QUuid id, CloudOperation operation)
{
    return post(std::move(client), podPath(id, u"/stop"_s), "POST", compact(operation.encode()));
}

QCoro::Task<CloudSessionRecord> start(CloudHTTPClient client, QUuid id, CloudOperation operation)
{
    return post(std::move(client), podPath(id, u"/start"_s), "POST", compact(operation.encode()));
}

QCoro::Task<CloudSessionRecord> remove(CloudHTTPClient client, QUuid id, CloudOperation operation)
{
    return post(std::move(client), podPath(id), "DELETE", compact(operation.encode()));
}

QCoro::Task<CloudSessionRecord> update(CloudHTTPClient client, QUuid id, CloudOperation operation, bool newVersion)
{
    QJsonObject body = operation.encode();
    // Added after encoding, so this value replaces any the record wrote under the same key. False
    // is sent too, not left out.
    body.insert(u"updateAgent"_s, newVersion);
    return post(std::move(client), podPath(id, u"/rebuild"_s), "POST", compact(body));
}

QCoro::Task<CloudSSHGrant> connect(CloudHTTPClient client, QUuid id, QString publicKey)
{
    const QByteArray body = compact(QJsonObject { { u"publicKey"_s, publicKey } });
    const QByteArray reply = co_await client.send(podPath(id, u"/ssh"_s), "POST", body);
    co_return CloudSSHGrant::decode(JsonRead::object(reply));
}

QCoro::Task<CloudSessionRecord> saveLogin(CloudHTTPClient client, QUuid id, QString path, QString key)
{
    const QByteArray body = compact(QJsonObject { { u"path"_s, path }, { u"key"_s, key } });
    return post(std::move(client), podPath(id, u"/logins"_s), "POST", body);
}

QCoro::Task<CloudSessionRecord> dismissLogin(CloudHTTPClient client, QUuid id, QString path)
{
    const QByteArray body = compact(QJsonObject { { u"path"_s, path } });
    return post(std::move(client), podPath(id, u"/logins/dismiss"_s), "POST", body);
}

QCoro::Task<CloudSessionRecord> moveSession(CloudHTTPClient client, QUuid id, QUuid to)
{
    const QByteArray body = compact(QJsonObject { { u"workspace"_s, uuidText(to) } });
    return post(std::move(client), podPath(id, u"/workspace"_s), "POST", body);
}

} // namespace quenby::PodEndpoints
