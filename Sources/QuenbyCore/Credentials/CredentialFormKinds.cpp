/*
 * Decides by provider name which credential kinds are offered, and keeps a form's kind within that
 * list when the provider changes.
 */
#include "CredentialFormKinds.h"

#include "Credentials/GitHubAccess.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::CredentialFormKinds {

QList<PlatformCredentialKind> kinds(const QString &provider)
{
    if (provider == u"anthropic"_s) {
        return { PlatformCredentialKind::subscriptionToken, PlatformCredentialKind::apiKey,
            PlatformCredentialKind::loginFile };
    }
    if (provider == u"openai"_s)
        return { PlatformCredentialKind::apiKey, PlatformCredentialKind::loginFile };
    if (provider == GitHubAccess::provider())
        return { PlatformCredentialKind::token };
    return PlatformCredentialKind::makeable();
}

bool kindFixed(const QString &provider)
{
    return provider == GitHubAccess::provider();
}

PlatformCredentialKind chosen(const PlatformCredentialKind &kind, const QString &provider)
{
    const QList<PlatformCredentialKind> offered = kinds(provider);
    // Taking the front needs a non-empty list, which for an unnamed provider rests on makeable().
    // With "openai", a token becomes an API key while a login file stays.
    return offered.contains(kind) ? kind : offered.front();
}

} // namespace quenby::CredentialFormKinds
