/*
 * Exercises the board model without a network: what it restores from storage, selection, dragging,
 * the view, arranging, agent moves, reconciling with the agent list and the retrying of saves. The
 * fixture joins a seeded platform model, an in-memory store, a recorder that turns each write into
 * a text line, and virtual time. A test usually builds a model with make or withRow, acts on it,
 * advances time and then compares the layout, the stored values or the recorded lines. Writes are
 * coroutines, so after advancing time a test spins the event loop until the write has finished.
 */
#include "Shell/Board/BoardModel.h"

#include "Board/BoardSync.h"
#include "Board/BoardTools.h"
#include "Board/Canvas.h"
#include "Cloud/CloudFailure.h"
#include "Conversation/ConversationState.h"
#include "Platform/PlatformAgent.h"
#include "Shell/Models/ConversationSource.h"
#include "Shell/Models/ConversationStore.h"
#include "Shell/Models/PlatformModel.h"
#include "Support/JSONValue.h"
#include "Support/MemoryDefaultsStore.h"

#include "Support/CanvasPrinting.h"
#include "Support/RunTask.h"
#include "Support/VirtualTime.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using namespace quenby;
using namespace quenby::test;

namespace {

// The "brd-" prefix alone does not make a board live. The fixture's platform model is seeded, so
// this one is a sample board.
const QString kModelBoard = u"brd-00000000b0a1"_s;

QUuid bmId(uint n)
{
    return QUuid(n, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x5b);
}

// Twelve hexadecimal digits with leading zeros, so 2 gives agt-000000000002, the form in which
// agents appear in the recorded lines.
QString bmAgent(uint n)
{
    return QStringLiteral("agt-%1").arg(n, 12, 16, QLatin1Char('0'));
}

// The card id and the agent id both come from n. A second card for the same agent therefore needs
// its id replaced, or the layout would hold two cards with one id.
BoardCard bmCard(uint n, CanvasRect frame, QString kind = u"agent"_s)
{
    return BoardCard { .id = bmId(n), .kind = std::move(kind), .agent = bmAgent(n), .frame = frame, .extra = {} };
}

BoardLayout bmLayout(QList<BoardCard> cards)
{
    BoardLayout layout;
    layout.cards = std::move(cards);
    return layout;
}

// Three cards in a row, 1, 2, 3 from left to right.
BoardLayout bmRow()
{
    // The cards are 400 wide with gaps of 40, so the row runs from 0 to 1280 and is wider than the
    // 1000-point starting canvas. The height of 188 is off the 20-point grid on purpose of
    // comparison: settling changes it to 180, while moving and nudging leave it.
    return bmLayout(
        { bmCard(1, { 0, 0, 400, 188 }), bmCard(2, { 440, 0, 400, 188 }), bmCard(3, { 880, 0, 400, 188 }) });
}

// An empty board means that the agent is on no board at all.
PlatformAgent bmPlatformAgent(uint n, const std::optional<QString> &board, const QString &state = u"idle"_s)
{
    PlatformAgent agent;
    agent.id = bmAgent(n);
    agent.name = u"Agent %1"_s.arg(n);
    agent.state = PlatformAgentState::fromRaw(state);
    agent.board = board;
    return agent;
}

void bmExpectNear(CanvasPoint seen, CanvasPoint expected)
{
    // Mapping through a zoom and back rounds in floating point, so points are compared with a
    // small tolerance and not for equality.
    EXPECT_NEAR(seen.x, expected.x, 1e-9);
    EXPECT_NEAR(seen.y, expected.y, 1e-9);
}

// Runs the task and notes when it has finished.
QCoro::Task<void> bmNoteDone(QCoro::Task<void> task, bool *done)
{
    co_await std::move(task);
    *done = true;
}

// One recorded write the test lets finish when it chooses.
struct HeldWrite
{
    // The agent, then the board it was sent to or "none"; the gate next to it ends the write when
    // the test finishes it.
    QString line;
    std::shared_ptr<QPromise<void>> gate;
};

// The gate is taken by value, so the coroutine's frame keeps the promise alive while it waits,
// even if the list that also holds it grows and moves its entries. An empty failure means that the
// write succeeded.
QCoro::Task<std::optional<QString>> bmHeldSetBoard(std::shared_ptr<QPromise<void>> gate, std::optional<QString> failure)
{
    QFuture<void> waiting = gate->future();
    co_await std::move(waiting);
    co_return failure;
}

// A sample board on a seeded platform model: its store in memory the test can look into, its
// writes recorded, its waits in virtual time.
class BoardModelTest : public ::testing::Test
{
protected:
    // The cache outlives a single test, and its models were made over the fixture's platform
    // model. This body runs before the members are destroyed, so the cached models go first.
    ~BoardModelTest() override { BoardModel::resetCache(); }

    BoardModel::Services services()
    {
        // Made from an empty owner, this shared pointer refers to the clock without owning it. The
        // clock belongs to the fixture and has to outlive the model.
        return BoardModel::Services { .clock = std::shared_ptr<Clock>(std::shared_ptr<Clock>(), &time.clock()),
            .timers = [this] { return time.timer(); } };
    }

    BoardWrites recording()
    {
        return BoardWrites::recorded([this](const QString &line) { lines.append(line); });
    }

    BoardModel &make(BoardWrites writes)
    {
        // Replaces and destroys the model of an earlier call, so references from that call must
        // not be used afterwards. The store is shared and stays, which is how a test plays a
        // restart on the same computer.
        board = std::make_unique<BoardModel>(
            kModelBoard, &platform, BoardStorage(defaults), std::move(writes), services());
        return *board;
    }

    BoardModel &make() { return make(recording()); }

    // A sample board holding the row of three, read from the "platform" at version 0.
    BoardModel &withRow()
    {
        defaults->plant(BoardStorage::layoutKey(kModelBoard), bmRow().json());
        BoardModel &made = make();
        // The layout received equals the stored one, so the model counts as read with nothing
        // pending. Tests that reconcile or expect saves build on that.
        made.received(PlatformBoard(kModelBoard, u"Plans"_s, 0, bmRow(), 0), time.clock().now());
        return made;
    }

