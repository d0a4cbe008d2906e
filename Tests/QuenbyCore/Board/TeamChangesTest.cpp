/*
 * Checks how TeamChanges::build turns a run and the board around it back into a saved team. The
 * run's agents become the members in run order, each matched by name to a member of the saved
 * team. Profiles come from the platform's agents, places from agent cards and lines from the
 * board's edges, while the saved description stays. Beside the team, build returns a map from
 * agent id to member key, which the tests use to see who was kept and where the lines run.
 */
#include "Board/TeamChanges.h"

#include "Board/BoardCard.h"
#include "Board/BoardEdge.h"
#include "Board/TeamNode.h"
#include "Board/TeamRun.h"
#include "Platform/PlatformAgent.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

const QSet<LinePermission> kChangesBoth { LinePermission::delegateTask, LinePermission::sendMessage };
const QSet<LinePermission> kChangesMessages { LinePermission::sendMessage };

// Pads the number with zeros to twelve digits, so 7 gives agt-000000000007.
QString changesAgent(int n)
{
    return u"agt-%1"_s.arg(n, 12, 10, QLatin1Char('0'));
}

PlatformAgent changesPlatformAgent(int n, QString name, QString profile)
{
    PlatformAgent agent;
    agent.id = changesAgent(n);
    agent.name = std::move(name);
    agent.profileID = std::move(profile);
    return agent;
}

// Each call makes a new id, so two cards of the same agent differ in more than their place. The
// kind defaults to agent because build reads places from no other kind.
BoardCard changesCard(int n, double x, double y, QString kind = u"agent"_s)
{
    return BoardCard { QUuid::createUuid(), std::move(kind), changesAgent(n), CanvasRect { x, y, 400, 188 }, {} };
}

// A saved team of a planner (the lead), a writer and a reviewer.
PlatformTeam changesTeam()
{
    return PlatformTeam(u"crew"_s, u"Crew"_s, u"Ships the docs."_s,
        { TeamNode { u"planner"_s, u"prf-plan"_s, u"Planner"_s, true, 0, 0 },
            TeamNode { u"writer"_s, u"prf-write"_s, u"Writer"_s, false, 440, 0 },
            TeamNode { u"reviewer"_s, u"prf-review"_s, u"Reviewer"_s, false, 0, 240 } },
        { BoardEdge { u"planner"_s, u"writer"_s, kChangesBoth, {} } });
}

// The order of agents matters: it becomes the order of the members, and it decides who gets a name
// first when two agents match the same one.
TeamRun changesRun(QStringList agents)
{
    TeamRun run;
    run.id = u"trn-00000000c0de"_s;
    run.team = u"crew"_s;
    run.board = u"brd-00000000ca01"_s;
    run.name = u"Crew"_s;
    run.agents = std::move(agents);
    return run;
}

QStringList nodeNames(const PlatformTeam &team)
{
    QStringList names;
    for (const TeamNode &node : team.nodes)
        names.append(node.name);
    return names;
}

QString leadName(const PlatformTeam &team)
{
    const std::optional<TeamNode> lead = team.lead();
    return lead ? lead->name : u"(none)"_s;
}

} // namespace

TEST(TeamChangesTest, MembersKeepTheirNamesAndTakeTheAgentsProfilesPlacesAndLines)
{
    // Agent 1 carries prf-plan-2 while the saved planner has prf-plan, which shows that the
    // agent's current profile wins. Agent 9 is known to the platform but is not in the run.
    const QList<PlatformAgent> agents { changesPlatformAgent(1, u"Planner"_s, u"prf-plan-2"_s),
        changesPlatformAgent(2, u"Writer"_s, u"prf-write"_s), changesPlatformAgent(3, u"Reviewer"_s, u"prf-review"_s),
        changesPlatformAgent(9, u"Outsider"_s, u"prf-x"_s) };
    // A terminal card of the planner comes first: only agent cards give places, and of the
    // reviewer's two cards the first.
    const QList<BoardCard> cards { changesCard(1, -50, -50, u"terminal"_s), changesCard(1, 100, 200),
        changesCard(2, 600, 200), changesCard(3, 100, 500), changesCard(3, 900, 900) };
    const QList<BoardEdge> edges { BoardEdge { changesAgent(2), changesAgent(3), kChangesMessages, { u"hand_over"_s } },
        // To an agent outside the run: left out.
        BoardEdge { changesAgent(1), changesAgent(9), kChangesBoth, {} },
        BoardEdge { changesAgent(1), changesAgent(2), kChangesBoth, {} } };

    const TeamChanges::Built built = TeamChanges::build(
        changesTeam(), changesRun({ changesAgent(1), changesAgent(2), changesAgent(3) }), cards, agents, edges);

    // Lines come out in the order of the board's edges with agent ids swapped for member keys, so
    // writer to reviewer precedes planner to writer. The places are those of the cards, such as
    // 600, 200 for the writer, not the saved 440, 0.
    const PlatformTeam expected(u"crew"_s, u"Crew"_s, u"Ships the docs."_s,
        { TeamNode { u"planner"_s, u"prf-plan-2"_s, u"Planner"_s, true, 100, 200 },
            TeamNode { u"writer"_s, u"prf-write"_s, u"Writer"_s, false, 600, 200 },
            TeamNode { u"reviewer"_s, u"prf-review"_s, u"Reviewer"_s, false, 100, 500 } },
        { BoardEdge { u"writer"_s, u"reviewer"_s, kChangesMessages, { u"hand_over"_s } },
            BoardEdge { u"planner"_s, u"writer"_s, kChangesBoth, {} } });
    EXPECT_EQ(built.team, expected);
    EXPECT_FALSE(built.team.savedFrom.has_value());
    EXPECT_EQ(built.keys.value(changesAgent(3)), u"reviewer"_s);
    EXPECT_FALSE(built.keys.contains(changesAgent(9)));
}

