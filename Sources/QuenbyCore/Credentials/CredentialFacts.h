#pragma once

#include "Platform/PlatformCredentialUse.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace quenby {

struct PlatformCredential;

// What the platform knows of a credential beyond its record: when its value expires and which
// agents used it. The credential list comes without these; they are read on their own and
// merged in before the credentials page is computed.
struct CredentialFacts
{
    QString id;
    std::optional<QDateTime> expiresAt;
    // Absent is not the same as empty: absent means the platform gave no list.
    std::optional<QList<PlatformCredentialUse>> usedBy;

    // The facts of an answer {"credentials": [...]}, leniently: an element without a string
    // "id" and a use without a string "agent" are skipped, a "usedBy" that is not an array is
    // absent, a date that does not read is absent.
    //
    // None when the bytes are not JSON or not an object holding a "credentials" array: such
    // an answer says nothing about the credentials, so reading it as "no facts" would wipe the
    // expiry and the users of every credential and make used ones look safe to delete.
    [[nodiscard]] static std::optional<QList<CredentialFacts>> list(const QByteArray &answer);

    // The credentials, in order, each with the expiry and users of the first facts entry of
    // its id; a credential the facts do not mention loses both. Nothing else changes.
    [[nodiscard]] static QList<PlatformCredential> apply(
        const QList<CredentialFacts> &facts, QList<PlatformCredential> credentials);

    friend bool operator==(const CredentialFacts &, const CredentialFacts &) = default;
};

} // namespace quenby
