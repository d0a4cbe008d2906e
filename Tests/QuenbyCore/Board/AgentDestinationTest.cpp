/*
 * Pins where opening an agent leads: to its board, with the agent named in the destination, or to
 * the agent's own page. One table runs the lookup by id, and a last check runs the overload that
 * takes the agent itself.
 */
#include "Board/AgentDestination.h"

#include "Board/BoardsSupport.h"
#include "Platform/PlatformAgent.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

TEST(AgentDestinationTest, OpensTheBoardThatHoldsTheAgentElseItsPage)
{
    const QString onBoard = u"agt-000000000001"_s;
    // Its board id is set but matches no board in the list, so having a board id is not enough to
    // open a board.
    const QString lost = u"agt-000000000002"_s;
    const QString loose = u"agt-000000000003"_s;
    const QList<PlatformAgent> agents {
        PlatformAgent { .id = onBoard, .state = PlatformAgentState::running, .board = u"brd-000000000001"_s },
        PlatformAgent { .id = lost, .state = PlatformAgentState::running, .board = u"brd-999999999999"_s },
        PlatformAgent { .id = loose, .state = PlatformAgentState::running },
    };
    const BoardsSupport present = BoardsSupport::present({ PlatformBoard(u"brd-000000000001"_s, u"Launch"_s) });
    struct Case
    {
        QString id;
        BoardsSupport boards;
        AgentDestination destination;
    };
    // The last row's id belongs to none of the agents; the result is still an agent page for that
    // id.
    const QList<Case> cases {
        { onBoard, present, AgentDestination::board(u"brd-000000000001"_s, onBoard) },
        { lost, present, AgentDestination::agent(lost) },
        { loose, present, AgentDestination::agent(loose) },
        { onBoard, BoardsSupport::unknown(), AgentDestination::agent(onBoard) },
        { onBoard, BoardsSupport::absent(), AgentDestination::agent(onBoard) },
        { u"agt-00000000000f"_s, present, AgentDestination::agent(u"agt-00000000000f"_s) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        EXPECT_EQ(AgentDestination::of(c.id, agents, c.boards), c.destination);
    }
    EXPECT_EQ(AgentDestination::of(agents[0], present), AgentDestination::board(u"brd-000000000001"_s, onBoard));
}

} // namespace quenby
