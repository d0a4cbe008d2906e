/*
 * Turns credentials, profiles, agents, vault keys and keyring items into the grouped lines of the
 * credentials page. groups() gets the rows from CredentialRow::rows(), and entryLine() adds what
 * is known of this computer, then picks a section and a status; the names in unused become value
 * lines. The finished lines are then gathered by section. The current time comes in as an
 * argument, so expiry is judged against the caller's clock.
 */
#include "CredentialListing.h"

#include "Agentd/AgentdCredentialItem.h"
#include "Credentials/CloudKey.h"
#include "Credentials/CredentialRow.h"
#include "Credentials/CredentialWords.h"
#include "Library/PlatformMcp.h"
#include "Platform/PlatformAgent.h"
#include "Platform/PlatformCredential.h"
#include "Platform/PlatformDocument.h"

#include <QHash>
#include <QSet>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby::CredentialListing {
namespace {

// The listed agents by id, the first of each id as a search in order would find it. The page
// works the lines out on every redraw: a search of thousands of agents for each use of each
// credential would take most of a frame.
class ListedAgents
{
public:
    // Keeps pointers into the given list, so that list must outlive this object and stay unchanged
    // while it is used.
    explicit ListedAgents(const QList<PlatformAgent> &agents)
    {
        m_byID.reserve(agents.size());
        for (const PlatformAgent &agent : agents)
            if (!m_byID.contains(agent.id))
                m_byID.insert(agent.id, &agent);
    }

    [[nodiscard]] const PlatformAgent *find(const QString &id) const { return m_byID.value(id, nullptr); }

private:
    QHash<QString, const PlatformAgent *> m_byID;
};

// A list that is present but empty counts as no uses, so callers fall back to the profiles.
bool hasAgentUses(const PlatformCredential &credential)
{
    return credential.usedBy && !credential.usedBy->isEmpty();
}

// One name per use, in the order of the uses, repeats included. An agent that is not listed
// appears under its id, so no use drops out.
QStringList agentNames(const QList<PlatformCredentialUse> &uses, const ListedAgents &agents, bool markLocal)
{
    QStringList names;
    for (const PlatformCredentialUse &use : uses) {
        const PlatformAgent *agent = agents.find(use.agent);
        if (!agent)
            names.append(use.agent);
        else if (markLocal && agent->placement.isLocal())
            names.append(agent->name + u" (local)"_s);
        else
            names.append(agent->name);
    }
    return names;
}

// Uses without a time are skipped; when none has a time the answer is none.
std::optional<QDateTime> latestUse(const PlatformCredential &credential)
{
    std::optional<QDateTime> latest;
    for (const PlatformCredentialUse &use : credential.usedBy.value_or(QList<PlatformCredentialUse> {})) {
        if (use.at && (!latest || *use.at > *latest))
            latest = use.at;
    }
    return latest;
}

struct ThisComputerFind
{
    std::optional<bool> onThisMac;
    bool readable = true;
};

// Three answers are possible: unknown when the credential has no keyring item or this computer's
// items are not known, absent, and found with the item's own readable flag. The first two leave
// readable true, so false means an item that was found but cannot give its value.
ThisComputerFind findOnThisComputer(
    const PlatformCredential &credential, const std::optional<QList<AgentdCredentialItem>> &mac)
{
    if (!credential.keychainItem || !mac)
        return {};
    const auto found = std::find_if(mac->cbegin(), mac->cend(),
        [&credential](const AgentdCredentialItem &item) { return item.item == *credential.keychainItem; });
    if (found == mac->cend())
        return { false, true };
    return { true, found->readable };
}

// The status of a credential that is, or may be, in use; the first rule that holds.
CredentialStatus statusInUse(const CredentialRow &row, const ThisComputerFind &here, bool exports,
    const QMap<QString, VaultCopy> &copies, const QDateTime &now, std::optional<QString> &copyFailure)
{
    const PlatformCredential &credential = row.credential;
    // A copy under way or failed outranks the other statuses, so a failed copy shows even when the
    // value has also expired.
    if (const auto copy = copies.constFind(credential.id); copy != copies.cend()) {
        if (copy->kind == VaultCopy::Kind::saving)
            return CredentialStatus::savingToVault;
        // The text reaches the line through this reference; the other statuses leave it untouched.
        copyFailure = copy->failure;
        return CredentialStatus::vaultFailed;
    }
    // A missing value and expiry are judged only when the credential has a vault key.
    if (credential.key) {
        if (row.status == CredentialRow::Status::noValue)
            return CredentialStatus::noValue;
        if (credential.expiresAt) {
            // In milliseconds, hence warnBefore * 1000 below. With 36 hours left, 129,600,000 /
            // 86,400,000 truncates to 1 day; under 24 hours gives 0, and as 604,800 seconds are 7
            // days the count never exceeds 6.
            const qint64 left = now.msecsTo(*credential.expiresAt);
            if (left <= 0)
                return CredentialStatus::expired;
            if (left < warnBefore * 1000)
                return CredentialStatus::expiring(static_cast<int>(left / 86'400'000));
        }
        return here.readable ? CredentialStatus::ok : CredentialStatus::saveAgain;
    }
    if (!here.readable)
        return CredentialStatus::saveAgain;
    // An unknown or absent item does not qualify: the copy needs a value that this computer holds.
    if (exports && here.onThisMac == true)
        return CredentialStatus::alsoSaveToVault;
    return CredentialStatus::ok;
}

QString usedByListed(const CredentialRow &row, const ListedAgents &agents)
{
    if (hasAgentUses(row.credential))
        return CredentialWords::names(agentNames(*row.credential.usedBy, agents, true), u"agent"_s);
    return CredentialWords::names(row.usedBy, u"profile"_s);
}

QStringList usersListed(const CredentialRow &row, const ListedAgents &agents)
{
    if (hasAgentUses(row.credential))
        return agentNames(*row.credential.usedBy, agents, false);
    return row.usedBy;
}

CredentialLine entryLine(const CredentialRow &row, const ListedAgents &agents,
    const std::optional<QList<AgentdCredentialItem>> &mac, bool exports, const QMap<QString, VaultCopy> &copies,
    const QDateTime &now, AgentUses uses)
{
    const PlatformCredential &credential = row.credential;
    const ThisComputerFind here = findOnThisComputer(credential, mac);
    // A default credential is the one agents use whenever their profile names no other: what
    // connects its runtime is never unused, whether or not a profile names it.
    const bool used = !row.usedBy.isEmpty() || hasAgentUses(credential) || credential.isDefault == true;
    // Without the agents' uses, "no profile names it" is not "nothing uses it".
    const bool mayBeUsed = used || uses == AgentUses::unknown;

    CredentialLine line;
    line.subject = credential;
    // Example: a credential with no profile, no agent uses and no default mark goes to nothingUses
    // when uses is known, but keeps a normal section and status when uses is unknown.
    if (mayBeUsed) {
        line.section = credential.key ? CredentialSection::usedByAgents : CredentialSection::onlyOnThisMac;
        line.status = statusInUse(row, here, exports, copies, now, line.copyFailure);
    } else {
        line.section = CredentialSection::nothingUses;
        line.status = CredentialStatus::delete_;
    }
    line.name = credential.name.value_or(credential.id);
    line.kind = CredentialWords::kind(credential.kind);
    line.kept = row.kept(here.onThisMac);
    line.usedBy = usedByListed(row, agents);
    line.onThisMac = here.onThisMac;
    line.readable = here.readable;
    line.users = usersListed(row, agents);
    line.lastUsed = latestUse(credential);
    return line;
}

CredentialLine valueLine(const QString &name, const QList<CloudKey> &keys)
{
    const auto found
        = std::find_if(keys.cbegin(), keys.cend(), [&name](const CloudKey &key) { return key.name == name; });
    CloudKey key;
    if (found != keys.cend()) {
        key = *found;
    } else {
        // No key of this name is held, so one is made with the name and revision 1; the name must
        // be set because CredentialLine::id() builds on it.
        key.name = name;
        key.revision = 1;
    }

    CredentialLine line;
    line.section = CredentialSection::nothingUses;
    line.name = name;
    line.kind = key.kind == u"file"_s ? u"Sign-in file"_s : u"Value"_s;
    line.kept = u"Vault"_s;
    line.usedBy = u"\u2014"_s;
    line.status = CredentialStatus::delete_;
    line.subject = std::move(key);
    return line;
}

} // namespace

