/*
 * Runs the board model against a fake platform over loopback, so that layout saves and agent moves
 * travel as real requests whose bodies can be read back. The fixture seeds boards and agents on
 * the platform, builds the models, and moves virtual time forward to fire the save and undo
 * timers. A board has to be put on the platform before the probe that reads it. Requests can be
 * refused, garbled or held to bring out retries, kept edits and the order of writes.
 */
#include "Shell/Board/BoardModel.h"

#include "Board/BoardSync.h"
#include "Cloud/CloudFailure.h"
#include "Platform/PlatformAgent.h"

#include "Quenby/Shell/Board/BoardsPlatformFixture.h"
#include "Support/CanvasPrinting.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace quenby::test {
namespace {

// The number fills the first field and the last byte is fixed, so equal numbers give equal ids and
// cards can be compared whole.
QUuid loopId(uint n)
{
    return QUuid(n, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x1b);
}

// Pads to twelve hexadecimal digits, so 1 gives agt-000000000001 and 10 would give
// agt-00000000000a.
QString loopAgent(uint n)
{
    return QStringLiteral("agt-%1").arg(n, 12, 16, QLatin1Char('0'));
}

BoardCard loopCard(uint n, double x)
{
    return BoardCard {
        .id = loopId(n), .kind = u"agent"_s, .agent = loopAgent(n), .frame = { x, 0, 400, 188 }, .extra = {}
    };
}

BoardLayout loopLayout(QList<BoardCard> cards)
{
    BoardLayout layout;
    layout.cards = std::move(cards);
    return layout;
}

class BoardModelOverLoopbackTest : public BoardsPlatformFixture
{
protected:
    // A board of the fake platform with this layout at this version.
    QString putBoard(const QString &name, const BoardLayout &layout, qint64 version, const QString &id = {})
    {
        // Without an id a new board is made; with one, the existing board's layout and version are
        // overwritten, which plays a save from another computer. The id must already exist, since
        // the record is dereferenced unchecked.
        const QString made = id.isEmpty() ? boardsArea.addBoard(name) : id;
        QJsonObject board = *boardsArea.board(made);
        board.insert(u"layout"_s, qjson(layout.json()));
        board.insert(u"layoutVersion"_s, version);
        boardsArea.putBoard(board);
        return made;
    }

    [[nodiscard]] BoardLayout platformLayout(const QString &board) const
    {
        return BoardLayout::fromJSON(JSONValue::fromQJsonValue(boardsArea.board(board)->value(u"layout"_s)));
    }

    [[nodiscard]] QString layoutPath(const QString &board) const
    {
        return u"/v1/platform/boards/"_s + board + u"/layout"_s;
    }

    // Agents of the fake platform, each on `board`.
    void addAgents(const QString &board, std::initializer_list<uint> agentNumbers)
    {
        for (const uint n : agentNumbers) {
            QJsonObject agent = agents.addAgent(loopAgent(n), u"idle"_s, u"Agent %1"_s.arg(n));
            agent.insert(u"board"_s, board);
            agents.putAgent(agent);
        }
        // Done after the agents are in place with their board set.
        boardsArea.routeAgents();
    }

    [[nodiscard]] PlatformAgent listed(uint n) const
    {
        for (const PlatformAgent &agent : model->agents()) {
            if (agent.id == loopAgent(n))
                return agent;
        }
        // A missing agent fails the test but does not stop it; the caller goes on with an empty
        // agent.
        ADD_FAILURE() << "agent " << n << " is not listed";
        return {};
    }
};

} // namespace

