/*
 * Drives a layout saver through edits, board reads, answers and failures without real time or a
 * network. An edit stores the unsaved layout and starts a hand-driven wait; ending that wait sends
 * a save, which stays suspended until the test answers or refuses it. Settling a save resumes the
 * saver on the spot, so its effects can be checked on the next line. A save needs a version from
 * an earlier read, which is why tests usually read the board, edit, end the wait and settle, in
 * that order. Store, clock and wait are shared between savers, so building a second saver stands
 * for a relaunch.
 */
#include "Board/BoardLayoutSaver.h"

#include "Board/BoardLayoutConflict.h"
#include "Board/PlatformBoard.h"
#include "Cloud/CloudFailure.h"
#include "Support/ActionTimer.h"
#include "Support/DefaultsStore.h"
#include "Support/Failure.h"
#include "Support/JsonFileDefaultsStore.h"
#include "Support/ManualActionTimer.h"
#include "Support/MemoryDefaultsStore.h"
#include "Support/RunTask.h"
#include "Support/TempDir.h"
#include "Support/TestClock.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QStringList>

#include <gtest/gtest.h>

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace quenby {

namespace {

const QString saverBoardId = u"brd-0000000000c3"_s;

// One layout save the test answers when it chooses.
struct SaverCall
{
    QString boardId;
    BoardLayout layout;
    qint64 version = 0;
    // Filled when the save suspends. Resuming it runs the saver's follow-up inside answer() or
    // refuse(), before either returns.
    std::coroutine_handle<> waiting;
    // Either this or error is set before the resume; with both empty, the save counts as
    // unanswered.
    std::optional<PlatformBoard> board;
    std::exception_ptr error;
};

// Parks the awaiting save in its SaverCall, where the test can find and resume it. The result
// travels through the call and not through await_resume().
struct SaverCallAnswer
{
    std::shared_ptr<SaverCall> call;

    // Never ready, so each save suspends once, and the test can look at the stored edits while it
    // is out.
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting) { call->waiting = waiting; }
    void await_resume() const noexcept { }
};

// The pointer is taken by value, so the suspended coroutine holds its own share of the call. A
// QCoro task starts running when it is called, so the handle is already parked when the saver gets
// the task.
QCoro::Task<PlatformBoard> scriptedLayoutSave(std::shared_ptr<SaverCall> call)
{
    // Awaited as a named value: gcc 12 ends a temporary awaiter too early.
    SaverCallAnswer answer { call };
    co_await answer;
    if (call->error)
        std::rethrow_exception(call->error);
    PlatformBoard board = *call->board;
    co_return board;
}

// Records the saves a saver sends and settles the newest one by hand. Settled calls stay in the
// list, so count() is a running total over the whole test, and last() needs at least one save to
// have been sent.
class ScriptedLayoutSaves
{
public:
    ~ScriptedLayoutSaves()
    {
        // Unanswered saves end as cancelled, so no suspended task outlives the test.
        for (const std::shared_ptr<SaverCall> &call : m_calls) {
            // A call with a board or an error has been resumed already, and its handle must not be
            // resumed a second time. The loop also relies on no resumed save adding to m_calls.
            if (call->waiting && !call->board && !call->error)
                fail(*call, std::make_exception_ptr(CancelledError()));
        }
    }

    BoardLayoutSaver::SaveLayout function()
    {
        // Captures this object by pointer, so the script has to outlive each saver that holds the
        // function.
        return [this](QString boardId, BoardLayout layout, qint64 version) {
            auto call = std::make_shared<SaverCall>();
            call->boardId = std::move(boardId);
            call->layout = std::move(layout);
            call->version = version;
            // Recorded before the coroutine starts, so last() is the call whose save is now out.
            m_calls.push_back(call);
            return scriptedLayoutSave(call);
        };
    }

    [[nodiscard]] int count() const { return int(m_calls.size()); }
    [[nodiscard]] SaverCall &last() { return *m_calls.back(); }

    void answer(PlatformBoard board)
    {
        SaverCall &call = last();
        // The result goes in before the resume, because the coroutine reads it as soon as it
        // continues.
        call.board = std::move(board);
        call.waiting.resume();
    }

    void refuse(std::exception_ptr error) { fail(last(), std::move(error)); }

private:
    static void fail(SaverCall &call, std::exception_ptr error)
    {
        call.error = std::move(error);
        call.waiting.resume();
    }

    // Shared pointers keep a SaverCall in place when the vector grows. That matters because
    // resuming one save can send another, as a conflict does, while fail() still holds a reference
    // to the first.
    std::vector<std::shared_ptr<SaverCall>> m_calls;
};

BoardCard saverCard(int n, double x = 0)
{
    // The number goes into the id, so saverCard(1) and saverCard(1, 40) are the same card at two
    // places: equal ids, different frame.x.
    return BoardCard { .id = QUuid(uint(n), 0, 0, 0, 0, 0, 0, 0, 0, 0, 7),
        .kind = u"agent"_s,
        .agent = u"agt-%1"_s.arg(n),
        .frame = { x, 0, 400, 188 },
        .extra = {} };
}

BoardLayout saverLayout(QList<BoardCard> cards)
{
    BoardLayout layout;
    layout.cards = std::move(cards);
    return layout;
}

PlatformBoard saverBoard(BoardLayout layout, qint64 version)
{
    return PlatformBoard(saverBoardId, u"Plans"_s, 0, std::move(layout), version);
}

// A platform's layout far past what this computer keeps: many cards with keys of their own,
// long entries it cannot read and large keys of the document's own.
BoardLayout saverHugeLayout()
{
    BoardLayout layout;
    // Counting starts at 1, so the first card is saverCard(1) and the list runs to three times the
    // kept number, with card n at x = 20 * n.
    for (int n = 1; n <= 3 * int(BoardLayout::keptCards); ++n) {
        BoardCard card = saverCard(n, 20.0 * n);
        card.extra.insert(u"notes"_s, JSONValue(QString(512, u'n')));
        layout.cards.append(std::move(card));
    }
    // 64 entries of 16 KiB make 1 MiB and the theme below adds another, so the encoded layout
    // passes 2 MiB before a card is counted.
    for (int n = 0; n < 64; ++n)
        layout.unreadable.append(JSONValue(QString(16 * 1024, u'u')));
    layout.extra.insert(u"theme"_s, JSONValue(QString(1024 * 1024, u't')));
    return layout;
}

// Runs no write of its own: the test writes with flush().
class SaverFlushOnlyWriter final : public JsonFileDefaultsStore::Writer
{
public:
    // Drops the callback, so the file on disk changes only at a flush() and its size can be
    // measured between writes.
    void schedule(std::chrono::milliseconds, std::function<void()>) override { }
};

std::exception_ptr cloudRefusal(const QString &code)
{
    return std::make_exception_ptr(CloudFailure(code, std::nullopt));
}

class BoardLayoutSaverTest : public ::testing::Test
{
protected:
    void SetUp() override { saver = makeSaver(); }

    // The stored layout is what the saver starts from when the store holds no readable unsaved
    // edits; when it does, those win. The new saver shares the fixture's store, clock, wait and
    // scripted saves with the one before it.
    std::unique_ptr<BoardLayoutSaver> makeSaver(BoardLayout stored = saverLayout({ saverCard(1), saverCard(2) }),
        std::chrono::milliseconds delay = BoardLayoutSaver::baseDelay)
    {
        return std::make_unique<BoardLayoutSaver>(saverBoardId, std::move(stored),
            BoardLayoutSaver::Services {
                .defaults = defaults,
                .clock = clock,
                .timer = std::make_unique<test::ManualActionTimer>(wait),
                .save = saves.function(),
                .reconcile =
                    [this](BoardLayout merged) {
                        // Counting the calls and adding card 50 makes reconciling visible: a
                        // layout that went through here ends with a card that no test puts there
                        // itself.
                        ++reconciled;
                        merged.cards.append(saverCard(50));
                        return merged;
                    },
                .delay = delay,
            });
    }

    // The platform's copy as read now, at version 3.
    void readPlatform(BoardLayout layout = saverLayout({ saverCard(1), saverCard(2) }), qint64 version = 3)
    {
        // The clock's present time stands for when the request left, which the saver compares with
        // the start of its last save.
        saver->boardListRead({ saverBoard(std::move(layout), version) }, clock->now());
    }

    void moveCard(int n, double x)
    {
        // Changes a copy and hands the whole layout back, leaving it to the saver to work out
        // which cards changed. If no card has the number, the saver gets an equal layout, which
        // counts as no edit.
        BoardLayout next = saver->layout();
        for (BoardCard &card : next.cards) {
            if (card.id == saverCard(n).id)
                card.frame.x = x;
        }
        saver->edit(next);
    }

    // Ends the running wait, which must be `expected` long.
    void endWait(std::chrono::milliseconds expected)
    {
        // A failed assert leaves only this helper, not the test that called it, so the test goes
        // on with the wait still running.
        ASSERT_EQ(wait->wait, expected);
        clock->advance(expected);
        // The action is taken out and the wait cleared before it runs, because the action may
        // start a new wait in the same object. Clearing afterwards would wipe that new wait.
        std::function<void()> action = std::exchange(wait->action, {});
        wait->wait.reset();
        action();
    }

    // Empty both when nothing is stored and when the record cannot be read.
    [[nodiscard]] std::optional<BoardSyncUnsaved> stored() const
    {
        const std::optional<JSONValue> value = defaults->value(BoardLayoutSaver::unsavedKey(saverBoardId));
        return value ? BoardSyncUnsaved::fromJSON(*value) : std::nullopt;
    }

    // Looks at the key alone, so it can show that the record is really gone, which an empty
    // stored() cannot.
    [[nodiscard]] bool keyStored() const
    {
        return defaults->value(BoardLayoutSaver::unsavedKey(saverBoardId)).has_value();
    }

    std::shared_ptr<test::TestClock> clock = std::make_shared<test::TestClock>();
    std::shared_ptr<MemoryDefaultsStore> defaults = std::make_shared<MemoryDefaultsStore>();
    std::shared_ptr<test::ManualActionWait> wait = std::make_shared<test::ManualActionWait>();
    int reconciled = 0;
    ScriptedLayoutSaves saves;
    // Declared last and so destroyed first, while the script and the counter its callbacks point
    // at still exist. The script's destructor then ends open saves with no saver left to react.
    std::unique_ptr<BoardLayoutSaver> saver;
};

} // namespace

