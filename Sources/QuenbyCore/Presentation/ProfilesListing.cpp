/*
 * Turns profile summaries, profile documents and agents into the list, cards and page lines of the
 * profiles page. An Index is built first; it keeps pointers to the document and agent lists it was
 * given, so both must outlive it and stay unchanged. `facts` reads that Index, `shown` filters
 * with those facts, and `mine` sorts and splits what `shown` kept, while `chips` and `tally`
 * answer for a single id through the same Index. The other functions work from their arguments
 * alone.
 */
#include "Presentation/ProfilesListing.h"

#include "Agentd/PlatformDevice.h"
#include "Library/PlatformMcp.h"
#include "Platform/PlatformAgent.h"
#include "Platform/PlatformDocument.h"
#include "Platform/PlatformProfileSummary.h"
#include "Platform/PlatformRuntime.h"
#include "Presentation/AgentGroups.h"
#include "Profiles/ProfileLists.h"

#include <QSet>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby::ProfilesListing {

// ---- Index -------------------------------------------------------------------------------------

Index::Index(const QList<PlatformProfileSummary> &profiles, const QList<PlatformDocument> &documents,
    const QList<PlatformAgent> &agents)
    : m_documents(&documents)
    , m_agents(&agents)
{
    m_documentAt.reserve(documents.size());
    // The first document with an id wins: for ids a, b, a the map holds a at 0 and b at 1. This
    // loop has to run first, because `document` and `ancestors`, used further down, look ids up in
    // this map.
    for (qsizetype at = 0; at < documents.size(); ++at)
        if (const QString id = documents[at].id(); !m_documentAt.contains(id))
            m_documentAt.insert(id, at);
    // Walks the summaries, not the documents, so a document without a listed summary does not
    // count as a child.
    for (const PlatformProfileSummary &summary : profiles) {
        if (const PlatformDocument *found = document(summary.id)) {
            if (const std::optional<QString> parent = found->extends())
                ++m_children[*parent];
        }
    }
    // Each agent's chain once: the agent counts for its own profile and every one it builds on.
    QHash<QString, QStringList> chains;
    for (qsizetype at = 0; at < agents.size(); ++at) {
        const PlatformAgent &agent = agents[at];
        // Stands before the check for terminated agents, so those still count towards the last
        // use. The map creates an invalid date for a profile met for the first time, hence the
        // validity test before comparing.
        if (agent.updatedAt) {
            QDateTime &latest = m_lastUsed[agent.profileID];
            if (!latest.isValid() || *agent.updatedAt > latest)
                latest = *agent.updatedAt;
        }
        if (agent.state.value() == PlatformAgentState::terminated)
            continue;
        // Keyed by profile id, so three agents on the same profile cost one walk up the parents.
        auto chain = chains.find(agent.profileID);
        if (chain == chains.end()) {
            // The agent's own profile id goes in even when no document has it, so its users can
            // still be found and counted.
            QStringList ids { agent.profileID };
            if (const PlatformDocument *own = document(agent.profileID)) {
                for (const PlatformDocument &ancestor : ancestors(*own))
                    ids.append(ancestor.id());
            }
            // An id may stand only once here, as each occurrence would add the agent's position
            // again and raise `usingCount`.
            ids.removeDuplicates();
            chain = chains.insert(agent.profileID, ids);
        }
        // With c extending b and b extending a, the agent at position 4 using c puts 4 into the
        // lists of c, b and a. Positions are added in rising order, which gives `users` its list
        // order.
        for (const QString &id : std::as_const(*chain))
            m_users[id].append(at);
    }
}

// The pointer leads into the caller's list and is good only as long as that list is unchanged. In
// a default-made Index the map is empty, so the null list is never read.
const PlatformDocument *Index::document(const QString &id) const
{
    const auto found = m_documentAt.constFind(id);
    return found == m_documentAt.constEnd() ? nullptr : &(*m_documents)[*found];
}

QList<PlatformDocument> Index::ancestors(const PlatformDocument &profile) const
{
    QList<PlatformDocument> chain;
    // Starting with the profile's own id stops loops: if a extends b and b extends a, the chain of
    // a is just b. The walk also ends quietly at a parent that has no document.
    QSet<QString> met { profile.id() };
    std::optional<QString> parent = profile.extends();
    while (parent) {
        const PlatformDocument *found = document(*parent);
        if (!found || met.contains(found->id()))
            break;
        met.insert(found->id());
        chain.append(*found);
        parent = found->extends();
    }
    return chain;
}

bool Index::isBase(const QString &id) const
{
    const PlatformDocument *own = document(id);
    if (!own)
        return false;
    // A runtime set anywhere in the chain rules a base out, so a profile without its own runtime
    // whose grandparent sets one is not a base.
    if (own->runtimeType())
        return false;
    const QList<PlatformDocument> chain = ancestors(*own);
    return std::none_of(
        chain.cbegin(), chain.cend(), [](const PlatformDocument &parent) { return parent.runtimeType().has_value(); });
}

