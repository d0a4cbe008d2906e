/*
 * Decides whether a credential reaches a profile's agents as an environment variable, and under
 * what name. For a draft, keyVariable first settles the sign-in provider from the runtime and the
 * model settings of the draft and its ancestors, then hands it to the filtering overload of
 * variable. Only a credential that passes that filter gets to the overload that builds the name.
 * Nothing here keeps state between calls.
 */
#include "MemberKeys.h"

#include "Credentials/GitHubAccess.h"
#include "Platform/PlatformCredential.h"
#include "Platform/PlatformCredentialKind.h"
#include "Platform/PlatformDocument.h"
#include "Profiles/ProfileDraft.h"
#include "Support/JSONValue.h"

#include <QList>

using namespace Qt::Literals::StringLiterals;

namespace quenby::MemberKeys {
namespace {

bool isMemberVariableHead(char32_t c)
{
    return c == U'_' || (c >= U'A' && c <= U'Z');
}

bool isMemberVariableTail(char32_t c)
{
    return isMemberVariableHead(c) || (c >= U'0' && c <= U'9');
}

bool isMemberVariableName(const QString &name)
{
    // The empty test must come first, since front() needs at least one character.
    if (name.isEmpty() || !isMemberVariableHead(name.front().unicode()))
        return false;
    for (const QChar c : name) {
        if (!isMemberVariableTail(c.unicode()))
            return false;
    }
    return true;
}

std::optional<QString> modelProviderOf(const PlatformDocument &document)
{
    const std::optional<JSONValue> provider = document.value({ u"model"_s, u"provider"_s });
    return provider ? provider->string() : std::nullopt;
}

} // namespace

QString variable(const PlatformCredential &credential)
{
    if (credential.key && isMemberVariableName(*credential.key))
        return *credential.key;

    QString name = u"LARKWELL_"_s;
    bool skipped = false;
    // An underscore is held back until the next kept character, so a whole run of others yields
    // one: "my--key.1" becomes "LARKWELL_MY_KEY_1". A leading run still adds its own, so "-a"
    // becomes "LARKWELL__A".
    for (const uint c : credential.id.toUpper().toUcs4()) {
        const bool kept = (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9');
        if (!kept) {
            skipped = true;
            continue;
        }
        if (skipped)
            name.append(u'_');
        skipped = false;
        name.append(QChar(char16_t(c)));
    }
    // A run at the very end has no kept character after it to write its underscore.
    if (skipped)
        name.append(u'_');
    return name;
}

std::optional<QString> variable(const PlatformCredential &credential, const std::optional<QString> &signInProvider)
{
    const QString &kind = credential.kind.raw();
    if (kind != u"api-key"_s && kind != u"token"_s)
        return std::nullopt;
    // With no known sign-in provider, nothing is held back on this ground.
    if (signInProvider && *signInProvider == credential.provider)
        return std::nullopt;
    if (GitHubAccess::isToken(credential))
        return std::nullopt;
    return variable(credential);
}

std::optional<QString> signInProvider(
    const std::optional<QString> &runtime, const std::optional<QString> &modelProvider)
{
    // An absent runtime equals neither word and so falls through to the model's provider.
    if (runtime == u"claude-code"_s)
        return u"anthropic"_s;
    if (runtime == u"codex"_s)
        return u"openai"_s;
    return modelProvider;
}

QString availableAs(const QString &variable)
{
    return u"available as $"_s + variable;
}

std::optional<QString> signInProvider(const ProfileDraft &draft)
{
    std::optional<QString> provider = modelProviderOf(draft.document);
    // The draft's own provider wins; otherwise the first ancestor in list order that has one ends
    // the search.
    for (const PlatformDocument &parent : draft.ancestors()) {
        if (provider)
            break;
        provider = modelProviderOf(parent);
    }
    return signInProvider(draft.runtime(), provider);
}

std::optional<QString> keyVariable(const ProfileDraft &draft, const PlatformCredential &credential)
{
    return variable(credential, signInProvider(draft));
}

} // namespace quenby::MemberKeys
