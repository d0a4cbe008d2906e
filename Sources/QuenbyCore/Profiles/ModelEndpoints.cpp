#include "ModelEndpoints.h"

#include "Cloud/CloudFailure.h"
#include "Cloud/OptionalService.h"
#include "Support/JSONValue.h"

#include <QByteArray>
#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace quenby::ModelEndpoints {
namespace {

const QString kModelsPath = u"/v1/platform/models"_s;
const QString kModelProvidersPath = u"/v1/platform/models/providers"_s;

// A GET of a list the platform may not offer: the reply, or none when it is not offered.
QCoro::Task<std::optional<QByteArray>> offeredList(CloudHTTPClient client, QString path, QString query)
{
    try {
        QByteArray reply = co_await client.send(std::move(path), "GET", std::nullopt, std::move(query));
        co_return std::optional<QByteArray>(std::move(reply));
    } catch (const CloudFailure &failure) {
        if (!OptionalService::isMissing(failure))
            throw;
    }
    co_return std::nullopt;
}

} // namespace

QString queryValue(const QString &text)
{
    // QUrl leaves exactly the unreserved characters of RFC 3986 as they are. A lone surrogate,
    // which has no UTF-8 form, becomes an encoded "?" rather than sending the text raw.
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString modelsQuery(const QString &runtime, bool refresh, const std::optional<QString> &provider, bool all)
{
    QString query = u"runtime="_s + queryValue(runtime);
    if (refresh)
        query += u"&refresh=1"_s;
    if (provider) {
        query += u"&provider="_s + queryValue(*provider);
        if (all)
            query += u"&all=1"_s;
    }
    return query;
}

QCoro::Task<std::optional<RuntimeModels>> runtimeModels(
    CloudHTTPClient client, QString runtime, bool refresh, std::optional<QString> provider, bool all)
{
    const std::optional<QByteArray> reply
        = co_await offeredList(std::move(client), kModelsPath, modelsQuery(runtime, refresh, provider, all));
    if (!reply)
        co_return std::nullopt;
    co_return RuntimeModels::fromJSON(JSONValue::fromJSON(*reply));
}

QCoro::Task<std::optional<ModelProviders>> modelProviders(CloudHTTPClient client, QString runtime)
{
    const std::optional<QByteArray> reply
        = co_await offeredList(std::move(client), kModelProvidersPath, u"runtime="_s + queryValue(runtime));
    if (!reply)
        co_return std::nullopt;
    co_return ModelProviders::fromJSON(JSONValue::fromJSON(*reply));
}

} // namespace quenby::ModelEndpoints