TEST(TeamChangesTest, NamesMatchTheirMemberAndRepeatsAreNumbered)
{
    struct Case
    {
        const char *label;
        QList<PlatformAgent> agents;
        // Ids in run order; names and profiles below list the expected members in the same order.
        QStringList run;
        QStringList names;
        QStringList profiles;
        QString lead;
    };
    // In the first case agent 1, named Planner 2, matches the saved Planner and takes the plain
    // name and the lead, since it comes first in the run. Agent 2 then finds Planner taken and
    // becomes Planner 2, though its own name was the exact match.
    const Case cases[] = {
        { "a suffix after a space keeps the member's name; a second match is numbered and the first leads",
            { changesPlatformAgent(1, u"Planner 2"_s, u"p1"_s), changesPlatformAgent(2, u"Planner"_s, u"p2"_s) },
            { changesAgent(1), changesAgent(2) }, { u"Planner"_s, u"Planner 2"_s }, { u"p1"_s, u"p2"_s },
            u"Planner"_s },
        { "no space before the suffix matches nothing: saved under its own name with its own profile",
            { changesPlatformAgent(1, u"Plannerish"_s, u"own"_s) }, { changesAgent(1) }, { u"Plannerish"_s },
            { u"own"_s }, u"(none)"_s },
        { "an unknown agent takes its match's profile under \"Agent\", else an empty one",
            { changesPlatformAgent(2, u"Writer"_s, u"p2"_s) }, { changesAgent(7), changesAgent(2) },
            { u"Agent"_s, u"Writer"_s }, { QString(), u"p2"_s }, u"(none)"_s },
        { "the lead's name taken by no new member leaves no lead",
            { changesPlatformAgent(2, u"Writer"_s, u"p2"_s), changesPlatformAgent(3, u"Reviewer"_s, u"p3"_s) },
            { changesAgent(2), changesAgent(3) }, { u"Writer"_s, u"Reviewer"_s }, { u"p2"_s, u"p3"_s }, u"(none)"_s },
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.label);
        const PlatformTeam built = TeamChanges::build(changesTeam(), changesRun(item.run), {}, item.agents, {}).team;
        EXPECT_EQ(nodeNames(built), item.names);
        QStringList profiles;
        for (const TeamNode &node : built.nodes) {
            profiles.append(node.profile);
            // No card on the board: the origin.
            EXPECT_EQ(node.x, 0);
            EXPECT_EQ(node.y, 0);
        }
        EXPECT_EQ(profiles, item.profiles);
        EXPECT_EQ(leadName(built), item.lead);
    }
}

TEST(TeamChangesTest, ARunOfThirtyKeepsItsFirstTwentyFourAgentsAndTheLinesAmongThem)
{
    QList<PlatformAgent> agents;
    QStringList run;
    for (int n = 1; n <= 30; ++n) {
        agents.append(changesPlatformAgent(n, u"Helper %1"_s.arg(n), u"prf"_s));
        run.append(changesAgent(n));
    }
    // Only the first edge has both ends among agents 1 to 24. The second loses its target, 25, and
    // the third its source, 30.
    const QList<BoardEdge> edges { BoardEdge { changesAgent(1), changesAgent(24), kChangesBoth, {} },
        BoardEdge { changesAgent(24), changesAgent(25), kChangesBoth, {} },
        BoardEdge { changesAgent(30), changesAgent(2), kChangesMessages, {} } };

    const TeamChanges::Built built = TeamChanges::build(changesTeam(), changesRun(run), {}, agents, edges);

    // Stops the test here on a wrong count, because last() needs a list that is not empty.
    ASSERT_EQ(built.team.nodes.size(), 24);
    EXPECT_EQ(built.team.nodes.last().name, u"Helper 24"_s);
    EXPECT_EQ(built.keys.size(), 24);
    EXPECT_FALSE(built.keys.contains(changesAgent(25)));
    ASSERT_EQ(built.team.edges.size(), 1);
    // The ends are looked up through the map, so the test does not depend on how keys are spelled.
    EXPECT_EQ(built.team.edges.first().from, built.keys.value(changesAgent(1)));
    EXPECT_EQ(built.team.edges.first().to, built.keys.value(changesAgent(24)));
}
