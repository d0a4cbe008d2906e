/*
 * Rebuilds a saved team from the agents of a run and the lines on its board. build() starts a
 * TeamDraft that has the old team's id, name and brief but no members, then adds one member per
 * run agent and records which key each agent got. The lead and the lines come afterwards, because
 * both need the finished members and their keys.
 */
#include "Board/TeamChanges.h"

#include "Board/BoardCard.h"
#include "Board/BoardEdge.h"
#include "Board/TeamDraft.h"
#include "Board/TeamNode.h"
#include "Board/TeamRun.h"
#include "Platform/PlatformAgent.h"

#include <optional>
#include <variant>

using namespace Qt::Literals::StringLiterals;

namespace quenby::TeamChanges {
namespace {

// The member an agent of this name came from: its own name, or its name and a space before
// whatever the board added ("Writer 2", "Writer (copy)").
std::optional<TeamNode> memberNamed(const PlatformTeam &team, const QString &name)
{
    // The first fitting member in the team's order wins. The space matters: "Writer 2" belongs to
    // "Writer", "Writers" does not.
    for (const TeamNode &node : team.nodes) {
        if (name == node.name || name.startsWith(node.name + u' '))
            return node;
    }
    return std::nullopt;
}

} // namespace

Built build(const PlatformTeam &team, const TeamRun &run, const QList<BoardCard> &cards,
    const QList<PlatformAgent> &agents, const QList<BoardEdge> &edges)
{
    TeamDraft draft(PlatformTeam(team.id, team.name, team.brief, {}, {}));
    // The map points into `agents`, which must stay unchanged while build() runs. For a repeated
    // id the first record counts.
    QHash<QString, const PlatformAgent *> known;
    for (const PlatformAgent &agent : agents) {
        if (!known.contains(agent.id))
            known.insert(agent.id, &agent);
    }
    QHash<QString, CanvasPoint> places;
    for (const BoardCard &card : cards) {
        if (card.kind == BoardCard::agentKind && !places.contains(card.agent))
            places.insert(card.agent, CanvasPoint { card.frame.x, card.frame.y });
    }

    Built built;
    for (const QString &id : run.agents) {
        const PlatformAgent *agent = known.value(id);
        // An agent without a record is matched as "Agent", so it can still take the profile of a
        // member with that name.
        const QString matchName = agent ? agent->name : u"Agent"_s;
        const std::optional<TeamNode> member = memberNamed(team, matchName);
        QString profile;
        QString name;
        if (agent) {
            profile = agent->profileID;
            name = member ? member->name : agent->name;
        } else {
            profile = member ? member->profile : QString();
            name = member ? member->name : u"Agent"_s;
        }
        // The draft numbers repeated names: two agents that both came from "Writer" become
        // "Writer" and "Writer 2". A refused agent gets no entry in `keys`, and that is what later
        // drops its lines.
        const TeamDraft::Added added = draft.add(profile, name, places.value(id, CanvasPoint { 0, 0 }));
        if (const QString *key = std::get_if<QString>(&added))
            built.keys.insert(id, *key);
    }

    if (const std::optional<TeamNode> lead = team.lead()) {
        QString leadKey;
        for (const TeamNode &node : std::as_const(draft.team.nodes)) {
            // Since the draft leaves the first use of a name unnumbered, the search by exact name
            // finds the first of several copies of the old lead. If none is found, nobody leads.
            if (node.name == lead->name) {
                leadKey = node.key;
                break;
            }
        }
        if (!leadKey.isEmpty())
            draft.setLead(leadKey);
    }

    for (const BoardEdge &edge : edges) {
        const auto from = built.keys.constFind(edge.from);
        const auto to = built.keys.constFind(edge.to);
        if (from == built.keys.cend() || to == built.keys.cend())
            continue;
        // Lines are appended directly rather than through connect(), which would draw both
        // directions of a new pair; a one-way line on the board stays one-way here.
        draft.team.edges.append(BoardEdge { *from, *to, edge.may, edge.unknownMay });
    }
    built.team = std::move(draft.team);
    return built;
}

} // namespace quenby::TeamChanges
