/*
 * Serves model and provider lists that a test sets per runtime, narrowing the models to one
 * provider on request. Both handlers hold m_lock throughout, give a forced answer precedence, and
 * insist on a non-empty "runtime" before they look anything up. Stored answers are copied before
 * they are changed, so one request's filter does not affect the next.
 */
#include "FakeModelsArea.h"

#include <QJsonDocument>
#include <QMutexLocker>
#include <QUrlQuery>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

const QString kFakeModelsPath = u"/v1/platform/models"_s;
const QString kFakeModelProvidersPath = u"/v1/platform/models/providers"_s;

FakeResponse modelsAnswer(const QJsonObject &object)
{
    return FakeResponse::json(200, QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The decoded value of a query item, or none when the query lacks it.
std::optional<QString> queryItem(const RecordedRequest &request, const QString &key)
{
    const QUrlQuery query(QString::fromUtf8(request.query));
    // Keeps a missing item apart from an empty one: "provider=" gives an empty string, while a
    // query without the key gives none.
    if (!query.hasQueryItem(key))
        return std::nullopt;
    return query.queryItemValue(key, QUrl::FullyDecoded);
}

} // namespace

FakeModelsArea::FakeModelsArea(FakePlatform &fake)
{
    fake.on("GET", kFakeModelsPath, [this](const RecordedRequest &r) { return models(r); });
    fake.on("GET", kFakeModelProvidersPath, [this](const RecordedRequest &r) { return providers(r); });
}

void FakeModelsArea::setModels(const QString &runtime, QJsonObject answer)
{
    QMutexLocker guard(&m_lock);
    m_models.insert(runtime, std::move(answer));
}

void FakeModelsArea::setProviders(const QString &runtime, QJsonArray providers, std::optional<QString> at)
{
    QMutexLocker guard(&m_lock);
    // A later call for the same runtime replaces both the list and the time, so leaving out `at`
    // clears an earlier one.
    m_providers.insert(runtime, { std::move(providers), std::move(at) });
}

int FakeModelsArea::refreshes() const
{
    QMutexLocker guard(&m_lock);
    return m_refreshes;
}

void FakeModelsArea::force(Route route, std::optional<FakeResponse> answer)
{
    QMutexLocker guard(&m_lock);
    if (answer)
        m_forced.insert(route, std::move(*answer));
    else
        m_forced.remove(route);
}

void FakeModelsArea::refuse(Route route, int status, const QString &code)
{
    // The lock is left to force(); taking it here as well would deadlock.
    force(route, FakeResponse::error(status, code));
}

void FakeModelsArea::malform(Route route, QByteArray body)
{
    force(route, FakeResponse::ok(std::move(body)));
}

// Takes no lock, since its callers already hold it.
std::optional<FakeResponse> FakeModelsArea::forced(Route route) const
{
    const auto found = m_forced.constFind(route);
    if (found == m_forced.constEnd())
        return std::nullopt;
    return *found;
}

FakeResponse FakeModelsArea::models(const RecordedRequest &request)
{
    QMutexLocker guard(&m_lock);
    if (auto forcedAnswer = forced(Route::models))
        return *forcedAnswer;
    const std::optional<QString> runtime = queryItem(request, u"runtime"_s);
    if (!runtime || runtime->isEmpty())
        return FakeResponse::error(400, u"invalid_request"_s);
    // Counted only after the forced answer and the runtime check, so requests stopped there do not
    // show up in refreshes(). One for a runtime without a set answer does count.
    if (queryItem(request, u"refresh"_s) == u"1"_s)
        ++m_refreshes;

    const auto found = m_models.constFind(*runtime);
    if (found == m_models.constEnd())
        return modelsAnswer(QJsonObject { { u"models"_s, QJsonArray() }, { u"source"_s, u"suggested"_s } });
    QJsonObject answer = *found;
    const std::optional<QString> provider = queryItem(request, u"provider"_s);
    // Without a provider the answer goes out exactly as set, models without tools included; "all"
    // matters only below.
    if (!provider)
        return modelsAnswer(answer);

    const bool all = queryItem(request, u"all"_s) == u"1"_s;
    QJsonArray kept;
    for (const QJsonValue &model : answer.value(u"models"_s).toArray()) {
        const QJsonObject object = model.toObject();
        // The slash makes the whole provider name count: "ab" keeps "ab/x" but drops "abc/x".
        if (!object.value(u"id"_s).toString().startsWith(*provider + u'/'))
            continue;
        // Only an explicit false drops a model. One that lacks "tools" is kept, since an undefined
        // value does not equal false.
        if (!all && object.value(u"tools"_s) == QJsonValue(false))
            continue;
        kept.append(model);
    }
    // Replaces just the list and the source; other fields of the set answer pass through.
    answer.insert(u"models"_s, kept);
    answer.insert(u"source"_s, u"provider"_s);
    return modelsAnswer(answer);
}

FakeResponse FakeModelsArea::providers(const RecordedRequest &request) const
{
    QMutexLocker guard(&m_lock);
    if (auto forcedAnswer = forced(Route::providers))
        return *forcedAnswer;
    const std::optional<QString> runtime = queryItem(request, u"runtime"_s);
    if (!runtime || runtime->isEmpty())
        return FakeResponse::error(400, u"invalid_request"_s);
    const auto found = m_providers.constFind(*runtime);
    // A runtime nobody set up is no error: it gets an empty list without "at".
    if (found == m_providers.constEnd())
        return modelsAnswer(QJsonObject { { u"providers"_s, QJsonArray() } });
    QJsonObject answer { { u"providers"_s, found->first } };
    if (found->second)
        answer.insert(u"at"_s, *found->second);
    return modelsAnswer(answer);
}

} // namespace quenby::test
