/*
 * Checks how a board's lines behave while saves, fresh records and other writers overlap. A commit
 * shows its lines at once and hands them to a save, whose answer either replaces them or, on
 * failure, puts the earlier lines back unless something newer has been written since. The first
 * group of tests holds its saves in a parked queue and releases them by index, so answers can come
 * late or out of order. A random run then mixes those moves over thousands of steps. The last
 * group goes through a fake platform on loopback and checks the requests sent, including the
 * single retry after a version clash.
 */
#include "Shell/Teams/Lines/BoardLinesModel.h"

#include "Board/BoardLines.h"
#include "Board/LinePermission.h"
#include "Shell/Models/PlatformModel.h"

#include "Fakes/Platform/ParkedLineSaves.h"
#include "Quenby/Shell/PlatformModelFixture.h"
#include "Support/JsonText.h"
#include "Support/RunTask.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <random>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

const QString kLinesBoard = u"brd-00000000000b"_s;
// The three ids sort as A, then B, then C. Tests on key order and direction rely on this: a line
// from B to A runs against the order of its pair's key.
const QString kLinesA = u"agt-00000000000a"_s;
const QString kLinesB = u"agt-00000000000b"_s;
const QString kLinesC = u"agt-00000000000c"_s;

// This is the default for `linesEdge`, and also what `add` gives a new line, so a test can compare
// a drawn line with a plain `linesEdge(from, to)`.
const QSet<LinePermission> kLinesBoth { LinePermission::delegateTask, LinePermission::sendMessage };
const QSet<LinePermission> kLinesMessages { LinePermission::sendMessage };

BoardEdge linesEdge(const QString &from, const QString &to, QSet<LinePermission> may = kLinesBoth)
{
    return BoardEdge { from, to, std::move(may), {} };
}

// `version` is the version of the lines alone, the number a later commit sends back with its save.
PlatformBoard linesBoard(QList<BoardEdge> edges, qint64 version, QList<TeamRun> runs = {})
{
    PlatformBoard board(kLinesBoard, u"Board"_s);
    board.edges = std::move(edges);
    board.edgesVersion = version;
    board.runs = std::move(runs);
    return board;
}

// The run belongs to `kLinesBoard`; its optional fields stay empty because these tests only count
// runs or compare them whole.
TeamRun linesRun(const QString &id, QStringList agents)
{
    return TeamRun { id, std::nullopt, kLinesBoard, u"Run"_s, std::move(agents), std::nullopt, std::nullopt,
        std::nullopt };
}

// A lines model over a platform model that is not seeded, saving through parked requests.
class BoardLinesModelTest : public ::testing::Test
{
public:
    // The registry outlives a single test, so a model left in it would be found by the next one,
    // and the registry test expects none for `kLinesBoard` at its start.
    ~BoardLinesModelTest() override { BoardLinesModel::resetForTests(); }

    // `lines` takes a pointer to `platform` and a save made by `saves`, so both are declared
    // before it: they are built first and destroyed after it.
    PlatformModel platform { PlatformModel::Services {} };
    ParkedLineSaves saves { kLinesBoard };
    BoardLinesModel lines { kLinesBoard, &platform, saves.save() };
};

} // namespace

TEST_F(BoardLinesModelTest, TheRegistryMakesOneModelPerBoardAndExistingNeverMakesOne)
{
    // A default-constructed platform model counts as seeded, unlike the fixture's own, which is
    // built from an empty `Services`.
    PlatformModel seeded;
    EXPECT_EQ(BoardLinesModel::existing(kLinesBoard), nullptr);
    BoardLinesModel &made = BoardLinesModel::model(kLinesBoard, seeded);
    EXPECT_EQ(&BoardLinesModel::model(kLinesBoard, seeded), &made);
    EXPECT_EQ(BoardLinesModel::existing(kLinesBoard), &made);
    // Looking up a second board must not create its model as a side effect; only the `model` call
    // below does that, and it gives a different object from the first board's.
    EXPECT_EQ(BoardLinesModel::existing(u"brd-00000000000c"_s), nullptr);
    EXPECT_NE(&BoardLinesModel::model(u"brd-00000000000c"_s, seeded), &made);
    BoardLinesModel::resetForTests();
    EXPECT_EQ(BoardLinesModel::existing(kLinesBoard), nullptr);
}

