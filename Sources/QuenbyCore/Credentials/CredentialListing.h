#pragma once

#include "Credentials/CredentialGroup.h"
#include "Credentials/VaultCopy.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace quenby {

struct AgentdCredentialItem;
struct CloudKey;
struct CredentialRow;
struct PlatformAgent;
struct PlatformCredential;
struct PlatformDocument;
struct PlatformMcp;

// The sections and lines of the credentials page, computed from everything the page holds.
namespace CredentialListing {

// A value that expires sooner than this is flagged.
constexpr qint64 warnBefore = 604'800;

// Whether the agents' uses of the credentials (the facts read on their own) are held. Without
// them a credential that no profile names may still be in use by an agent, so it is never
// offered for deletion as unused.
enum class AgentUses { known, unknown };

// Entry lines in the order of the credentials, then value lines for `unused` (the vault
// names no credential names), gathered by section in page order; a section without lines
// has no group. `mac` is this computer's keyring items, none when not known; `exports` whether
// the local service can hand a value out for a copy into the vault; `copies` the copies into
// the vault under way or failed, by credential id.
[[nodiscard]] QList<CredentialGroup> groups(const QList<PlatformCredential> &credentials,
    const QList<PlatformDocument> &profiles, const QList<PlatformAgent> &agents, const QList<CloudKey> &keys,
    const QStringList &unused, const std::optional<QList<AgentdCredentialItem>> &mac, bool exports,
    const QMap<QString, VaultCopy> &copies, const QDateTime &now, const QList<PlatformMcp> &mcps, AgentUses uses);

// Who uses the credential, in words: its agents (" (local)" after one that runs on a computer
// of the account) when it has uses, else the profiles that name it; three or more as a count.
[[nodiscard]] QString usedBy(const CredentialRow &row, const QList<PlatformAgent> &agents);
// The same names, plain and in full.
[[nodiscard]] QStringList users(const CredentialRow &row, const QList<PlatformAgent> &agents);

} // namespace CredentialListing
} // namespace quenby