TEST_F(BoardModelOverLoopbackTest, ARelaunchShowsTheKeptLayoutAndViewAndSendsTheKeptEditsAfterTheFirstRead)
{
    const QString plans = putBoard(u"Plans"_s, loopLayout({ loopCard(1, 0) }), 3);
    // Settling snaps the height to the grid too.
    BoardCard moved = loopCard(1, 200);
    // 188 is 9.4 steps of the 20-point grid, so it settles at 9 steps, 180. The x of 200 is on the
    // grid already.
    moved.frame.h = 180;
    makeBoards();
    {
        // The reference is confined to this block because the cache that owns the model is emptied
        // right after it.
        BoardModel &board = BoardModel::model(plans, *model);
        EXPECT_FALSE(board.storage().inMemory());
        probe();
        ASSERT_TRUE(board.boardRead());
        EXPECT_EQ(board.layout(), loopLayout({ loopCard(1, 0) }));
        EXPECT_EQ(board.board()->name, u"Plans"_s);

        boardsArea.refuse(FakeBoardsArea::Route::layout, 503, u"unavailable"_s);
        board.move(loopId(1), { 200, 0, 400, 188 });
        board.settle({ loopId(1) });
        board.setView({ { -50, 20 }, 0.8 });
        // The save goes out a second after the edit and is refused, which leaves the edit unsaved.
        // The same second is long enough for the view to be stored.
        ASSERT_TRUE(after(1000ms, [&] { return board.failure().has_value(); }));
        EXPECT_EQ(defaults->value(BoardStorage::viewKey(plans)),
            JSONValue(JSONValue::Array { JSONValue(-50), JSONValue(20), JSONValue(0.8) }));
    }
    // Quit with the edit unsaved; meanwhile another computer adds a card and saves twice.
    BoardModel::resetCache();
    boardsList.reset();
    model.reset();
    boardsArea.force(FakeBoardsArea::Route::layout, std::nullopt);
    // The platform is now at version 5 while the kept edit was made over version 3, so the
    // relaunched model has to merge rather than overwrite.
    putBoard(u"Plans"_s, loopLayout({ loopCard(1, 0), loopCard(2, 440) }), 5, plans);
    fake.clearRequests();

    makeBoards();
    BoardModel &board = BoardModel::model(plans, *model);
    // Before anything is read: the kept layout and view.
    EXPECT_EQ(board.layout(), loopLayout({ moved }));
    EXPECT_EQ(board.view(), (CanvasView { { -50, 20 }, 0.8 }));
    EXPECT_TRUE(board.sync().pending());
    // Five seconds is well past the save delay. The kept edit must still wait, because until the
    // board is read there is no current version to send it with.
    time.advance(5s);
    QCoreApplication::processEvents();
    EXPECT_TRUE(bodiesOf("PATCH", layoutPath(plans)).isEmpty());

    probe();
    // The kept edit over the platform's layout, sent a second after the read with its version.
    EXPECT_EQ(board.layout(), loopLayout({ moved, loopCard(2, 440) }));
    ASSERT_TRUE(after(1000ms, [&] { return !board.sync().pending() && !board.sync().inFlight(); }));
    const QList<QJsonObject> saves = bodiesOf("PATCH", layoutPath(plans));
    ASSERT_EQ(saves.size(), 1);
    // The save carries version 5 from the fresh read, not the 3 the edit began with, and the
    // platform answers with 6.
    EXPECT_EQ(saves.first().value(u"layoutVersion"_s).toInteger(), 5);
    EXPECT_EQ(platformLayout(plans), loopLayout({ moved, loopCard(2, 440) }));
    EXPECT_EQ(board.sync().version(), 6);
    EXPECT_FALSE(defaults->value(BoardStorage::unsavedKey(plans)));
    EXPECT_FALSE(board.failure());
}

TEST_F(BoardModelOverLoopbackTest, EachListReadReachesThisPlatformsLiveBoards)
{
    const QString plans = putBoard(u"Plans"_s, loopLayout({ loopCard(1, 0) }), 2);
    const QString gone = u"brd-00000000dead"_s;
    const BoardSyncUnsaved kept { loopLayout({ loopCard(3, 0) }), 1, { loopId(3) }, {} };
    // An edit left from an earlier run, for a board the platform does not list.
    defaults->plant(BoardStorage::unsavedKey(gone), kept.json());
    makeBoards();
    BoardModel &listed = BoardModel::model(plans, *model);
    BoardModel &unlisted = BoardModel::model(gone, *model);
    // This id has no "brd-" prefix, so the model is a sample and a list read passes it by.
    BoardModel &sample = BoardModel::model(u"new"_s, *model);
    EXPECT_TRUE(unlisted.sync().pending());

    probe();
    EXPECT_EQ(listed.board()->layoutVersion, 2);
    EXPECT_EQ(listed.layout(), loopLayout({ loopCard(1, 0) }));
    // A board the list does not hold keeps its stored edits, still pending, and is not read.
    ASSERT_TRUE(defaults->value(BoardStorage::unsavedKey(gone)));
    EXPECT_EQ(BoardSyncUnsaved::fromJSON(*defaults->value(BoardStorage::unsavedKey(gone)))->layout, kept.layout);
    EXPECT_TRUE(unlisted.sync().pending());
    EXPECT_FALSE(unlisted.board());
    EXPECT_FALSE(sample.boardRead());
}