TEST_F(BoardLinesModelTest, ReceivedTakesLinesVersionAndRunsAndIgnoresNoneAndEverythingWhileSaving)
{
    QSignalSpy edgesChanged(&lines, &BoardLinesModel::edgesChanged);
    // No record means nothing was read, which differs from a record with no lines: the model keeps
    // what it has and emits nothing.
    lines.received(std::nullopt);
    EXPECT_TRUE(lines.edges().isEmpty());
    EXPECT_EQ(edgesChanged.count(), 0);

    lines.received(
        linesBoard({ linesEdge(kLinesA, kLinesB) }, 4, { linesRun(u"trn-000000000001"_s, { kLinesA, kLinesB }) }));
    EXPECT_EQ(lines.edges(), QList<BoardEdge> { linesEdge(kLinesA, kLinesB) });
    EXPECT_EQ(lines.version(), 4);
    EXPECT_EQ(lines.runs().size(), 1);
    EXPECT_EQ(edgesChanged.count(), 1);
    // The same record again is no change.
    lines.received(
        linesBoard({ linesEdge(kLinesA, kLinesB) }, 4, { linesRun(u"trn-000000000001"_s, { kLinesA, kLinesB }) }));
    EXPECT_EQ(edgesChanged.count(), 1);

    lines.commit({ linesEdge(kLinesA, kLinesB), linesEdge(kLinesB, kLinesC) });
    ASSERT_TRUE(lines.saving());
    // This record differs in lines, version and runs, and none of the three may get through while
    // the save is out. Taking only the version, for instance, would pair 9 with lines that were
    // never read at 9.
    lines.received(linesBoard({}, 9, {}));
    EXPECT_EQ(lines.edges(), (QList<BoardEdge> { linesEdge(kLinesA, kLinesB), linesEdge(kLinesB, kLinesC) }));
    EXPECT_EQ(lines.version(), 4);
    EXPECT_EQ(lines.runs().size(), 1);
}

TEST_F(BoardLinesModelTest, LinesCutOnReadAreSaidWithTheBoardsLimit)
{
    PlatformBoard board = linesBoard({ linesEdge(kLinesA, kLinesB) }, 1);
    lines.received(board);
    EXPECT_EQ(lines.notice(), std::nullopt);
    // Only the cut flag changes here, with lines and version as before, so the notice cannot
    // depend on the edges having changed.
    board.edgesCut = true;
    lines.received(board);
    EXPECT_EQ(lines.notice(), u"A board can have up to 400 lines, each between two different agents."_s);
    // The same sentence follows a team added to an oversized board, unless the team says more.
    lines.setNotice(std::nullopt);
    lines.teamAdded(board, std::nullopt);
    EXPECT_EQ(lines.notice(), u"A board can have up to 400 lines, each between two different agents."_s);
    // A team's own sentence takes the place of the limit sentence even though the board is still
    // cut.
    lines.teamAdded(board, u"Added the team."_s);
    EXPECT_EQ(lines.notice(), u"Added the team."_s);
}

TEST_F(BoardLinesModelTest, ReceivedKeepsASelectionWhosePairStillHasALineInEitherDirection)
{
    lines.received(
        linesBoard({ linesEdge(kLinesA, kLinesB), linesEdge(kLinesB, kLinesA), linesEdge(kLinesB, kLinesC) }, 1));
    // The key stands for the pair rather than a direction, so the B to A line that remains in the
    // next record is enough to keep it selected. Once only B to C is left, the selection is
    // cleared.
    lines.setSelected(LineKey(kLinesA, kLinesB));
    lines.received(linesBoard({ linesEdge(kLinesB, kLinesA), linesEdge(kLinesB, kLinesC) }, 2));
    EXPECT_EQ(lines.selected(), LineKey(kLinesA, kLinesB));
    lines.received(linesBoard({ linesEdge(kLinesB, kLinesC) }, 3));
    EXPECT_EQ(lines.selected(), std::nullopt);
}

