/*
 * Covers what the sidebar's list of boards computes: its rows with counts and move flags, the
 * position of a drop line, where to land after a delete, and when leaving a rename cancels it.
 * Rows come by two paths, counted straight from the agents or read from a BoardCounts that has
 * followed them, and both must give the same result. Either path starts from a BoardsSupport and
 * yields rows only when that says the boards are present.
 */
#include "Board/BoardsSidebar.h"

#include "Board/BoardCounts.h"
#include "Board/BoardsSupport.h"
#include "Platform/PlatformAgent.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr double sidebarNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double sidebarInfinity = std::numeric_limits<double>::infinity();

// Titles each board from its id and keeps the order and any repeats, so an expected row can be
// written down from the id alone.
QList<PlatformBoard> sidebarBoards(const QList<QString> &ids)
{
    QList<PlatformBoard> boards;
    for (const QString &id : ids)
        boards.append(PlatformBoard(id, u"Board "_s + id));
    return boards;
}

} // namespace

TEST(BoardsSidebarTest, ShownWheneverTheBoardsAreKnown)
{
    // A present but empty list still counts as shown, although it gives no rows. Testing for an
    // empty list would therefore not be enough to tell it from unknown or absent.
    EXPECT_TRUE(BoardsSidebar::shown(BoardsSupport::present({})));
    EXPECT_TRUE(BoardsSidebar::shown(BoardsSupport::present(sidebarBoards({ u"A"_s }))));
    EXPECT_FALSE(BoardsSidebar::shown(BoardsSupport::unknown()));
    EXPECT_FALSE(BoardsSidebar::shown(BoardsSupport::absent()));
    EXPECT_TRUE(BoardsSidebar::rows(BoardsSupport::present({}), {}, {}).isEmpty());
}

TEST(BoardsSidebarTest, RowsCarryCountsAndWhereTheyCanMove)
{
    // B has two live agents, C one live and one ended. Ended agents are not counted, so C comes
    // out at 1.
    const QList<PlatformAgent> agents {
        PlatformAgent { .id = u"agt-000000000001"_s, .state = PlatformAgentState::running, .board = u"B"_s },
        PlatformAgent { .id = u"agt-000000000002"_s, .state = PlatformAgentState::idle, .board = u"B"_s },
        PlatformAgent { .id = u"agt-000000000003"_s, .state = PlatformAgentState::terminated, .board = u"C"_s },
        PlatformAgent { .id = u"agt-000000000004"_s, .state = PlatformAgentState::idle, .board = u"C"_s },
    };
    // The fourth agent is merely idle by its own state. The OK that C's row asks for comes from
    // this map alone.
    const QHash<QString, ConversationModel::Status> statuses { { u"agt-000000000004"_s, ConversationModel::NeedsOK {} } };
    const QList<BoardsSidebar::Row> rows =
        BoardsSidebar::rows(BoardsSupport::present(sidebarBoards({ u"A"_s, u"B"_s, u"C"_s })), agents, statuses);
    // After the title come the live count, whether an OK is needed, and whether the row can move
    // up and down. The first row cannot go up and the last cannot go down.
    EXPECT_EQ(rows,
              (QList<BoardsSidebar::Row> {
                  { u"A"_s, u"Board A"_s, 0, false, false, true },
                  { u"B"_s, u"Board B"_s, 2, false, true, true },
                  { u"C"_s, u"Board C"_s, 1, true, true, false },
              }));
    EXPECT_EQ(BoardsSidebar::spoken(rows[0]), u"0 agents"_s);
    EXPECT_EQ(BoardsSidebar::spoken(rows[2]), u"1 agent, needs your OK"_s);

    // A lone row is first and last at once, so it can move neither way.
    const QList<BoardsSidebar::Row> single = BoardsSidebar::rows(BoardsSupport::present(sidebarBoards({ u"A"_s })), agents, {});
    ASSERT_EQ(single.size(), 1);
    EXPECT_FALSE(single[0].canMoveUp);
    EXPECT_FALSE(single[0].canMoveDown);
    // Boards that are not known give no rows, whatever the agents say.
    EXPECT_TRUE(BoardsSidebar::rows(BoardsSupport::unknown(), agents, statuses).isEmpty());
}

