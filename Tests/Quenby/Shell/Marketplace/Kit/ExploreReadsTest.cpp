/*
 * Exercises the helpers behind the Explore reads: trimming typed text, wording a failure, waiting
 * for typing to rest, keeping a front in a store and handing one to a page. The coroutines run
 * against a virtual sleep that the tests advance by hand, so no test waits out real milliseconds
 * for a timer. Results that arrive through the event loop are awaited with spinFor, while results
 * that must not arrive are checked after a few turns of that loop. Shelf names and read counts
 * show which read an answer came from.
 */
#include "Shell/Marketplace/Kit/ExploreReads.h"

#include "Cloud/CloudFailure.h"
#include "Shell/Models/PlatformModel.h"
#include "Support/RunTask.h"
#include "Support/TestClock.h"
#include "Support/VirtualSleep.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace quenby;
using namespace quenby::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// The smallest front the templates are tried with. A set `failure` marks a front that keptFront
// hands out but does not leave in the store.
struct ReadsFront
{
    QString shelf;
    std::optional<QString> failure;
};

TEST(ExploreReads, TrimsOnlySpacesAndTabsFromBothEnds)
{
    // Blanks inside the text survive, as in "git hub", and so do newlines at the ends. Text made
    // only of spaces and tabs comes back empty.
    const std::pair<QString, QString> cases[] = {
        { u"  git\t"_s, u"git"_s },
        { u"\t\tgit hub  "_s, u"git hub"_s },
        { u"\ngit\n"_s, u"\ngit\n"_s },
        // A no-break space is not typed as a blank between words; it stays.
        { u"\u00A0git"_s, u"\u00A0git"_s },
        { u" \t "_s, QString() },
    };
    for (const auto &[typed, kept] : cases) {
        SCOPED_TRACE(typed.toStdString());
        EXPECT_EQ(ExploreReads::trimmed(typed), kept);
    }
}

TEST(ExploreReads, AFailedReadSaysTheCloudsSentenceElseThePagesOwn)
{
    const QString own = u"The shelf couldn’t be read."_s;
    const CloudFailure cloud(u"unavailable"_s, u"try later"_s);
    EXPECT_EQ(ExploreReads::failureSentence(std::make_exception_ptr(cloud), own), cloud.userText());
    EXPECT_FALSE(cloud.userText().isEmpty());
    // An exception that is not a CloudFailure never shows its own text: "socket" is replaced by
    // the page's sentence. A null exception pointer gets the same sentence.
    EXPECT_EQ(ExploreReads::failureSentence(std::make_exception_ptr(std::runtime_error("socket")), own), own);
    EXPECT_EQ(ExploreReads::failureSentence(nullptr, own), own);
}

// Writes the outcome through `into`, so the caller can tell "still waiting" (empty) from "stopped"
// (false) and "rested" (true). The pointed-to optional has to outlive the task.
QCoro::Task<void> readsRest(
    Sleep sleep, std::chrono::milliseconds wait, std::stop_token stop, std::optional<bool> *into)
{
    QCoro::Task<bool> resting = ExploreReads::rested(std::move(sleep), wait, std::move(stop));
    *into = co_await std::move(resting);
}

TEST(ExploreReads, TheTypingRestsOnceItsWaitHasPassedAndNotWhenStopped)
{
    VirtualSleep time;
    std::stop_source typing;
    std::optional<bool> rested;
    QCoro::Task<void> waiting = readsRest(time.sleep(), std::chrono::milliseconds(250), typing.get_token(), &rested);
    time.advance(std::chrono::milliseconds(249));
    QCoreApplication::processEvents();
    // This asks whether the optional is empty, not whether it holds false. At 249 of 250 ms the
    // wait must still be open, and the event turn before it gives an early finish the chance to
    // show.
    EXPECT_FALSE(rested);
    time.advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(spinFor([&rested] { return rested.has_value(); }));
    EXPECT_EQ(rested, true);

    std::stop_source typedOn;
    std::optional<bool> stopped;
    // Virtual time does not move again after this point, so only the stop request can end the
    // wait, and it must end it with false.
    QCoro::Task<void> stopping = readsRest(time.sleep(), std::chrono::milliseconds(250), typedOn.get_token(), &stopped);
    typedOn.request_stop();
    EXPECT_TRUE(spinFor([&stopped] { return stopped.has_value(); }));
    EXPECT_EQ(stopped, false);
}

