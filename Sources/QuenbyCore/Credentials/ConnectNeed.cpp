#include "ConnectNeed.h"

#include "Credentials/ConnectKeyOption.h"
#include "Credentials/ConnectRuntime.h"
#include "Platform/PlatformCredential.h"
#include "Platform/PlatformDocument.h"
#include "Profiles/ProfileDraft.h"

#include <QSet>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby::ConnectNeed {
namespace {

using Kind = PlatformCredentialKind;

// Grants that name the repository connection rather than a credential of a model provider.
const QSet<QString> kNeedNotCredentials { u"github.off"_s, u"github.connection"_s };

QStringList needProviders(ConnectRuntime runtime)
{
    switch (runtime.value()) {
    case ConnectRuntime::claude:
        return { u"anthropic"_s };
    case ConnectRuntime::codex:
        return { u"openai"_s };
    case ConnectRuntime::opencode:
        break;
    }
    QStringList providers { ConnectKeyOption::opencodeGo().provider() };
    for (const ConnectKeyOption &option : ConnectKeyOption::providers())
        providers.append(option.provider());
    return providers;
}

bool needRanked(ConnectRuntime runtime, const Kind &kind)
{
    return rankedKinds(runtime).contains(kind);
}

bool needHasValue(const PlatformCredential &credential, bool inCloud)
{
    return credential.key.has_value() || (!inCloud && credential.keychainItem.has_value());
}

// The first document of the chain holding a text at the path.
std::optional<QString> needFirstText(const QList<PlatformDocument> &chain, const PlatformDocument::Path &path)
{
    for (const PlatformDocument &document : chain) {
        if (const std::optional<JSONValue> value = document.value(path)) {
            if (std::optional<QString> text = value->string())
                return text;
        }
    }
    return std::nullopt;
}

} // namespace

QList<PlatformCredentialKind> rankedKinds(ConnectRuntime runtime)
{
    switch (runtime.value()) {
    case ConnectRuntime::claude:
        return { Kind::subscriptionToken, Kind::loginFile, Kind::apiKey };
    case ConnectRuntime::codex:
        return { Kind::loginFile, Kind::apiKey };
    case ConnectRuntime::opencode:
        break;
    }
    return { Kind::apiKey };
}

bool connected(ConnectRuntime runtime, const QList<PlatformCredential> &credentials)
{
    const QStringList providers = needProviders(runtime);
    return std::any_of(credentials.cbegin(), credentials.cend(), [&](const PlatformCredential &credential) {
        return credential.isDefault == true && providers.contains(credential.provider)
            && needRanked(runtime, credential.kind);
    });
}

std::optional<QString> provider(ConnectRuntime runtime, const std::optional<QString> &modelProvider)
{
    switch (runtime.value()) {
    case ConnectRuntime::claude:
        if (!modelProvider || *modelProvider == u"anthropic"_s)
            return u"anthropic"_s;
        return std::nullopt;
    case ConnectRuntime::codex:
        return u"openai"_s;
    case ConnectRuntime::opencode:
        break;
    }
    if (modelProvider && needProviders(runtime).contains(*modelProvider))
        return modelProvider;
    return std::nullopt;
}

QStringList grants(const QList<PlatformDocument> &chain)
{
    QStringList granted;
    for (auto document = chain.crbegin(); document != chain.crend(); ++document) {
        for (const QString &reference : document->credentials()) {
            if (reference.startsWith(u'-'))
                granted.removeAll(reference.mid(1));
            else if (!granted.contains(reference))
                granted.append(reference);
        }
    }
    return granted;
}

std::optional<ConnectRuntime> missing(const PlatformDocument &profile, const QList<PlatformDocument> &profiles,
    const QList<PlatformCredential> &credentials, bool inCloud, int unreadable)
{
    if (unreadable != 0)
        return std::nullopt;
    const QList<PlatformDocument> chain
        = QList<PlatformDocument> { profile } + ProfileDraft::ancestors(profile, profiles);

    const std::optional<QString> type = needFirstText(chain, { u"runtime"_s, u"type"_s });
    const std::optional<ConnectRuntime> runtime = type ? ConnectRuntime::fromRuntime(*type) : std::nullopt;
    if (!runtime)
        return std::nullopt;
    const std::optional<QString> needed = provider(*runtime, needFirstText(chain, { u"model"_s, u"provider"_s }));
    if (!needed)
        return std::nullopt;

    QStringList granted = grants(chain);
    granted.removeIf([](const QString &id) { return kNeedNotCredentials.contains(id); });

    QList<PlatformCredential> grantedCredentials;
    for (const PlatformCredential &credential : credentials) {
        if (granted.contains(credential.id) && credential.provider == *needed)
            grantedCredentials.append(credential);
    }
    const auto usable = [&](const PlatformCredential &credential) {
        return needRanked(*runtime, credential.kind) && needHasValue(credential, inCloud);
    };

    if (!grantedCredentials.isEmpty()) {
        if (std::any_of(grantedCredentials.cbegin(), grantedCredentials.cend(), usable))
            return std::nullopt;
        return runtime;
    }
    const bool grantIsGone = std::any_of(granted.cbegin(), granted.cend(), [&](const QString &id) {
        return std::none_of(credentials.cbegin(), credentials.cend(),
            [&](const PlatformCredential &credential) { return credential.id == id; });
    });
    if (grantIsGone)
        return runtime;
    const bool hasDefault = std::any_of(credentials.cbegin(), credentials.cend(),
        [&](const PlatformCredential &c) { return c.isDefault == true && c.provider == *needed && usable(c); });
    return hasDefault ? std::nullopt : runtime;
}

} // namespace quenby::ConnectNeed