TEST(BoardLinesModelSeededTest, ACommitOnASeededPlatformOnlyShowsTheLines)
{
    PlatformModel seeded;
    // Counts calls to the save handler. It has to stay 0, since a seeded platform has nowhere to
    // save to.
    int sent = 0;
    BoardLinesModel lines(kLinesBoard, &seeded,
        [&sent](QString, QList<BoardEdge>, QList<BoardEdge>, qint64) -> QCoro::Task<PlatformBoard> {
            ++sent;
            co_return PlatformBoard();
        });
    lines.commit({ linesEdge(kLinesA, kLinesB) });
    EXPECT_EQ(lines.edges(), QList<BoardEdge> { linesEdge(kLinesA, kLinesB) });
    EXPECT_FALSE(lines.saving());
    EXPECT_EQ(sent, 0);
}

TEST_F(BoardLinesModelTest, ASaveSendsItsEditWithTheVersionOfItsCommitAndTakesTheAnswer)
{
    lines.received(linesBoard({ linesEdge(kLinesA, kLinesB) }, 0));
    // The runs are set on the platform's side only, so the model can learn of this one from the
    // save's answer alone.
    saves.setRuns({ linesRun(u"trn-000000000001"_s, { kLinesA, kLinesB }) });
    lines.commit({ linesEdge(kLinesA, kLinesB), linesEdge(kLinesB, kLinesC) });
    ASSERT_EQ(saves.made(), 1);
    // A save carries both the lines before the edit and the lines after it. The difference between
    // them is the edit, here adding B to C, which can then be applied to a board that someone else
    // has changed meanwhile.
    EXPECT_EQ(saves.request(0).base, QList<BoardEdge> { linesEdge(kLinesA, kLinesB) });
    EXPECT_EQ(saves.request(0).next, (QList<BoardEdge> { linesEdge(kLinesA, kLinesB), linesEdge(kLinesB, kLinesC) }));
    EXPECT_EQ(saves.request(0).version, 0);
    // Someone else's line arrives with the answer: the platform's lines are shown.
    saves.write({ linesEdge(kLinesC, kLinesA) });
    saves.release(0, ParkedLineSaves::Ending::ok);
    EXPECT_EQ(lines.edges(), saves.board().edges);
    EXPECT_TRUE(lines.edges().contains(linesEdge(kLinesC, kLinesA)));
    // The commit was made at version 0, so adding one to it would give 1. The 2 can only come from
    // the answer, which also counts the other writer's change.
    EXPECT_EQ(lines.version(), 2);
    EXPECT_EQ(lines.runs().size(), 1);
    EXPECT_FALSE(lines.saving());
    EXPECT_EQ(lines.failure(), std::nullopt);
}

TEST_F(BoardLinesModelTest, AFailedSaveOfTheLatestWritePutsItsCommitsLinesAndVersionBack)
{
    const struct
    {
        ParkedLineSaves::Ending ending;
        QString failure;
    } cases[] = {
        { ParkedLineSaves::Ending::conflict, u"Someone changed this board’s lines. Reload to see them."_s },
        { ParkedLineSaves::Ending::error, CloudFailure(u"unavailable"_s, std::nullopt).userText() },
        { ParkedLineSaves::Ending::lost,
            TransportError(QNetworkReply::RemoteHostClosedError, u"Connection closed"_s).userText() },
    };
    // Parked requests keep counting up through the loop, so the three cases release requests 0, 1
    // and 2.
    qsizetype request = 0;
    qint64 version = 3;
    for (const auto &each : cases) {
        SCOPED_TRACE(int(each.ending));
        lines.received(linesBoard({ linesEdge(kLinesA, kLinesB) }, version));
        // Committing an empty list removes the line on screen, which makes the rollback visible
        // when the line returns.
        lines.commit({});
        saves.release(request++, each.ending);
        EXPECT_EQ(lines.edges(), QList<BoardEdge> { linesEdge(kLinesA, kLinesB) });
        EXPECT_EQ(lines.version(), version);
        EXPECT_EQ(lines.failure(), each.failure);
        EXPECT_FALSE(lines.saving());
        // The versions run 3, 8, 13. A rollback that restored a version remembered from an earlier
        // case would not match.
        version += 5;
    }
}

