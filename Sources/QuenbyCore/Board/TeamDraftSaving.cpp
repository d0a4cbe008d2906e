/*
 * Tracks a team draft against the platform's copy while it is edited, saved and reloaded. save()
 * hands out a snapshot with a ticket, and saved() or failed() settles it only if the ticket is
 * still the current one. After a conflict, reloaded() takes over the newer team and sets unsaved
 * edits aside together with the base they were made on. From there reapply() merges them into the
 * draft, or dropKept() gives them up.
 */
#include "TeamDraftSaving.h"

#include "Board/BoardLines.h"
#include "Cloud/CloudWords.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// The pointer leads into `nodes` and holds only while that list is unchanged; a missing key gives
// null.
const TeamNode *savingMember(const QList<TeamNode> &nodes, const QString &key)
{
    const auto found
        = std::find_if(nodes.cbegin(), nodes.cend(), [&key](const TeamNode &node) { return node.key == key; });
    return found == nodes.cend() ? nullptr : &*found;
}

// Everything of a member but the lead, which is carried over on its own.
bool savingSameCard(const TeamNode &a, const TeamNode &b)
{
    return a.profile == b.profile && a.name == b.name && a.x == b.x && a.y == b.y;
}

std::optional<QString> savingLeadKey(const PlatformTeam &team)
{
    const std::optional<TeamNode> lead = team.lead();
    return lead ? std::optional<QString>(lead->key) : std::nullopt;
}

} // namespace

// `team` is copied for m_base and then moved into m_draft. Members are initialised in declaration
// order, so m_base must stay declared before m_draft.
TeamDraftSaving::TeamDraftSaving(PlatformTeam team, std::optional<qint64> version)
    : m_base(team)
    , m_draft(std::move(team))
    , m_version(version)
{
}

TeamDraftSaving::Phase TeamDraftSaving::phase() const
{
    // The order sets the priority: a conflict hides everything else, and a running save hides
    // newer edits. Comparing with the base means that an edit undone by hand counts as saved
    // again.
    if (m_conflicted)
        return Phase::conflicted;
    if (m_sent)
        return Phase::saving;
    return m_draft.team == m_base ? Phase::saved : Phase::dirty;
}

std::optional<QString> TeamDraftSaving::failureWords() const
{
    if (!m_failure)
        return std::nullopt;
    return CloudWords::sentence(*m_failure);
}

std::optional<QString> TeamDraftSaving::reloadOffer() const
{
    if (!m_conflicted)
        return std::nullopt;
    // The failure table's sentence for the code, which asks for exactly this.
    return CloudWords::sentence(u"team_conflict"_s);
}

void TeamDraftSaving::edit(const TeamDraft &next)
{
    m_draft = next;
}

std::optional<TeamDraftSaving::Save> TeamDraftSaving::save()
{
    if (!autoSaves())
        return std::nullopt;
    // Remembers exactly what was sent, because edit() may change m_draft before the answer
    // arrives.
    m_sent = m_draft.team;
    ++m_ticket;
    return Save { m_draft.team, m_version, m_ticket };
}

void TeamDraftSaving::saved(int ticket, qint64 version)
{
    if (!m_sent || ticket != m_ticket)
        return;
    // The base becomes the team that was sent, not the present draft. An edit made while the save
    // was out therefore still differs from the base, and phase() reports dirty.
    m_base = *std::exchange(m_sent, std::nullopt);
    m_version = version;
    m_failure.reset();
}

void TeamDraftSaving::failed(int ticket, const QString &code)
{
    if (!m_sent || ticket != m_ticket)
        return;
    // The base and version stay as they were, so the unsaved edit is still seen as a difference. A
    // conflict stays set until reloaded() clears it.
    m_sent.reset();
    m_failure = code;
    if (code == u"team_conflict"_s)
        m_conflicted = true;
}

void TeamDraftSaving::reloaded(PlatformTeam team, qint64 version)
{
    if (m_draft.team != m_base) {
        // An edit kept from an earlier reload goes along with the newer one, so a second
        // reload before the first was carried over loses neither.
        reapply();
        m_kept = m_draft;
        m_keptBase = m_base;
    }
    m_base = team;
    m_draft = TeamDraft(std::move(team));
    m_version = version;
    m_sent.reset();
    // Whatever a save still out answers now belongs to no save.
    ++m_ticket;
    m_conflicted = false;
    m_failure.reset();
}