TEST_F(BoardLayoutSaverTest, SavesOneSecondAfterTheLastEdit)
{
    readPlatform();
    moveCard(1, 20);
    EXPECT_EQ(wait->wait, 1000ms);
    clock->advance(600ms);
    // This edit comes 600 ms into the first wait and starts a full one, so the save leaves 600 +
    // 1000 = 1600 ms after the first edit.
    moveCard(1, 40);
    EXPECT_EQ(stored()->layout, saver->layout());
    endWait(1000ms);

    ASSERT_EQ(saves.count(), 1);
    EXPECT_EQ(saves.last().boardId, saverBoardId);
    EXPECT_EQ(saves.last().layout, saverLayout({ saverCard(1, 40), saverCard(2) }));
    EXPECT_EQ(saves.last().version, 3);
    // Kept while the save is out, so a relaunch now loses nothing.
    ASSERT_TRUE(stored());
    EXPECT_EQ(stored()->changed, QSet<QUuid> { saverCard(1).id });

    // The answer matches the local layout, so nothing is left to save: the stored key goes, no
    // wait starts and the version moves from 3 to 4.
    saves.answer(saverBoard(saves.last().layout, 4));
    EXPECT_FALSE(keyStored());
    EXPECT_FALSE(wait->wait);
    EXPECT_EQ(saver->sync().version(), 4);
}