TEST_F(BoardLinesModelTest, AFailureAfterANewerWriteOnlyReportsAndSavingBelongsToTheLatestCommit)
{
    lines.received(linesBoard({ linesEdge(kLinesA, kLinesB) }, 1));
    lines.commit({ linesEdge(kLinesA, kLinesB), linesEdge(kLinesB, kLinesC) });
    lines.commit({ linesEdge(kLinesA, kLinesB), linesEdge(kLinesB, kLinesC), linesEdge(kLinesC, kLinesA) });
    ASSERT_EQ(saves.made(), 2);
    // The second save still sends the version of its commit, not one the first has not answered.
    EXPECT_EQ(saves.request(1).version, 1);

    // The later request is answered first. Saving ends with it although request 0 is still out,
    // and that is why the record read below is accepted.
    saves.release(1, ParkedLineSaves::Ending::ok);
    EXPECT_FALSE(lines.saving());
    const QList<BoardEdge> saved = lines.edges();
    const qint64 savedVersion = lines.version();
    // Meanwhile another writer changes the lines and the board is read.
    saves.write({ linesEdge(kLinesA, kLinesB) });
    lines.received(saves.board());

    // The first save fails late: its rollback would bring back lines from before both writes.
    saves.release(0, ParkedLineSaves::Ending::error);
    // The lines before the first commit were also just A to B, so comparing edges alone could not
    // reveal a rollback. The version can: a rollback would bring back 1.
    EXPECT_EQ(lines.edges(), saves.board().edges);
    EXPECT_EQ(lines.version(), saves.board().edgesVersion);
    EXPECT_NE(lines.edges(), saved);
    EXPECT_NE(lines.version(), savedVersion);
    EXPECT_TRUE(lines.failure());

    // A first save that ends while the latest is out leaves `saving` to the latest.
    lines.commit({});
    lines.commit({ linesEdge(kLinesB, kLinesA) });
    saves.release(2, ParkedLineSaves::Ending::ok);
    EXPECT_TRUE(lines.saving());
    // A good answer to the older commit must not replace the lines of the newer one, or the user's
    // last edit would vanish until its own answer came.
    EXPECT_EQ(lines.edges(), QList<BoardEdge> { linesEdge(kLinesB, kLinesA) });
    saves.release(3, ParkedLineSaves::Ending::ok);
    EXPECT_FALSE(lines.saving());
    EXPECT_EQ(lines.edges(), saves.board().edges);
}

TEST_F(BoardLinesModelTest, ATeamAddedWhileASaveIsOutIsNotRolledBack)
{
    lines.received(linesBoard({ linesEdge(kLinesA, kLinesB) }, 1));
    lines.commit({});
    const PlatformBoard added = linesBoard({ linesEdge(kLinesA, kLinesB), linesEdge(kLinesB, kLinesC) }, 7,
        { linesRun(u"trn-000000000002"_s, { kLinesB, kLinesC }) });
    // Unlike `received`, this takes effect while a save is out, and it counts as a newer write.
    // When request 0 then fails, a rollback to A to B at version 1 would drop the team's B to C
    // line and its run, so the failure is only reported.
    lines.teamAdded(added, u"Agents in the cloud get their own copy to work in."_s);
    EXPECT_EQ(lines.edges(), added.edges);
    EXPECT_EQ(lines.version(), 7);
    EXPECT_EQ(lines.runs(), added.runs);
    EXPECT_EQ(lines.notice(), u"Agents in the cloud get their own copy to work in."_s);

    saves.release(0, ParkedLineSaves::Ending::conflict);
    EXPECT_EQ(lines.edges(), added.edges);
    EXPECT_EQ(lines.version(), 7);
    EXPECT_TRUE(lines.failure());
    // Saving still ends although the rollback was skipped, because request 0 belongs to the latest
    // commit.
    EXPECT_FALSE(lines.saving());
}

