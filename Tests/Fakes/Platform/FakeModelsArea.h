#pragma once

#include "FakePlatform.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>

#include <optional>
#include <utility>

namespace quenby::test {

// The platform's model lists, per runtime:
//
//   GET /v1/platform/models?runtime=<id>[&refresh=1][&provider=<id>[&all=1]]
//                                   {"models": [...], "current"?, "source"?, "at"?, ...}
//   GET /v1/platform/models/providers?runtime=<id>
//                                   {"providers": [...], "at"?}
//
// Both are exact paths of their own, apart from the runtime routes of FakeLibraryArea
// ("/v1/platform/runtimes"), so the two areas never take each other's requests.
//
// A catalogue is stored per runtime as its answer object. With a provider the answer keeps
// only the models whose id begins with the provider and "/", and without "all" also drops the
// models marked "tools": false (a member the client ignores). A runtime without a catalogue
// answers {"models": [], "source": "suggested"}; one without providers {"providers": []}; a
// request without a runtime 400 "invalid_request". Every refresh is counted. Every route can
// be made to answer something else (a refusal, a malformed body) with force().
class FakeModelsArea final : public FakePlatform::Area
{
public:
    enum class Route { models, providers };

    explicit FakeModelsArea(FakePlatform &fake);

    void setModels(const QString &runtime, QJsonObject answer);
    void setProviders(const QString &runtime, QJsonArray providers, std::optional<QString> at = std::nullopt);
    // How many requests asked for a refresh.
    [[nodiscard]] int refreshes() const;

    // The route answers `answer` instead of doing its work; none restores normal service.
    void force(Route route, std::optional<FakeResponse> answer);
    void refuse(Route route, int status, const QString &code);
    void malform(Route route, QByteArray body);

private:
    FakeResponse models(const RecordedRequest &request);
    FakeResponse providers(const RecordedRequest &request) const;

    // The caller holds the lock.
    [[nodiscard]] std::optional<FakeResponse> forced(Route route) const;

    mutable QMutex m_lock;
    QMap<QString, QJsonObject> m_models;
    QMap<QString, std::pair<QJsonArray, std::optional<QString>>> m_providers;
    int m_refreshes = 0;
    QMap<Route, FakeResponse> m_forced;
};

} // namespace quenby::test