QList<CredentialGroup> groups(const QList<PlatformCredential> &credentials, const QList<PlatformDocument> &profiles,
    const QList<PlatformAgent> &agents, const QList<CloudKey> &keys, const QStringList &unused,
    const std::optional<QList<AgentdCredentialItem>> &mac, bool exports, const QMap<QString, VaultCopy> &copies,
    const QDateTime &now, const QList<PlatformMcp> &mcps, AgentUses uses)
{
    QSet<QString> keyNames;
    for (const CloudKey &key : keys)
        keyNames.insert(key.name);

    const ListedAgents listed(agents);
    QList<CredentialLine> lines;
    for (const CredentialRow &row : CredentialRow::rows(credentials, profiles, keyNames, mcps))
        lines.append(entryLine(row, listed, mac, exports, copies, now, uses));
    for (const QString &name : unused)
        lines.append(valueLine(name, keys));

    QList<CredentialGroup> grouped;
    for (const CredentialSection &section : CredentialSection::allCases) {
        CredentialGroup group { section, {} };
        // Each pass walks the lines in their original order, so entries stay ahead of vault values
        // inside a section.
        for (const CredentialLine &line : std::as_const(lines)) {
            if (line.section == section)
                group.rows.append(line);
        }
        if (!group.rows.isEmpty())
            grouped.append(std::move(group));
    }
    return grouped;
}

QString usedBy(const CredentialRow &row, const QList<PlatformAgent> &agents)
{
    // The temporary index lives until the end of this statement, which is long enough because the
    // result holds its own text.
    return usedByListed(row, ListedAgents(agents));
}

QStringList users(const CredentialRow &row, const QList<PlatformAgent> &agents)
{
    return usersListed(row, ListedAgents(agents));
}

} // namespace quenby::CredentialListing
