/*
 * Checks how BoardWrites carries layout saves, moves of agents between boards and the ending of
 * agents to the fake platform. Each test makes one BoardWrites and keeps it while conditions
 * change around it, which shows what it looks up at the time of a call. A failed save throws
 * CloudFailure, while setBoard returns the failure's text, or nothing on success. The fake's
 * boards and agents come first, then makeBoards, then a probe where the test needs the list to
 * have been read.
 */
#include "Shell/Board/BoardWrites.h"

#include "Board/BoardCard.h"
#include "Board/PlatformBoard.h"
#include "Cloud/CloudFailure.h"
#include "Shell/Board/BoardsModel.h"

#include "Quenby/Shell/Board/BoardsPlatformFixture.h"

#include <gtest/gtest.h>

#include <exception>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

class BoardWritesTest : public BoardsPlatformFixture
{
};

// The code of what the save threw, or "saved".
QString writesOutcome(const BoardWrites &writes, const QString &board, qint64 version)
{
    // The layout is empty because only the outcome matters here. An exception other than
    // CloudFailure is not caught and fails the test.
    try {
        runTask(writes.saveLayout(board, BoardLayout {}, version));
        return u"saved"_s;
    } catch (const CloudFailure &failure) {
        return failure.code();
    }
}

} // namespace

TEST_F(BoardWritesTest, EverySaveAsksThePlatformModelForAFreshClient)
{
    const QString plans = boardsArea.addBoard(u"Plans"_s);
    makeBoards();
    // Made once, before the cases change the address and the sign-in. A client kept from this
    // moment could not give three different outcomes.
    const BoardWrites writes = BoardWrites::live(*model);
    const struct
    {
        const char *name;
        bool configured;
        bool signedIn;
        QString outcome;
    } cases[] = {
        { "no platform address", false, true, u"not_deployed"_s },
        { "nobody signed in", true, false, u"sign_in_required"_s },
        { "both again", true, true, u"saved"_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        configured = c.configured;
        if (c.signedIn)
            signIn(u"person-a"_s);
        else
            user.reset();
        // Version 1 suits all three cases: the first two are refused and change nothing, and the
        // third save moves the board to version 2.
        EXPECT_EQ(writesOutcome(writes, plans, 1), c.outcome);
    }
    // Three saves but one request, since the first two failed before anything was sent.
    EXPECT_EQ(sentCount(u"PATCH /v1/platform/boards/"_s + plans + u"/layout"_s), 1);
    EXPECT_EQ(boardsArea.board(plans)->value(u"layoutVersion"_s).toInteger(), 2);
    // A board id the client refuses is refused before anything is sent.
    EXPECT_EQ(writesOutcome(writes, u"not-a-board"_s, 1), u"invalid_request"_s);
    // There was no probe in this test, so the single PATCH is the whole count.
    EXPECT_EQ(fake.requestCount(), 1);
}

// A saved layout reaches the window's list of boards at once, its other fields kept: the
// Needs you page draws its small maps from that list.
TEST_F(BoardWritesTest, ASavedLayoutIsTheOneTheWindowsListOfBoardsHolds)
{
    const QString plans = boardsArea.addBoard(u"Plans"_s);
    makeBoards();
    probe();
    ASSERT_TRUE(boardsList->board(plans).has_value());
    const PlatformBoard before = *boardsList->board(plans);
    // Counting starts after the probe, so the 1 expected below belongs to the save alone.
    int changes = 0;
    QObject::connect(boardsList.get(), &BoardsModel::supportChanged, [&changes] { ++changes; });
    BoardLayout layout;
    layout.cards.append(BoardCard { .id = QUuid(1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1),
        .kind = u"agent"_s,
        .agent = u"agt-00000000c0a1"_s,
        .frame = { 40, 60, 300, 160 },
        .extra = {} });
    const BoardWrites writes = BoardWrites::live(*model);
    const PlatformBoard saved = runTask(writes.saveLayout(plans, layout, before.layoutVersion));
    const std::optional<PlatformBoard> listed = boardsList->board(plans);
    ASSERT_TRUE(listed.has_value());
    EXPECT_EQ(listed->layout.cards.size(), 1);
    EXPECT_EQ(listed->layoutVersion, saved.layoutVersion);
    EXPECT_GT(listed->layoutVersion, before.layoutVersion);
    EXPECT_EQ(listed->name, before.name);
    EXPECT_EQ(listed->position, before.position);
    EXPECT_EQ(changes, 1);
}

TEST_F(BoardWritesTest, AgentWritesGoThroughTheWindowsBoardsModelAndTheEndRefreshes)
{
    const QString plans = boardsArea.addBoard(u"Plans"_s);
    const QString agent = u"agt-00000000c0a1"_s;
    agents.addAgent(agent, u"running"_s);
    boardsArea.routeAgents();
    makeBoards();
    probe();
    const BoardWrites writes = BoardWrites::live(*model);

    EXPECT_EQ(runTask(writes.setBoard(agent, plans)), std::nullopt);
    EXPECT_EQ(sentCount(u"POST /v1/platform/agents/"_s + agent + u"/board"_s), 1);
    boardsArea.refuse(FakeBoardsArea::Route::agentBoard, 404, u"board_not_found"_s);
    // No board means taking the agent off its board. The refusal comes back as text for the user
    // and is not thrown.
    EXPECT_EQ(
        runTask(writes.setBoard(agent, std::nullopt)), CloudFailure(u"board_not_found"_s, std::nullopt).userText());

    // Cleared so that the DELETE must be the first line, with the reads that follow it at index 1
    // or later. A missing read would give -1 and fail the same check.
    fake.clearRequests();
    runTask(writes.end(agent));
    const QStringList lines = sent();
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines.first(), u"DELETE /v1/platform/agents/"_s + agent);
    // The platform model read everything again after the end.
    EXPECT_GT(lines.indexOf(u"GET /v1/platform/agents"_s), 0) << lines.join(u'\n').toStdString();

    // Once the window's boards model is gone, there is no one to ask.
    boardsList.reset();
    // The writes outlive the boards model, and the call must answer with a failure text instead of
    // reaching for the model that is gone.
    EXPECT_EQ(runTask(writes.setBoard(agent, plans)), CloudFailure(u"unavailable"_s, std::nullopt).userText());
}

} // namespace quenby::test