TEST(BoardsSidebarTest, RowsFromKeptCountsMatchRowsCountedFromTheAgents)
{
    // Live, ended, asking, on no board and on a board not listed; a board listed twice.
    const QList<PlatformAgent> agents {
        PlatformAgent { .id = u"agt-000000000001"_s, .state = PlatformAgentState::running, .board = u"B"_s },
        PlatformAgent { .id = u"agt-000000000002"_s,
            .state = PlatformAgentState::waitingUser,
            .waiting = PlatformWaiting { .approvalID = u"apr-1"_s, .title = u"Run it?"_s },
            .board = u"B"_s },
        PlatformAgent { .id = u"agt-000000000003"_s, .state = PlatformAgentState::terminated, .board = u"C"_s },
        PlatformAgent { .id = u"agt-000000000004"_s, .state = PlatformAgentState::idle, .board = u"C"_s },
        PlatformAgent { .id = u"agt-000000000005"_s, .state = PlatformAgentState::running },
        PlatformAgent { .id = u"agt-000000000006"_s, .state = PlatformAgentState::running, .board = u"Z"_s },
    };
    const BoardsSupport support = BoardsSupport::present(sidebarBoards({ u"A"_s, u"B"_s, u"C"_s, u"B"_s }));
    BoardCounts kept;
    // The counts are taken from the agents here, before any rows are asked for; the rows call on
    // the kept path is not given the agent list.
    kept.follow(agents);
    // The statuses map is empty, yet B's rows ask for an OK, because its second agent is in
    // waitingUser with an approval of its own. The agents on no board and on Z add neither a row
    // nor a count.
    const QList<BoardsSidebar::Row> counted = BoardsSidebar::rows(support, agents, {});
    EXPECT_EQ(BoardsSidebar::rows(support, kept), counted);
    // Both rows for B carry the same count and OK flag, while the move flags follow the position
    // in the list: the first B can still go down, the second cannot.
    EXPECT_EQ(counted,
              (QList<BoardsSidebar::Row> {
                  { u"A"_s, u"Board A"_s, 0, false, false, true },
                  { u"B"_s, u"Board B"_s, 2, true, true, true },
                  { u"C"_s, u"Board C"_s, 1, false, true, true },
                  { u"B"_s, u"Board B"_s, 2, true, true, false },
              }));
    EXPECT_TRUE(BoardsSidebar::rows(BoardsSupport::unknown(), kept).isEmpty());
}

TEST(BoardsSidebarTest, GapsLieAtTheEdgesAndBetweenRows)
{
    // Each pair is the top and bottom of a row. The outer gaps are the top of the first row and
    // the bottom of the last; an inner gap is the midpoint between neighbours, such as (30 + 34) /
    // 2 = 32. So three rows give four gaps, and no rows give none.
    EXPECT_TRUE(BoardsSidebar::gaps({}).isEmpty());
    EXPECT_EQ(BoardsSidebar::gaps({ { 10, 40 } }), (QList<double> { 10, 40 }));
    EXPECT_EQ(BoardsSidebar::gaps({ { 0, 30 }, { 34, 64 }, { 68, 98 } }), (QList<double> { 0, 32, 66, 98 }));
}

TEST(BoardsSidebarTest, DropLineAtTheNearestGap)
{
    const QList<double> gaps { 0, 32, 66, 98 };
    struct Case
    {
        double y;
        QList<double> gaps;
        int position;
    };
    // The result is the index of the nearest gap: 50 is 18 from 32 and 16 from 66, hence 2. Points
    // past an end take the end gap, but infinity is treated like NaN and gives 0, not the last
    // position. An empty gap list gives 0 as well.
    const QList<Case> cases {
        // 17 from both 32 and 66: the lower position wins.
        { 49, gaps, 1 },
        { 50, gaps, 2 },
        { -100, gaps, 0 },
        { 500, gaps, 3 },
        { 97, gaps, 3 },
        { sidebarNaN, gaps, 0 },
        { sidebarInfinity, gaps, 0 },
        { 20, { 10 }, 0 },
        { 20, {}, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.y);
        EXPECT_EQ(BoardsSidebar::dropLine(c.y, c.gaps), c.position);
    }
}