TEST_F(BoardLinesModelTest, AddSavesNewLinesOrSelectsTheExistingPairInItsDirection)
{
    // The agents that are on the board. `add` refuses a line to an agent outside this set, as the
    // last case does.
    const QSet<QString> on { kLinesA, kLinesB, kLinesC };
    lines.received(linesBoard({ linesEdge(kLinesA, kLinesB) }, 1));

    // From the larger id of a pair whose line from it exists: the back direction.
    lines.received(linesBoard({ linesEdge(kLinesB, kLinesA) }, 1));
    // The line exists, so it is selected and nothing is sent. The key comes out as A, B whichever
    // end the drag began at, and `reversed` records that it began at the larger id.
    lines.add(kLinesB, kLinesA, on);
    EXPECT_EQ(lines.selected(), LineKey(kLinesA, kLinesB));
    EXPECT_TRUE(lines.reversed());
    EXPECT_EQ(saves.made(), 0);

    lines.setSelected(std::nullopt);
    lines.received(linesBoard({ linesEdge(kLinesA, kLinesB) }, 1));
    lines.add(kLinesA, kLinesB, on);
    EXPECT_EQ(lines.selected(), LineKey(kLinesA, kLinesB));
    EXPECT_FALSE(lines.reversed());

    // Only the opposite line: the other direction is added, the selection cleared.
    lines.add(kLinesB, kLinesA, on);
    EXPECT_EQ(lines.selected(), std::nullopt);
    EXPECT_EQ(lines.edges(), (QList<BoardEdge> { linesEdge(kLinesA, kLinesB), linesEdge(kLinesB, kLinesA) }));
    EXPECT_EQ(saves.made(), 1);

    // A refused line is dropped without a word.
    lines.add(kLinesA, kLinesA, on);
    // The first refusal is a line from an agent to itself, the second a line to an agent that is
    // not on the board. The count stays at 1 and no failure is set.
    lines.add(kLinesA, u"agt-00000000000f"_s, on);
    EXPECT_EQ(saves.made(), 1);
    EXPECT_EQ(lines.failure(), std::nullopt);
}

TEST_F(BoardLinesModelTest, SelectedEdgeFollowsReversedOnlyWhereThePairHasABackLine)
{
    lines.received(linesBoard({ linesEdge(kLinesB, kLinesA, kLinesMessages), linesEdge(kLinesA, kLinesB, kLinesBoth),
                                  linesEdge(kLinesB, kLinesC, kLinesMessages) },
        1));
    EXPECT_EQ(lines.selectedEdge(), std::nullopt);
    lines.setSelected(LineKey(kLinesA, kLinesB));
    // The pair's first line gives its direction, though it is not in key order.
    EXPECT_EQ(lines.selectedEdge(), linesEdge(kLinesB, kLinesA, kLinesMessages));
    lines.setReversed(true);
    EXPECT_EQ(lines.selectedEdge(), linesEdge(kLinesA, kLinesB, kLinesBoth));

    // The test leaves `reversed` as it was set for the other pair. This pair has a single line, so
    // that line must be returned rather than nothing.
    lines.setSelected(LineKey(kLinesB, kLinesC));
    EXPECT_EQ(lines.selectedEdge(), linesEdge(kLinesB, kLinesC, kLinesMessages));
    // A selection can name a pair without a line; there is then no edge to show.
    lines.setSelected(LineKey(kLinesA, kLinesC));
    EXPECT_EQ(lines.selectedEdge(), std::nullopt);
}

