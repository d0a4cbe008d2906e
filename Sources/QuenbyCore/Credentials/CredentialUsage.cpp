/*
 * Works out the reachable credential ids of every profile in the constructor, so a later lookup by
 * id only scans the stored sets. Each profile's parent chain is folded through merge() with the
 * profile itself last, which lets its own entries override what it inherits. The needs of the
 * connections that survive that folding are added afterwards.
 */
#include "CredentialUsage.h"

#include "Library/PlatformMcp.h"
#include "Profiles/ProfileDraft.h"

#include <QHash>

#include <algorithm>

namespace quenby {
namespace {

// Connection id to the credentials it needs; the first definition of an id counts.
QHash<QString, QStringList> credentialsOfConnections(const QList<PlatformMcp> &mcps)
{
    QHash<QString, QStringList> needs;
    for (const PlatformMcp &mcp : mcps) {
        // QHash::insert would replace an earlier value, so without this check the last definition
        // would count.
        if (needs.contains(mcp.id))
            continue;
        QStringList ids = mcp.credentials();
        if (mcp.signIn)
            ids.append(*mcp.signIn);
        needs.insert(mcp.id, ids);
    }
    return needs;
}

} // namespace

CredentialUsage::CredentialUsage(const QList<PlatformDocument> &profiles, const QList<PlatformMcp> &mcps)
{
    const QHash<QString, QStringList> needs = credentialsOfConnections(mcps);
    for (const PlatformDocument &profile : profiles) {
        QList<PlatformDocument> chain = ProfileDraft::ancestors(profile, profiles);
        std::reverse(chain.begin(), chain.end());
        chain.append(profile);

        QStringList credentials;
        QStringList connections;
        for (const PlatformDocument &document : std::as_const(chain)) {
            credentials = merge(credentials, document.credentials());
            connections = merge(connections, document.mcps());
        }

        // Connection needs join after the merge, so a "-a" credential entry doesn't take out an
        // "a" that a connection needs.
        QSet<QString> usable(credentials.cbegin(), credentials.cend());
        for (const QString &connection : std::as_const(connections)) {
            // An id without a definition yields an empty list and adds nothing.
            for (const QString &id : needs.value(connection))
                usable.insert(id);
        }
        m_resolved.append(Resolved { profile, usable });
    }
}

QList<PlatformDocument> CredentialUsage::profiles(const QString &id) const
{
    QList<PlatformDocument> using_;
    for (const Resolved &resolved : m_resolved) {
        if (resolved.credentials.contains(id))
            using_.append(resolved.profile);
    }
    return using_;
}

QStringList CredentialUsage::merge(const QStringList &inherited, const QStringList &own)
{
    QStringList merged = inherited;
    for (const QString &item : own) {
        // Entries apply in order: [a, b] with own [-a, c, b] gives [b, c], and own [-a, a] moves a
        // to the end.
        if (item.startsWith(u'-'))
            merged.removeAll(item.mid(1));
        else if (!merged.contains(item))
            merged.append(item);
    }
    return merged;
}

} // namespace quenby