TEST(BoardsSidebarTest, DropLineForRowsOfOneHeight)
{
    struct Case
    {
        double y;
        double pitch;
        int count;
        int position;
    };
    // The position is y / pitch, rounded and held between 0 and count; 44 / 30 is about 1.47 and
    // gives 1. A pitch that is zero, negative or NaN gives 0. 1e300 / 1e-300 overflows to
    // infinity, so the quotient has to be limited while it is still a double: converting an
    // out-of-range double to int is undefined.
    const QList<Case> cases {
        { 75, 30, 2, 2 }, // 2.5 rounds to 3 and is kept at 2
        { 45, 30, 5, 2 }, // 1.5 rounds away from zero
        { 44, 30, 5, 1 },
        { -20, 30, 2, 0 },
        { 75, 0, 2, 0 },
        { 75, -30, 2, 0 },
        { 75, sidebarNaN, 2, 0 },
        { sidebarNaN, 30, 2, 0 },
        { 75, 30, 0, 0 },
        // A quotient far beyond any whole number still lands on the last position.
        { 1e300, 1e-300, 7, 7 },
        { -1e300, 1e-300, 7, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << " / " << c.pitch << " of " << c.count);
        EXPECT_EQ(BoardsSidebar::dropLine(c.y, c.pitch, c.count), c.position);
    }
}

TEST(BoardsSidebarTest, AfterDeleteGoesToTheNextNeighbour)
{
    const QList<QString> was { u"A"_s, u"B"_s, u"C"_s };
    struct Case
    {
        const char *name;
        QString deleted;
        std::optional<QString> open;
        QList<QString> remaining;
        QList<QString> was;
        std::optional<ShellLanding> landing;
    };
    // A landing is given only when the deleted board is the open one; otherwise the result is
    // nullopt. The next board in the old order is preferred, then the one before, and with no
    // boards left the landing is the agents. For X, which the old order does not hold, the result
    // is C and not A, the first remaining board.
    const QList<Case> cases {
        { "middle", u"B"_s, u"B"_s, { u"A"_s, u"C"_s }, was, ShellLanding::board(u"C"_s) },
        { "last", u"C"_s, u"C"_s, { u"A"_s, u"B"_s }, was, ShellLanding::board(u"B"_s) },
        { "first", u"A"_s, u"A"_s, { u"B"_s, u"C"_s }, was, ShellLanding::board(u"B"_s) },
        { "only", u"A"_s, u"A"_s, {}, { u"A"_s }, ShellLanding::agents() },
        { "not open", u"B"_s, u"A"_s, { u"A"_s, u"C"_s }, was, std::nullopt },
        { "no board open", u"B"_s, std::nullopt, { u"A"_s, u"C"_s }, was, std::nullopt },
        // The neighbour after the deleted one went too: the one before it.
        { "next gone", u"B"_s, u"B"_s, { u"A"_s }, was, ShellLanding::board(u"A"_s) },
        // No neighbour from the old order is left: the first remaining board.
        { "order stale", u"B"_s, u"B"_s, { u"D"_s, u"E"_s }, was, ShellLanding::board(u"D"_s) },
        { "not in the order", u"X"_s, u"X"_s, { u"A"_s, u"C"_s }, was, ShellLanding::board(u"C"_s) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BoardsSidebar::afterDelete(c.deleted, c.open, sidebarBoards(c.remaining), c.was), c.landing);
    }
}

TEST(BoardsSidebarTest, LeavingABlankRenameCancels)
{
    // A null string and one made only of spaces, newlines and tabs both count as blank. A single
    // letter is enough for the rename not to be cancelled, whatever space surrounds it.
    EXPECT_TRUE(BoardsSidebar::leavingCancels(QString()));
    EXPECT_TRUE(BoardsSidebar::leavingCancels(u"  \n \t"_s));
    EXPECT_FALSE(BoardsSidebar::leavingCancels(u"  x  "_s));
}

} // namespace quenby
