/*
 * Takes BoardSync values through edits, pushes, answers and reads, checking the layout, version,
 * flags, wait and unsaved record that result. The helpers build on one another: a clean board,
 * then one edit waiting, then that edit being pushed, then a second edit made while the push is
 * out. A push is answered by saved, failed or conflict, while received delivers a read made apart
 * from any push. Times are handed in as plain values, so no test sleeps or reads a clock. Whole
 * states are compared by equality, so calling a helper again yields the expected value.
 */
#include "Board/BoardSync.h"

#include "Board/PlatformBoard.h"

#include <QDate>
#include <QTime>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace quenby {

namespace {

// The number becomes the first field of the id and the rest stays zero, so equal numbers give
// equal ids and any test can rebuild a card's id from its number.
QUuid syncCardId(int n)
{
    return QUuid(uint(n), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

// Two calls with the same arguments give equal cards. A different x keeps the id but makes the
// card unequal, which is how these tests express a move.
BoardCard syncCard(int n, double x = 0)
{
    return BoardCard { .id = syncCardId(n), .kind = u"agent"_s, .agent = u"agt-%1"_s.arg(n), .frame = { x, 0, 400, 188 }, .extra = {} };
}

BoardLayout syncLayout(QList<BoardCard> cards)
{
    BoardLayout layout;
    layout.cards = std::move(cards);
    return layout;
}

// Only the layout and the version vary between boards, so a changed result can come from nothing
// else in the board.
PlatformBoard syncBoard(BoardLayout layout, qint64 version)
{
    return PlatformBoard(u"brd-0000000000a1"_s, u"Plans"_s, 0, std::move(layout), version);
}

// The second must stay within 0 to 59, or QTime is invalid. The tests rely only on the order of
// the times: syncSending pushes at second 10, so a read at 9 comes before that push and one at 30
// after it.
QDateTime syncTime(int second)
{
    return QDateTime(QDate(2026, 3, 1), QTime(9, 0, second), Qt::UTC);
}

QSet<QUuid> syncIds(std::initializer_list<int> ns)
{
    QSet<QUuid> ids;
    for (int n : ns)
        ids.insert(syncCardId(n));
    return ids;
}

// The callback for conflict when a test wants the merged layout to stand as it is.
BoardLayout keepAsMerged(BoardLayout layout)
{
    return layout;
}

// A board with cards 1, 2 and 3 at version 3.
BoardSync syncClean()
{
    return BoardSync(syncBoard(syncLayout({ syncCard(1), syncCard(2), syncCard(3) }), 3));
}

// Moves card 1 to x 20, so the changed ids are { 1 } while the version stays at 3.
BoardSync syncWaiting()
{
    BoardSync sync = syncClean();
    sync.edit(syncLayout({ syncCard(1, 20), syncCard(2), syncCard(3) }));
    return sync;
}

// The push at second 10 is the mark that later reads are measured against. The check is an EXPECT
// because gtest's ASSERT macros can be used only in functions returning void.
BoardSync syncSending()
{
    BoardSync sync = syncWaiting();
    EXPECT_TRUE(sync.push(syncTime(10)));
    return sync;
}

// Card 2 moves while the push with card 1 is out. The ids are now in two groups, 1 sent and 2
// newer, and saved, failed and received must each treat them rightly.
BoardSync syncSendingEdited()
{
    BoardSync sync = syncSending();
    sync.edit(syncLayout({ syncCard(1, 20), syncCard(2, 40), syncCard(3) }));
    return sync;
}

} // namespace

TEST(BoardSyncTest, FreshSyncHasNothingToSave)
{
    BoardSync sync = syncClean();
    EXPECT_FALSE(sync.pending());
    EXPECT_FALSE(sync.inFlight());
    EXPECT_EQ(sync.version(), 3);
    EXPECT_EQ(sync.nextPush(), std::nullopt);
    EXPECT_EQ(sync.unsaved(), std::nullopt);
    // A push with nothing to save hands out nothing and leaves no trace, not even its time: the
    // sync still equals a fresh one on the next line.
    EXPECT_EQ(sync.push(syncTime(0)), std::nullopt);
    EXPECT_EQ(sync, syncClean());
    // Passing an absent record must be the same as passing none.
    EXPECT_EQ(BoardSync(syncBoard({}, 3), std::nullopt), BoardSync(syncBoard({}, 3)));
}

// Pending covers only edits not yet handed to a push, so it is false while the first edit is being
// sent and true again once another follows. No wait is given while a push is out, even with newer
// edits, because the next push has to follow its answer. The unsaved record exists in both cases.
TEST(BoardSyncTest, StatesAnswerTheirFlagsAndWait)
{
    struct Case { const char *name; BoardSync sync; bool pending; bool inFlight; std::optional<double> wait; };
    const std::vector<Case> cases {
        { "clean", syncClean(), false, false, std::nullopt },
        { "waiting", syncWaiting(), true, false, 1.0 },
        { "sending", syncSending(), false, true, std::nullopt },
        { "sending, edited", syncSendingEdited(), true, true, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.sync.pending(), c.pending);
        EXPECT_EQ(c.sync.inFlight(), c.inFlight);
        EXPECT_EQ(c.sync.nextPush(), c.wait);
        EXPECT_EQ(c.sync.unsaved().has_value(), c.pending || c.inFlight);
    }
}

// Rows of the transition table whose effect is nothing at all, from every state they name.
TEST(BoardSyncTest, EventsWithoutEffectLeaveEveryFieldAlone)
{
    // Card 1 at x 99 and no other cards: this matches none of the states below, so a read that was
    // wrongly taken would show in the comparison.
    const BoardLayout platformNewer = syncLayout({ syncCard(1, 99) });
    // The event returns what the call reported, true for a change or a push handed out. An edit is
    // run for its effect alone, so its rows return false by hand.
    struct Case { const char *name; BoardSync sync; std::function<bool(BoardSync &)> event; };
    const std::vector<Case> cases {
        { "equal edit, clean", syncClean(), [](BoardSync &s) { s.edit(s.layout()); return false; } },
        { "equal edit, waiting", syncWaiting(), [](BoardSync &s) { s.edit(s.layout()); return false; } },
        { "equal edit, sending", syncSending(), [](BoardSync &s) { s.edit(s.layout()); return false; } },
        { "push, clean", syncClean(), [](BoardSync &s) { return s.push(syncTime(20)).has_value(); } },
        { "push, sending", syncSending(), [](BoardSync &s) { return s.push(syncTime(20)).has_value(); } },
        { "push, sending edited", syncSendingEdited(), [](BoardSync &s) { return s.push(syncTime(20)).has_value(); } },
        { "read while sending", syncSending(),
            [&](BoardSync &s) { return s.received(syncBoard(platformNewer, 9), syncTime(30)); } },
        { "read while sending edited", syncSendingEdited(),
            [&](BoardSync &s) { return s.received(syncBoard(platformNewer, 9), syncTime(30)); } },
        { "read of an older version", syncWaiting(),
            [&](BoardSync &s) { return s.received(syncBoard(platformNewer, 2), syncTime(30)); } },
        { "read sent before the last push", [] {
              // After the failure no push is out and the version offered, 9, is newer than 3. The
              // read is still refused, since it was stamped at 9 and the push went out at 10: the
              // push time outlives the failure.
              BoardSync s = syncSending();
              s.failed();
              return s;
          }(),
            [&](BoardSync &s) { return s.received(syncBoard(platformNewer, 9), syncTime(9)); } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Works on a copy, so the case still holds the state from before the event to compare
        // with.
        BoardSync sync = c.sync;
        EXPECT_FALSE(c.event(sync));
        EXPECT_EQ(sync, c.sync);
    }
}

// Each edit is compared with the layout just before it, not with the last one saved, and the ids
// it finds are added to those already waiting. An id is in changed or in removed, never in both in
// these steps.
TEST(BoardSyncTest, EditTracksCardsByIdAndClearsTheRetry)
{
    BoardSync sync = syncClean();
    sync.edit(syncLayout({ syncCard(1, 20), syncCard(2), syncCard(3) }));
    EXPECT_TRUE(sync.pending());
    EXPECT_EQ(sync.nextPush(), 1.0);
    EXPECT_EQ(sync.unsaved()->changed, syncIds({ 1 }));
    EXPECT_TRUE(sync.unsaved()->removed.isEmpty());

    // Moving it back is still an edit of that card.
    sync.edit(syncLayout({ syncCard(1), syncCard(2), syncCard(3) }));
    EXPECT_EQ(sync.unsaved()->changed, syncIds({ 1 }));

    // A card added and deleted before any push moves from changed to removed.
    sync.edit(syncLayout({ syncCard(1), syncCard(2), syncCard(3), syncCard(4) }));
    EXPECT_EQ(sync.unsaved()->changed, syncIds({ 1, 4 }));
    sync.edit(syncLayout({ syncCard(1), syncCard(2), syncCard(3) }));
    EXPECT_EQ(sync.unsaved()->changed, syncIds({ 1 }));
    // Id 4 stays in removed although no push ever carried the card. A removal is recorded without
    // asking whether the platform knew the id.
    EXPECT_EQ(sync.unsaved()->removed, syncIds({ 4 }));

    // And a removed card put back is changed again, no longer removed.
    sync.edit(syncLayout({ syncCard(1), syncCard(2) }));
    // The edit before this one put 3 among the removed ids. Bringing the card back at x 5 moves
    // the id to changed, while 4 stays removed because it did not return.
    sync.edit(syncLayout({ syncCard(1), syncCard(2), syncCard(3, 5) }));
    EXPECT_EQ(sync.unsaved()->changed, syncIds({ 1, 3 }));
    EXPECT_EQ(sync.unsaved()->removed, syncIds({ 4 }));
}

TEST(BoardSyncTest, EditComparesEveryFieldOfTheFirstCardOfAnId)
{
    BoardSync sync(syncBoard(syncLayout({ syncCard(1), syncCard(1, 50), syncCard(2) }), 1));
    BoardCard renamed = syncCard(2);
    // The frame, kind and agent stay equal and only a key in extra differs, which is enough to
    // count card 2 as changed.
    renamed.extra.insert(u"note"_s, JSONValue(u"x"_s));
    // Card 1 is compared with its first copy, so dropping the second copy changes no id there.
    sync.edit(syncLayout({ syncCard(1), renamed }));
    EXPECT_EQ(sync.unsaved()->changed, syncIds({ 2 }));
    EXPECT_TRUE(sync.unsaved()->removed.isEmpty());
}

// The id sets follow what each card holds, so neither the order of the cards nor the layout's own
// keys put an id there. Pending must therefore not be worked out from the sets being empty, or
// such an edit would never be pushed.
TEST(BoardSyncTest, ReorderOrExtraAloneIsPendingWithNoIds)
{
    BoardSync sync = syncClean();
    sync.edit(syncLayout({ syncCard(2), syncCard(3), syncCard(1) }));
    EXPECT_TRUE(sync.pending());
    EXPECT_TRUE(sync.unsaved()->changed.isEmpty());
    EXPECT_TRUE(sync.unsaved()->removed.isEmpty());

    BoardSync extra = syncClean();
    BoardLayout next = extra.layout();
    next.extra.insert(u"background"_s, JSONValue(u"grid"_s));
    extra.edit(next);
    EXPECT_TRUE(extra.pending());
    EXPECT_TRUE(extra.unsaved()->changed.isEmpty());

    // The push sends the reorder; after a conflict the platform's order stands.
    const std::optional<BoardSync::Push> push = sync.push(syncTime(1));
    ASSERT_TRUE(push);
    EXPECT_EQ(push->layout, syncLayout({ syncCard(2), syncCard(3), syncCard(1) }));
    // With no ids recorded the merge has nothing local to lay over the platform's cards, so the
    // local order 2, 3, 1 gives way to 1, 2, 3.
    EXPECT_TRUE(sync.conflict(syncBoard(syncLayout({ syncCard(1), syncCard(2), syncCard(3) }), 4), keepAsMerged));
    EXPECT_EQ(sync.layout(), syncLayout({ syncCard(1), syncCard(2), syncCard(3) }));
}

// Handing out a push ends pending but not the need to save. The version sent is the one the edits
// were based on, 3, and the ids leave the unsaved record only when saved arrives.
TEST(BoardSyncTest, PushHandsOutTheLayoutAndKeepsItsIdsUntilAnswered)
{
    BoardSync sync = syncWaiting();
    const std::optional<BoardSync::Push> push = sync.push(syncTime(5));
    ASSERT_TRUE(push);
    EXPECT_EQ(push->layout, sync.layout());
    EXPECT_EQ(push->version, 3);
    EXPECT_FALSE(sync.pending());
    EXPECT_TRUE(sync.inFlight());
    // Stored during the push, the sent ids are still there.
    ASSERT_TRUE(sync.unsaved());
    EXPECT_EQ(sync.unsaved()->changed, syncIds({ 1 }));

    sync.saved(syncBoard(push->layout, 4));
    EXPECT_EQ(sync.unsaved(), std::nullopt);
}

// With no edit made since the push, the answer replaces the local layout whole, so a key the
// platform added is taken as well.
TEST(BoardSyncTest, SavedWithoutNewerEditsTakesThePlatformsAnswer)
{
    BoardSync sync = syncSending();
    BoardLayout answer = syncLayout({ syncCard(1, 20), syncCard(2), syncCard(3) });
    answer.extra.insert(u"stamp"_s, JSONValue(u"platform"_s));
    sync.saved(syncBoard(answer, 4));
    EXPECT_EQ(sync.layout(), answer);
    EXPECT_EQ(sync.version(), 4);
    EXPECT_FALSE(sync.pending());
    EXPECT_FALSE(sync.inFlight());
    EXPECT_EQ(sync.nextPush(), std::nullopt);
}

// The answer has card 2 at x 0, but here it has since moved to 40. Taking the answer's layout
// would undo that move, so only its version is used and card 2 waits for a push of its own.
TEST(BoardSyncTest, SavedDuringNewerEditsKeepsTheLocalLayout)
{
    BoardSync sync = syncSendingEdited();
    const BoardLayout local = sync.layout();
    sync.saved(syncBoard(syncLayout({ syncCard(1, 20), syncCard(2), syncCard(3) }), 4));
    EXPECT_EQ(sync.layout(), local);
    EXPECT_EQ(sync.version(), 4);
    EXPECT_TRUE(sync.pending());
    EXPECT_EQ(sync.nextPush(), 1.0);
    // Only the edit made during the push is left to save.
    EXPECT_EQ(sync.unsaved()->changed, syncIds({ 2 }));
}

// An answer with version 1 leaves the known 3 in place: the higher of the two is kept.
TEST(BoardSyncTest, SavedNeverLowersTheVersion)
{
    BoardSync sync = syncSending();
    sync.saved(syncBoard(sync.layout(), 1));
    EXPECT_EQ(sync.version(), 3);
}

// The wait is 1 before any failure and doubles with each one: 2, 4, 8, 16, 32. The sixth would
// give 64 and is cut to 60, where it stays.
TEST(BoardSyncTest, FailuresBackOffToTheCeilingAndSavedClearsThem)
{
    BoardSync sync = syncWaiting();
    const std::vector<double> waits { 2, 4, 8, 16, 32, 60, 60, 60, 60 };
    for (double wait : waits) {
        SCOPED_TRACE(wait);
        // Each round needs its own push, since failed answers the push that is out. Pushing does
        // not look at the wait; keeping to it is left to the caller.
        ASSERT_TRUE(sync.push(syncTime(1)));
        sync.failed();
        EXPECT_TRUE(sync.pending());
        EXPECT_FALSE(sync.inFlight());
        EXPECT_EQ(sync.nextPush(), wait);
        // Nothing the failed push carried is lost.
        EXPECT_EQ(sync.unsaved()->changed, syncIds({ 1 }));
        EXPECT_EQ(sync.layout(), syncWaiting().layout());
    }
    // An edit keeps the count; only a save clears it.
    sync.edit(syncLayout({ syncCard(1, 40), syncCard(2), syncCard(3) }));
    EXPECT_EQ(sync.nextPush(), 60.0);
    ASSERT_TRUE(sync.push(syncTime(2)));
    sync.saved(syncBoard(sync.layout(), 4));
    sync.edit(syncLayout({ syncCard(1, 60), syncCard(2), syncCard(3) }));
    // The count is back at zero after the save, so this edit waits 1 and not 60.
    EXPECT_EQ(sync.nextPush(), 1.0);
}

// Doubling without a limit would reach 2 to the power of 40 here, more than a 32-bit integer
// holds. The wait has to stay at the ceiling however long the failures go on.
TEST(BoardSyncTest, ManyFailuresStayAtTheCeiling)
{
    BoardSync sync = syncWaiting();
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(sync.push(syncTime(1)));
        sync.failed();
    }
    EXPECT_EQ(sync.nextPush(), BoardSync::retryCeiling);
}

// The sent id 1 joins the newer id 2 again. One push then carries both moves, and neither depends
// on a second round.
TEST(BoardSyncTest, FailedReturnsSentIdsBesideNewerOnes)
{
    BoardSync sync = syncSendingEdited();
    sync.failed();
    EXPECT_EQ(sync.unsaved()->changed, syncIds({ 1, 2 }));
    const std::optional<BoardSync::Push> push = sync.push(syncTime(20));
    ASSERT_TRUE(push);
    EXPECT_EQ(push->layout, syncSendingEdited().layout());
}

// A conflict merges the platform's board with the ids that were being sent, passes the result
// through the callback and makes what comes back the new layout. True means the push may be tried
// again at once, without counting a failure.
TEST(BoardSyncTest, ConflictMergesReconcilesAndRetriesOnceAtOnce)
{
    BoardSync sync = syncSending();
    const BoardLayout platform = syncLayout({ syncCard(1), syncCard(2, 80), syncCard(3), syncCard(5) });
    BoardLayout seen;
    // Records the layout it is given before dropping card 3, so the test can tell the merge from
    // the callback's own change.
    const auto dropCardThree = [&seen](BoardLayout merged) {
        seen = merged;
        merged.cards.removeIf([](const BoardCard &card) { return card.id == syncCardId(3); });
        return merged;
    };
    EXPECT_TRUE(sync.conflict(syncBoard(platform, 7), dropCardThree));
    // Card 1 was changed here and keeps x 20. Cards 2, 3 and 5 were not, so they come as the
    // platform has them.
    EXPECT_EQ(seen, syncLayout({ syncCard(1, 20), syncCard(2, 80), syncCard(3), syncCard(5) }));
    EXPECT_EQ(sync.layout(), syncLayout({ syncCard(1, 20), syncCard(2, 80), syncCard(5) }));
    EXPECT_EQ(sync.version(), 7);
    EXPECT_TRUE(sync.pending());
    EXPECT_FALSE(sync.inFlight());
    EXPECT_EQ(sync.nextPush(), 1.0);
    // Card 3, dropped by the callback, does not join the changed ids; only the id from the failed
    // push is waiting.
    EXPECT_EQ(sync.unsaved()->changed, syncIds({ 1 }));

    // A second conflict with no edit between counts as a failure.
    const std::optional<BoardSync::Push> again = sync.push(syncTime(11));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->version, 7);
    // The layout is still merged and the newer version taken, but the answer is false and the
    // count goes to one, so the wait becomes 2. The next conflict makes it 4.
    EXPECT_FALSE(sync.conflict(syncBoard(platform, 8), keepAsMerged));
    EXPECT_EQ(sync.nextPush(), 2.0);
    ASSERT_TRUE(sync.push(syncTime(12)));
    EXPECT_FALSE(sync.conflict(syncBoard(platform, 9), keepAsMerged));
    EXPECT_EQ(sync.nextPush(), 4.0);

    // An edit makes the next conflict a first one again.
    sync.edit(syncLayout({ syncCard(1, 30) }));
    ASSERT_TRUE(sync.push(syncTime(13)));
    EXPECT_TRUE(sync.conflict(syncBoard(platform, 10), keepAsMerged));
    // The edit allows one more retry without a penalty but does not clear the two failures
    // counted, so the wait stays at 4.
    EXPECT_EQ(sync.nextPush(), 4.0);
}

// Card 1 is untouched here and takes the platform's x 15, card 2 keeps its local x 70, card 3 is
// left out because it was removed here, and card 4 goes to the end as the platform has no place
// for it. The layout's extra keys and unreadable entries come from the platform.
TEST(BoardSyncTest, MergeKeepsPlatformOrderWithLocalCardsOverIt)
{
    // The platform has A, B, C; here B moved, C was removed and D added.
    BoardSync sync(syncBoard(syncLayout({ syncCard(1), syncCard(2), syncCard(3) }), 1));
    sync.edit(syncLayout({ syncCard(1), syncCard(2, 70), syncCard(4) }));
    BoardLayout platform = syncLayout({ syncCard(1, 15), syncCard(2), syncCard(3) });
    platform.extra.insert(u"theme"_s, JSONValue(u"dark"_s));
    platform.unreadable.append(JSONValue(u"opaque"_s));
    EXPECT_TRUE(sync.received(syncBoard(platform, 2), syncTime(1)));
    BoardLayout expected = syncLayout({ syncCard(1, 15), syncCard(2, 70), syncCard(4) });
    expected.extra = platform.extra;
    expected.unreadable = platform.unreadable;
    EXPECT_EQ(sync.layout(), expected);
    EXPECT_EQ(sync.version(), 2);
    EXPECT_TRUE(sync.pending());
}

TEST(BoardSyncTest, MergeKeepsThePlatformCardsOwnKeysThatTheLocalCardLacks)
{
    // Restored from this computer's record, which keeps of a card's own keys only its zoom:
    // the card moved here and its zoom was reset; the platform's card has keys of its own.
    BoardCard local = syncCard(1, 40);
    local.extra.insert(u"tint"_s, JSONValue(u"mine"_s));
    const BoardSync::Unsaved unsaved { .layout = syncLayout({ local }), .version = 2, .changed = syncIds({ 1 }),
        .removed = {} };
    // The record brings its own layout and version 2 in place of the board's 0, so the read below,
    // also at version 2, is not older and is merged.
    BoardSync sync(syncBoard(syncLayout({ syncCard(1) }), 0), unsaved);
    BoardCard platform = syncCard(1, 10);
    platform.extra.insert(u"notes"_s, JSONValue(u"the platform's"_s));
    platform.extra.insert(u"tint"_s, JSONValue(u"theirs"_s));
    // Zoom is the exception among the keys: when the local card lacks it, that means it was reset,
    // so the platform's 1.5 must not come back as notes does.
    platform.extra.insert(u"zoom"_s, JSONValue(1.5));
    EXPECT_TRUE(sync.received(syncBoard(syncLayout({ platform }), 2), syncTime(1)));

    BoardCard expected = local;
    expected.extra.insert(u"notes"_s, JSONValue(u"the platform's"_s));
    EXPECT_EQ(sync.layout(), syncLayout({ expected })) << "the local card's keys and zoom win, the others come back";
}

// An edit here outweighs a removal there. Card 1 stood first locally but comes last, because the
// platform's order leads and cards it does not hold are added after it.
TEST(BoardSyncTest, MergeBringsBackACardChangedHereThatThePlatformRemoved)
{
    BoardSync sync(syncBoard(syncLayout({ syncCard(1), syncCard(2), syncCard(3) }), 1));
    sync.edit(syncLayout({ syncCard(1, 10), syncCard(2), syncCard(3) }));
    EXPECT_TRUE(sync.received(syncBoard(syncLayout({ syncCard(3), syncCard(2) }), 2), syncTime(1)));
    EXPECT_EQ(sync.layout(), syncLayout({ syncCard(3), syncCard(2), syncCard(1, 10) }));
}

// Replacing only the first copy would leave the old x 5 beside the new x 10. The merge changes
// every copy in its place and does not fold them into one.
TEST(BoardSyncTest, MergeReplacesBothCopiesOfAnIdThePlatformHoldsTwice)
{
    BoardSync sync(syncBoard(syncLayout({ syncCard(1) }), 1));
    sync.edit(syncLayout({ syncCard(1, 10) }));
    EXPECT_TRUE(sync.received(syncBoard(syncLayout({ syncCard(1), syncCard(2), syncCard(1, 5) }), 2), syncTime(1)));
    EXPECT_EQ(sync.layout(), syncLayout({ syncCard(1, 10), syncCard(2), syncCard(1, 10) }));
}

// Card 2 was removed by the push that failed. Its id must return to the waiting ones, or this read
// would bring the card back at x 4; card 1 was not touched and takes x 3.
TEST(BoardSyncTest, MergeAfterAFailedPushCountsItsIds)
{
    BoardSync sync(syncBoard(syncLayout({ syncCard(1), syncCard(2) }), 1));
    sync.edit(syncLayout({ syncCard(1) }));
    ASSERT_TRUE(sync.push(syncTime(1)));
    sync.failed();
    EXPECT_TRUE(sync.received(syncBoard(syncLayout({ syncCard(1, 3), syncCard(2, 4) }), 2), syncTime(2)));
    EXPECT_EQ(sync.layout(), syncLayout({ syncCard(1, 3) }));
}

// A read with the same version, 3, is taken, as only older ones are refused. The result of
// received tells whether the layout changed, not whether the read was used.
TEST(BoardSyncTest, ReadsWhenNothingWaitsTakeThePlatformsLayout)
{
    BoardSync sync = syncClean();
    const BoardLayout platform = syncLayout({ syncCard(9) });
    EXPECT_TRUE(sync.received(syncBoard(platform, 3), syncTime(1)));
    EXPECT_EQ(sync.layout(), platform);
    EXPECT_FALSE(sync.pending());
    // The same layout again changes nothing shown, but a newer version is still taken.
    EXPECT_FALSE(sync.received(syncBoard(platform, 6), syncTime(2)));
    EXPECT_EQ(sync.version(), 6);
}

// The push went out at second 10. A read stamped 9 may show the board from before it and is
// dropped despite its newer version, while one stamped exactly 10 passes.
TEST(BoardSyncTest, ReadStampedAtThePushTimeIsAccepted)
{
    BoardSync sync = syncSending();
    sync.saved(syncBoard(sync.layout(), 4));
    const BoardLayout platform = syncLayout({ syncCard(7) });
    const BoardSync before = sync;
    EXPECT_FALSE(sync.received(syncBoard(platform, 5), syncTime(9)));
    EXPECT_EQ(sync, before);
    EXPECT_TRUE(sync.received(syncBoard(platform, 5), syncTime(10)));
    EXPECT_EQ(sync.layout(), platform);
    EXPECT_EQ(sync.version(), 5);
}

TEST(BoardSyncTest, RestoredEditsWinAndMergeOverALaterRead)
{
    const BoardSync::Unsaved unsaved {
        .layout = syncLayout({ syncCard(1, 40), syncCard(2) }),
        .version = 5,
        .changed = syncIds({ 1 }),
        .removed = syncIds({ 3 }),
    };
    BoardSync sync(syncBoard(syncLayout({ syncCard(1), syncCard(2), syncCard(3) }), 9), unsaved);
    // The record's 5 is used although the board says 9. With 9 kept, the read at version 7 below
    // would be refused as older.
    EXPECT_EQ(sync.version(), 5);
    EXPECT_TRUE(sync.pending());
    EXPECT_EQ(sync.layout(), unsaved.layout);
    EXPECT_EQ(sync.unsaved(), unsaved);
    EXPECT_EQ(sync.nextPush(), 1.0);

    EXPECT_TRUE(sync.received(syncBoard(syncLayout({ syncCard(1), syncCard(2, 90), syncCard(3), syncCard(4) }), 7), syncTime(1)));
    // Card 1 is in the restored changed ids and keeps x 40, card 2 takes the platform's 90, card 3
    // stays removed and the new card 4 is added.
    EXPECT_EQ(sync.layout(), syncLayout({ syncCard(1, 40), syncCard(2, 90), syncCard(4) }));
    EXPECT_EQ(sync.version(), 7);
}

} // namespace quenby
