/*
 * Converts a credential record between its fields and the platform's JSON document. fromJSON()
 * copies the modelled values into fields and strips them from a copy of the document, whose
 * remainder stays in the record. json() starts from that remainder and writes the current fields
 * over it, so a load, edit and save carries other keys along. Both directions must agree on which
 * keys are modelled; a key stripped on reading but not written back would be lost.
 */
#include "PlatformCredential.h"

#include "Platform/PlatformDocument.h"
#include "Support/TextRules.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// Shared by fromJSON() and json(), so reading, stripping and writing address the same nested
// member.
const QStringList kKeyPath { u"cloud"_s, u"key"_s };
const QStringList kKeychainPath { u"local"_s, u"keychain"_s, u"item"_s };

std::optional<JSONValue> textOrNull(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    return JSONValue(*text);
}

// Unlike textOrNull(), treats an empty text as absent, so json() leaves out an empty name or
// description, whereas an empty vault key that is set is written as "".
std::optional<JSONValue> nonEmptyText(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    return JSONValue(*text);
}

} // namespace

PlatformCredential::PlatformCredential(QString id, std::optional<QString> name, std::optional<QString> description,
    Kind kind, QString provider, std::optional<QString> key, std::optional<QString> keychainItem,
    std::optional<QDateTime> expiresAt, std::optional<QList<PlatformCredentialUse>> usedBy,
    std::optional<bool> isDefault)
    : id(std::move(id))
    , name(std::move(name))
    , description(std::move(description))
    , kind(std::move(kind))
    , provider(std::move(provider))
    , key(std::move(key))
    , keychainItem(std::move(keychainItem))
    , expiresAt(std::move(expiresAt))
    , usedBy(std::move(usedBy))
    , isDefault(isDefault)
{ }

std::optional<PlatformCredential> PlatformCredential::fromJSON(const std::optional<JSONValue> &json)
{
    if (!json || !json->object())
        return std::nullopt;
    // Wrapping the object in a document gives path lookups, so nested members read like top-level
    // ones.
    const PlatformDocument document(*json->object());
    const auto text = [&](const QStringList &path) {
        const auto found = document.value(path);
        return found ? found->string() : std::nullopt;
    };

    const auto id = text({ u"id"_s });
    const auto kind = text({ u"kind"_s });
    const auto provider = text({ u"provider"_s });
    // An empty string passes here; only a missing or non-string value rejects the record.
    if (!id || !kind || !provider)
        return std::nullopt;

    PlatformCredential credential;
    credential.id = *id;
    credential.kind = Kind::fromRaw(*kind);
    credential.provider = *provider;
    credential.name = text({ u"name"_s });
    credential.description = text({ u"description"_s });
    credential.key = text(kKeyPath);
    credential.keychainItem = text(kKeychainPath);
    const auto isDefault = document.value({ u"default"_s });
    credential.isDefault = isDefault ? isDefault->boolean() : std::nullopt;

    // Whatever is still in this copy after the removals becomes m_unknown. It must not hold a
    // modelled value, or a field cleared later would come back on save.
    PlatformDocument rest = document;
    for (const QString &modelled : { u"id"_s, u"name"_s, u"description"_s, u"kind"_s, u"provider"_s })
        rest.set({ modelled }, std::nullopt);
    // Stripped only when it was read as a boolean. A "default" of another type stays in the
    // remainder and is written back as it came, unless isDefault is set meanwhile.
    if (credential.isDefault)
        rest.set({ u"default"_s }, std::nullopt);
    // Version 1 is the one this record writes; any other schema is kept as the platform sent it.
    if (rest.value({ u"schema"_s }) == JSONValue(1))
        rest.set({ u"schema"_s }, std::nullopt);
    // Removing the last member also removes the object around it: {"cloud": {"key": "K"}} leaves
    // no "cloud" behind.
    rest.set(kKeyPath, std::nullopt);
    rest.set(kKeychainPath, std::nullopt);
    credential.m_unknown = std::move(rest.json);
    return credential;
}

JSONValue PlatformCredential::json() const
{
    PlatformDocument document(m_unknown);
    // Restores the version that fromJSON() strips, and supplies it for records built from fields.
    // A different schema is still in the remainder and is not overwritten.
    if (!document.value({ u"schema"_s }))
        document.set({ u"schema"_s }, JSONValue(1));
    document.set({ u"id"_s }, JSONValue(id));
    document.set({ u"kind"_s }, JSONValue(kind.raw()));
    document.set({ u"provider"_s }, JSONValue(provider));
    // An absent value makes set() remove the key.
    document.set({ u"name"_s }, nonEmptyText(name));
    document.set({ u"description"_s }, nonEmptyText(description));
    if (isDefault)
        document.set({ u"default"_s }, JSONValue(*isDefault));
    if (key)
        document.set(kKeyPath, textOrNull(key));
    else
        document.set({ u"cloud"_s }, std::nullopt);
    if (keychainItem)
        document.set(kKeychainPath, textOrNull(keychainItem));
    else
        document.set({ u"local"_s }, std::nullopt);
    return document.jsonValue();
}

QString PlatformCredential::suggestedKey(const Kind &kind, const QString &provider)
{
    struct KnownKey
    {
        Kind::Case kind;
        QStringView provider;
        QStringView key;
    };
    static const KnownKey known[] = {
        { Kind::apiKey, u"anthropic", u"ANTHROPIC_API_KEY" },
        { Kind::apiKey, u"openai", u"OPENAI_API_KEY" },
        { Kind::subscriptionToken, u"anthropic", u"CLAUDE_CODE_OAUTH_TOKEN" },
        { Kind::loginFile, u"openai", u"CODEX_AUTH" },
    };
    // Both kind and provider must match, and the provider is compared with its letter case:
    // "OpenAI" misses the table and goes through the general rule below.
    for (const KnownKey &entry : known) {
        if (kind == Kind(entry.kind) && provider == entry.provider)
            return entry.key.toString();
    }

    QString base;
    // Walks whole code points, so a symbol outside the basic plane gives one "_" and not two. With
    // kind token, "my-host" becomes "MY_HOST_TOKEN".
    for (const char32_t scalar : provider.toUpper().toUcs4()) {
        if (QChar::isLetterOrNumber(scalar))
            base.append(TextRules::scalarText(scalar));
        else
            base.append(u'_');
    }
    // A leading digit or "_" discards the whole base: "3scale" gives "KEY_TOKEN", not a shortened
    // name.
    if (base.isEmpty() || !QChar::isLetter(base.toUcs4().front()))
        base = u"KEY"_s;
    return base + (kind.isFile() ? u"_FILE"_s : u"_TOKEN"_s);
}

QString PlatformCredential::label() const
{
    return name.value_or(id);
}

} // namespace quenby