// A saver given its own delay scales every wait by it: the pause after an edit and the
// back-off after a failure alike.
TEST_F(BoardLayoutSaverTest, AGivenDelayScalesTheSaveWaitAndTheBackOff)
{
    saver = makeSaver(saverLayout({ saverCard(1), saverCard(2) }), 150ms);
    readPlatform();
    moveCard(1, 20);
    endWait(150ms);
    ASSERT_EQ(saves.count(), 1);
    saves.refuse(cloudRefusal(u"unavailable"_s));
    // The first failure doubles the given delay: 150 ms * 2 = 300 ms.
    endWait(300ms);
    ASSERT_EQ(saves.count(), 2);
    EXPECT_EQ(saves.last().layout, saverLayout({ saverCard(1, 20), saverCard(2) }));
}

TEST_F(BoardLayoutSaverTest, PushesOnlyOnceTheBoardWasRead)
{
    moveCard(1, 20);
    // The wait runs out with no version to save over, so nothing is sent and the edit stays
    // pending.
    endWait(1000ms);
    EXPECT_EQ(saves.count(), 0);
    EXPECT_TRUE(saver->sync().pending());

    // The read brings version 3 and starts a new wait for the pending edit, as the earlier one is
    // spent.
    readPlatform();
    EXPECT_TRUE(saver->boardRead());
    endWait(1000ms);
    ASSERT_EQ(saves.count(), 1);
    EXPECT_EQ(saves.last().version, 3);
}

