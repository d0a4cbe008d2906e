#pragma once

#include "Platform/PlatformCredentialKind.h"
#include "Platform/PlatformCredentialUse.h"
#include "Support/JSONValue.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace quenby {

// A named secret agents get when they start, as the platform stores it. The record names
// where the value lives (a vault key or an item in a computer's keyring), never the value
// itself. Keys it does not model are kept and written back on a save.
struct PlatformCredential
{
    using Kind = PlatformCredentialKind;

    QString id;
    std::optional<QString> name;
    std::optional<QString> description;
    Kind kind = Kind::apiKey;
    // Whom the secret is for ("anthropic", "github", ...).
    QString provider;
    // "cloud" → "key": the vault key holding the value.
    std::optional<QString> key;
    // "local" → "keychain" → "item": the item in the keyring of the computer holding the value.
    std::optional<QString> keychainItem;
    // Not in the JSON form: filled in where another source knows them.
    std::optional<QDateTime> expiresAt;
    std::optional<QList<PlatformCredentialUse>> usedBy;
    // "default", when the document says.
    std::optional<bool> isDefault;

    PlatformCredential() = default;
    // Starts with no other keys.
    PlatformCredential(QString id, std::optional<QString> name, std::optional<QString> description, Kind kind,
        QString provider, std::optional<QString> key = std::nullopt, std::optional<QString> keychainItem = std::nullopt,
        std::optional<QDateTime> expiresAt = std::nullopt,
        std::optional<QList<PlatformCredentialUse>> usedBy = std::nullopt,
        std::optional<bool> isDefault = std::nullopt);

    // Absent unless the value is an object whose "id", "kind" and "provider" are strings.
    [[nodiscard]] static std::optional<PlatformCredential> fromJSON(const std::optional<JSONValue> &json);
    // The document to send: the kept keys with the modelled fields written over them.
    [[nodiscard]] JSONValue json() const;

    // The vault key name a credential of this kind and provider is offered: a fixed name for
    // the well-known pairs, else the provider in upper case with every character that is no
    // letter or number turned into "_" ("KEY" when that is empty or starts with no letter),
    // and "_FILE" for a file kind or "_TOKEN" for any other.
    [[nodiscard]] static QString suggestedKey(const Kind &kind, const QString &provider);

    // `name` when present (even empty), else the id.
    [[nodiscard]] QString label() const;

    friend bool operator==(const PlatformCredential &, const PlatformCredential &) = default;

private:
    // Every key of the document this record does not model.
    JSONValue::Object m_unknown;
};

} // namespace quenby
