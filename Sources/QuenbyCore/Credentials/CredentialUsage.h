#pragma once

#include "Platform/PlatformDocument.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace quenby {

struct PlatformMcp;

// Which credentials each profile can use, worked out once for all profiles: its own and
// inherited credential entries, plus the credentials that its own and inherited connections
// need (their inputs and their sign-in).
class CredentialUsage
{
public:
    CredentialUsage() = default;
    CredentialUsage(const QList<PlatformDocument> &profiles, const QList<PlatformMcp> &mcps);

    // The profiles, in the order given, that can use the credential `id`.
    [[nodiscard]] QList<PlatformDocument> profiles(const QString &id) const;

    // The own list merged onto the inherited one: "-x" takes every x out, any other entry is
    // appended unless already there.
    [[nodiscard]] static QStringList merge(const QStringList &inherited, const QStringList &own);

private:
    struct Resolved
    {
        PlatformDocument profile;
        QSet<QString> credentials;
    };

    QList<Resolved> m_resolved;
};

} // namespace quenby
