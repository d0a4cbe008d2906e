/*
 * Lists, creates, changes and deletes workspaces through JSON requests. Creating, renaming and
 * saving a layout share one route: they build a body, pass it to `change`, and get back the
 * workspace decoded from the reply by `made`. Listing goes through OptionalService instead, which
 * lets an absent service be told from an empty list.
 */
#include "WorkspaceEndpoints.h"

#include "Cloud/CloudFailure.h"
#include "Cloud/OptionalService.h"
#include "Support/JsonBytes.h"
#include "Support/JsonRead.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::Literals::StringLiterals;

namespace quenby::WorkspaceEndpoints {
namespace {

const QString kWorkspacesPath = u"/v1/workspaces"_s;

QString workspacePath(const QUuid &id)
{
    // QUuid writes its hex digits in lower case, here as 36 characters with dashes and no braces.
    return kWorkspacesPath + u'/' + id.toString(QUuid::WithoutBraces);
}

QByteArray nameBody(const QString &name)
{
    // Going through QJsonDocument escapes quotes and control characters in the name.
    return JsonBytes::write(QJsonDocument(QJsonObject { { u"name"_s, name } }), QJsonDocument::Compact);
}

// The reply {"workspace": PodWorkspace}.
PodWorkspace made(const QByteArray &reply)
{
    const QJsonObject object = JsonRead::object(reply);
    const QJsonObject workspace = JsonRead::requiredObject(object, u"workspace"_s);
    return JsonRead::nested(u"workspace"_s, [&] { return PodWorkspace::decode(workspace); });
}

// Takes its arguments by value because the callers are plain functions that return the task at
// once; their temporary path and body are gone while the request is still under way.
QCoro::Task<PodWorkspace> change(CloudHTTPClient client, QString path, QByteArray method, QByteArray body)
{
    const QByteArray reply = co_await client.send(path, method, body);
    co_return made(reply);
}

} // namespace

QCoro::Task<std::optional<QList<PodWorkspace>>> workspaces(CloudHTTPClient client)
{
    const std::optional<QByteArray> reply = co_await OptionalService::send(std::move(client), kWorkspacesPath, "GET");
    // None means no service; a reply with an empty array goes on and gives an empty list.
    if (!reply)
        co_return std::nullopt;
    const QJsonObject object = JsonRead::object(*reply);
    const QJsonArray list = JsonRead::requiredArray(object, u"workspaces"_s);
    co_return JsonRead::list(list, u"workspaces"_s,
        [](const QJsonValue &value) { return PodWorkspace::decode(JsonRead::object(value, QString())); });
}

QCoro::Task<PodWorkspace> createWorkspace(CloudHTTPClient client, QString name)
{
    return change(std::move(client), kWorkspacesPath, "POST", nameBody(name));
}

QCoro::Task<PodWorkspace> renameWorkspace(CloudHTTPClient client, QUuid id, QString name)
{
    // The body holds the name alone, as a layout save holds the layout alone.
    return change(std::move(client), workspacePath(id), "PATCH", nameBody(name));
}

QCoro::Task<PodWorkspace> saveWorkspaceLayout(CloudHTTPClient client, QUuid id, CanvasLayout layout)
{
    const JSONValue body(JSONValue::Object { { u"layout"_s, layout.json() } });
    return change(std::move(client), workspacePath(id), "PATCH", body.toJSON());
}

QCoro::Task<QList<QUuid>> deleteWorkspace(CloudHTTPClient client, QUuid id)
{
    const QByteArray reply = co_await client.send(workspacePath(id), "DELETE", QByteArray("{}"));
    const QJsonObject object = JsonRead::object(reply);
    const QJsonArray deleted = JsonRead::requiredArray(object, u"deleted"_s);
    // The reply decides the result: the ids are read from "deleted", and `id` is not added to
    // them.
    co_return JsonRead::list(
        deleted, u"deleted"_s, [](const QJsonValue &value) { return JsonRead::uuid(value, QString()); });
}

} // namespace quenby::WorkspaceEndpoints