QList<PlatformAgent> Index::users(const QString &id) const
{
    QList<PlatformAgent> found;
    const auto positions = m_users.constFind(id);
    if (positions == m_users.constEnd() || !m_agents)
        return found;
    found.reserve(positions->size());
    for (const qsizetype at : *positions)
        found.append((*m_agents)[at]);
    return found;
}

// An id nobody uses gives an empty list and so 0. The count comes from the same positions as
// `users`, so the two agree.
int Index::usingCount(const QString &id) const
{
    return int(m_users.value(id).size());
}

// Empty when no agent with exactly this profile carries a change time; agents of profiles that
// extend it are not considered.
std::optional<QDateTime> Index::lastUsed(const QString &id) const
{
    const auto found = m_lastUsed.constFind(id);
    if (found == m_lastUsed.constEnd())
        return std::nullopt;
    return *found;
}

int Index::children(const QString &id) const
{
    return m_children.value(id);
}

// ---- The list ----------------------------------------------------------------------------------

QList<LibraryViews::ProfileFacts> facts(const QList<PlatformProfileSummary> &profiles, const Index &index)
{
    QList<LibraryViews::ProfileFacts> made;
    made.reserve(profiles.size());
    for (const PlatformProfileSummary &summary : profiles) {
        const PlatformDocument *document = index.document(summary.id);
        // A summary without a document still gets its entry, with no runtime and not as a base;
        // its running count can be above 0, since agents are indexed by id even then.
        made.append(LibraryViews::ProfileFacts {
            .id = summary.id,
            .runtime = document ? document->runtimeType() : std::nullopt,
            .running = index.usingCount(summary.id),
            .base = index.isBase(summary.id),
        });
    }
    return made;
}

QList<PlatformProfileSummary> shown(const QList<PlatformProfileSummary> &profiles,
    const QList<LibraryViews::ProfileFacts> &facts, const Index &index, const LibraryViews::ProfilePill &pill,
    const QString &search)
{
    // The filter's result serves only as a set of ids; walking `profiles` afterwards keeps their
    // order.
    QSet<QString> kept;
    for (const LibraryViews::ProfileFacts &fact : LibraryViews::filter(facts, pill))
        kept.insert(fact.id);
    QList<PlatformProfileSummary> made;
    for (const PlatformProfileSummary &summary : profiles) {
        if (!kept.contains(summary.id))
            continue;
        const PlatformDocument *document = index.document(summary.id);
        const QString description = document ? document->description().value_or(QString()) : QString();
        // Name and description are searched as one text with a space between them, so a search can
        // match in either.
        if (LibraryViews::matches(summary.name + u' ' + description, search))
            made.append(summary);
    }
    return made;
}

Split mine(const QList<PlatformProfileSummary> &shown, LibraryViews::Sort sort, const Index &index)
{
    const QList<PlatformProfileSummary> ordered = LibraryViews::order<PlatformProfileSummary>(shown, sort,
        {
            .name = [](const PlatformProfileSummary &summary) { return summary.name; },
            .date = [&index](const PlatformProfileSummary &summary) { return index.lastUsed(summary.id); },
            .count = [&index](const PlatformProfileSummary &summary) { return qint64(index.usingCount(summary.id)); },
            .priority = {},
        });
    Split split;
    // Splitting after sorting gives both parts the chosen order with one sort. A profile without a
    // document is no base and lands in `own`.
    for (const PlatformProfileSummary &summary : ordered)
        (index.isBase(summary.id) ? split.bases : split.own).append(summary);
    return split;
}

LibraryViews::Chips chips(const QString &id, const Index &index, const QList<PlatformMcp> &mcps)
{
    const PlatformDocument *document = index.document(id);
    // An unknown id gives the chips of an empty list, not a failure.
    if (!document)
        return LibraryViews::chips({}, 2);
    const QList<PlatformDocument> chain = index.ancestors(*document);
    QStringList names;
    for (const ProfileLists::SoftwareRow &row :
        ProfileLists::libraryRows(ProfileLists::LibraryList::skills, chain, document->skills())) {
        if (!row.dropped)
            names.append(row.entry);
    }
    for (const ProfileLists::SoftwareRow &row :
        ProfileLists::libraryRows(ProfileLists::LibraryList::mcps, chain, document->mcps())) {
        if (row.dropped)
            continue;
        // Connection rows carry ids; one that is not among `mcps` is shown by its id, so it
        // doesn't vanish from the card.
        const auto known
            = std::find_if(mcps.cbegin(), mcps.cend(), [&row](const PlatformMcp &mcp) { return mcp.id == row.entry; });
        names.append(known != mcps.cend() ? known->title : row.entry);
    }
    return LibraryViews::chips(names, 2);
}

