/*
 * Checks how an agent is traced to its team and board, and how the widget words that result. The
 * lookup goes from the agent's board id to a listed board, from its run id to a run on that board,
 * and from the run's team id to a team. One agent with every link in place gives the expected
 * match, and each row of the table then breaks one link. The second test builds the widget
 * straight from a found value and clicks its two links.
 */
#include "Shell/Agent/AgentTeamLine.h"

#include "Board/BoardsSupport.h"
#include "Board/PlatformTeam.h"
#include "Platform/PlatformAgent.h"
#include "Shell/Agent/AgentInspectorLink.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// A null team still gives a board with a run on it, so the lookup gets as far as the run and stops
// there.
PlatformBoard teamLineBoard(std::optional<QString> team)
{
    PlatformBoard board(u"brd-1"_s, u"Launch"_s);
    TeamRun run;
    run.id = u"trn-1"_s;
    run.team = std::move(team);
    run.board = board.id;
    run.name = u"Run"_s;
    board.runs = { run };
    return board;
}

PlatformTeam teamLineTeam(const QString &id, const QString &name)
{
    PlatformTeam team;
    team.id = id;
    team.name = name;
    return team;
}

} // namespace

TEST(AgentTeamLineTest, TheLineNeedsEveryLinkFromAgentToTeam)
{
    PlatformAgent agent;
    agent.id = u"agt-1"_s;
    agent.board = u"brd-1"_s;
    agent.teamRun = u"trn-1"_s;
    // The wanted team stands second: a lookup that just took the first entry would return tea-0
    // and fail.
    const QList<PlatformTeam> teams { teamLineTeam(u"tea-0"_s, u"Other"_s), teamLineTeam(u"tea-1"_s, u"Reviewers"_s) };
    const BoardsSupport listed = BoardsSupport::present({ teamLineBoard(u"tea-1"_s) });

    EXPECT_EQ(AgentTeamLine::find(agent, listed, teams),
        (AgentTeamLine::Found { u"tea-1"_s, u"Reviewers"_s, u"brd-1"_s, u"Launch"_s }));

    PlatformAgent noRun = agent;
    noRun.teamRun.reset();
    PlatformAgent noBoard = agent;
    noBoard.board.reset();
    PlatformAgent otherRun = agent;
    otherRun.teamRun = u"trn-2"_s;
    const struct
    {
        const char *name;
        PlatformAgent agent;
        BoardsSupport boards;
        QList<PlatformTeam> teams;
    } absent[] = {
        { "no run", noRun, listed, teams },
        { "no board", noBoard, listed, teams },
        { "the board no longer listed", agent, BoardsSupport::present({}), teams },
        { "boards not known", agent, BoardsSupport::unknown(), teams },
        { "the run not on the board", otherRun, listed, teams },
        { "the run names no team", agent, BoardsSupport::present({ teamLineBoard(std::nullopt) }), teams },
        { "the team not among the teams", agent, listed, { teamLineTeam(u"tea-0"_s, u"Other"_s) } },
    };
    for (const auto &row : absent) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(AgentTeamLine::find(row.agent, row.boards, row.teams), std::nullopt);
    }
}

TEST(AgentTeamLineTest, ReadsAsOneSentenceAndEachNameLinks)
{
    int teams = 0;
    int boards = 0;
    // The team name carries markup, and the accessible names below must hold it as literal text,
    // tags included.
    AgentTeamLine line(
        { { u"tea-1"_s, u"<i>Reviewers</i>"_s, u"brd-1"_s, u"Launch"_s }, [&] { ++teams; }, [&] { ++boards; } });
    EXPECT_EQ(line.objectName(), u"agent-team-line"_s);
    EXPECT_EQ(line.accessibleName(), u"Part of <i>Reviewers</i> on Launch"_s);
    EXPECT_EQ(line.teamLink()->accessibleName(), u"<i>Reviewers</i>"_s);
    // One click against two tells the callbacks apart: if they were swapped, the counts would read
    // 2 and 1.
    line.teamLink()->click();
    line.boardLink()->click();
    line.boardLink()->click();
    EXPECT_EQ(teams, 1);
    EXPECT_EQ(boards, 2);
}