TEST_F(BoardLayoutSaverTest, ReadKeepsARunningWait)
{
    readPlatform();
    moveCard(1, 20);
    // The number of starts is compared because a restarted wait would also show 1000 ms.
    const int starts = wait->starts;
    readPlatform(saverLayout({ saverCard(1), saverCard(2), saverCard(3) }), 3);
    // Still the same wait: a read does not restart it.
    EXPECT_EQ(wait->starts, starts);
    EXPECT_EQ(wait->wait, 1000ms);
    EXPECT_EQ(saver->layout(), saverLayout({ saverCard(1, 20), saverCard(2), saverCard(3) }));
    // An edit does.
    moveCard(2, 10);
    EXPECT_EQ(wait->starts, starts + 1);
}

TEST_F(BoardLayoutSaverTest, OnlyOneSaveIsOutAndNewerEditsFollowIt)
{
    readPlatform();
    moveCard(1, 20);
    endWait(1000ms);
    // With a save out, an edit is stored but starts no wait. The stored record names both cards,
    // since card 1 is not confirmed yet.
    moveCard(2, 60);
    EXPECT_FALSE(wait->wait);
    EXPECT_EQ(saves.count(), 1);
    EXPECT_EQ(stored()->changed, (QSet<QUuid> { saverCard(1).id, saverCard(2).id }));

    // The answer holds only the layout that was sent, with card 2 still at 0. The later move to 60
    // stays on top of it, and a new wait starts to send it over version 4.
    saves.answer(saverBoard(saves.last().layout, 4));
    EXPECT_EQ(saver->layout(), saverLayout({ saverCard(1, 20), saverCard(2, 60) }));
    endWait(1000ms);
    ASSERT_EQ(saves.count(), 2);
    EXPECT_EQ(saves.last().layout, saverLayout({ saverCard(1, 20), saverCard(2, 60) }));
    EXPECT_EQ(saves.last().version, 4);
}

TEST_F(BoardLayoutSaverTest, FailedSavesBackOffAndKeepTheEdits)
{
    readPlatform();
    moveCard(1, 20);
    endWait(1000ms);
    // The factor doubles from the 1 s base, giving 2, 4, 8, 16 and 32 s; the next step would be 64
    // s and is held at 60 s. Ending each wait sends the save that the next round refuses.
    for (auto backoff : { 2s, 4s, 8s, 16s, 32s, 60s, 60s, 60s }) {
        SCOPED_TRACE(backoff.count());
        saves.refuse(cloudRefusal(u"unavailable"_s));
        ASSERT_TRUE(stored());
        EXPECT_EQ(stored()->layout, saverLayout({ saverCard(1, 20), saverCard(2) }));
        EXPECT_EQ(stored()->changed, QSet<QUuid> { saverCard(1).id });
        endWait(backoff);
    }
    // An error that is no platform refusal is tried again the same way.
    saves.refuse(std::make_exception_ptr(std::runtime_error("socket closed")));
    endWait(60s);
    saves.answer(saverBoard(saves.last().layout, 4));
    EXPECT_FALSE(keyStored());
    // A success resets the back-off, so this edit waits the plain second and not another 60.
    moveCard(2, 5);
    EXPECT_EQ(wait->wait, 1000ms);
}