std::optional<AgentsPage::Tally> tally(const QString &id, const Index &index, const QList<PlatformDevice> &devices)
{
    // Counts agents of profiles that build on this one too, because `users` includes them.
    return AgentsPage::tally(index.users(id), AgentGroups::online(devices));
}

QString basesLine(int children)
{
    if (children == 1)
        return u"Used by 1 profile"_s;
    return u"Used by %1 profiles"_s.arg(children);
}

// None and one have sentences of their own because the wording changes with the number. Changed
// with 3 agents gives "Saved, they apply to the 3 agents that use it at their next start."
QString footerLine(bool changed, qsizetype agents)
{
    if (changed) {
        if (agents == 0)
            return u"Unsaved changes."_s;
        if (agents == 1)
            return u"Unsaved changes. Saved, they apply to the 1 agent that uses it at its next start."_s;
        return u"Unsaved changes. Saved, they apply to the %1 agents that use it at their next start."_s.arg(agents);
    }
    if (agents == 0)
        return u"No agents use this profile yet."_s;
    if (agents == 1)
        return u"1 agent uses this profile."_s;
    return u"%1 agents use this profile."_s.arg(agents);
}

// ---- A profile's page --------------------------------------------------------------------------

QList<PlatformRuntime> runtimes(const QList<PlatformRuntime> &offered)
{
    // The fixed list stands in only when the platform offers nothing; the two are never merged.
    if (!offered.isEmpty())
        return offered;
    return {
        PlatformRuntime { .type = u"claude-code"_s, .name = u"Claude Code"_s },
        PlatformRuntime { .type = u"codex"_s, .name = u"Codex"_s },
        PlatformRuntime { .type = u"opencode"_s, .name = u"OpenCode"_s },
    };
}

// The first match wins, and an unknown type is returned as it is, so the caller gets text for it
// as well.
QString runtimeTitle(const QString &type, const QList<PlatformRuntime> &runtimes)
{
    const auto found = std::find_if(
        runtimes.cbegin(), runtimes.cend(), [&type](const PlatformRuntime &runtime) { return runtime.type == type; });
    return found != runtimes.cend() ? found->name : type;
}

QString profileName(const QString &id, const QList<PlatformProfileSummary> &profiles)
{
    const auto found = std::find_if(
        profiles.cbegin(), profiles.cend(), [&id](const PlatformProfileSummary &summary) { return summary.id == id; });
    return found != profiles.cend() ? found->name : id;
}

// Only a name of no characters is replaced; one made of spaces is shown as typed.
QString shownName(const QString &name)
{
    return name.isEmpty() ? newProfile.toString() : name;
}

// The limit counts UTF-16 units, so an emoji outside the basic plane uses two of the 60. Shorter
// names come back unchanged.
QString cutName(const QString &typed)
{
    return typed.left(nameLimit);
}

QList<DeleteWords::Dependent> dependents(const QString &id, const QList<PlatformProfileSummary> &profiles,
    const QList<PlatformDocument> &documents, const QList<PlatformAgent> &agents)
{
    QList<DeleteWords::Dependent> made;
    for (const PlatformProfileSummary &summary : profiles) {
        const auto document = std::find_if(documents.cbegin(), documents.cend(),
            [&summary](const PlatformDocument &candidate) { return candidate.id() == summary.id; });
        // A document without a parent yields an empty optional, which equals no string, so it
        // never matches. Only the direct parent is compared: if c extends b and b extends a,
        // deleting a lists b but not c.
        if (document != documents.cend() && document->extends() == id)
            made.append(DeleteWords::Dependent { .name = summary.name, .kind = u"profile"_s, .count = std::nullopt });
    }
    for (const PlatformAgent &agent : agents) {
        // Compares the agent's own profile only, unlike `Index::users`, which also finds agents
        // through inherited profiles.
        if (agent.profileID == id && !agent.state.isEnded())
            made.append(DeleteWords::Dependent { .name = agent.name, .kind = u"agent"_s, .count = std::nullopt });
    }
    return made;
}

// Takes the dependents by value so that they can be moved on; without a name the question speaks
// of "this profile".
DeleteWords deleteWords(const std::optional<QString> &name, QList<DeleteWords::Dependent> dependents)
{
    return DeleteWords::asking(name.value_or(thisProfile.toString()), u"profile"_s, deleteMessage.toString(),
        std::move(dependents), true, u"Delete"_s);
}

QString jsonRefusal(const QString &id)
{
    return u"That isn't a profile with the id "_s + id + u". Check the JSON and try again."_s;
}

} // namespace quenby::ProfilesListing
