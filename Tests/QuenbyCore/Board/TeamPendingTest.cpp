/*
 * Covers the words and the request body for members of a running team that wait to be added or
 * removed. Most tests are plain tables that call TeamPending with values and compare the exact
 * text. The last one goes through the fake platform: it sets up a board, an agent, a team and a
 * run with one waiting member, sends the body built by TeamPending::request, and checks that the
 * member has moved from waiting to running.
 */
#include "Board/TeamPending.h"

#include "Board/TeamRun.h"
#include "Board/TeamRunPending.h"
#include "Platform/PlatformAgent.h"

#include "Board/TeamRunEndpoints.h"
#include "Fakes/Platform/FakeAgentsArea.h"
#include "Fakes/Platform/FakeBoardsArea.h"
#include "Fakes/Platform/FakeTeamsArea.h"
#include "Support/EndpointTest.h"
#include "Support/JsonText.h"
#include "Support/RunTask.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Sets just the two fields the placement tests depend on; the rest of the agent keeps its
// defaults.
PlatformAgent pendingAgentAt(const QString &id, PlatformPlacement placement)
{
    PlatformAgent agent;
    agent.id = id;
    agent.placement = std::move(placement);
    return agent;
}

} // namespace

TEST(TeamPendingTest, CountedWordsUseTheSingularOnlyForOne)
{
    struct Case
    {
        qsizetype count;
        QString add;
        QString remove;
        QString start;
    };
    const Case cases[] = {
        { 0, u"Add 0 new members…"_s, u"Remove 0 members…"_s, u"Start 0 agents"_s },
        { 1, u"Add 1 new member…"_s, u"Remove 1 member…"_s, u"Start 1 agent"_s },
        { 12, u"Add 12 new members…"_s, u"Remove 12 members…"_s, u"Start 12 agents"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(TeamPending::addItem(c.count), c.add);
        EXPECT_EQ(TeamPending::removeItem(c.count), c.remove);
        EXPECT_EQ(TeamPending::start(c.count), c.start);
    }
    // The ending is the single ellipsis character, not three dots.
    EXPECT_EQ(TeamPending::addItem(1).back(), QChar(0x2026));
}

TEST(TeamPendingTest, BadgeShowsOnlyThePartsThatWait)
{
    struct Case
    {
        TeamRunPending pending;
        std::optional<QString> badge;
    };
    // The first list of a pending value holds keys of team members, the second ids of running
    // agents. When both are empty there is no badge at all, rather than an empty text, and a part
    // with a count of zero is left out along with its separator.
    const Case cases[] = {
        { {}, std::nullopt },
        { { { u"a"_s, u"b"_s }, {} }, u"2 to add"_s },
        { { {}, { u"agt-000000000001"_s } }, u"1 to remove"_s },
        { { { u"a"_s }, { u"agt-000000000001"_s } }, u"1 to add · 1 to remove"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.badge.value_or(u"none"_s).toStdString());
        EXPECT_EQ(TeamPending::badge(c.pending), c.badge);
    }
}

TEST(TeamPendingTest, AComputerIsOfferedOnlyWhenAMemberAlreadyRunsOnOne)
{
    const TeamRun run { u"trn-00000000c0de"_s, u"crew"_s, u"brd-000000000001"_s, u"Crew"_s,
        { u"agt-000000000001"_s, u"agt-000000000002"_s }, std::nullopt, std::nullopt, std::nullopt };
    const PlatformAgent cloud = pendingAgentAt(u"agt-000000000001"_s, PlatformPlacement::cloud());
    const PlatformAgent odd = pendingAgentAt(u"agt-000000000002"_s, PlatformPlacement::unknown(u"orbit"_s));
    // Has the same id as the agent with the unknown placement, so a case puts either one or the
    // other in the run's second place.
    const PlatformAgent local = pendingAgentAt(u"agt-000000000002"_s, PlatformPlacement::local(u"dev-9"_s));
    const PlatformAgent stranger = pendingAgentAt(u"agt-000000000009"_s, PlatformPlacement::local(u"dev-1"_s));

    struct Case
    {
        const char *label;
        QHash<QString, PlatformAgent> agents;
        bool hasMac;
    };
    // Both conditions must hold for one agent: it is listed in the run and it is placed on a
    // computer. The stranger is on a computer but not in the run, and an unknown placement does
    // not count as a computer. Ids of the run that the hash lacks are passed over.
    const Case cases[] = {
        { "all in the cloud", { { cloud.id, cloud } }, false },
        { "no agent of the run known", {}, false },
        { "an unknown placement", { { cloud.id, cloud }, { odd.id, odd } }, false },
        { "an agent on a computer outside the run", { { cloud.id, cloud }, { stranger.id, stranger } }, false },
        { "one on any computer", { { cloud.id, cloud }, { local.id, local } }, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(TeamPending::hasMac(run, c.agents), c.hasMac);
        // The reason is there exactly when the choice is not offered, so the two can never
        // disagree.
        EXPECT_EQ(TeamPending::macReason(run, c.agents),
            c.hasMac ? std::nullopt : std::optional(u"Needs a member on a computer already"_s));
    }
    EXPECT_EQ(TeamPending::macDisabled, u"Needs a member on a computer already");
    EXPECT_FALSE(TeamPending::macDisabled.contains(u"Mac"));
    // A member on any computer would do, so the reason names none in particular.
    EXPECT_FALSE(TeamPending::macDisabled.contains(u"this computer"));
}

TEST(TeamPendingTest, RemoveConfirmAgreesWithTheCountButTheButtonsNeverChange)
{
    const TeamPending::RemoveConfirm one = TeamPending::removeConfirm({ u"Critic"_s }, u"Crew"_s);
    EXPECT_EQ(one.title, u"Remove Critic from Crew?"_s);
    EXPECT_EQ(one.body, u"Critic is no longer in the team. End it, or keep it running, off the board."_s);
    EXPECT_EQ(one.end, u"End them"_s);
    EXPECT_EQ(one.keep, u"Keep them running, off the board"_s);

    // From two members on, the title gives the count and the body lists the names, joined by
    // commas without an "and".
    const TeamPending::RemoveConfirm two = TeamPending::removeConfirm({ u"Critic"_s, u"Tester"_s }, u"Crew"_s);
    EXPECT_EQ(two.title, u"Remove 2 members from Crew?"_s);
    EXPECT_EQ(two.body, u"Critic, Tester are no longer in the team. End them, or keep them running, off the board."_s);
    EXPECT_EQ(two.end, one.end);
    EXPECT_EQ(two.keep, one.keep);
}

TEST(TeamPendingTest, RequestNamesTheMemberAndPlacementAndTheNameOnlyWhenGiven)
{
    // Without a name the key is absent from the body, not null.
    EXPECT_EQ(TeamPending::request(u"tester"_s, AddTeam::Placement::cloud, std::nullopt),
        json(R"({"node":"tester","placement":"cloud"})"));
    EXPECT_EQ(TeamPending::request(u"tester"_s, AddTeam::Placement::mac, u"Tester 2"_s),
        json(R"({"node":"tester","placement":"mac","name":"Tester 2"})"));
}

namespace {

// The base class is built first, so fake already exists when these references are taken. They
// refer to the fake's own areas, so what a test sets up there is what the client's requests meet.
class TeamPendingCallTest : public EndpointTest
{
protected:
    FakeAgentsArea &agents = fake.area<FakeAgentsArea>();
    FakeBoardsArea &boards = fake.area<FakeBoardsArea>();
    FakeTeamsArea &teams = fake.area<FakeTeamsArea>();
};

} // namespace

TEST_F(TeamPendingCallTest, AWaitingMemberStartsOnTheRunWithTheBodyBuiltHere)
{
    const QString board = boards.addBoard(u"Main"_s);
    QJsonObject lead = agents.addAgent(u"agt-000000000001"_s, u"running"_s, u"Lead"_s);
    // This object is a copy, so the board reaches the fake only when the agent is put back below.
    lead.insert(u"board"_s, board);
    agents.putAgent(lead);
    boards.routeAgents();
    teams.putTeam(jsonObject(R"({"schema":1,"id":"crew","name":"Crew","nodes":[
        {"key":"lead","profile":"planner","name":"Lead","x":0,"y":0,"lead":true},
        {"key":"tester","profile":"critic","name":"Tester","x":440,"y":0}]})"));
    // The team has two members but the run has an agent for the lead alone; the tester stands
    // under the pending additions, and that is the state the call has to change.
    ASSERT_TRUE(boards.putRun(QJsonObject {
        { u"id"_s, u"trn-00000000c0de"_s },
        { u"team"_s, u"crew"_s },
        { u"board"_s, board },
        { u"name"_s, u"Crew"_s },
        { u"agents"_s, QJsonArray { u"agt-000000000001"_s } },
        { u"lead"_s, u"agt-000000000001"_s },
        { u"members"_s,
            QJsonArray { QJsonObject { { u"node"_s, u"lead"_s }, { u"agent"_s, u"agt-000000000001"_s } } } },
        { u"pending"_s, QJsonObject { { u"add"_s, QJsonArray { u"tester"_s } }, { u"remove"_s, QJsonArray() } } },
    }));

    // The name differs from the "Tester" in the team document, so the check further down shows
    // that the name in the request is the one used.
    const JSONValue body = TeamPending::request(u"tester"_s, AddTeam::Placement::cloud, u"Tester 2"_s);
    const TeamRunEndpoints::AddedMember added
        = runTask(TeamRunEndpoints::addTeamRunMember(client(), u"trn-00000000c0de"_s, body));

    // Compared byte for byte: the endpoint sends the body as it was built.
    EXPECT_EQ(fake.lastRequest().body, body.toJSON());
    ASSERT_TRUE(added.agent);
    EXPECT_EQ(added.agent->name, u"Tester 2"_s);
    EXPECT_TRUE(added.agent->placement.isCloud());
    EXPECT_TRUE(added.run.agents.contains(added.agent->id));
    // The tester was the only entry waiting, so nothing is left to show.
    EXPECT_EQ(TeamPending::badge(added.run.pending), std::nullopt);
    // Looks at the run stored in the fake, not at the answer, so the change is known to have been
    // kept.
    EXPECT_TRUE(boards.run(u"trn-00000000c0de"_s)->value(u"pending"_s).toObject().value(u"add"_s).toArray().isEmpty());
}