bool TeamDraftSaving::reapply()
{
    if (!m_kept)
        return true;
    // A three-way merge: `base` is the team the kept edits began from, `mine` that team with the
    // edits, and `result` starts as the present draft. Only what differs between the first two is
    // carried over, so changes made elsewhere survive where nothing was edited here. False means
    // that some edit found no place.
    const PlatformTeam &base = m_keptBase;
    const PlatformTeam &mine = m_kept->team;
    TeamDraft result = m_draft;
    bool whole = true;

    if (mine.name != base.name)
        result.team.name = mine.name;
    if (mine.brief != base.brief)
        result.team.brief = mine.brief;

    for (const TeamNode &before : base.nodes) {
        // Removed here, so removed from the result too, along with its lines, even if the member
        // was changed elsewhere.
        if (!savingMember(mine.nodes, before.key))
            result.remove(before.key);
    }

    // Keys of members added here that had to change, and of those that found no room.
    QHash<QString, QString> newKeys;
    QSet<QString> left;
    for (const TeamNode &node : mine.nodes) {
        if (const TeamNode *before = savingMember(base.nodes, node.key)) {
            if (savingSameCard(*before, node))
                continue;
            const auto found = std::find_if(result.team.nodes.begin(), result.team.nodes.end(),
                [&node](const TeamNode &held) { return held.key == node.key; });
            // A member removed elsewhere stays removed.
            if (found == result.team.nodes.end()) {
                whole = false;
                continue;
            }
            // One differing field carries over all four, so the card ends up as it was here. The
            // lead flag is left for the step further down.
            found->profile = node.profile;
            found->name = node.name;
            found->x = node.x;
            found->y = node.y;
            continue;
        }
        if (result.team.nodes.size() >= PlatformTeam::nodesMax) {
            whole = false;
            left.insert(node.key);
            continue;
        }
        QSet<QString> names;
        QSet<QString> keys;
        // Names and keys are gathered anew for each added member, because the ones appended before
        // it count as taken too.
        for (const TeamNode &held : std::as_const(result.team.nodes)) {
            names.insert(held.name);
            keys.insert(held.key);
        }
        const QString name = TeamDraft::numbered(node.name, names);
        // If both sides added "Writer" with the key "writer", the one from here becomes "Writer 2"
        // with "writer-2", and newKeys maps "writer" to "writer-2" for the lead and the lines.
        const QString key = keys.contains(node.key) ? TeamDraft::key(name, keys) : node.key;
        if (key != node.key)
            newKeys.insert(node.key, key);
        result.team.nodes.append(TeamNode { key, node.profile, name, false, node.x, node.y });
    }

    const std::optional<QString> leadBefore = savingLeadKey(base);
    const std::optional<QString> leadNow = savingLeadKey(mine);
    // An unchanged lead leaves the reloaded team's choice alone. A lead changed to a member that
    // found no room leaves nobody leading.
    if (leadBefore != leadNow) {
        const std::optional<QString> lead
            = leadNow && !left.contains(*leadNow) ? std::optional(newKeys.value(*leadNow, *leadNow)) : std::nullopt;
        for (TeamNode &node : result.team.nodes)
            node.lead = lead && node.key == *lead;
    }

    QList<BoardEdge> next;
    for (BoardEdge line : mine.edges) {
        if (left.contains(line.from) || left.contains(line.to))
            continue;
        // The lines still carry the keys used here, so they are translated before rebase()
        // compares them with lines that use the result's keys.
        line.from = newKeys.value(line.from, line.from);
        line.to = newKeys.value(line.to, line.to);
        next.append(std::move(line));
    }
    QList<BoardEdge> lines = BoardLines::rebase(base.edges, next, result.team.edges);
    QSet<QString> members;
    for (const TeamNode &node : std::as_const(result.team.nodes))
        members.insert(node.key);
    // An end may be missing because its member was removed elsewhere; such lines are dropped
    // without making the result count as incomplete.
    lines.removeIf([&members](const BoardEdge &line) { return !members.contains(line.from) || !members.contains(line.to); });
    // Over the limit, none of the merged lines are used and the draft keeps the lines it had, less
    // those of members removed above.
    if (lines.size() > PlatformTeam::edgesMax)
        whole = false;
    else
        result.team.edges = std::move(lines);

    m_draft = std::move(result);
    // `mine` refers into m_kept, so the reset has to come after its last use.
    m_kept.reset();
    return whole;
}

void TeamDraftSaving::dropKept()
{
    // m_keptBase can stay behind, as reapply() returns before reading it when m_kept is empty.
    m_kept.reset();
}

} // namespace quenby
