#include "ConnectEndpoints.h"

#include "Cloud/CloudFailure.h"
#include "Support/JSONValue.h"
#include "Support/WholeMatch.h"

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby::ConnectEndpoints {
namespace {

const QString kConnectPath = u"/v1/platform/connect/"_s;

QString connectSessionPath(const QString &id)
{
    if (!isSessionID(id))
        throw CloudFailure(u"invalid_request"_s, std::nullopt);
    return kConnectPath + u"sessions/"_s + id;
}

} // namespace

bool isSessionID(const QString &id)
{
    static const WholeMatch pattern(u"[A-Za-z0-9_-]{1,128}"_s);
    return pattern.matches(id);
}

QCoro::Task<QString> connectStart(CloudHTTPClient client, ConnectRuntime runtime)
{
    if (!runtime.signsIn())
        throw CloudFailure(u"invalid_request"_s, std::nullopt);
    const QByteArray reply
        = co_await client.send(kConnectPath + runtime.id(), "POST", QByteArray(R"({"where":"vault"})"));
    const std::optional<JSONValue> session = JSONValue::fromJSON(reply).member(u"session"_s);
    const std::optional<QString> id = session ? session->string() : std::nullopt;
    if (!id)
        throw CloudFailure(u"unavailable"_s, std::nullopt);
    co_return *id;
}

QCoro::Task<ConnectSession> connectSession(
    CloudHTTPClient client, QString id, ConnectSession::PageHosts pageHosts, std::stop_token stop)
{
    const QString path = connectSessionPath(id);
    const QByteArray reply = co_await client.send(path, "GET", std::nullopt, std::nullopt, {}, false, stop);
    co_return ConnectSession::fromAnswer(reply, pageHosts);
}

QCoro::Task<ConnectSession> connectCode(
    CloudHTTPClient client, QString id, QString code, ConnectSession::PageHosts pageHosts)
{
    const QString path = connectSessionPath(id) + u"/code"_s;
    const QByteArray body = JSONValue(JSONValue::Object { { u"code"_s, JSONValue(code) } }).toJSON();
    const QByteArray reply = co_await client.send(path, "POST", body);
    co_return ConnectSession::fromAnswer(reply, pageHosts);
}

QCoro::Task<void> connectCancel(CloudHTTPClient client, QString id)
{
    const QString path = connectSessionPath(id);
    co_await client.send(path, "DELETE", QByteArray("{}"));
}

} // namespace quenby::ConnectEndpoints
