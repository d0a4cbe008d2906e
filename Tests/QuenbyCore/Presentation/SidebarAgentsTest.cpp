/*
 * Checks how the sidebar counts agents, picks the ones to list outside boards and chooses a chip
 * for each state. Terminated agents drop out of both counts and the list. SidebarAgents::loose
 * keeps the agents without a board id, sorts them newest first with undated ones last, and cuts
 * the list to a limit, twelve by default. The count of agents that need the person goes by the
 * state an agent shows, which takes an open approval into account, and not by its stored state
 * alone.
 */
#include "Presentation/SidebarAgents.h"

#include "Platform/PlatformAgent.h"

#include <QDateTime>
#include <QStringList>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// The id doubles as the name. Leaving out the minute makes an undated agent, and leaving out the
// board makes a loose one.
PlatformAgent sidebarAgent(const QString &id, PlatformAgentState state, std::optional<int> minute = std::nullopt,
    std::optional<QString> board = std::nullopt)
{
    PlatformAgent agent;
    agent.id = id;
    agent.name = id;
    agent.state = state;
    // Minutes count from one fixed UTC moment, so a higher minute means a newer agent whatever the
    // local time zone.
    if (minute)
        agent.updatedAt = QDateTime(QDate(2026, 1, 1), QTime(10, 0), QTimeZone::utc()).addSecs(60LL * *minute);
    agent.board = std::move(board);
    return agent;
}

// Attaches an open approval whatever the state, so tests can tell the stored state from what the
// agent shows.
PlatformAgent waitingWhile(PlatformAgentState state, const QString &id)
{
    PlatformAgent agent = sidebarAgent(id, state, 1);
    agent.waiting = PlatformWaiting { u"apr-1"_s, u"Run the tests?"_s };
    return agent;
}

// Keeps the order of the list, so comparisons check sorting as well as membership.
QStringList ids(const QList<PlatformAgent> &agents)
{
    QStringList found;
    for (const PlatformAgent &agent : agents)
        found.append(agent.id);
    return found;
}

} // namespace

TEST(SidebarAgentsTest, EndedAgentsAreInNoCountAndNoList)
{
    const QList<PlatformAgent> agents {
        sidebarAgent(u"run"_s, PlatformAgentState::running, 3),
        sidebarAgent(u"ended"_s, PlatformAgentState::terminated, 9),
        waitingWhile(PlatformAgentState::terminated, u"ended-waiting"_s),
        sidebarAgent(u"asleep"_s, PlatformAgentState::suspended, 1, u"board-1"_s),
    };
    // Only "run" and "asleep" count: a suspended agent is still live.
    EXPECT_EQ(SidebarAgents::liveCount(agents), 2);
    // "ended-waiting" carries an open approval, but having ended outweighs it.
    EXPECT_EQ(SidebarAgents::needsYouCount(agents), 0);
    // "asleep" is live but has a board, and "ended" is the newest of all yet stays out.
    EXPECT_EQ(ids(SidebarAgents::loose(agents)), QStringList { u"run"_s });
    EXPECT_EQ(SidebarAgents::liveCount({}), 0);
    EXPECT_TRUE(SidebarAgents::loose({}).isEmpty());
}

TEST(SidebarAgentsTest, NeedsYouCountsWhatTheAgentShows)
{
    const QList<PlatformAgent> agents {
        sidebarAgent(u"asks"_s, PlatformAgentState::waitingUser),
        // Put to sleep with an approval open: still waiting for the person.
        waitingWhile(PlatformAgentState::suspended, u"asleep-asking"_s),
        // A waiting record on a running agent does not make it wait.
        waitingWhile(PlatformAgentState::running, u"running-with-record"_s),
        sidebarAgent(u"asleep"_s, PlatformAgentState::suspended),
        sidebarAgent(u"other-agent"_s, PlatformAgentState::waitingAgent),
    };
    // The two are "asks", by its state, and "asleep-asking", by its approval. Waiting for another
    // agent does not count.
    EXPECT_EQ(SidebarAgents::needsYouCount(agents), 2);
    EXPECT_EQ(SidebarAgents::liveCount(agents), 5);
    // Index 1 is the suspended agent with an approval. Its stored state would give the asleep
    // chip, so the chip has to be taken from shownState.
    EXPECT_EQ(SidebarAgents::chip(agents.at(1).shownState()), BoardCardChip::user);
}