// Saves released in random order with random endings, other writers changing their own lines
// and board records arriving in between. The seed is printed; LARKWELL_LINES_SEED replays one.
TEST_F(BoardLinesModelTest, RandomSavesNeverUndoOtherWritersAndSettleOnThePlatformsLines)
{
    std::random_device device;
    const char *given = std::getenv("LARKWELL_LINES_SEED");
    // A given seed is read as a decimal number, and text that is not a number reads as 0. The
    // standard leaves the distribution's algorithm to the library, so a seed repeats a run only
    // with the same standard library.
    const unsigned seed = given ? unsigned(std::strtoul(given, nullptr, 10)) : device();
    std::cout << "[ seed     ] LARKWELL_LINES_SEED=" << seed << std::endl;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    // Gives a number from 0 to n - 1. `n` must be at least 1, so callers check that a list is not
    // empty before picking from it.
    const auto pick = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };

    // This model edits lines among its own agents, another writer among others.
    const QStringList mine { u"agt-0000000000a1"_s, u"agt-0000000000a2"_s, u"agt-0000000000a3"_s };
    const QStringList theirs { u"agt-0000000000b1"_s, u"agt-0000000000b2"_s, u"agt-0000000000b3"_s };
    // Looking at `from` alone is enough, since `edited` keeps both ends of a line within one
    // group. The result is a set, so the order of lines after a merge does not matter.
    const auto among = [](const QList<BoardEdge> &edges, const QStringList &agents) {
        QSet<BoardEdge> kept;
        for (const BoardEdge &edge : edges) {
            if (agents.contains(edge.from))
                kept.insert(edge);
        }
        return kept;
    };
    // Makes one random change among one group's agents and leaves the other group's lines in the
    // list. If both picks are the same agent, the next one is used: index 2 twice gives (2 + 1) %
    // 3 = 0.
    const auto edited = [&](QList<BoardEdge> edges, const QStringList &agents) {
        const QString from = agents.at(pick(3));
        QString to = agents.at(pick(3));
        if (to == from)
            to = agents.at((agents.indexOf(from) + 1) % 3);
        switch (pick(3)) {
        case 0: {
            const LineAdd outcome = BoardLines::add(from, to, edges, QSet<QString>(agents.cbegin(), agents.cend()));
            // An add returns no lines when that line already exists; the pair is then removed
            // instead, so the step still changes something.
            return outcome.lines.isEmpty() ? BoardLines::remove(LineKey(from, to), edges) : outcome.lines;
        }
        case 1:
            return BoardLines::remove(LineKey(from, to), std::move(edges));
        default:
            return BoardLines::toggle(LinePermission::delegateTask, from, to, std::move(edges));
        }
    };

    // What the other writer last left on the platform among its own agents. This model's saves,
    // whether merged, late or failed, must not alter it.
    QSet<BoardEdge> theirLast;
    // The request of the newest commit, or -1 before the first one.
    qsizetype latest = -1;
    // A failed ASSERT leaves only this lambda, not the test, so callers check `HasFatalFailure`
    // after each call. The second check ties `saving` to the newest request alone: older ones may
    // still be parked while it is false.
    const auto checkInvariants = [&](int step) {
        SCOPED_TRACE(testing::Message() << "step " << step);
        ASSERT_EQ(among(saves.board().edges, theirs), theirLast);
        ASSERT_EQ(lines.saving(), latest >= 0 && saves.parked(latest));
    };
    const ParkedLineSaves::Ending endings[] = { ParkedLineSaves::Ending::ok, ParkedLineSaves::Ending::conflict,
        ParkedLineSaves::Ending::error, ParkedLineSaves::Ending::lost };

    for (int step = 0; step < 4000; ++step) {
        switch (pick(4)) {
        case 0:
            // The edit starts from the lines on screen, which may lag behind the platform, so a
            // save's base is often out of date.
            lines.commit(edited(lines.edges(), mine));
            // Relies on `commit` having made its request by the time it returns.
            latest = saves.made() - 1;
            break;
        case 1:
            if (const QList<qsizetype> waiting = saves.parkedIndexes(); !waiting.isEmpty())
                saves.release(waiting.at(pick(int(waiting.size()))), endings[pick(4)]);
            break;
        case 2: {
            // The other writer starts from the platform's current lines, so this model's saved
            // lines are written back unchanged.
            const QList<BoardEdge> written = edited(saves.board().edges, theirs);
            saves.write(written);
            theirLast = among(written, theirs);
            break;
        }
        default:
            // May arrive while a save is out, in which case the model has to ignore it.
            lines.received(saves.board());
            break;
        }
        checkInvariants(step);
        if (HasFatalFailure())
            return;
    }
    // Ends what is still parked, in random order. The list is read afresh on each pass because
    // each release changes it; step -1 in a message marks this phase.
    for (QList<qsizetype> waiting = saves.parkedIndexes(); !waiting.isEmpty(); waiting = saves.parkedIndexes()) {
        saves.release(waiting.at(pick(int(waiting.size()))), endings[pick(4)]);
        checkInvariants(-1);
        if (HasFatalFailure())
            return;
    }
    // With no request left, the model is not saving and must accept this record, so whatever mix
    // of rollbacks came before, it ends on the platform's lines and version.
    lines.received(saves.board());
    EXPECT_EQ(lines.edges(), saves.board().edges);
    EXPECT_EQ(lines.version(), saves.board().edgesVersion);
}

