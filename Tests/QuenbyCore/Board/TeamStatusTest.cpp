/*
 * Checks how agents become chips and how chips become a team's one-line status. TeamStatus::chip
 * maps a single agent, TeamStatus::now groups a list by chip and answers text, tone and
 * wakefulness from the groups, and TeamStatus::members picks the agents that runs name. The agents
 * come from two small builders that share a serial counter, so no two of them have the same id.
 * The larger tests walk tables that pair an input with its expected answer.
 */
#include "Board/TeamStatus.h"

#include "Board/TeamRun.h"
#include "Platform/PlatformAgent.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

using StatusTestChip = BoardCardState::Chip;
using StatusTone = AgentsPage::Tally::Tone;

// Not reset between tests, so the id an agent gets depends on which tests ran before it. Compare
// against an agent's own id field, not against a literal.
int statusAgentSerial = 0;

// Approval and move are set apart from the state, so a row can pair a move with a running agent or
// an approval with one that is not asleep.
PlatformAgent statusAgent(PlatformAgentState state, bool waiting = false, bool moving = false)
{
    // Padding to two digits gives agt-100000000001 for the first agent and keeps ids at one length
    // up to serial 99.
    PlatformAgent agent { .id = u"agt-1000000000"_s + QString::number(++statusAgentSerial).rightJustified(2, u'0'),
        .name = u"Scout"_s, .state = state };
    if (waiting)
        agent.waiting = PlatformWaiting { u"apr-1"_s, u"Run tests"_s };
    if (moving)
        agent.move = PlatformAgentMove { .id = u"mov-1"_s, .to = PlatformPlacement::cloud() };
    return agent;
}

// Keeps the given order and sets neither approval nor move. Equal states still give agents with
// different ids.
QList<PlatformAgent> statusAgents(std::initializer_list<PlatformAgentState> states)
{
    QList<PlatformAgent> agents;
    for (const PlatformAgentState &state : states)
        agents.append(statusAgent(state));
    return agents;
}

TEST(TeamStatusTest, ChipOfAMember)
{
    using S = PlatformAgentState;
    struct Case
    {
        const char *label;
        PlatformAgent agent;
        StatusTestChip chip;
    };
    // The rows fix a precedence: a move beats everything, then an approval counts if the agent is
    // suspended, then the state decides. So suspended with an approval gives user, while running
    // with an approval stays running. A state word the platform type does not know falls to ended.
    const Case cases[] = {
        { "a move wins over the state", statusAgent(S::running, false, true), StatusTestChip::moving },
        { "a move wins over a waiting approval", statusAgent(S::suspended, true, true), StatusTestChip::moving },
        { "asleep with an approval waiting needs the person", statusAgent(S::suspended, true), StatusTestChip::user },
        { "asleep without one", statusAgent(S::suspended), StatusTestChip::asleep },
        { "an approval on a running agent leaves it running", statusAgent(S::running, true), StatusTestChip::running },
        { "created", statusAgent(S::created), StatusTestChip::starting },
        { "starting", statusAgent(S::starting), StatusTestChip::starting },
        { "waiting for the person", statusAgent(S::waitingUser), StatusTestChip::user },
        { "waiting for another agent", statusAgent(S::waitingAgent), StatusTestChip::idle },
        { "idle", statusAgent(S::idle), StatusTestChip::idle },
        { "moving state without a move", statusAgent(S::moving), StatusTestChip::moving },
        { "failed", statusAgent(S::failed), StatusTestChip::failed },
        { "archived", statusAgent(S::archived), StatusTestChip::ended },
        { "terminated", statusAgent(S::terminated), StatusTestChip::ended },
        { "unknown", statusAgent(S::fromRaw(u"hibernating"_s)), StatusTestChip::ended },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(TeamStatus::chip(c.agent), c.chip);
    }
}