TEST(SidebarAgentsTest, AgentsWithABoardAreNeverLoose)
{
    const QList<PlatformAgent> agents {
        sidebarAgent(u"on-board"_s, PlatformAgentState::running, 5, u"board-1"_s),
        // A board id that names no known board still counts as a board.
        sidebarAgent(u"on-gone-board"_s, PlatformAgentState::running, 6, u"board-gone"_s),
        sidebarAgent(u"on-empty-id"_s, PlatformAgentState::running, 7, QString()),
        sidebarAgent(u"loose"_s, PlatformAgentState::idle, 1),
    };
    // The empty id is still a value in the optional, so having a board depends on whether an id is
    // set and not on its text. The agents left out are all newer than the loose one.
    EXPECT_EQ(ids(SidebarAgents::loose(agents)), QStringList { u"loose"_s });
}

TEST(SidebarAgentsTest, LooseAgentsAreTheTwelveNewestWithUndatedLastAndTiesInListOrder)
{
    QList<PlatformAgent> agents;
    // Undated first in the list, then minutes 0..11 with a tie at minute 5.
    agents.append(sidebarAgent(u"undated-a"_s, PlatformAgentState::idle));
    for (int minute = 0; minute < 12; ++minute)
        agents.append(sidebarAgent(u"m%1"_s.arg(minute), PlatformAgentState::running, minute));
    agents.append(sidebarAgent(u"m5-again"_s, PlatformAgentState::running, 5));
    agents.append(sidebarAgent(u"undated-b"_s, PlatformAgentState::idle));
    // Twelve dated agents, the tie and two undated ones make fifteen, three more than the default
    // limit.
    ASSERT_EQ(agents.size(), 15);

    const QStringList shown = ids(SidebarAgents::loose(agents));
    // The tie takes up a place, so m0 falls off the end although it has a date. "m5" stays ahead
    // of "m5-again" because it was given first, which calls for a sort that keeps equal items in
    // order.
    EXPECT_EQ(shown,
        (QStringList { u"m11"_s, u"m10"_s, u"m9"_s, u"m8"_s, u"m7"_s, u"m6"_s, u"m5"_s, u"m5-again"_s, u"m4"_s, u"m3"_s,
            u"m2"_s, u"m1"_s }));

    // With room for all, the undated ones come last in list order.
    const QStringList all = ids(SidebarAgents::loose(agents, 100));
    ASSERT_EQ(all.size(), 15);
    EXPECT_EQ(all.mid(12), (QStringList { u"m0"_s, u"undated-a"_s, u"undated-b"_s }));
    // A limit of zero gives an empty list and does not mean "no limit".
    EXPECT_TRUE(SidebarAgents::loose(agents, 0).isEmpty());
}

TEST(SidebarAgentsTest, ChipFollowsTheShownState)
{
    // Several states share a chip: created looks like starting, and waiting for another agent
    // looks like running. A state text that is not known, here "hibernating", falls back to the
    // idle chip.
    const struct
    {
        PlatformAgentState state;
        BoardCardChip chip;
    } cases[] = {
        { PlatformAgentState::created, BoardCardChip::starting },
        { PlatformAgentState::starting, BoardCardChip::starting },
        { PlatformAgentState::running, BoardCardChip::running },
        { PlatformAgentState::waitingAgent, BoardCardChip::running },
        { PlatformAgentState::waitingUser, BoardCardChip::user },
        { PlatformAgentState::idle, BoardCardChip::idle },
        { PlatformAgentState::suspended, BoardCardChip::asleep },
        { PlatformAgentState::archived, BoardCardChip::archived },
        { PlatformAgentState::moving, BoardCardChip::moving },
        { PlatformAgentState::failed, BoardCardChip::failed },
        { PlatformAgentState::terminated, BoardCardChip::ended },
        { PlatformAgentState::fromRaw(u"hibernating"_s), BoardCardChip::idle },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.state.raw().toStdString());
        EXPECT_EQ(SidebarAgents::chip(c.state), c.chip);
    }
}