TEST_F(BoardModelOverLoopbackTest, OneAgentsBoardWritesReachThePlatformInTheOrderTheyWereMade)
{
    const QString plans = putBoard(u"Plans"_s, loopLayout({ loopCard(1, 0), loopCard(2, 440) }), 1);
    addAgents(plans, { 1, 2 });
    makeBoards();
    BoardModel &board = BoardModel::model(plans, *model);
    probe();
    const QString first = u"/v1/platform/agents/"_s + loopAgent(1) + u"/board"_s;
    const QString second = u"/v1/platform/agents/"_s + loopAgent(2) + u"/board"_s;
    // Holds back the answer to the first agent's write, so that the undo has something to queue
    // behind.
    const std::shared_ptr<FakePlatform::Hold> held = fake.hold("POST", first);

    bool offDone = false;
    bool undoDone = false;
    bool otherDone = false;
    // The task and the flag are passed as arguments, not captured: arguments live in the
    // coroutine's frame, while captures would die with the temporary lambda at the end of the
    // statement.
    QCoro::Task<void> off = [](QCoro::Task<void> task, bool *done) -> QCoro::Task<void> {
        co_await std::move(task);
        *done = true;
    }(board.takeOff(listed(1)), &offDone);
    // One millisecond short of the eight seconds for which a take-off can be undone.
    time.advance(7999ms);
    ASSERT_TRUE(board.takenOff());
    QCoro::Task<void> back = [](QCoro::Task<void> task, bool *done) -> QCoro::Task<void> {
        co_await std::move(task);
        *done = true;
    }(board.undo(), &undoDone);
    QCoro::Task<void> other = [](QCoro::Task<void> task, bool *done) -> QCoro::Task<void> {
        co_await std::move(task);
        *done = true;
    }(board.takeOff(listed(2)), &otherDone);
    // The second agent's write does not wait for the first agent's.
    ASSERT_TRUE(spinFor([&] { return otherDone; }));
    EXPECT_EQ(bodiesOf("POST", second), (QList<QJsonObject> { QJsonObject { { u"board"_s, QJsonValue::Null } } }));
    EXPECT_EQ(held->waiting(), 1);
    // Still one request for this agent: the undo is waiting for the held take-off and has sent
    // nothing.
    EXPECT_EQ(bodiesOf("POST", first).size(), 1);

    held->release();
    ASSERT_TRUE(spinFor([&] { return undoDone; }));
    EXPECT_TRUE(offDone);
    // First off, then back on. The other way round would leave the agent without a board on the
    // platform although its card is shown.
    EXPECT_EQ(bodiesOf("POST", first),
        (QList<QJsonObject> {
            QJsonObject { { u"board"_s, QJsonValue::Null } }, QJsonObject { { u"board"_s, plans } } }));
    EXPECT_EQ(listed(1).board, plans);
    // The undone card is back with its id; the other agent's card stays off.
    ASSERT_TRUE(board.agentCard(loopAgent(1)));
    EXPECT_EQ(board.agentCard(loopAgent(1))->id, loopId(1));
    EXPECT_FALSE(board.agentCard(loopAgent(2)));
    EXPECT_FALSE(board.failure());
}

TEST_F(BoardModelOverLoopbackTest, EveryFailedSaveShowsItsSentenceAndASuccessClearsIt)
{
    const QString plans = putBoard(u"Plans"_s, loopLayout({ loopCard(1, 0) }), 1);
    makeBoards();
    BoardModel &board = BoardModel::model(plans, *model);
    probe();
    boardsArea.refuse(FakeBoardsArea::Route::layout, 503, u"unavailable"_s);
    board.setSelection({ loopId(1) });
    board.nudge(20, 0);
    ASSERT_TRUE(after(1000ms, [&] { return board.failure().has_value(); }));
    EXPECT_EQ(board.failure(), CloudFailure(u"unavailable"_s, std::nullopt).userText());

    // An answer that is not JSON is no platform refusal; it still says why the save failed.
    boardsArea.malform(FakeBoardsArea::Route::layout, "<html>");
    const std::optional<QString> refused = board.failure();
    // The wait doubles after each failure: one second to the first try, then two, then four. The
    // text has to differ from the refusal, which shows that the second failure replaced the first.
    ASSERT_TRUE(after(2000ms, [&] { return board.failure() != refused; }));
    EXPECT_TRUE(board.failure().has_value());
    EXPECT_FALSE(board.failure()->isEmpty());

    boardsArea.force(FakeBoardsArea::Route::layout, std::nullopt);
    ASSERT_TRUE(after(4000ms, [&] { return !board.failure().has_value(); }));
    // Two failed saves and the one that went through. The card ends at x 20 with its height still
    // 188, since a nudge does not snap as settling does.
    EXPECT_EQ(bodiesOf("PATCH", layoutPath(plans)).size(), 3);
    EXPECT_EQ(platformLayout(plans), loopLayout({ loopCard(1, 20) }));
}

TEST_F(BoardModelOverLoopbackTest, WithoutTheWindowsBoardsModelAnAgentWriteAnswersUnavailable)
{
    const QString plans = putBoard(u"Plans"_s, loopLayout({ loopCard(1, 0) }), 1);
    addAgents(plans, { 1 });
    // The platform model links the test's stand-in, which is no boards model.
    make(boardServices());
    BoardModel &board = BoardModel::model(plans, *model);
    // Puts the card in by hand, as the platform has not been read; taking off an agent without a
    // card would do nothing and show no failure.
    board.edit(loopLayout({ loopCard(1, 0) }));
    PlatformAgent agent;
    agent.id = loopAgent(1);
    agent.name = u"Agent 1"_s;
    runTask(board.takeOff(agent));
    EXPECT_EQ(board.failure(), CloudFailure(u"unavailable"_s, std::nullopt).userText());
    EXPECT_TRUE(bodiesOf("POST", u"/v1/platform/agents/"_s + loopAgent(1) + u"/board"_s).isEmpty());
}

} // namespace quenby::test