    [[nodiscard]] std::optional<JSONValue> kept(const QString &key) const { return defaults->value(key); }

    VirtualTime time;
    PlatformModel platform;
    // A test puts a new store here to start the next model from nothing; changing it does not
    // affect a model already made.
    std::shared_ptr<MemoryDefaultsStore> defaults = std::make_shared<MemoryDefaultsStore>();
    QStringList lines;
    // Declared last and so destroyed first, while the clock, the platform model and the recorded
    // lines it uses still exist.
    std::unique_ptr<BoardModel> board;
};

} // namespace

TEST_F(BoardModelTest, TheCacheHoldsOneModelPerBoardAndASampleBoardKeepsToItself)
{
    BoardModel &first = BoardModel::model(kModelBoard, platform);
    EXPECT_EQ(&BoardModel::model(kModelBoard, platform), &first);
    EXPECT_EQ(BoardModel::seeded(kModelBoard), &first);
    // Looking a board up this way makes no model: the unknown id gives null and is not counted in
    // the cache size below.
    EXPECT_EQ(BoardModel::seeded(u"brd-00000000dead"_s), nullptr);
    // A "brd-" board of a seeded platform model is a sample board.
    EXPECT_TRUE(first.storage().inMemory());

    const auto store = std::make_shared<MemoryDefaultsStore>();
    // Built with services instead of seeded, so that "brd-" boards over it are live and keep their
    // data in this store.
    PlatformModel live(PlatformModel::Services { .defaults = store });
    const struct
    {
        QString id;
        PlatformModel *platform;
        // Both conditions are needed: a "brd-" id and a platform model that is not seeded. Each of
        // the last two cases fails one of them.
        bool live;
    } cases[] = {
        { u"brd-00000000b0a2"_s, &live, true },
        { u"sample-board"_s, &live, false },
        { u"brd-00000000b0a3"_s, &platform, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        EXPECT_EQ(BoardModel::isLive(c.id, *c.platform), c.live);
        BoardModel &made = BoardModel::model(c.id, *c.platform);
        EXPECT_EQ(made.storage().inMemory(), !c.live);
        EXPECT_EQ(made.storage().defaults() == store, c.live);
    }
    // The fixture's board and the three from the cases. The cache is emptied inside the test
    // because one model refers to the local platform model, which is gone before the fixture's
    // destructor runs.
    EXPECT_EQ(BoardModel::cached().size(), 4);
    BoardModel::resetCache();
    EXPECT_TRUE(BoardModel::cached().isEmpty());
}

TEST_F(BoardModelTest, StartsFromWhatThisComputerKept)
{
    {
        BoardModel &fresh = make();
        EXPECT_EQ(fresh.layout(), BoardLayout {});
        EXPECT_EQ(fresh.view(), CanvasView {});
        EXPECT_EQ(fresh.size(), (CanvasSize { 1000, 700 }));
        EXPECT_FALSE(fresh.placedView());
        EXPECT_FALSE(fresh.sync().pending());
    }
    defaults->plant(BoardStorage::layoutKey(kModelBoard), bmRow().json());
    // A view is stored as x, y and zoom. The zoom of 3 is beyond the greatest allowed and comes
    // back as 1.5.
    defaults->plant(BoardStorage::viewKey(kModelBoard),
        JSONValue(JSONValue::Array { JSONValue(120), JSONValue(-40), JSONValue(3) }));
    BoardModel &restored = make();
    EXPECT_EQ(restored.layout(), bmRow());
    EXPECT_EQ(restored.view(), (CanvasView { { 120, -40 }, 1.5 }));
    // A restored view counts as placed, so the first cards will not be fitted over it.
    EXPECT_TRUE(restored.placedView());
}

TEST_F(BoardModelTest, StoredEditsMakeItPendingAndACorruptRecordStartsClean)
{
    defaults->plant(BoardStorage::layoutKey(kModelBoard), bmRow().json());
    BoardLayout edited = bmRow();
    edited.cards[1].frame.x = 600;
    // An edit made over version 5 in which card 2 changed and nothing was removed.
    const BoardSyncUnsaved unsaved { edited, 5, { bmId(2) }, {} };
    // A record that can't be read in full is dropped as a whole, and the cached layout is shown.
    // In the last case the layout itself is readable, but without its version the edit could not
    // be sent, so it is not used either.
    const struct
    {
        const char *name;
        JSONValue record;
        bool pending;
        BoardLayout shown;
    } cases[] = {
        { "a whole record", unsaved.json(), true, edited },
        { "text", JSONValue(u"{\"layout\": "_s), false, bmRow() },
        { "a record without its version",
            JSONValue(JSONValue::Object { { u"layout"_s, edited.json() },
                { u"changed"_s, JSONValue(JSONValue::Array {}) }, { u"removed"_s, JSONValue(JSONValue::Array {}) } }),
            false, bmRow() },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        defaults->plant(BoardStorage::unsavedKey(kModelBoard), c.record);
        BoardModel &made = make();
        EXPECT_EQ(made.sync().pending(), c.pending);
        EXPECT_EQ(made.layout(), c.shown);
    }
}

TEST_F(BoardModelTest, SelectingTogglesOrReplacesAndBringsTheCardToTheFront)
{
    BoardModel &model = withRow();
    const struct
    {
        const char *name;
        QSet<QUuid> before;
        uint card;
        bool adding;
        QSet<QUuid> after;
    } cases[] = {
        { "adding a selected card removes it", { bmId(1), bmId(2) }, 1, true, { bmId(2) } },
        { "adding another joins it", { bmId(2) }, 1, true, { bmId(1), bmId(2) } },
        { "without adding it is the whole selection", { bmId(2), bmId(3) }, 1, false, { bmId(1) } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        model.setSelection(c.before);
        model.select(bmId(c.card), c.adding);
        EXPECT_EQ(model.selection(), c.after);
        // The last card in the list is the topmost. The clicked card comes to the front even in
        // the first case, where the click takes it out of the selection.
        EXPECT_EQ(model.layout().cards.last().id, bmId(c.card));
    }
    // Already on top: nothing changes, nothing becomes pending anew.
    const BoardLayout before = model.layout();
    model.bringToFront(bmId(1));
    EXPECT_EQ(model.layout(), before);
}

TEST_F(BoardModelTest, ADragMovesItsGroupInTheShownLayoutOnlyUntilItSettles)
{
    BoardModel &model = withRow();
    const std::optional<JSONValue> keptBefore = kept(BoardStorage::layoutKey(kModelBoard));
    model.setSelection({ bmId(1), bmId(2), bmId(3) });
    // Card 2 is selected, so the starting frames of the whole selection are taken. The offset is
    // added to those starts: card 3 goes from 880 to 893.
    model.move(model.dragStarts(bmId(2)), 13, 27);
    EXPECT_EQ(model.layout().cards[0].frame, (CanvasRect { 13, 27, 400, 188 }));
    EXPECT_EQ(model.layout().cards[2].frame, (CanvasRect { 893, 27, 400, 188 }));
    // Nothing recorded, kept or waiting to be sent.
    EXPECT_EQ(model.sync().layout(), bmRow());
    EXPECT_FALSE(model.sync().pending());
    EXPECT_EQ(kept(BoardStorage::layoutKey(kModelBoard)), keptBefore);

    model.settle({ bmId(1), bmId(2), bmId(3) });
    // In steps of 20, 13 goes up to 20, 27 goes down to 20 and the height of 188 goes down to 180.
    EXPECT_EQ(model.layout().cards[0].frame, (CanvasRect { 20, 20, 400, 180 }));
    EXPECT_TRUE(model.sync().pending());
    // Kept as a cache stamped with the board's clock.
    JSONValue::Object stamped = *model.layout().json().object();
    // The stored copy is the plain layout object with one more key, the time in milliseconds since
    // the epoch.
    stamped.insert(u"cachedAt"_s, JSONValue(double(time.clock().now().toMSecsSinceEpoch())));
    EXPECT_EQ(kept(BoardStorage::layoutKey(kModelBoard)), JSONValue(stamped));

    // An unselected card moves alone.
    model.setSelection({ bmId(1), bmId(2) });
    EXPECT_EQ(model.dragStarts(bmId(3)).keys(), QList<QUuid> { bmId(3) });
}

TEST_F(BoardModelTest, SettlingSnapsToTheGridWithinTheCardSizes)
{
    BoardModel &model = withRow();
    // Positions and sizes round to multiples of 20, halves away from zero: 50 gives 60 and -50
    // gives -60. Then the size is held between 240 by 160 and 1200 by 1200, so a width of 100
    // becomes 240 and a height of 1290 becomes 1200.
    const struct
    {
        CanvasRect live;
        CanvasRect settled;
    } cases[] = {
        { { 13, 27, 251, 1290 }, { 20, 20, 260, 1200 } },
        { { -9, 31, 100, 188 }, { 0, 40, 240, 180 } },
        { { 50, -50, 2000, 20 }, { 60, -60, 1200, 160 } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.live));
        model.move(bmId(1), c.live);
        EXPECT_EQ(model.card(bmId(1))->frame, c.live);
        model.settle({ bmId(1) });
        EXPECT_EQ(model.card(bmId(1))->frame, c.settled);
        // Settling has to reach the recorded layout too, since that is what gets saved.
        EXPECT_EQ(model.sync().layout().cards[0].frame, c.settled);
    }
    // A card that is not there moves nothing.
    const BoardLayout before = model.layout();
    model.move(bmId(9), { 0, 0, 1, 1 });
    EXPECT_EQ(model.layout(), before);
}

TEST_F(BoardModelTest, ZoomKeepsThePointAndFitNeverZoomsIn)
{
    BoardModel &model = make();
    // The argument multiplies the current zoom. 1 times 2 is held at the greatest zoom of 1.5;
    // further down, 1.5 times 0.5 gives 0.75, and 0.75 times 0.01 is held at the least, 0.25.
    model.zoom(2);
    EXPECT_EQ(model.view().zoom, 1.5);
    // The board point at the centre (500, 350) is still there.
    bmExpectNear(model.view().toCanvas({ 500, 350 }), { 500, 350 });
    // Taken before zooming: the board point under the pointer has to be the same one afterwards.
    // Without a given point, the canvas centre is what stays in place.
    const CanvasPoint underPointer = model.view().toCanvas({ 100, 100 });
    model.zoom(0.5, CanvasPoint { 100, 100 });
    EXPECT_EQ(model.view().zoom, 0.75);
    bmExpectNear(model.view().toCanvas({ 100, 100 }), underPointer);
    model.zoom(0.01);
    EXPECT_EQ(model.view().zoom, 0.25);

    model.edit(bmLayout({ bmCard(1, { 100, 100, 240, 160 }) }));
    model.fit();
    // The card's centre is at 100 + 120 = 220 and 100 + 80 = 180, and it is brought to the canvas
    // centre at 500, 350. The small card would fit at a greater zoom, but fitting stops at 1.
    EXPECT_EQ(model.view(), (CanvasView { { 500 - 220, 350 - 180 }, 1 }));
    model.edit(bmRow());
    model.fit();
    EXPECT_EQ(model.view(), CanvasView::fit({ { 0, 0, 1280, 188 } }, { 1000, 700 }, 60));
    EXPECT_LT(model.view().zoom, 1);

    const CanvasView fitted = model.view();
    // With nothing selected there is nothing to fit, so the view stays.
    model.fitSelection();
    EXPECT_EQ(model.view(), fitted);
    model.setSelection({ bmId(3) });
    model.fitSelection();
    // The centre of card 3 is at 880 + 200 = 1080 and 188 / 2 = 94.
    EXPECT_EQ(model.view(), (CanvasView { { 500 - 1080, 350 - 94 }, 1 }));
}

TEST_F(BoardModelTest, ShowingACardCentresItAtTheLeastZoomOfAShownCard)
{
    BoardModel &model = withRow();
    // A zoom below 0.58 is raised to it, so that the shown card can be read; a zoom at or above it
    // is kept.
    const struct
    {
        double zoom;
        double shown;
    } cases[] = { { 0.3, 0.58 }, { 0.58, 0.58 }, { 1.2, 1.2 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.zoom);
        model.setView({ { 0, 0 }, c.zoom });
        model.show(bmId(2));
        EXPECT_EQ(model.view().zoom, c.shown);
        // Card 2 has its centre at 440 + 200 = 640 and 94, which must land on the middle of the
        // 1000 by 700 canvas.
        bmExpectNear(model.view().toScreen(CanvasPoint { 640, 94 }), { 500, 350 });
        EXPECT_EQ(model.selection(), QSet<QUuid> { bmId(2) });
    }
    const CanvasView before = model.view();
    model.show(bmId(9));
    EXPECT_EQ(model.view(), before);

    model.setView({});
    // Counted from zero, so 2 is the third card. An index of 3 is past the end and leaves the
    // selection as it was.
    model.showCard(2);
    EXPECT_EQ(model.selection(), QSet<QUuid> { bmId(3) });
    model.showCard(3);
    EXPECT_EQ(model.selection(), QSet<QUuid> { bmId(3) });
}

TEST_F(BoardModelTest, AskingCardsAreShownOneAfterAnother)
{
    BoardModel &model = withRow();
    const QSet<QUuid> asking { bmId(1), bmId(3) };
    QList<QUuid> shown;
    for (int visit = 0; visit < 3; ++visit) {
        // The set has no order of its own, so the model orders the cards and remembers the one it
        // showed last. The third visit wraps round to card 1.
        model.showAsking(asking);
        shown.append(*model.shownAsking());
    }
    EXPECT_EQ(shown, (QList<QUuid> { bmId(1), bmId(3), bmId(1) }));
    EXPECT_EQ(model.selection(), QSet<QUuid> { bmId(1) });
}

TEST_F(BoardModelTest, SteppingWalksTheReadingOrderAndBringsHiddenCardsIntoView)
{
    BoardModel &model = withRow();
    model.setSelection({ bmId(2), bmId(3) });
    // False steps forward and true steps back. Both wrap: forward from card 3 comes to card 1, and
    // back from card 1 comes to card 3.
    model.step(false);
    EXPECT_EQ(model.selection(), QSet<QUuid> { bmId(1) });
    model.step(false);
    model.step(false);
    EXPECT_EQ(model.selection(), QSet<QUuid> { bmId(3) });
    // Card 3 (880 to 1280) is past the right edge of a 1000-point canvas at zoom 1.
    EXPECT_EQ(model.view(), (CanvasView { { 500 - 1080, 350 - 94 }, 1 }));
    model.step(false);
    EXPECT_EQ(model.selection(), QSet<QUuid> { bmId(1) });
    model.step(true);
    EXPECT_EQ(model.selection(), QSet<QUuid> { bmId(3) });

    // A new store makes the next model start without cards. The first model is destroyed by the
    // call to make, so its reference is finished here.
    defaults = std::make_shared<MemoryDefaultsStore>();
    BoardModel &empty = make();
    empty.step(false);
    EXPECT_TRUE(empty.selection().isEmpty());
}

TEST_F(BoardModelTest, ArrangingWithOneCardSelectedArrangesThemAll)
{
    const BoardLayout stacked
        = bmLayout({ bmCard(1, { 0, 0, 400, 188 }), bmCard(2, { 0, 228, 400, 188 }), bmCard(3, { 0, 456, 400, 188 }) });
    defaults->plant(BoardStorage::layoutKey(kModelBoard), stacked.json());
    BoardModel &model = make();
    model.setSelection({ bmId(1) });
    model.arrange(CanvasArrangement::row);
    // Passing no selection arranges the whole list. A single selected card has nothing to be
    // arranged against, so the model should give the same result.
    const QList<BoardCard> arranged = Canvas::arrange(stacked.cards, std::nullopt, CanvasArrangement::row, 920);
    // Guards the comparison that follows: if arranging changed nothing, the test would pass
    // without proving anything.
    ASSERT_NE(arranged, stacked.cards);
    EXPECT_EQ(model.layout().cards, arranged);
    EXPECT_TRUE(model.sync().pending());
    // A row of three is wider than the canvas: the view fits it.
    QList<CanvasRect> frames;
    for (const BoardCard &card : arranged)
        frames.append(card.frame);
    EXPECT_EQ(model.view(), CanvasView::fit(frames, model.size(), BoardModel::fitMargin));

    // Arranged already: nothing happens, not even to the view.
    model.setView({ { 300, 0 }, 1 });
    model.arrange(CanvasArrangement::row);
    EXPECT_EQ(model.view(), (CanvasView { { 300, 0 }, 1 }));
}

TEST_F(BoardModelTest, ContentZoomStepsTheSelectedCardsOrLeavesTheZoomToTheCanvas)
{
    BoardModel &model = withRow();
    // Nothing is selected yet. False tells the caller that no card took the zoom, so the canvas
    // may use it.
    EXPECT_FALSE(model.zoomContent(1));
    EXPECT_FALSE(model.sync().pending());

    // A terminal card that carries its zoom among the extra values, or no such value at all for
    // actual size.
    const auto withZoom = [](std::optional<double> zoom) {
        BoardCard card = bmCard(1, { 0, 0, 400, 188 }, u"terminal"_s);
        if (zoom)
            card.extra.insert(u"zoom"_s, JSONValue(*zoom));
        return card;
    };
    // Steps are held between 0.5 and 2.5, and 0 goes back to actual size. Actual size is stored by
    // removing the value, so a card stepped from 1.15 to 1 equals one that was never zoomed.
    const struct
    {
        const char *name;
        std::optional<double> before;
        int step;
        std::optional<double> after;
    } cases[] = {
        { "in from 2.4 stops at 2.5", 2.4, 1, 2.5 },
        { "in from 1", std::nullopt, 1, 1.15 },
        { "out from 1.15 is 1 again", 1.15, -1, std::nullopt },
        { "out stops at 0.5", 0.52, -1, 0.5 },
        { "back to actual size", 2.0, 0, std::nullopt },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        model.edit(bmLayout({ withZoom(c.before) }));
        model.setSelection({ bmId(1) });
        EXPECT_TRUE(model.zoomContent(c.step));
        EXPECT_EQ(model.layout().cards[0], withZoom(c.after));
    }
    // A terminal card is not drawn scaled, while an agent card is.
    EXPECT_FALSE(BoardModel::drawnScaled(withZoom(std::nullopt)));
    EXPECT_TRUE(BoardModel::drawnScaled(bmCard(2, {})));
}

TEST_F(BoardModelTest, NudgingMovesTheSelectionOffTheGridAndAVanishedSelectionChangesNothing)
{
    BoardModel &model = withRow();
    // With an empty selection a nudge moves nothing.
    model.nudge(20, 0);
    EXPECT_EQ(model.layout(), bmRow());
    model.setSelection({ bmId(1), bmId(3) });
    // The offset is applied as it is, so 880 becomes 887 and not a multiple of 20; card 2 is not
    // selected and stays.
    model.nudge(7, -3);
    EXPECT_EQ(model.card(bmId(1))->frame, (CanvasRect { 7, -3, 400, 188 }));
    EXPECT_EQ(model.card(bmId(2))->frame, (CanvasRect { 440, 0, 400, 188 }));
    EXPECT_EQ(model.card(bmId(3))->frame, (CanvasRect { 887, -3, 400, 188 }));

    defaults = std::make_shared<MemoryDefaultsStore>();
    BoardModel &fresh = withRow();
    // The selection names a card that the layout lacks. Had this been recorded as an edit, the
    // board would send a save with no change in it.
    fresh.setSelection({ bmId(9) });
    fresh.nudge(20, 0);
    EXPECT_EQ(fresh.layout(), bmRow());
    EXPECT_FALSE(fresh.sync().pending());
}

TEST_F(BoardModelTest, SelectionsAndBackgroundTaps)
{
    BoardModel &model = withRow();
    QSignalSpy taps(&model, &BoardModel::backgroundTapsChanged);
    model.selectAll();
    EXPECT_EQ(model.selection(), (QSet<QUuid> { bmId(1), bmId(2), bmId(3) }));
    EXPECT_EQ(model.selectedCards(), bmRow().cards);
    // The second call finds the selection already empty but still counts, since the counter is
    // about taps and not about changes of the selection.
    model.clearSelection();
    model.clearSelection();
    EXPECT_TRUE(model.selection().isEmpty());
    EXPECT_EQ(model.backgroundTaps(), 2);
    EXPECT_EQ(taps.count(), 2);
    // A card that leaves the layout leaves the selection.
    model.selectAll();
    // Cards 1 and 3 leave the layout and have to leave the selection as well, or later actions
    // would work on ids without a card.
    model.edit(bmLayout({ bmCard(2, { 440, 0, 400, 188 }) }));
    EXPECT_EQ(model.selection(), QSet<QUuid> { bmId(2) });
    EXPECT_EQ(model.agentCard(bmAgent(2))->id, bmId(2));
    EXPECT_FALSE(model.agentCard(bmAgent(1)));
}

TEST_F(BoardModelTest, TheViewIsKeptFourTenthsOfASecondAfterItsLastChange)
{
    BoardModel &model = make();
    QSignalSpy changes(&model, &BoardModel::viewChanged);
    const QString key = BoardStorage::viewKey(kModelBoard);
    model.setView({ { 10, 20 }, 0.5 });
    // A second change before the 400 ms are over starts the wait again. The view is stored at 300
    // + 400 = 700 ms, not at 400, and only the later value is written.
    time.advance(300ms);
    model.setView({ { 30, 40 }, 0.75 });
    time.advance(399ms);
    EXPECT_FALSE(kept(key));
    time.advance(1ms);
    EXPECT_EQ(kept(key), JSONValue(JSONValue::Array { JSONValue(30), JSONValue(40), JSONValue(0.75) }));
    // The signal does not wait for the storing: one for each of the two changes.
    EXPECT_EQ(changes.count(), 2);

    // The same value again is no change: nothing is signalled or kept.
    defaults->plant(key, JSONValue(nullptr));
    model.setView({ { 30, 40 }, 0.75 });
    time.advance(1s);
    EXPECT_FALSE(kept(key));
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(BoardModelTest, ASampleBoardRecordsEachWriteAsALine)
{
    BoardModel &model = withRow();
    model.move(bmId(1), { 41, 0, 400, 188 });
    model.settle({ bmId(1) });
    // Saves go out one second after the edit, so at 999 ms there must be no line yet.
    time.advance(999ms);
    EXPECT_TRUE(lines.isEmpty());
    time.advance(1ms);
    // The line is recorded when the save starts. Waiting until it is no longer in flight makes
    // sure that the new version has been taken over.
    ASSERT_TRUE(spinFor([&] { return !lines.isEmpty() && !model.sync().inFlight(); }));
    EXPECT_EQ(lines, QStringList { u"layout brd-00000000b0a1 v0"_s });
    EXPECT_EQ(model.sync().version(), 1);

    model.setSelection({ bmId(2) });
    model.nudge(20, 0);
    time.advance(1s);
    ASSERT_TRUE(spinFor([&] { return lines.size() == 2 && !model.sync().inFlight(); }));
    // The second save carries version 1, the answer to the first one.
    EXPECT_EQ(lines.last(), u"layout brd-00000000b0a1 v1"_s);

    lines.clear();
    // Taking off clears the agent's board, ending is a write of its own, and bringing sets this
    // board even though the agent was on another.
    runTask(model.takeOff(bmPlatformAgent(2, kModelBoard)));
    runTask(model.end(bmPlatformAgent(2, std::nullopt)));
    runTask(model.bring(bmPlatformAgent(7, u"brd-00000000ffff"_s)));
    EXPECT_EQ(lines,
        (QStringList { u"board agt-000000000002 none"_s, u"end agt-000000000002"_s,
            u"board agt-000000000007 brd-00000000b0a1"_s }));
}

TEST_F(BoardModelTest, RecordedSavesCountTheirVersionsAcrossCopies)
{
    QStringList heard;
    const BoardWrites first = BoardWrites::recorded([&heard](const QString &line) { heard.append(line); });
    const BoardWrites copy = first;
    // A braced list is evaluated from left to right, so the order of the saves is certain. The
    // count is shared by both copies and both board names: 1, then 2. The last save sends 7, which
    // is ahead of the count, and gets 8.
    const QList<qint64> versions { runTask(first.saveLayout(u"a"_s, {}, 0)).layoutVersion,
        runTask(copy.saveLayout(u"b"_s, {}, 0)).layoutVersion, runTask(first.saveLayout(u"a"_s, {}, 7)).layoutVersion };
    EXPECT_EQ(versions, (QList<qint64> { 1, 2, 8 }));
    EXPECT_EQ(heard, (QStringList { u"layout a v0"_s, u"layout b v0"_s, u"layout a v7"_s }));
    // A separate record counts on its own.
    EXPECT_EQ(runTask(BoardWrites::recorded().saveLayout(u"c"_s, {}, 0)).layoutVersion, 1);
}

TEST_F(BoardModelTest, OneAgentsWritesRunInOrderWhileAnotherAgentsDoNot)
{
    std::vector<HeldWrite> writes;
    BoardWrites held = recording();
    // Each write is noted the moment it starts and then stays open until its gate is finished, so
    // the test decides in which order writes end.
    held.setBoard = [&writes](QString agent, std::optional<QString> board) {
        writes.push_back({ agent + u' ' + board.value_or(u"none"_s), std::make_shared<QPromise<void>>() });
        writes.back().gate->start();
        return bmHeldSetBoard(writes.back().gate, std::nullopt);
    };
    defaults->plant(BoardStorage::layoutKey(kModelBoard), bmRow().json());
    BoardModel &model = make(held);

    bool offDone = false;
    bool backDone = false;
    bool otherDone = false;
    // The three calls are made without waiting for any of them. The tasks stay in local variables
    // while their coroutines are suspended.
    QCoro::Task<void> off = bmNoteDone(model.takeOff(bmPlatformAgent(1, kModelBoard)), &offDone);
    ASSERT_TRUE(model.takenOff());
    QCoro::Task<void> back = bmNoteDone(model.undo(), &backDone);
    QCoro::Task<void> other = bmNoteDone(model.takeOff(bmPlatformAgent(2, kModelBoard)), &otherDone);
    // Two and not three: a third entry would mean that the undo went out beside the take-off of
    // the same agent, and the platform could then apply them in the wrong order.
    ASSERT_TRUE(spinFor([&] { return writes.size() == 2; }));
    // The undo waits for the take-off of the same agent; the other agent's write went at once.
    EXPECT_EQ(writes[0].line, u"agt-000000000001 none"_s);
    EXPECT_EQ(writes[1].line, u"agt-000000000002 none"_s);
    writes[1].gate->finish();
    ASSERT_TRUE(spinFor([&] { return otherDone; }));
    // The end of the other agent's write does not release the undo, because the queue is kept per
    // agent.
    EXPECT_EQ(writes.size(), 2u);
    EXPECT_FALSE(offDone);

    writes[0].gate->finish();
    // With the take-off finished, the undo is sent. It is not done itself until its own gate is
    // finished.
    ASSERT_TRUE(spinFor([&] { return writes.size() == 3; }));
    EXPECT_EQ(writes[2].line, u"agt-000000000001 brd-00000000b0a1"_s);
    EXPECT_TRUE(offDone);
    EXPECT_FALSE(backDone);
    writes[2].gate->finish();
    ASSERT_TRUE(spinFor([&] { return backDone; }));
}

TEST_F(BoardModelTest, ACardTakenOffCanBeBroughtBackForEightSeconds)
{
    BoardLayout withTerminal = bmRow();
    BoardCard terminal = bmCard(1, { 0, 240, 400, 300 }, u"terminal"_s);
    // Replaces the id that the helper made from the same number as the agent's card.
    terminal.id = bmId(11);
    withTerminal.cards.append(terminal);
    const PlatformAgent agent = bmPlatformAgent(1, kModelBoard);
    const struct
    {
        const char *name;
        std::chrono::milliseconds after;
        bool back;
    } cases[] = { { "within the eight seconds", 7999ms, true }, { "after them", 8000ms, false } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        lines.clear();
        // Each case needs an empty store, or the edits kept by the case before would be restored
        // into the new model.
        defaults = std::make_shared<MemoryDefaultsStore>();
        BoardModel &model = make();
        model.edit(withTerminal);
        model.setSelection({ bmId(1), bmId(2) });
        runTask(model.takeOff(agent));
        // The agent card and its terminal card go.
        EXPECT_EQ(model.layout(), bmLayout({ bmRow().cards[1], bmRow().cards[2] }));
        EXPECT_EQ(model.selection(), QSet<QUuid> { bmId(2) });
        ASSERT_TRUE(model.takenOff());
        EXPECT_EQ(model.takenOff()->name, u"Agent 1"_s);
        time.advance(c.after);
        EXPECT_EQ(model.takenOff().has_value(), c.back);
        // Called in both cases. Once the offer has run out it does nothing: no card returns and no
        // second line is recorded.
        runTask(model.undo());
        if (c.back) {
            // Only the agent card comes back, with its id and frame, at the end.
            EXPECT_EQ(model.layout(), bmLayout({ bmRow().cards[1], bmRow().cards[2], bmRow().cards[0] }));
            // Marks the agent as placed from here, so that a list still showing it elsewhere does
            // not drop the card again.
            EXPECT_TRUE(model.placedHere().contains(agent.id));
            EXPECT_EQ(lines,
                (QStringList { u"board agt-000000000001 none"_s, u"board agt-000000000001 brd-00000000b0a1"_s }));
        } else {
            EXPECT_EQ(model.layout().cards.size(), 2);
            EXPECT_EQ(lines, QStringList { u"board agt-000000000001 none"_s });
        }
    }
    // An agent without a card: nothing at all.
    lines.clear();
    BoardModel &model = make();
    runTask(model.takeOff(bmPlatformAgent(5, kModelBoard)));
    EXPECT_FALSE(model.takenOff());
    EXPECT_TRUE(lines.isEmpty());
}

TEST_F(BoardModelTest, AFailedPlacingWriteLetsTheNextReconcileDropTheCard)
{
    BoardWrites refusing = recording();
    // A refused move comes back as a sentence to show, not as an exception.
    refusing.setBoard = [](QString, std::optional<QString>) -> QCoro::Task<std::optional<QString>> {
        co_return u"That agent could not be moved."_s;
    };
    BoardModel &model = make(refusing);
    model.received(PlatformBoard(kModelBoard, u"Plans"_s), time.clock().now());
    const QList<PlatformAgent> elsewhere { bmPlatformAgent(4, u"brd-00000000ffff"_s) };
    // Placing shows the card before the platform has heard of it. The reconcile below gets a list
    // that still has the agent on another board, and keeps the card because it was placed here.
    model.placed(bmAgent(4));
    ASSERT_TRUE(model.agentCard(bmAgent(4)));
    model.reconcile(elsewhere, QSet<QString> { bmAgent(4) }, true);
    EXPECT_TRUE(model.agentCard(bmAgent(4)));

    runTask(model.bring(bmPlatformAgent(4, u"brd-00000000ffff"_s)));
    EXPECT_EQ(model.failure(), u"That agent could not be moved."_s);
    // The failed write takes that mark away. The list is believed again, and the same reconcile
    // that kept the card now removes it.
    EXPECT_FALSE(model.placedHere().contains(bmAgent(4)));
    model.reconcile(elsewhere, QSet<QString> { bmAgent(4) }, true);
    EXPECT_FALSE(model.agentCard(bmAgent(4)));
}

TEST_F(BoardModelTest, ReconcilingWaitsForBothReadsButFitsTheViewOnce)
{
    defaults->plant(BoardStorage::layoutKey(kModelBoard), bmLayout({ bmCard(1, { 0, 0, 600, 300 }) }).json());
    BoardModel &model = make();
    const QList<PlatformAgent> agents { bmPlatformAgent(1, kModelBoard), bmPlatformAgent(2, kModelBoard) };
    // No board record yet: no card changes, but the first cards fit the view.
    model.reconcile(agents, std::nullopt, true);
    EXPECT_EQ(model.layout().cards.size(), 1);
    EXPECT_TRUE(model.placedView());
    EXPECT_EQ(model.view(), CanvasView::fit({ { 0, 0, 600, 300 } }, model.size(), 60));

    // A view unlike the fitted one, to show that later reconciles do not fit again.
    model.setView({ { 5, 5 }, 1 });
    model.received(PlatformBoard(kModelBoard, u"Plans"_s, 0, model.layout(), 0), time.clock().now());
    // Now the board has been read but the agents have not, so the cards still stay as they are.
    model.reconcile(agents, std::nullopt, false);
    EXPECT_EQ(model.layout().cards.size(), 1);
    model.reconcile(agents, std::nullopt, true);
    ASSERT_EQ(model.layout().cards.size(), 2);
    // The hand-sized card is an agent card again; the new agent has one of its own.
    EXPECT_EQ(model.layout().cards[0].frame.size(), BoardCard::size);
    EXPECT_EQ(model.layout().cards[1].agent, bmAgent(2));
    EXPECT_EQ(model.view(), (CanvasView { { 5, 5 }, 1 }));

    // Once the list is known and lacks an agent, its card goes.
    model.reconcile({ agents[1] }, QSet<QString> { bmAgent(2) }, true);
    ASSERT_EQ(model.layout().cards.size(), 1);
    EXPECT_EQ(model.layout().cards[0].agent, bmAgent(2));
}

// The first cards are fitted before the canvas has told its size: the fit follows the size it
// gives until the view is changed some other way, and a stored view never moves with it.
TEST_F(BoardModelTest, TheFirstFitFollowsTheCanvasSizeUntilTheViewIsChanged)
{
    const QList<CanvasRect> frames { { 80, 80, 400, 188 }, { 520, 120, 400, 188 } };
    defaults->plant(BoardStorage::layoutKey(kModelBoard),
        bmLayout({ bmCard(1, frames[0]), bmCard(2, frames[1]) }).json());
    const QList<PlatformAgent> agents { bmPlatformAgent(1, kModelBoard), bmPlatformAgent(2, kModelBoard) };
    BoardModel &model = make();
    model.reconcile(agents, std::nullopt, true);
    ASSERT_TRUE(model.placedView());
    // No size has been given yet, so the fit uses the starting size.
    EXPECT_EQ(model.view(), CanvasView::fit(frames, BoardModel::startSize, 60));

    // Two sizes in a row, since the fit has to follow each new size and not just the first.
    for (const CanvasSize size : { CanvasSize { 770, 640 }, CanvasSize { 600, 500 } }) {
        model.setSize(size);
        EXPECT_EQ(model.view(), CanvasView::fit(frames, size, 60)) << size.w;
    }
    // A zoom by hand ends the following, and the next size leaves the view alone.
    model.zoom(1.25);
    const CanvasView zoomed = model.view();
    model.setSize({ 900, 700 });
    EXPECT_EQ(model.view(), zoomed);

    // A stored view is the user's own, so neither the reconcile nor the new size may move it.
    defaults->plant(BoardStorage::viewKey(kModelBoard),
        JSONValue(JSONValue::Array { JSONValue(120), JSONValue(-40), JSONValue(1) }));
    BoardModel &restored = make();
    restored.reconcile(agents, std::nullopt, true);
    restored.setSize({ 770, 640 });
    EXPECT_EQ(restored.view(), (CanvasView { { 120, -40 }, 1 }));
}

TEST_F(BoardModelTest, ConnectionsAreTheReachableAgentsOfThisBoard)
{
    BoardModel &model = make();
    const QList<PlatformAgent> agents { bmPlatformAgent(1, kModelBoard, u"running"_s),
        bmPlatformAgent(2, kModelBoard, u"terminated"_s), bmPlatformAgent(3, u"brd-00000000ffff"_s, u"idle"_s),
        bmPlatformAgent(4, kModelBoard, u"archived"_s) };
    QStringList ids;
    for (const PlatformAgent &agent : model.connections(agents))
        ids.append(agent.id);
    // The terminated agent is left out, and so is agent 3, which is on another board. An archived
    // agent still counts as reachable.
    EXPECT_EQ(ids, (QStringList { bmAgent(1), bmAgent(4) }));
}

TEST_F(BoardModelTest, WatchedConversationsFeedTheStatusesOnALaterTurn)
{
    BoardModel &model = make();
    const auto store = [](uint n) {
        ConversationSource source;
        source.key = u"agent:"_s + bmAgent(n);
        source.probeID = bmAgent(n);
        return ConversationStore::seeded(source, {});
    };
    const std::shared_ptr<ConversationStore> first = store(1);
    const std::shared_ptr<ConversationStore> second = store(2);
    model.watch({ { bmAgent(1), first }, { bmAgent(2), second } });
    // Watching does not fill in the statuses during the call; they arrive once the event loop has
    // run.
    EXPECT_TRUE(model.statuses().isEmpty());
    ASSERT_TRUE(spinFor([&] { return model.statuses().size() == 2; }));
    EXPECT_EQ(model.statuses().value(bmAgent(1)), ConversationModel::Status(ConversationModel::Offline {}));

    QSignalSpy changes(&model, &BoardModel::statusesChanged);
    ConversationModel working;
    working.state = ConversationState {};
    working.state->turn = u"running"_s;
    first->setModel(working);
    ASSERT_TRUE(spinFor([&] { return changes.count() == 1; }));
    EXPECT_EQ(model.statuses().value(bmAgent(1)), ConversationModel::Status(ConversationModel::Working {}));
    // The same status again is dropped.
    working.last = 9;
    first->setModel(working);
    QCoreApplication::processEvents();
    EXPECT_EQ(changes.count(), 1);

    // Agents missing from the new set lose their status at once, without a turn of the event loop.
    model.watch({ { bmAgent(2), second } });
    EXPECT_EQ(model.statuses().keys(), QStringList { bmAgent(2) });
    model.watch({});
    EXPECT_TRUE(model.statuses().isEmpty());
    // The first store is no longer watched, so a change in it must not bring its status back.
    first->setModel(ConversationModel {});
    QCoreApplication::processEvents();
    EXPECT_TRUE(model.statuses().isEmpty());
    // Stores are registered for the whole process, so they are cleared for the tests that follow.
    ConversationStore::disconnectAll();
}

TEST_F(BoardModelTest, EveryFailedSaveShowsItsSentenceUntilASaveSucceeds)
{
    int saves = 0;
    std::exception_ptr refusal;
    BoardWrites failing = recording();
    // This is a plain function and not a coroutine: the exception leaves the call itself, before
    // there is a task to await. The model has to treat that as a failed save too. With no refusal
    // set, the save goes to the recorder, which answers with the next version.
    failing.saveLayout = [&saves, &refusal, recorded = BoardWrites::recorded()](
                             QString board, BoardLayout layout, qint64 version) -> QCoro::Task<PlatformBoard> {
        ++saves;
        if (refusal)
            std::rethrow_exception(refusal);
        return recorded.saveLayout(std::move(board), std::move(layout), version);
    };
    BoardModel &model = make(failing);
    model.received(PlatformBoard(kModelBoard, u"Plans"_s, 0, bmRow(), 0), time.clock().now());
    const struct
    {
        const char *name;
        std::exception_ptr error;
        QString sentence;
    } cases[] = {
        { "a refusal", std::make_exception_ptr(CloudFailure(u"unavailable"_s, std::nullopt)),
            CloudFailure(u"unavailable"_s, std::nullopt).userText() },
        { "no refusal at all", std::make_exception_ptr(std::runtime_error("socket closed")), u"socket closed"_s },
    };
    // The first save comes one second after the edit, and each failure doubles the wait: 1, 2 and
    // then 4 seconds.
    auto wait = 1000ms;
    model.setSelection({ bmId(1) });
    model.nudge(20, 0);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        refusal = c.error;
        time.advance(wait);
        // An error that is no platform refusal shows its own text, here "socket closed", in place
        // of the sentence before it.
        ASSERT_TRUE(spinFor([&] { return model.failure() == c.sentence; }));
        wait *= 2;
    }
    refusal = nullptr;
    time.advance(wait);
    ASSERT_TRUE(spinFor([&] { return !model.failure(); }));
    // Two failures and the success. One edit was enough for all three, since a failed save stays
    // pending and is tried again.
    EXPECT_EQ(saves, 3);
    EXPECT_FALSE(model.sync().pending());
}