// ---- Against the fake platform on 127.0.0.1 ------------------------------------------------------

namespace {

class BoardLinesOverLoopbackTest : public PlatformModelFixture
{
public:
    BoardLinesOverLoopbackTest()
    {
        // The platform starts with the same line and version that `lines()` gives the model, so a
        // plain commit at 5 meets no clash unless a test changes the board first.
        QJsonObject board { { u"id"_s, kLinesBoard }, { u"name"_s, u"Lines"_s }, { u"edgesVersion"_s, 5 },
            { u"edges"_s,
                QJsonArray { QJsonObject { { u"from"_s, kLinesA }, { u"to"_s, kLinesB },
                    { u"may"_s, QJsonArray { u"send_message"_s } } } } } };
        boardsArea.putBoard(board);
    }
    ~BoardLinesOverLoopbackTest() override { BoardLinesModel::resetForTests(); }

    // Builds the platform model through `make`, so a test that changes what the model is built
    // from must do so before calling this. Changes to the fake board can come afterwards; the
    // model still holds version 5 and will clash.
    BoardLinesModel &lines()
    {
        make();
        BoardLinesModel &made = BoardLinesModel::model(kLinesBoard, *model);
        made.received(linesBoard({ linesEdge(kLinesA, kLinesB, kLinesMessages) }, 5));
        return made;
    }

    // Counts attempts, refused ones included, which is how the tests below tell a retry from a
    // single save.
    [[nodiscard]] QList<RecordedRequest> edgePuts() const
    {
        QList<RecordedRequest> puts;
        for (const RecordedRequest &request : fake.requests()) {
            if (request.method == "PUT" && request.path == u"/v1/platform/boards/"_s + kLinesBoard + u"/edges"_s)
                puts.append(request);
        }
        return puts;
    }
};

} // namespace

TEST_F(BoardLinesOverLoopbackTest, AnEditIsPutWithTheLinesVersionAndTheAnswerIsShown)
{
    BoardLinesModel &model = lines();
    model.commit({ linesEdge(kLinesA, kLinesB, kLinesMessages), linesEdge(kLinesB, kLinesA) });
    // The answer arrives over a socket, so the event loop has to run until the save has ended.
    ASSERT_TRUE(spinFor([&] { return !model.saving(); }));

    const QList<RecordedRequest> puts = edgePuts();
    ASSERT_EQ(puts.size(), 1);
    // Both sides are put in canonical form, so the layout of the expected text does not matter.
    // The body carries 5, the version read, and the answer makes it 6.
    EXPECT_EQ(canonicalJSON(puts.first().body),
        canonicalJSON(R"({"edges":[{"from":"agt-00000000000a","to":"agt-00000000000b","may":["send_message"]},
            {"from":"agt-00000000000b","to":"agt-00000000000a","may":["delegate_task","send_message"]}],
            "edgesVersion":5})"));
    EXPECT_EQ(model.version(), 6);
    EXPECT_EQ(
        model.edges(), (QList<BoardEdge> { linesEdge(kLinesA, kLinesB, kLinesMessages), linesEdge(kLinesB, kLinesA) }));
    EXPECT_EQ(model.failure(), std::nullopt);
}