TEST_F(BoardLayoutSaverTest, EveryFailedSaveSaysWhyAndASuccessSaysSo)
{
    QStringList heard;
    QObject::connect(saver.get(), &BoardLayoutSaver::saveFailed, saver.get(),
        [&heard](const QString &sentence) { heard.append(u"failed: "_s + sentence); });
    QObject::connect(
        saver.get(), &BoardLayoutSaver::saveSucceeded, saver.get(), [&heard] { heard.append(u"saved"_s); });
    readPlatform();
    moveCard(1, 20);
    endWait(1000ms);
    const struct
    {
        const char *name;
        std::exception_ptr error;
        QString sentence;
    } failures[] = {
        { "a platform refusal", cloudRefusal(u"unavailable"_s),
            CloudFailure(u"unavailable"_s, std::nullopt).userText() },
        { "a refusal with a detail", std::make_exception_ptr(CloudFailure(u"unavailable"_s, u"Try later."_s)),
            CloudFailure(u"unavailable"_s, u"Try later."_s).userText() },
        { "no platform refusal at all", std::make_exception_ptr(std::runtime_error("socket closed")),
            u"socket closed"_s },
    };
    // Failures add up across the rows whatever their kind, so the waits are 2, 4 and 8 s. The last
    // of them leaves a save out for the answer below the loop.
    auto backoff = 2s;
    for (const auto &failure : failures) {
        SCOPED_TRACE(failure.name);
        heard.clear();
        saves.refuse(failure.error);
        EXPECT_EQ(heard, QStringList { u"failed: "_s + failure.sentence });
        endWait(backoff);
        backoff *= 2;
    }
    heard.clear();
    saves.answer(saverBoard(saves.last().layout, 4));
    EXPECT_EQ(heard, QStringList { u"saved"_s });

    // A clash is neither: the merged layout goes again at once.
    heard.clear();
    moveCard(2, 60);
    endWait(1000ms);
    saves.refuse(
        std::make_exception_ptr(BoardLayoutConflict(saverBoard(saverLayout({ saverCard(1), saverCard(2) }), 7))));
    EXPECT_TRUE(heard.isEmpty());
    EXPECT_EQ(saves.last().version, 7);
}

TEST_F(BoardLayoutSaverTest, ConflictMergesReconcilesAndPushesAgainAtOnce)
{
    QSignalSpy changed(saver.get(), &BoardLayoutSaver::layoutChanged);
    readPlatform();
    moveCard(1, 20);
    endWait(1000ms);
    // Over the shared start of cards 1 and 2 at 0, the platform moved card 2 to 90 and added card
    // 3, while this side moved card 1 to 20. The merge keeps all three changes, and reconciling
    // adds card 50.
    const PlatformBoard platform = saverBoard(saverLayout({ saverCard(1), saverCard(2, 90), saverCard(3) }), 6);
    saves.refuse(std::make_exception_ptr(BoardLayoutConflict(platform)));

    EXPECT_EQ(reconciled, 1);
    ASSERT_EQ(saves.count(), 2);
    EXPECT_EQ(saves.last().version, 6);
    EXPECT_EQ(saves.last().layout, saverLayout({ saverCard(1, 20), saverCard(2, 90), saverCard(3), saverCard(50) }));
    EXPECT_EQ(saver->layout(), saves.last().layout);
    EXPECT_GE(changed.count(), 1);

    // A second conflict before any edit waits with backoff instead.
    saves.refuse(std::make_exception_ptr(BoardLayoutConflict(saverBoard(platform.layout, 7))));
    EXPECT_EQ(saves.count(), 2);
    EXPECT_EQ(wait->wait, 2000ms);
    endWait(2000ms);
    EXPECT_EQ(saves.count(), 3);
    EXPECT_EQ(saves.last().version, 7);
}

TEST_F(BoardLayoutSaverTest, InvalidLayoutKeepsTheEditsAndWaitsForTheNextEdit)
{
    readPlatform();
    moveCard(1, 20);
    endWait(1000ms);
    // Sending the same layout again would get the same refusal, so this code starts no back-off
    // wait.
    saves.refuse(cloudRefusal(u"board_layout_invalid"_s));
    EXPECT_FALSE(wait->wait);
    ASSERT_TRUE(stored());
    EXPECT_EQ(stored()->layout, saverLayout({ saverCard(1, 20), saverCard(2) }));

    // Neither a read nor an edit that changes nothing sends the refused layout again.
    readPlatform();
    saver->edit(saver->layout());
    EXPECT_FALSE(wait->wait);
    EXPECT_EQ(saves.count(), 1);

    moveCard(2, 30);
    // The refusal still counted as a failure, so the wait after the next real edit is 2 * 1000 ms.
    endWait(2000ms);
    ASSERT_EQ(saves.count(), 2);
    EXPECT_EQ(saves.last().layout, saverLayout({ saverCard(1, 20), saverCard(2, 30) }));
}

