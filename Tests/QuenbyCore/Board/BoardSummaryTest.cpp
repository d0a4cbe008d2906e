/*
 * Checks the figures BoardSummary derives from a list of agents: live and asking counts per board,
 * agents left without a board, counts per profile, the short notes made from counts, and whether
 * credits are in use. A terminated agent is left out of all the counts. Whether an agent asks can
 * come from its state, from its waiting approval or from the conversation status passed in beside
 * it, so the main test mixes the three. The counts-only call must agree with the rows of the full
 * summary.
 */
#include "Board/BoardSummary.h"

#include "Board/PlatformBoard.h"
#include "Platform/PlatformAgent.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// Fields not named here keep their defaults; tests that need an approval or a placement set it on
// the returned agent.
PlatformAgent summaryAgent(const QString &id, PlatformAgentState state, std::optional<QString> board,
                           QString profile = u"prf-writer"_s)
{
    return PlatformAgent { .id = id, .profileID = std::move(profile), .state = state, .board = std::move(board) };
}

// Tests use board ids outside this list to stand for a board that is unknown.
const QList<PlatformBoard> summaryBoards { PlatformBoard(u"brd-000000000001"_s, u"Launch"_s),
                                           PlatformBoard(u"brd-000000000002"_s, u"Docs"_s) };

} // namespace

// Board 1 has live agents 1, 2 and 4, of which 2 asks by state and 4 by approval: 3 live, 2
// asking. Board 2 has 5 and 6, and only 5 asks, through its status: 2 live, 1 asking. Agent 7
// names an unknown board and 8 names none, so both are left over, while 9 is terminated and
// appears nowhere.
TEST(BoardSummaryTest, CountsLiveAgentsPerBoardAndCollectsTheRest)
{
    // Suspended alone doesn't count as asking; the approval set below is what makes this agent
    // count.
    PlatformAgent sleepingWithApproval = summaryAgent(u"agt-000000000004"_s, PlatformAgentState::suspended,
                                                      u"brd-000000000001"_s);
    sleepingWithApproval.waiting = PlatformWaiting { u"apr-1"_s, u"Run tests?"_s };
    const QList<PlatformAgent> agents {
        summaryAgent(u"agt-000000000001"_s, PlatformAgentState::running, u"brd-000000000001"_s),
        summaryAgent(u"agt-000000000002"_s, PlatformAgentState::waitingUser, u"brd-000000000001"_s),
        summaryAgent(u"agt-000000000003"_s, PlatformAgentState::terminated, u"brd-000000000001"_s),
        sleepingWithApproval,
        // Asleep without an approval: it asks only through its conversation.
        summaryAgent(u"agt-000000000005"_s, PlatformAgentState::suspended, u"brd-000000000002"_s),
        summaryAgent(u"agt-000000000006"_s, PlatformAgentState::suspended, u"brd-000000000002"_s),
        summaryAgent(u"agt-000000000007"_s, PlatformAgentState::fromRaw(u"hibernating"_s), u"brd-999999999999"_s),
        summaryAgent(u"agt-000000000008"_s, PlatformAgentState::idle, std::nullopt),
        summaryAgent(u"agt-000000000009"_s, PlatformAgentState::terminated, std::nullopt),
    };
    // Keyed by agent id. Agents without an entry are judged by their state and approval alone.
    const QHash<QString, ConversationModel::Status> statuses {
        { u"agt-000000000005"_s, ConversationModel::NeedsOK {} },
        { u"agt-000000000006"_s, ConversationModel::Idle {} },
        // A terminated agent's status counts for nothing.
        { u"agt-000000000003"_s, ConversationModel::NeedsOK {} },
    };

    const BoardSummary summary = BoardSummary::of(agents, summaryBoards, statuses);

    EXPECT_EQ(summary.rows, (QList<BoardSummary::Row> { { u"brd-000000000001"_s, 3, 2 }, { u"brd-000000000002"_s, 2, 1 } }));
    // An assertion that stops the test, because the lines below index into the list.
    ASSERT_EQ(summary.notOnABoard.size(), 2);
    EXPECT_EQ(summary.notOnABoard[0].id, u"agt-000000000007"_s);
    EXPECT_EQ(summary.notOnABoard[1].id, u"agt-000000000008"_s);
    // The total over the rows, 2 + 1.
    EXPECT_EQ(summary.needsYou(), 3);
    EXPECT_EQ(summary.row(u"brd-000000000002"_s), (BoardSummary::Row { u"brd-000000000002"_s, 2, 1 }));
    // Agent 7 names this board, but a row exists only for a board that was passed in.
    EXPECT_EQ(summary.row(u"brd-999999999999"_s), std::nullopt);
    // The sidebar's counts alone are the same rows.
    EXPECT_EQ(BoardSummary::counted(agents, summaryBoards, statuses), summary.rows);
}

