#pragma once

#include "Platform/PlatformCredential.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace quenby {

struct PlatformDocument;
struct PlatformMcp;

// One credential with the names of the profiles that can use it and whether its value
// exists, and the wording of where the value is kept.
struct CredentialRow
{
    enum class Status { ready, noValue };

    PlatformCredential credential;
    // Display names of the profiles that can use it, in the order of the profiles given.
    QStringList usedBy;
    Status status = Status::noValue;

    [[nodiscard]] const QString &id() const { return credential.id; }

    [[nodiscard]] static QString words(Status status);

    // One row per credential, in order. `keys` are the names of the values in the vault.
    [[nodiscard]] static QList<CredentialRow> rows(const QList<PlatformCredential> &credentials,
        const QList<PlatformDocument> &profiles, const QSet<QString> &keys, const QList<PlatformMcp> &mcps);

    // The vault names no credential names, sorted by plain text order, each once. Empty while
    // any credential record could not be read: the unreadable one may name any of them.
    [[nodiscard]] static QStringList unusedValues(
        const QStringList &keys, const QList<PlatformCredential> &credentials, int unreadable);

    // Where the value is kept. `onThisMac`: the keyring item was found on this computer (true),
    // this computer's items are known and it is not among them (false), unknown (none).
    [[nodiscard]] QString kept(std::optional<bool> onThisMac) const;
    // The same wording without knowledge of this computer.
    [[nodiscard]] QString keptIn() const;

    friend bool operator==(const CredentialRow &, const CredentialRow &) = default;
};

} // namespace quenby