// A board the platform does not know fails the save like any other refusal: its sentence is
// heard, the edits stay pending and stored, and the save is tried again after the back-off,
// whether or not a board list shows the board meanwhile.
TEST_F(BoardLayoutSaverTest, UnknownBoardIsRetriedLikeAnyFailure)
{
    QSignalSpy heard(saver.get(), &BoardLayoutSaver::saveFailed);
    readPlatform();
    moveCard(1, 20);
    endWait(1000ms);
    saves.refuse(cloudRefusal(u"board_not_found"_s));
    ASSERT_EQ(heard.count(), 1);
    EXPECT_EQ(heard.at(0).at(0).toString(), CloudFailure(u"board_not_found"_s, std::nullopt).userText());
    EXPECT_EQ(wait->wait, 2000ms);
    ASSERT_TRUE(stored());
    EXPECT_EQ(stored()->layout, saverLayout({ saverCard(1, 20), saverCard(2) }));

    endWait(2000ms);
    ASSERT_EQ(saves.count(), 2);
    EXPECT_EQ(saves.last().layout, saverLayout({ saverCard(1, 20), saverCard(2) }));
    saves.refuse(cloudRefusal(u"board_not_found"_s));
    EXPECT_EQ(wait->wait, 4000ms);

    // An edit restarts the wait at the back-off's factor; the next answer saves it.
    moveCard(2, 30);
    EXPECT_EQ(wait->wait, 4000ms);
    endWait(4000ms);
    ASSERT_EQ(saves.count(), 3);
    saves.answer(saverBoard(saverLayout({ saverCard(1, 20), saverCard(2, 30) }), 4));
    EXPECT_FALSE(keyStored());
    EXPECT_FALSE(wait->wait);
}

