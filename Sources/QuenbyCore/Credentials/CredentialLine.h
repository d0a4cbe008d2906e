#pragma once

#include "Credentials/CloudKey.h"
#include "Credentials/CredentialSection.h"
#include "Credentials/CredentialStatus.h"
#include "Platform/PlatformCredential.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace quenby {

// One line of the credentials page: a credential entry, or a vault value no credential names.
struct CredentialLine
{
    using Subject = std::variant<PlatformCredential, CloudKey>;

    Subject subject;
    CredentialSection section;
    QString name;
    // The kind in words.
    QString kind;
    // Where the value is kept, in words.
    QString kept;
    // Who uses it, in words.
    QString usedBy;
    CredentialStatus status;
    // The keyring item was found on this computer (true), this computer's items are known and
    // it is not among them (false), or unknown (none).
    std::optional<bool> onThisMac;
    // False when the keyring item, found on this computer, can no longer give its value.
    bool readable = true;
    // The failure text of a failed copy into the vault.
    std::optional<QString> copyFailure;
    // The names of the agents (or else profiles) that use it.
    QStringList users;
    std::optional<QDateTime> lastUsed;

    // "entry:" and the credential id, or "value:" and the vault name, so an entry and a value
    // of the same name stay apart.
    [[nodiscard]] QString id() const;
    // The entry's credential; none for a vault value.
    [[nodiscard]] const PlatformCredential *credential() const { return std::get_if<PlatformCredential>(&subject); }
    // The vault value; none for an entry.
    [[nodiscard]] const CloudKey *value() const { return std::get_if<CloudKey>(&subject); }

    friend bool operator==(const CredentialLine &, const CredentialLine &) = default;
};

} // namespace quenby
