#pragma once

#include "Fakes/Platform/FakePlatform.h"
#include "Support/RunTask.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>

#include <memory>
#include <stdexcept>

namespace quenby::test {

// One answer of the fake platform to a request a test sent itself.
struct FakePlatformAnswer
{
    int status = 0;
    QByteArray body;

    [[nodiscard]] QJsonObject object() const { return QJsonDocument::fromJson(body).object(); }
    // The "error" code of a refusal.
    [[nodiscard]] QString code() const { return object().value(QStringLiteral("error")).toString(); }
};

// Sends one request to the fake over loopback and waits for its answer. Any method may
// carry a body (PATCH and DELETE with "{}" included), sent as JSON.
inline FakePlatformAnswer callFakePlatform(
    const FakePlatform &fake, const QByteArray &method, const QString &path, const QByteArray &body = {})
{
    QNetworkAccessManager network;
    QUrl url = fake.origin();
    url.setPath(path);
    QNetworkRequest request(url);
    if (!body.isNull())
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    std::unique_ptr<QNetworkReply> reply(body.isNull() ? network.sendCustomRequest(request, method)
                                                       : network.sendCustomRequest(request, method, body));
    if (!spinFor([&reply] { return reply->isFinished(); }))
        throw std::runtime_error("the fake platform did not answer in time");
    FakePlatformAnswer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    return answer;
}

inline FakePlatformAnswer callFakePlatform(
    const FakePlatform &fake, const QByteArray &method, const QString &path, const QJsonObject &body)
{
    return callFakePlatform(fake, method, path, QJsonDocument(body).toJson(QJsonDocument::Compact));
}

} // namespace quenby::test
