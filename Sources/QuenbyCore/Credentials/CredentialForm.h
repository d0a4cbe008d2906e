#pragma once

#include "Platform/PlatformCredential.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

class QDebug;

namespace quenby {

struct CloudKey;

// The model behind the sheet that adds a credential: what the person typed, and the vault key
// names already in use. It holds the secret as typed, so its text form shows only whether a
// value is there.
struct CredentialForm
{
    // What take() hands over: the new entry and the secret.
    struct Taken
    {
        PlatformCredential entry;
        QString value;
    };

    // Empty means no name.
    QString name;
    PlatformCredential::Kind kind = PlatformCredential::Kind::token;
    QString provider = QStringLiteral("other");
    // The vault key name as typed; empty means the suggested one.
    QString key;
    QString value;
    // Vault key names a save could overwrite: those of the account's credentials and those
    // the vault lists (savedKeys()), so a value no credential names is not overwritten
    // unannounced either.
    QSet<QString> existingKeys;

    // The names for `existingKeys`: every credential's key and every key of the vault.
    [[nodiscard]] static QSet<QString> savedKeys(const QList<PlatformCredential> &credentials,
        const QList<CloudKey> &vaultKeys);

    // The kinds offered for a provider: "anthropic" a subscription token, an API key, a login
    // file; "openai" an API key, a login file; "github" a token; any other an API key, a
    // subscription token, a login file, a token.
    [[nodiscard]] static QList<PlatformCredential::Kind> kinds(const QString &provider);
    [[nodiscard]] QList<PlatformCredential::Kind> kinds() const { return kinds(provider); }
    // Sets the provider, and the first offered kind when the current one is not offered.
    void choose(const QString &provider);
    // The kind of a GitHub credential cannot be chosen.
    [[nodiscard]] bool kindFixed() const;

    // The typed key exactly as typed; with none, the suggested name for the kind and provider,
    // numbered _2, _3, ... past the existing keys.
    [[nodiscard]] QString effectiveKey() const;
    // Saving would overwrite the value of an existing vault key.
    [[nodiscard]] bool replacesSavedValue() const;
    // Why the vault would refuse the key name that a save uses (the typed one untrimmed);
    // none when it takes it.
    [[nodiscard]] std::optional<QString> keyProblem() const;
    // A value kept in the vault needs a key name the vault takes; one kept only on this
    // computer names no key.
    [[nodiscard]] bool canSave(bool onThisComputerOnly) const;

    // The new entry (id from the name, else from the effective key, free among `taken`) and
    // the value; the form's value is cleared.
    [[nodiscard]] Taken take(const QSet<QString> &taken);

    // "CredentialForm(name: ..., kind: ..., provider: ..., key: <effective key>, value: set)".
    [[nodiscard]] QString description() const;

    friend bool operator==(const CredentialForm &, const CredentialForm &) = default;
};

QDebug operator<<(QDebug debug, const CredentialForm &form);

} // namespace quenby
