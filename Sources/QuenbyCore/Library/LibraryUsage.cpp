/*
 * Works out who uses a skill or connection and puts the answer into words. An agent's own settings
 * are consulted before its profile: usageOfItem reads one document, restarting combines the two
 * readings, and usedBy groups its result into lines. The sentence functions take names and counts
 * already worked out, so the caller must pass results for the same item. The credential functions
 * tie a key to the first connection that refers to it. No state is kept between calls.
 */
#include "LibraryUsage.h"

#include "Library/PlatformMcp.h"
#include "Platform/PlatformAgent.h"
#include "Platform/PlatformDocument.h"

#include <QSet>

using namespace Qt::Literals::StringLiterals;

namespace quenby::LibraryUsage {
namespace {

// Three answers rather than a yes or no, because a document that is silent lets the profile decide
// while an exclusion overrules it.
enum class ItemSay { nothing, includes, excludes };

ItemSay usageOfItem(const PlatformDocument &document, const QString &id, Kind kind)
{
    const QStringList list = kind == Kind::skills ? document.skills() : document.mcps();
    // Tested before the plain id, so a list holding both "x" and "-x" excludes x.
    if (list.contains(u"-"_s + id, Qt::CaseSensitive))
        return ItemSay::excludes;
    return list.contains(id, Qt::CaseSensitive) ? ItemSay::includes : ItemSay::nothing;
}

ItemSay ownUsageOfItem(
    const PlatformAgent &agent, const QString &id, Kind kind, const QMap<QString, PlatformDocument> &own)
{
    const auto found = own.constFind(agent.id);
    // An agent without a settings document counts as silent, so its profile decides.
    return found == own.constEnd() ? ItemSay::nothing : usageOfItem(*found, id, kind);
}

QList<PlatformDocument> usingProfiles(const QString &id, Kind kind, const QList<PlatformDocument> &profiles)
{
    QList<PlatformDocument> using_;
    for (const PlatformDocument &profile : profiles) {
        if (usageOfItem(profile, id, kind) == ItemSay::includes)
            using_.append(profile);
    }
    return using_;
}

// "a", "a and b", "a, b and c".
QString usageNamesAnd(const QStringList &names)
{
    // One name comes back as it is and an empty list gives an empty text, which keeps last() below
    // from being called on an empty list.
    if (names.size() < 2)
        return names.join(QString());
    return names.first(names.size() - 1).join(u", "_s) + u" and "_s + names.last();
}

} // namespace

QStringList profiles(const QString &id, const QList<PlatformDocument> &documents, Kind kind)
{
    QStringList labels;
    for (const PlatformDocument &document : documents) {
        const QStringList used = kind == Kind::skills ? document.skills() : document.mcps();
        // Looks for the plain id alone; "-id" is a different string and plays no part in this
        // test.
        if (used.contains(id, Qt::CaseSensitive))
            labels.append(document.name());
    }
    return labels;
}

QString words(const QStringList &labels)
{
    return labels.isEmpty() ? u"Nothing uses it"_s : labels.join(u", "_s);
}

QList<PlatformAgent> restarting(const QString &id, Kind kind, const QList<PlatformDocument> &profiles,
    const QList<PlatformAgent> &agents, const QMap<QString, PlatformDocument> &own)
{
    // Gathered once up front so that each agent needs a single lookup instead of a walk over the
    // profiles.
    QSet<QString> profileIds;
    for (const PlatformDocument &profile : usingProfiles(id, kind, profiles))
        profileIds.insert(profile.id());
    QList<PlatformAgent> taken;
    for (const PlatformAgent &agent : agents) {
        if (agent.state == PlatformAgentState::terminated)
            continue;
        switch (ownUsageOfItem(agent, id, kind, own)) {
        case ItemSay::excludes:
            break;
        case ItemSay::includes:
            taken.append(agent);
            break;
        // Only here does the profile count. An agent whose own list has "-x" stays out even if its
        // profile uses x.
        case ItemSay::nothing:
            if (profileIds.contains(agent.profileID))
                taken.append(agent);
            break;
        }
    }
    return taken;
}

QStringList usedBy(const QString &id, Kind kind, const QList<PlatformDocument> &profiles,
    const QList<PlatformAgent> &agents, const QMap<QString, PlatformDocument> &own)
{
    const QList<PlatformAgent> restarts = restarting(id, kind, profiles, agents, own);
    QStringList lines;
    for (const PlatformDocument &profile : usingProfiles(id, kind, profiles)) {
        qsizetype count = 0;
        for (const PlatformAgent &agent : restarts) {
            // Agents that take the item on their own are left to the second loop, so none appears
            // twice. If Backend has three live agents and one excludes the item, the line reads
            // "Backend · 2 agents".
            if (agent.profileID == profile.id() && ownUsageOfItem(agent, id, kind, own) == ItemSay::nothing)
                ++count;
        }
        lines.append(count == 0
                ? profile.name()
                : profile.name() + u" \u00B7 "_s + QString::number(count) + (count == 1 ? u" agent"_s : u" agents"_s));
    }
    // These agents are listed whatever their profile, including one that does not use the item.
    for (const PlatformAgent &agent : restarts) {
        if (ownUsageOfItem(agent, id, kind, own) == ItemSay::includes)
            lines.append(agent.name + u" \u00B7 its own"_s);
    }
    return lines;
}

QString saveWords(const QString &title, const QStringList &profiles, qsizetype agents)
{
    if (profiles.isEmpty() && agents == 0)
        return u"Nothing uses "_s + title + u" yet, so nothing restarts."_s;
    // The two sentences are chosen separately. Profiles Backend and Ops with 3 agents give
    // "Backend and Ops change with it. Their 3 agents restart to apply."
    const QString first = profiles.isEmpty() ? u"Agents of their own use it."_s
        : profiles.size() == 1               ? profiles.front() + u" changes with it."_s
                                             : usageNamesAnd(profiles) + u" change with it."_s;
    // "Its" needs exactly one profile and one agent; every other wording that mentions agents says
    // "Their".
    const QString second = agents == 0 ? u"No agent restarts."_s
        : agents == 1 ? (profiles.size() == 1 ? u"Its agent restarts to apply."_s : u"Their agent restarts to apply."_s)
                      : u"Their "_s + QString::number(agents) + u" agents restart to apply."_s;
    return first + u" "_s + second;
}

std::optional<QString> saveConfirmation(const QStringList &profiles, const QStringList &agents)
{
    // Without profiles the agents are the subject of the sentence: ada and bob give "ada, bob
    // restart to use it."
    if (profiles.isEmpty()) {
        if (agents.isEmpty())
            return std::nullopt;
        return agents.join(u", "_s) + (agents.size() == 1 ? u" restarts to use it."_s : u" restart to use it."_s);
    }
    // The pronoun stands for the profiles, so it follows their number and not that of the agents.
    const QString pronoun = profiles.size() == 1 ? u"Its"_s : u"Their"_s;
    QString agentSentence;
    if (agents.isEmpty())
        agentSentence = u"No agent restarts."_s;
    else if (agents.size() == 1)
        agentSentence = pronoun + u" agent "_s + agents.front() + u" restarts to use it."_s;
    else
        agentSentence = pronoun + u" "_s + QString::number(agents.size()) + u" agents restart to use it: "_s
            + agents.join(u", "_s) + u"."_s;
    return u"It changes for "_s + usageNamesAnd(profiles) + u". "_s + agentSentence;
}

QList<AccessLine> accessCredentials(
    const QList<PlatformCredential> &credentials, const QList<PlatformMcp> &servers, const QStringList &ticked)
{
    QList<AccessLine> lines;
    for (const PlatformCredential &credential : credentials) {
        const std::optional<PlatformMcp> owner = server(credential.id, servers);
        // A key no connection refers to is listed whether or not it is ticked. A connection's key
        // is listed only when ticked, with that connection's title, so a ticked key stays visible
        // and can be unticked.
        if (!owner)
            lines.append(AccessLine { credential, std::nullopt });
        else if (ticked.contains(credential.id, Qt::CaseSensitive))
            lines.append(AccessLine { credential, owner->title });
    }
    return lines;
}

QString connectionKeysNote()
{
    return u"Keys for connections are set on Connections."_s;
}

std::optional<PlatformMcp> server(const QString &naming, const QList<PlatformMcp> &in)
{
    // When several connections refer to the same credential, the order of the list decides which
    // is named as its owner.
    for (const PlatformMcp &candidate : in) {
        if (candidate.credentials().contains(naming, Qt::CaseSensitive))
            return candidate;
    }
    return std::nullopt;
}

} // namespace quenby::LibraryUsage