// Stored edits go only when nothing is pending: a board list that lacks the board, before or
// during a save, neither drops them nor stops the saves.
TEST_F(BoardLayoutSaverTest, AListWithoutTheBoardKeepsTheStoredEditsAndTheSaves)
{
    struct Case
    {
        const char *name;
        QList<PlatformBoard> list;
        bool duringTheSave;
    };
    const QList<Case> cases {
        { "an empty list while edits wait", {}, false },
        { "another board's list while edits wait", { PlatformBoard(u"brd-0000000000ff"_s, u"Other"_s) }, false },
        { "an empty list while the save is out", {}, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        saver.reset();
        // The key goes after the old saver and before the new one, which reads it when built;
        // otherwise the last case's edits could carry over.
        defaults->remove(BoardLayoutSaver::unsavedKey(saverBoardId));
        saver = makeSaver();
        // The script keeps its calls across the cases, so each case counts from here.
        const int before = saves.count();
        readPlatform();
        moveCard(1, 20);
        if (c.duringTheSave)
            endWait(1000ms);
        saver->boardListRead(c.list, clock->now());
        ASSERT_TRUE(stored());
        EXPECT_EQ(stored()->layout, saverLayout({ saverCard(1, 20), saverCard(2) }));
        // In the other case the wait has already been ended and the save is out.
        if (!c.duringTheSave) {
            EXPECT_EQ(wait->wait, 1000ms);
            endWait(1000ms);
        }
        ASSERT_EQ(saves.count(), before + 1);
        saves.refuse(cloudRefusal(u"board_not_found"_s));
        EXPECT_TRUE(keyStored());
        EXPECT_EQ(wait->wait, 2000ms);
        endWait(2000ms);
        ASSERT_EQ(saves.count(), before + 2);
        saves.answer(saverBoard(saverLayout({ saverCard(1, 20), saverCard(2) }), 4));
        EXPECT_FALSE(keyStored());
    }
}

TEST_F(BoardLayoutSaverTest, ReadSentBeforeAPushBeganIsIgnoredWhenItArrivesAfter)
{
    readPlatform();
    moveCard(1, 20);
    // Read before endWait() moves the clock on by 1000 ms, so this list counts as sent one second
    // before the save began.
    const QDateTime listSent = clock->now();
    endWait(1000ms);
    saves.refuse(cloudRefusal(u"unavailable"_s));

    // The list left before the push; what it shows may predate that save.
    QSignalSpy changed(saver.get(), &BoardLayoutSaver::layoutChanged);
    const BoardLayout earlier = saverLayout({ saverCard(1), saverCard(2), saverCard(9) });
    saver->boardListRead({ saverBoard(earlier, 3) }, listSent);
    EXPECT_EQ(saver->layout(), saverLayout({ saverCard(1, 20), saverCard(2) }));
    EXPECT_EQ(changed.count(), 0);

    // The same answer to a list sent after the push began is taken.
    saver->boardListRead({ saverBoard(earlier, 3) }, clock->now());
    EXPECT_EQ(saver->layout(), saverLayout({ saverCard(1, 20), saverCard(2), saverCard(9) }));
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(BoardLayoutSaverTest, EditsSurviveARelaunch)
{
    // Edited before the first read, so the edit is merged over the platform's copy and the wait it
    // started goes on running.
    moveCard(1, 20);
    readPlatform();
    endWait(1000ms);
    ASSERT_EQ(saves.count(), 1);
    saver.reset();
    // The save of the first run never came back.
    ASSERT_TRUE(keyStored());

    // The store's record wins over the layout passed in: card 1 is at 20 and not at 0, and version
    // 3 comes back with it.
    saver = makeSaver();
    EXPECT_EQ(saver->layout(), saverLayout({ saverCard(1, 20), saverCard(2) }));
    EXPECT_TRUE(saver->sync().pending());
    EXPECT_EQ(saver->sync().version(), 3);

    // The platform has moved on to version 5 with a new card 4. The restored edit goes over that
    // copy, and the save carries version 5, not the stored 3.
    readPlatform(saverLayout({ saverCard(1), saverCard(2), saverCard(4) }), 5);
    EXPECT_EQ(saver->layout(), saverLayout({ saverCard(1, 20), saverCard(2), saverCard(4) }));
    endWait(1000ms);
    ASSERT_EQ(saves.count(), 2);
    EXPECT_EQ(saves.last().version, 5);
    saves.answer(saverBoard(saves.last().layout, 6));
    EXPECT_FALSE(keyStored());
}

TEST_F(BoardLayoutSaverTest, UnreadableStoredEditsAreIgnored)
{
    saver.reset();
    // The version is text where a number belongs, so the whole record is dropped. Taking just its
    // layout would have emptied the board.
    defaults->plant(BoardLayoutSaver::unsavedKey(saverBoardId),
        JSONValue::fromJSON(R"({"layout":{"cards":[]},"version":"5","changed":[],"removed":[]})"));
    saver = makeSaver();
    EXPECT_EQ(saver->layout(), saverLayout({ saverCard(1), saverCard(2) }));
    EXPECT_FALSE(saver->sync().pending());
    EXPECT_EQ(saver->sync().version(), 0);
}

TEST_F(BoardLayoutSaverTest, SaverGoneBeforeTheAnswerIsLeftAlone)
{
    readPlatform();
    moveCard(1, 20);
    endWait(1000ms);
    saver.reset();
    // Resumes a save whose saver no longer exists. The stored key stays, although this answer
    // would have cleared it for a living saver.
    saves.answer(saverBoard(saverLayout({}), 4));
    EXPECT_TRUE(keyStored());
}

} // namespace quenby

namespace quenby {

TEST_F(BoardLayoutSaverTest, StoredEditsAreBoundedAsTheKeptLayoutIsAndLoseNothingOfThePlatformsLayout)
{
    const BoardLayout huge = saverHugeLayout();
    readPlatform(huge);
    moveCard(1, 4000);
    // This card lies past the kept ones, so its move is saved to the platform but has no place in
    // the stored record, whose changed set names card 1 alone.
    moveCard(2 * int(BoardLayout::keptCards), 8000);
    endWait(1000ms);
    // The platform never answers the save: the edits stay stored.
    ASSERT_EQ(saves.count(), 1);
    const std::optional<JSONValue> record = defaults->value(BoardLayoutSaver::unsavedKey(saverBoardId));
    ASSERT_TRUE(record.has_value());
    EXPECT_LE(record->toJSON().size(), 300 * 1024) << "the whole layout is " << huge.encode().size() << " bytes";
    EXPECT_TRUE(record->member(DefaultsStore::cachedAtKey.toString())->number().has_value())
        << "stamped as a cache, so it gives way to the person's settings";
    ASSERT_TRUE(stored());
    EXPECT_EQ(stored()->layout, saver->layout().kept());
    EXPECT_EQ(stored()->changed, QSet<QUuid> { saverCard(1).id }) << "the ids of cards it kept";

    // After a relaunch the platform's whole layout is read again and the kept edit goes over
    // it: every card, key and entry of the platform's comes back in the save.
    saver.reset();
    saver = makeSaver();
    // The restored layout holds just the kept cards. The missing ones must not count as removed by
    // the person, or the next save would delete them from the platform.
    EXPECT_EQ(saver->layout().cards.size(), BoardLayout::keptCards);
    readPlatform(huge, 3);
    endWait(1000ms);
    ASSERT_EQ(saves.count(), 2);
    // Card 1 keeps its stored move to 4000, while the card moved to 8000 is back where the
    // platform has it, since that move was not in the record.
    BoardLayout expected = huge;
    expected.cards[0].frame.x = 4000;
    EXPECT_EQ(saves.last().layout, expected);
}

TEST_F(BoardLayoutSaverTest, StoredEditsGiveWayBeforeThePersonsSettings)
{
    test::TempDir folder;
    const QString path = folder.filePath(u"config/Larkwell/defaults.json"_s);
    const auto file = std::make_shared<JsonFileDefaultsStore>(
        path, JsonFileDefaultsStore::Timing {}, std::make_unique<SaverFlushOnlyWriter>());
    // This test needs a store backed by a real file. With the fixture's store let go, stored(),
    // keyStored() and makeSaver() cannot be used from here on.
    saver.reset();
    defaults.reset();
    saver = std::make_unique<BoardLayoutSaver>(saverBoardId, saverLayout({ saverCard(1), saverCard(2) }),
        BoardLayoutSaver::Services { .defaults = file,
            .clock = clock,
            .timer = std::make_unique<test::ManualActionTimer>(wait),
            .save = saves.function(),
            .reconcile = [](BoardLayout merged) { return merged; },
            .delay = BoardLayoutSaver::baseDelay });
    saver->boardListRead({ saverBoard(saverHugeLayout(), 3) }, clock->now());
    BoardLayout next = saver->layout();
    next.cards.first().frame.x = 4000;
    saver->edit(next);
    ASSERT_TRUE(file->value(BoardLayoutSaver::unsavedKey(saverBoardId)).has_value());

    // The person's other settings fill the file to 24 bytes under its limit.
    const QString filler = u"terminal.scrollback.note"_s;
    // The first length is a guess, and each round measures the written file and adds the bytes
    // still free. One letter of filler takes one byte, so the next write should land on the target
    // and end the loop.
    qsizetype length = JsonFileDefaultsStore::largestFile / 2;
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(file->set(filler, JSONValue(QString(length, u'f'))));
        ASSERT_TRUE(file->flush());
        const qint64 room = JsonFileDefaultsStore::largestFile - 24 - QFileInfo(path).size();
        if (room == 0)
            break;
        length += room;
    }
    ASSERT_EQ(QFileInfo(path).size(), JsonFileDefaultsStore::largestFile - 24);
    ASSERT_TRUE(file->value(BoardLayoutSaver::unsavedKey(saverBoardId)).has_value());

    // 200 characters cannot fit into the 24 bytes left, so something has to leave the file for
    // this setting to be written.
    const JSONValue setting(QString(200, u's'));
    ASSERT_TRUE(file->set(u"chat.signature"_s, setting));
    EXPECT_TRUE(file->flush());
    EXPECT_EQ(file->lastWriteFailure(), std::nullopt) << "nothing of the person's was left out";
    // A second store on the same path reads what reached the disk, not what the first one holds in
    // memory.
    const JsonFileDefaultsStore later(path);
    EXPECT_EQ(later.value(u"chat.signature"_s), setting);
    EXPECT_EQ(later.value(filler), JSONValue(QString(length, u'f')));
    EXPECT_FALSE(later.value(BoardLayoutSaver::unsavedKey(saverBoardId)).has_value()) << "the stored edits gave way";
}

} // namespace quenby
