/*
 * Checks the three states of BoardsSupport, which are unknown, absent and present with a list, and
 * how a new reading replaces an old one. Only the present state carries boards, so looking up an
 * agent's board finds nothing in the other two.
 */
#include "Board/BoardsSupport.h"

#include "Platform/PlatformAgent.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// Two boards share the id brd-2 under different titles, so the lookup test can tell the first
// match from a later one.
const QList<PlatformBoard> kSupportBoards { { u"brd-1"_s, u"Launch"_s, 0 }, { u"brd-2"_s, u"Plans"_s, 1 },
    { u"brd-2"_s, u"Plans again"_s, 2 } };

PlatformAgent agentOnBoard(std::optional<QString> board)
{
    PlatformAgent agent;
    agent.id = u"agt-0123456789ab"_s;
    agent.board = std::move(board);
    return agent;
}

} // namespace

TEST(BoardsSupportTest, PresentIsTheOnlyCaseWithBoards)
{
    EXPECT_TRUE(BoardsSupport::present({}).isPresent());
    EXPECT_FALSE(BoardsSupport::unknown().isPresent());
    EXPECT_FALSE(BoardsSupport::absent().isPresent());
    EXPECT_EQ(BoardsSupport::present(kSupportBoards).boards(), kSupportBoards);
    EXPECT_TRUE(BoardsSupport::absent().boards().isEmpty());
    // A default-constructed value is unknown, so a value that was never filled in does not pass
    // for absent.
    EXPECT_EQ(BoardsSupport::unknown(), BoardsSupport());
    EXPECT_NE(BoardsSupport::unknown(), BoardsSupport::absent());
    // Both sides have an empty board list here, so the state itself has to take part in the
    // comparison.
    EXPECT_NE(BoardsSupport::present({}), BoardsSupport::absent());
    EXPECT_NE(BoardsSupport::present(kSupportBoards), BoardsSupport::present({}));
}

TEST(BoardsSupportTest, TheBoardOfAnAgentIsTheFirstWithItsId)
{
    const BoardsSupport present = BoardsSupport::present(kSupportBoards);
    EXPECT_EQ(present.board(agentOnBoard(u"brd-2"_s)), kSupportBoards[1]);
    // An id with no match, no id at all and a null id all give nullopt; none of them falls back to
    // some other board.
    EXPECT_EQ(present.board(agentOnBoard(u"brd-9"_s)), std::nullopt);
    EXPECT_EQ(present.board(agentOnBoard(std::nullopt)), std::nullopt);
    EXPECT_EQ(present.board(agentOnBoard(QString())), std::nullopt);
    EXPECT_EQ(BoardsSupport::absent().board(agentOnBoard(u"brd-1"_s)), std::nullopt);
    EXPECT_EQ(BoardsSupport::unknown().board(agentOnBoard(u"brd-1"_s)), std::nullopt);
}

TEST(BoardsSupportTest, AFailedRefreshKeepsWhatIsKnown)
{
    const BoardsSupport present = BoardsSupport::present(kSupportBoards);
    const BoardsSupport fewer = BoardsSupport::present({ kSupportBoards[0] });
    struct Case
    {
        const char *what;
        BoardsSupport current;
        BoardsSupport next;
        BoardsSupport expected;
    };
    // Only unknown counts as a failed reading and leaves the current value alone. Absent and a
    // shorter list are real answers and replace it, so known boards can go away on a refresh.
    const QList<Case> cases {
        { "present, then unknown", present, BoardsSupport::unknown(), present },
        { "present, then absent", present, BoardsSupport::absent(), BoardsSupport::absent() },
        { "present, then fewer", present, fewer, fewer },
        { "absent, then unknown", BoardsSupport::absent(), BoardsSupport::unknown(), BoardsSupport::absent() },
        { "unknown, then present", BoardsSupport::unknown(), present, present },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.current.refreshed(c.next), c.expected);
    }
}