TEST_F(BoardLinesOverLoopbackTest, AClashIsMergedOntoTheFreshLinesAndSavedOnce)
{
    BoardLinesModel &model = lines();
    // Another writer's line at version 6.
    boardsArea.setEdges(kLinesBoard,
        QJsonArray { QJsonObject {
                         { u"from"_s, kLinesA }, { u"to"_s, kLinesB }, { u"may"_s, QJsonArray { u"send_message"_s } } },
            QJsonObject {
                { u"from"_s, kLinesC }, { u"to"_s, kLinesA }, { u"may"_s, QJsonArray { u"send_message"_s } } } });
    boardsArea.bumpEdgesVersion(kLinesBoard);
    // The commit still carries version 5 while the platform is at 6, so the first PUT clashes. The
    // edit, adding B to C, is then applied to the lines just read and sent again, which makes
    // version 7.
    model.commit({ linesEdge(kLinesA, kLinesB, kLinesMessages), linesEdge(kLinesB, kLinesC) });
    ASSERT_TRUE(spinFor([&] { return !model.saving(); }));

    EXPECT_EQ(edgePuts().size(), 2);
    EXPECT_EQ(model.version(), 7);
    // The other writer's C to A keeps its place and the new line follows it. Sending the committed
    // list as it stood would have deleted C to A.
    EXPECT_EQ(model.edges(),
        (QList<BoardEdge> { linesEdge(kLinesA, kLinesB, kLinesMessages), linesEdge(kLinesC, kLinesA, kLinesMessages),
            linesEdge(kLinesB, kLinesC) }));
    EXPECT_EQ(model.failure(), std::nullopt);
}

TEST_F(BoardLinesOverLoopbackTest, ASecondClashRollsBackToTheCommitsLinesAndVersion)
{
    BoardLinesModel &model = lines();
    boardsArea.bumpEdgesVersion(kLinesBoard);
    boardsArea.refuse(FakeBoardsArea::Route::edges, 409, u"board_edges_conflict"_s);
    model.commit({});
    ASSERT_TRUE(spinFor([&] { return !model.saving(); }));

    // Two PUTs, then the model gives up: a clash is merged and retried once, not in a loop.
    EXPECT_EQ(edgePuts().size(), 2);
    EXPECT_EQ(model.edges(), QList<BoardEdge> { linesEdge(kLinesA, kLinesB, kLinesMessages) });
    // The rollback returns to the commit's 5 and not to the version read for the retry, so lines
    // and version still belong together.
    EXPECT_EQ(model.version(), 5);
    EXPECT_EQ(model.failure(), u"Someone changed this board’s lines. Reload to see them."_s);
}

TEST_F(BoardLinesOverLoopbackTest, ABoardGoneFromTheListReadsBoardNotFound)
{
    BoardLinesModel &model = lines();
    boardsArea.bumpEdgesVersion(kLinesBoard);
    // After the clash the model looks for the board in the list. It is missing there, so there is
    // nothing to merge onto and no second PUT is sent.
    boardsArea.force(FakeBoardsArea::Route::list, FakeResponse::ok(R"({"boards":[]})"));
    model.commit({});
    ASSERT_TRUE(spinFor([&] { return !model.saving(); }));

    EXPECT_EQ(edgePuts().size(), 1);
    EXPECT_EQ(model.edges(), QList<BoardEdge> { linesEdge(kLinesA, kLinesB, kLinesMessages) });
    EXPECT_EQ(model.version(), 5);
    EXPECT_EQ(model.failure(), u"That board doesn't exist anymore. Refresh and try again."_s);
}

TEST_F(BoardLinesOverLoopbackTest, WithoutAClientTheEditRollsBackWithItsSentence)
{
    // Must come before `lines()`, which builds the platform model; that model is then made without
    // a signed-in user, and the save fails before any request goes out.
    user.reset();
    BoardLinesModel &model = lines();
    model.commit({});
    ASSERT_TRUE(spinFor([&] { return !model.saving(); }));
    EXPECT_EQ(model.edges(), QList<BoardEdge> { linesEdge(kLinesA, kLinesB, kLinesMessages) });
    EXPECT_EQ(model.failure(), CloudFailure(u"sign_in_required"_s, std::nullopt).userText());
    EXPECT_TRUE(edgePuts().isEmpty());
}