TEST(ExploreReads, AKeptFrontIsReadOnceAndAFailedOneIsDroppedOnceHad)
{
    MarketStore store(std::make_shared<TestClock>());
    int reads = 0;
    std::optional<QString> failing;
    // Each run names its shelf after the running count, so seeing "shelf 1" twice proves that the
    // second ask ran no read. `failing` is captured by reference and is looked at afresh on each
    // run.
    const auto read = [&reads, &failing]() -> QCoro::Task<ReadsFront> {
        ++reads;
        co_return ReadsFront { u"shelf "_s + QString::number(reads), failing };
    };

    const std::optional<ReadsFront> first = runTask(ExploreReads::keptFront<ReadsFront>(&store, u"q|front"_s, read));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->shelf, u"shelf 1"_s);
    const std::optional<ReadsFront> again = runTask(ExploreReads::keptFront<ReadsFront>(&store, u"q|front"_s, read));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->shelf, u"shelf 1"_s);
    EXPECT_EQ(reads, 1);

    // A front with a failure is shown once; the next ask reads again.
    failing = u"No shelf."_s;
    // This is the second run, since the new key has nothing kept. It yields "shelf 2" with a
    // failure, and the caller still gets that front.
    const std::optional<ReadsFront> failed = runTask(ExploreReads::keptFront<ReadsFront>(&store, u"q|failed"_s, read));
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->failure, u"No shelf."_s);
    EXPECT_FALSE(store.holds(u"q|failed"_s));
    // Dropping the failed front touches its own key only.
    EXPECT_TRUE(store.holds(u"q|front"_s));
    failing.reset();
    // Same key as the failed ask, yet it reads again and gets "shelf 3", now without a failure.
    const std::optional<ReadsFront> read3 = runTask(ExploreReads::keptFront<ReadsFront>(&store, u"q|failed"_s, read));
    ASSERT_TRUE(read3);
    EXPECT_EQ(read3->shelf, u"shelf 3"_s);
    EXPECT_FALSE(read3->failure);
    EXPECT_EQ(reads, 3);
}

TEST(ExploreReads, NoStoreOrAThrowingReadGivesNoFront)
{
    // The co_return after the throw is never reached, but it makes the lambda a coroutine. Without
    // it the exception would leave the call itself instead of being carried by the task.
    const auto throwing = []() -> QCoro::Task<ReadsFront> {
        throw std::runtime_error("gone");
        co_return ReadsFront {};
    };
    EXPECT_FALSE(runTask(ExploreReads::keptFront<ReadsFront>(nullptr, u"q|front"_s, throwing)));
    MarketStore store(std::make_shared<TestClock>());
    EXPECT_FALSE(runTask(ExploreReads::keptFront<ReadsFront>(&store, u"q|front"_s, throwing)));
    // A read that threw leaves no entry behind, so its key is free for a later ask.
    EXPECT_FALSE(store.holds(u"q|front"_s));
}

// A page that counts the fronts handed to it.
class ReadsPage final : public QObject
{
public:
    // Appends instead of overwriting, so a front delivered twice would show up as a second entry.
    void take(const ReadsFront &front) { taken.append(front.shelf); }
    QStringList taken;
};

// The front of a test: each read waits on `gate` and answers its shelf.
struct ReadsSource
{
    // Both members are shared pointers, so a copy held by a running read still sees the test
    // change the shelf text or advance the time.
    std::shared_ptr<QString> shelf;
    std::shared_ptr<VirtualSleep> gate;
};

// Takes `source` by value, which keeps the shared pointers alive in the coroutine frame while it
// waits. The shelf is read only after the wait, so text changed in the meantime is what a finished
// read would deliver.
QCoro::Task<std::optional<ReadsFront>> readsFront(PlatformModel &, ReadsSource source)
{
    // Any exception out of the wait turns into an empty optional, which means no front to hand
    // over.
    try {
        QCoro::Task<void> waiting = source.gate->sleep()(std::chrono::milliseconds(10), {});
        co_await std::move(waiting);
    } catch (...) {
        co_return std::nullopt;
    }
    co_return ReadsFront { *source.shelf, std::nullopt };
}

TEST(ExploreReads, AFollowedFrontIsHandedToThePageOnlyWhileItsTaskRunsAndThePageIsThere)
{
    PlatformModel platform;
    const ReadsSource source { std::make_shared<QString>(u"first"_s), std::make_shared<VirtualSleep>() };
    KeyedTask reading;
    auto page = std::make_unique<ReadsPage>();

    ExploreReads::followFront<ReadsFront>(reading, *page, platform, source, &readsFront);
    // Started once: a second follow while the first runs reads nothing more.
    ExploreReads::followFront<ReadsFront>(reading, *page, platform, source, &readsFront);
    // Two follows, one sleeper: the second call joined the running read and did not start its own.
    EXPECT_EQ(source.gate->sleeping(), 1);
    source.gate->advance(std::chrono::milliseconds(10));
    EXPECT_TRUE(spinFor([&page] { return !page->taken.isEmpty(); }));
    EXPECT_EQ(page->taken, QStringList { u"first"_s });

    // A stopped task hands nothing over, nor does one whose page has gone.
    reading.stop();
    ExploreReads::followFront<ReadsFront>(reading, *page, platform, source, &readsFront);
    // Stopped in mid-wait. Had this read gone on, "second" would have joined the page's list once
    // the time was advanced.
    reading.stop();
    *source.shelf = u"second"_s;
    source.gate->advance(std::chrono::milliseconds(10));
    // There is no event to wait for when nothing should happen, so a few turns of the loop give a
    // wrong delivery time to arrive.
    for (int turn = 0; turn < 4; ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(page->taken, QStringList { u"first"_s });
    ExploreReads::followFront<ReadsFront>(reading, *page, platform, source, &readsFront);
    // One sleeper again: the stopped read has left the gate, and a fresh follow can start on the
    // same task after a stop.
    EXPECT_EQ(source.gate->sleeping(), 1);
    // The page is destroyed while its read is asleep. The read then wakes, with no page left to
    // take its front.
    page.reset();
    source.gate->advance(std::chrono::milliseconds(10));
    for (int turn = 0; turn < 4; ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(source.gate->sleeping(), 0);
}

} // namespace
