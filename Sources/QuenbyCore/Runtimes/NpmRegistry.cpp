#include "NpmRegistry.h"

#include "Cloud/CloudFailure.h"
#include "Cloud/CloudNetwork.h"
#include "Runtimes/AgentAdapter.h"
#include "Runtimes/ToolVersion.h"
#include "Runtimes/ToolchainFailure.h"
#include "Support/Failure.h"
#include "Support/JSONValue.h"
#include "Support/JsonMembers.h"
#include "Support/TransportError.h"

#include <QNetworkRequest>

#include <optional>
#include <stop_token>

using namespace Qt::Literals::StringLiterals;

namespace quenby::Toolchain {
namespace {

CloudFailure registryLatestUnavailable()
{
    return CloudFailure(Failure::latestUnavailable.toString(), std::nullopt);
}

bool isNpmNameCharacter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.'
        || c == u'_' || c == u'~';
}

} // namespace

// Checked loosely enough for every real package; anything else could make an address ask for
// some other document.
bool isPackageName(const QString &name)
{
    const auto plainPart = [](QStringView part) {
        if (part.isEmpty() || part == u"." || part == u"..")
            return false;
        for (const QChar c : part) {
            if (!isNpmNameCharacter(c))
                return false;
        }
        return true;
    };
    const QStringView whole(name);
    if (!whole.startsWith(u'@'))
        return plainPart(whole);
    const qsizetype slash = whole.indexOf(u'/');
    return slash > 0 && plainPart(whole.sliced(1, slash - 1)) && plainPart(whole.sliced(slash + 1));
}

QUrl npmRegistry()
{
    return QUrl(u"https://registry.npmjs.org/"_s);
}

QUrl registryURL(const AgentAdapter &adapter, const QUrl &registry)
{
    const QString &name = adapter.install.package;
    // Without its closing "/", the base would run into the name and ask for another path.
    if (!registry.isValid() || !registry.path().endsWith(u'/') || !isPackageName(name))
        return {};
    QString encoded = name;
    encoded.replace(u'/', u"%2f"_s);
    return QUrl(registry.toString(QUrl::FullyEncoded) + encoded, QUrl::StrictMode);
}

QCoro::Task<QByteArray> networkFetch(QUrl location, FetchLimits limits, DocumentForm form)
{
    QNetworkRequest request(location);
    CloudNetwork::prepare(request, limits.dataWait);
    if (form == DocumentForm::abbreviated)
        request.setRawHeader("Accept", "application/vnd.npm.install-v1+json");

    const CloudNetwork::Exchange exchange = co_await CloudNetwork::exchange(
        request, "GET", std::nullopt, limits.wholeExchange, registryMaximumBytes, std::stop_token());
    switch (exchange.outcome) {
    case CloudNetwork::Outcome::Cancelled:
        throw CancelledError();
    case CloudNetwork::Outcome::OverCap:
        throw registryLatestUnavailable();
    case CloudNetwork::Outcome::TransportFailed:
        throw TransportError(exchange.error, exchange.errorText);
    case CloudNetwork::Outcome::Finished:
        break;
    }
    // Redirects are not followed, so a 3xx is refused here like any other status.
    if (!exchange.status || *exchange.status != 200)
        throw registryLatestUnavailable();
    co_return exchange.body;
}

QCoro::Task<QString> latest(AgentAdapter adapter, Fetch fetch, QUrl registry)
{
    const QUrl location = registryURL(adapter, registry);
    if (!location.isValid() || !fetch)
        throw registryLatestUnavailable();

    QByteArray body;
    try {
        body = co_await fetch(location);
    } catch (...) {
        throw registryLatestUnavailable();
    }

    std::optional<QString> version;
    try {
        const std::optional<JSONValue> tags = JSONValue::fromJSON(body).member(u"dist-tags"_s);
        if (tags)
            version = stringMember(*tags, u"latest"_s);
    } catch (const std::exception &) {
        // Not JSON: no version, like any other shape without one.
    }
    if (!version || !ToolVersion::isStrict(*version))
        throw registryLatestUnavailable();
    co_return *version;
}

} // namespace quenby::Toolchain