TEST(BoardSummaryTest, WithoutBoardsEveryLiveAgentIsOnNoBoard)
{
    const QList<PlatformAgent> agents {
        summaryAgent(u"agt-000000000001"_s, PlatformAgentState::running, u"brd-000000000001"_s),
        summaryAgent(u"agt-000000000002"_s, PlatformAgentState::terminated, u"brd-000000000001"_s),
    };
    const BoardSummary summary = BoardSummary::of(agents, {}, {});
    EXPECT_TRUE(summary.rows.isEmpty());
    // The live agent still names a board, yet with no boards given it lands here and isn't
    // dropped.
    EXPECT_EQ(summary.notOnABoard, QList<PlatformAgent> { agents[0] });
    EXPECT_EQ(summary.needsYou(), 0);
}

TEST(BoardSummaryTest, ABoardGivenTwiceGetsTwoEqualRows)
{
    const QList<PlatformAgent> agents { summaryAgent(u"agt-000000000001"_s, PlatformAgentState::waitingUser,
                                                     u"brd-000000000001"_s) };
    const QList<PlatformBoard> boards { summaryBoards[0], summaryBoards[0] };
    const BoardSummary summary = BoardSummary::of(agents, boards, {});
    // Parentheses matter: this is the count-and-value constructor, giving two copies of the row.
    EXPECT_EQ(summary.rows, (QList<BoardSummary::Row>(2, { u"brd-000000000001"_s, 1, 1 })));
    EXPECT_EQ(BoardSummary::counted(agents, boards, {}), summary.rows);
    // The single asking agent is counted once in each row, 1 + 1, since the total adds up rows and
    // doesn't look for repeated agents.
    EXPECT_EQ(summary.needsYou(), 2);
}

TEST(BoardSummaryTest, HereCountsLiveAgentsOnTheBoardByProfile)
{
    const QList<PlatformAgent> agents {
        summaryAgent(u"agt-000000000001"_s, PlatformAgentState::running, u"brd-000000000001"_s, u"prf-a"_s),
        summaryAgent(u"agt-000000000002"_s, PlatformAgentState::idle, u"brd-000000000001"_s, u"prf-a"_s),
        summaryAgent(u"agt-000000000003"_s, PlatformAgentState::terminated, u"brd-000000000001"_s, u"prf-b"_s),
        summaryAgent(u"agt-000000000004"_s, PlatformAgentState::idle, u"brd-000000000002"_s, u"prf-c"_s),
        summaryAgent(u"agt-000000000005"_s, PlatformAgentState::idle, std::nullopt, u"prf-c"_s),
    };
    // Equality also proves which keys are absent: prf-b has just a terminated agent and gets no
    // entry, not a zero, and prf-c is on another board or none.
    EXPECT_EQ(BoardSummary::here(agents, u"brd-000000000001"_s), (QHash<QString, int> { { u"prf-a"_s, 2 } }));
    EXPECT_TRUE(BoardSummary::here(agents, u"brd-000000000003"_s).isEmpty());
}

TEST(BoardSummaryTest, NotesAndAskingLines)
{
    // A count below zero is treated like zero and gives no text.
    EXPECT_EQ(BoardSummary::hereNote(-1), std::nullopt);
    EXPECT_EQ(BoardSummary::hereNote(0), std::nullopt);
    EXPECT_EQ(BoardSummary::hereNote(1), u"1 here"_s);
    EXPECT_EQ(BoardSummary::hereNote(2), u"2 here"_s);
    EXPECT_EQ(BoardSummary::asking(-2), std::nullopt);
    EXPECT_EQ(BoardSummary::asking(0), std::nullopt);
    // Both the noun and the verb change with the count: "agent needs" for one, "agents need" for
    // more.
    EXPECT_EQ(BoardSummary::asking(1), u"1 agent needs your OK"_s);
    EXPECT_EQ(BoardSummary::asking(3), u"3 agents need your OK"_s);
}

TEST(BoardSummaryTest, UsesCreditsOnlyForALiveCloudAgent)
{
    // No placement is set, so this agent relies on the default one counting as cloud.
    PlatformAgent cloud = summaryAgent(u"agt-000000000001"_s, PlatformAgentState::terminated, std::nullopt);
    PlatformAgent local = summaryAgent(u"agt-000000000002"_s, PlatformAgentState::running, std::nullopt);
    local.placement = PlatformPlacement::local(u"dev-aaaaaaaaaaaa"_s);
    // The copy stays running, so its unknown placement is the sole reason it uses no credits.
    PlatformAgent elsewhere = local;
    elsewhere.placement = PlatformPlacement::unknown(u"orbit"_s);
    EXPECT_FALSE(BoardSummary::usesCredits({}));
    // Each agent fails one condition: the first is in the cloud but terminated, the other two are
    // live but not in the cloud.
    EXPECT_FALSE(BoardSummary::usesCredits({ cloud, local, elsewhere }));
    // A suspended agent is still live, so the state change alone turns the answer to true.
    cloud.state = PlatformAgentState::suspended;
    EXPECT_TRUE(BoardSummary::usesCredits({ local, cloud }));
}

} // namespace quenby