TEST(TeamStatusTest, NowGroupsMembersMostUrgentFirst)
{
    using S = PlatformAgentState;
    struct Case
    {
        const char *label;
        QList<PlatformAgent> agents;
        QList<TeamStatus::Group> groups;
        QString text;
        StatusTone tone;
        bool awake;
    };
    // Groups come out by urgency, not in input order: running, suspended, waitingUser, running
    // becomes user 1, running 2, asleep 1. A user or failed group sets the tone to needsYou;
    // without one, running, moving or starting members give running, and idle or asleep ones give
    // resting. A team that is wholly asleep is not awake, but one idle member is enough to make it
    // so.
    const Case cases[] = {
        { "one needs the person, two run, one sleeps", statusAgents({ S::running, S::suspended, S::waitingUser, S::running }),
            { { StatusTestChip::user, 1 }, { StatusTestChip::running, 2 }, { StatusTestChip::asleep, 1 } },
            u"1 needs you · 2 running · 1 asleep"_s, StatusTone::needsYou, true },
        { "three asleep", statusAgents({ S::suspended, S::suspended, S::suspended }), { { StatusTestChip::asleep, 3 } },
            u"3 asleep"_s, StatusTone::resting, false },
        { "two need the person", statusAgents({ S::waitingUser, S::waitingUser }), { { StatusTestChip::user, 2 } },
            u"2 need you"_s, StatusTone::needsYou, true },
        { "a failure comes before those at work", statusAgents({ S::running, S::failed }),
            { { StatusTestChip::failed, 1 }, { StatusTestChip::running, 1 } }, u"1 failed · 1 running"_s,
            StatusTone::needsYou, true },
        { "moving, starting and idle in order", statusAgents({ S::idle, S::created, S::moving, S::starting }),
            { { StatusTestChip::moving, 1 }, { StatusTestChip::starting, 2 }, { StatusTestChip::idle, 1 } },
            u"1 moving · 2 starting · 1 idle"_s, StatusTone::running, true },
        { "idle and asleep rest but are awake", statusAgents({ S::suspended, S::waitingAgent }),
            { { StatusTestChip::idle, 1 }, { StatusTestChip::asleep, 1 } }, u"1 idle · 1 asleep"_s, StatusTone::resting,
            true },
        { "ended, archived and unknown members are not counted",
            statusAgents({ S::terminated, S::archived, S::fromRaw(u"hibernating"_s), S::running }),
            { { StatusTestChip::running, 1 } }, u"1 running"_s, StatusTone::running, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const std::optional<TeamStatus::Now> now = TeamStatus::now(c.agents);
        // Stops the test here when there is no status, because the lines below dereference the
        // optional.
        ASSERT_TRUE(now.has_value());
        EXPECT_EQ(now->groups, c.groups);
        EXPECT_EQ(now->text(), c.text);
        EXPECT_EQ(now->tone(), c.tone);
        EXPECT_EQ(now->awake(), c.awake);
    }
}

// With nobody live the answer is no status at all, not a status with empty groups. Unknown states
// count as ended, so a list holding just one of them has no status either.
TEST(TeamStatusTest, NothingLiveIsNotRunning)
{
    using S = PlatformAgentState;
    EXPECT_EQ(TeamStatus::now({}), std::nullopt);
    EXPECT_EQ(TeamStatus::now(statusAgents({ S::terminated, S::archived, S::terminated })), std::nullopt);
    EXPECT_EQ(TeamStatus::now(statusAgents({ S::fromRaw(u"hibernating"_s) })), std::nullopt);
    EXPECT_EQ(TeamStatus::notRunning, u"Not running");
}

TEST(TeamStatusTest, GroupWordsOfEveryChip)
{
    struct Case
    {
        StatusTestChip chip;
        int count;
        QString words;
    };
    // Groups are built by hand here, which reaches chips such as paused and archived that the
    // table for now() does not produce. The verb follows the count for user alone, and archived
    // and ended share one word.
    const Case cases[] = {
        { StatusTestChip::running, 3, u"3 running"_s },
        { StatusTestChip::user, 1, u"1 needs you"_s },
        { StatusTestChip::user, 4, u"4 need you"_s },
        { StatusTestChip::moving, 1, u"1 moving"_s },
        { StatusTestChip::asleep, 2, u"2 asleep"_s },
        { StatusTestChip::paused, 1, u"1 paused"_s },
        { StatusTestChip::starting, 5, u"5 starting"_s },
        { StatusTestChip::failed, 1, u"1 failed"_s },
        { StatusTestChip::archived, 2, u"2 ended"_s },
        { StatusTestChip::ended, 1, u"1 ended"_s },
        { StatusTestChip::idle, 6, u"6 idle"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.words.toStdString());
        // The parentheses keep the comma inside the braces from splitting the macro's arguments.
        EXPECT_EQ((TeamStatus::Group { c.chip, c.count }).words(), c.words);
    }
}

TEST(TeamStatusTest, MembersKeepTheAgentListsOrder)
{
    const QList<PlatformAgent> agents = statusAgents({ PlatformAgentState::running, PlatformAgentState::idle,
        PlatformAgentState::failed, PlatformAgentState::suspended });
    // The two runs differ in their agent ids alone; id, team and board are the same for both.
    const auto run = [](QStringList ids) {
        return TeamRun { u"trn-000000000001"_s, u"tem-1"_s, u"brd-1"_s, u"Crew"_s, std::move(ids), std::nullopt,
            std::nullopt, std::nullopt };
    };
    // The second run names an agent the list does not hold.
    const QList<TeamRun> runs { run({ agents[3].id, agents[0].id }), run({ agents[2].id, u"agt-ffffffffffff"_s }) };
    // The runs name agents 3, 0 and 2 in that sequence, yet the answer is 0, 2, 3 as in the agent
    // list. Agent 1 is in no run and is left out, and the id without an agent adds nothing.
    EXPECT_EQ(TeamStatus::members(runs, agents), (QList<PlatformAgent> { agents[0], agents[2], agents[3] }));
    EXPECT_TRUE(TeamStatus::members({}, agents).isEmpty());
    EXPECT_TRUE(TeamStatus::members(runs, {}).isEmpty());
}

} // namespace
