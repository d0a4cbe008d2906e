/*
 * Tests a keyed answer cache by holding its reads open, so that each test decides when a read ends
 * and whether it succeeds. An ask goes through askMarket into the store, which either serves a
 * kept value or calls the read it was given; HeldMarketReads counts those calls and keeps a gate
 * for each. Answering a gate wakes its waiters once events run, which is why the tests spin before
 * they look. Age comes from a TestClock moved by hand, and five minutes is the line between fresh
 * and stale.
 */
#include "Shell/Marketplace/MarketStore.h"

#include "Shell/Models/PlatformModel.h"

#include "Cloud/CloudFailure.h"
#include "Library/MarketKey.h"

#include "Support/RunTask.h"
#include "Support/TestClock.h"

#include <QFuture>
#include <QFutureInterface>
#include <QList>
#include <QSignalSpy>
#include <QString>

#include <QCoroFuture>

#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <optional>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Turns a future into a task. The future is taken by value so that the coroutine keeps its own
// handle while it is suspended, and a failure stored in the future is thrown again at the
// co_await.
template<typename T> QCoro::Task<T> marketGate(QFuture<T> gate)
{
    T answer = co_await gate;
    co_return answer;
}

// Reads that stay open until the test answers or fails them, one by one, in start order.
template<typename T> struct HeldMarketReads
{
    int started = 0;
    // Copies of a QFutureInterface share one state, so finishing the copy in this list finishes
    // the future already handed out. Entries stay in place once ended, which keeps each index
    // equal to the start order.
    QList<QFutureInterface<T>> open;

    // Making the callable starts nothing. The count rises when the store invokes it, and that is
    // how the tests tell a kept answer from a new read. The lambda points back at this object,
    // which has to outlive it.
    auto read()
    {
        return [this]() {
            ++started;
            QFutureInterface<T> gate;
            gate.reportStarted();
            open.append(gate);
            return marketGate(gate.future());
        };
    }

    void answer(int index, T value)
    {
        // The result goes in before the finish, because the finish is what wakes the waiter that
        // takes it.
        open[index].reportResult(value);
        open[index].reportFinished();
    }

    void fail(int index, const QString &code)
    {
        open[index].reportException(std::make_exception_ptr(CloudFailure(code, std::nullopt)));
        open[index].reportFinished();
    }
};

// What one ask came to: done turns true after either answer or failure has been set, so a test can
// wait for the end without knowing which it will be.
template<typename T> struct MarketAsk
{
    std::optional<T> answer;
    std::exception_ptr failure;
    bool done = false;
};

// Runs as far as it can inside the call, then goes on by itself, since callers drop the returned
// task. Key and read are taken by value because they may be needed after the caller has moved on.
// The store is touched before the first suspension and not after it, so it may be freed while an
// ask waits, but the target of into must live until done is true.
template<typename T, typename Read>
QCoro::Task<void> askMarket(MarketStore &store, QString key, Read read, MarketAsk<T> *into)
{
    try {
        QCoro::Task<T> asking = store.value<T>(std::move(key), std::move(read));
        T answer = co_await std::move(asking);
        into->answer = std::move(answer);
    } catch (...) {
        into->failure = std::current_exception();
    }
    into->done = true;
}

// Needs a failure that is set, as rethrowing an empty exception_ptr is undefined; callers check
// that first. An exception of another type gives "other" instead of ending the test.
QString marketFailureCode(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const CloudFailure &cloud) {
        return cloud.code();
    } catch (...) {
        return u"other"_s;
    }
}

const QString marketSearchKey = MarketKey::query({ u"mcp.page"_s, u"git"_s, QString() });

class MarketStoreTest : public ::testing::Test
{
protected:
    // Asks for a QString answer and runs the events until the ask has ended.
    MarketAsk<QString> askNow(const QString &key)
    {
        // Suits keys that already have an answer. For a missing key the read would stay held,
        // nothing here would answer it, and the spin would run out.
        MarketAsk<QString> asked;
        askMarket<QString>(store, key, reads.read(), &asked);
        EXPECT_TRUE(spinFor([&] { return asked.done; }));
        return asked;
    }

    // Fills `key` through one answered read.
    void fill(const QString &key, const QString &value)
    {
        MarketAsk<QString> asked;
        askMarket<QString>(store, key, reads.read(), &asked);
        // Answers the newest gate, so the key must be one the store has no fresh answer for.
        // Otherwise the ask opens no gate and the last one belongs to an earlier read.
        reads.answer(reads.open.size() - 1, value);
        ASSERT_TRUE(spinFor([&] { return asked.done; }));
        ASSERT_EQ(asked.answer, value);
    }

    // Declared before the store because members are initialised in this order and the store takes
    // the clock.
    std::shared_ptr<TestClock> clock = std::make_shared<TestClock>();
    MarketStore store { clock };
    HeldMarketReads<QString> reads;
};

TEST_F(MarketStoreTest, AnAnswerIsFreshBelowFiveMinutesAndStaleFromThenOn)
{
    struct Case
    {
        std::chrono::milliseconds age;
        bool rereads;
    };
    // The limit is 300 000 ms: an answer aged 299 999 ms is still fresh, and one aged exactly 300
    // s is stale.
    const Case cases[] = {
        { 0ms, false },
        { 299'999ms, false },
        { 300s, true },
        { 3600s, true },
        // A clock that went back leaves the answer fresh.
        { -60s, false },
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.age.count());
        // Each case gets its own store and reads, so the counts start from zero: 1 is the first
        // read alone, 2 adds a re-read.
        MarketStore aged(clock);
        HeldMarketReads<QString> held;
        MarketAsk<QString> first;
        askMarket<QString>(aged, marketSearchKey, held.read(), &first);
        held.answer(0, u"first"_s);
        ASSERT_TRUE(spinFor([&] { return first.done; }));

        clock->advance(entry.age);
        MarketAsk<QString> asked;
        askMarket<QString>(aged, marketSearchKey, held.read(), &asked);
        // No events run between the ask and this line, so a stale answer has to come back without
        // waiting for the re-read it sets off.
        EXPECT_TRUE(asked.done) << "returned at once, whatever its age";
        EXPECT_EQ(asked.answer, u"first"_s);
        EXPECT_EQ(held.started, entry.rereads ? 2 : 1);
        if (entry.rereads) {
            held.answer(1, u"again"_s);
            EXPECT_TRUE(spinFor([&] { return aged.generation() == 1u; }));
        }
        clock->advance(-entry.age);
    }
}

TEST_F(MarketStoreTest, AStaleAnswerIsReadAgainOnceAndTheSuccessRaisesGeneration)
{
    QSignalSpy raised(&store, &MarketStore::generationChanged);
    fill(marketSearchKey, u"old"_s);
    clock->advance(300s);

    // The first ask starts the re-read, which stays open at index 1. The other two find it under
    // way and are served the old value as well.
    for (int ask = 0; ask < 3; ++ask) {
        SCOPED_TRACE(ask);
        EXPECT_EQ(askNow(marketSearchKey).answer, u"old"_s);
    }
    EXPECT_EQ(reads.started, 2) << "one first read, one re-read for all three asks";
    // Starting a re-read does not raise the generation; its answer landing does.
    EXPECT_EQ(store.generation(), 0u);

    reads.answer(1, u"new"_s);
    ASSERT_TRUE(spinFor([&] { return store.generation() == 1u; }));
    // The spy was in place before the first fill, so a count of 1 also shows that filling a
    // missing key is not announced.
    EXPECT_EQ(raised.count(), 1);
    EXPECT_EQ(askNow(marketSearchKey).answer, u"new"_s);
    EXPECT_EQ(reads.started, 2) << "the re-read answer is fresh";
}

TEST_F(MarketStoreTest, AFailedReReadKeepsTheStaleAnswerAndTheNextAskTriesAgain)
{
    fill(marketSearchKey, u"old"_s);
    clock->advance(301s);
    EXPECT_EQ(askNow(marketSearchKey).answer, u"old"_s);
    // The store learns of the failure once events run. The wait below therefore asks again on each
    // pass, until one ask finds no re-read under way and opens the third gate.
    reads.fail(1, u"unavailable"_s);

    // Asks made while the re-read still runs start nothing; the first after its end starts one.
    ASSERT_TRUE(spinFor([&] { return askNow(marketSearchKey).answer == u"old"_s && reads.started == 3; }));
    EXPECT_EQ(store.generation(), 0u);
    EXPECT_EQ(store.peek<QString>(marketSearchKey), u"old"_s);

    // Index 2 is the retry: gate 0 was the fill and gate 1 the re-read that failed.
    reads.answer(2, u"new"_s);
    ASSERT_TRUE(spinFor([&] { return store.generation() == 1u; }));
    EXPECT_EQ(store.peek<QString>(marketSearchKey), u"new"_s);
}

TEST_F(MarketStoreTest, AsksOfAMissingKeyShareOneRead)
{
    MarketAsk<QString> first;
    MarketAsk<QString> second;
    askMarket<QString>(store, marketSearchKey, reads.read(), &first);
    askMarket<QString>(store, marketSearchKey, reads.read(), &second);
    EXPECT_EQ(reads.started, 1);
    // A read under way does not count as held; the key appears once the answer is in.
    EXPECT_FALSE(store.holds(marketSearchKey));

    reads.answer(0, u"entries"_s);
    ASSERT_TRUE(spinFor([&] { return first.done && second.done; }));
    EXPECT_EQ(first.answer, u"entries"_s);
    EXPECT_EQ(second.answer, u"entries"_s);
    EXPECT_TRUE(store.holds(marketSearchKey));
    EXPECT_EQ(askNow(marketSearchKey).answer, u"entries"_s);
    EXPECT_EQ(reads.started, 1);
}

TEST_F(MarketStoreTest, AFailedReadFailsEveryWaiterAndIsNotKept)
{
    MarketAsk<QString> first;
    MarketAsk<QString> second;
    askMarket<QString>(store, marketSearchKey, reads.read(), &first);
    askMarket<QString>(store, marketSearchKey, reads.read(), &second);
    reads.fail(0, u"rate_limited"_s);
    ASSERT_TRUE(spinFor([&] { return first.done && second.done; }));

    ASSERT_TRUE(first.failure);
    ASSERT_TRUE(second.failure);
    EXPECT_EQ(marketFailureCode(first.failure), u"rate_limited"_s);
    // Two exception_ptr values are equal when they refer to the same exception object, so two
    // failures with equal codes would not pass.
    EXPECT_EQ(first.failure, second.failure) << "the very failure the read raised";
    EXPECT_FALSE(store.holds(marketSearchKey));

    MarketAsk<QString> third;
    // The clock has not moved, so a failure puts no waiting time on the key.
    askMarket<QString>(store, marketSearchKey, reads.read(), &third);
    EXPECT_EQ(reads.started, 2) << "the next ask reads again at once";
    reads.answer(1, u"later"_s);
    ASSERT_TRUE(spinFor([&] { return third.done; }));
    EXPECT_EQ(third.answer, u"later"_s);
}

TEST_F(MarketStoreTest, ReadsThatEndAtOnceAreKeptToo)
{
    MarketAsk<int> asked;
    // The future is already finished, so marketGate runs to its end without suspending and the
    // store is handed a task that is done before it can wait on it.
    askMarket<int>(
        store, marketSearchKey, [] { return marketGate(QtFuture::makeReadyFuture(7)); }, &asked);
    ASSERT_TRUE(spinFor([&] { return asked.done; }));
    EXPECT_EQ(asked.answer, 7);
    EXPECT_EQ(store.peek<int>(marketSearchKey), 7);
}

TEST_F(MarketStoreTest, AValueOfAnotherTypeCountsAsNoAnswer)
{
    store.keep(marketSearchKey, 42);
    EXPECT_EQ(store.peek<int>(marketSearchKey), 42);
    // A peek has to match the type as well as the key, while holds looks at the key alone and
    // still says yes.
    EXPECT_EQ(store.peek<QString>(marketSearchKey), std::nullopt);
    EXPECT_TRUE(store.holds(marketSearchKey));

    MarketAsk<QString> asked;
    askMarket<QString>(store, marketSearchKey, reads.read(), &asked);
    EXPECT_EQ(reads.started, 1) << "the kept number is not a text answer";
    reads.answer(0, u"text"_s);
    ASSERT_TRUE(spinFor([&] { return asked.done; }));
    EXPECT_EQ(asked.answer, u"text"_s);
    // A key keeps one value whatever its type, so the text has replaced the number.
    EXPECT_EQ(store.peek<int>(marketSearchKey), std::nullopt);
}

TEST_F(MarketStoreTest, AReadUnderWayForAnotherTypeIsNotJoined)
{
    HeldMarketReads<int> numbers;
    MarketAsk<int> number;
    MarketAsk<QString> text;
    askMarket<int>(store, marketSearchKey, numbers.read(), &number);
    askMarket<QString>(store, marketSearchKey, reads.read(), &text);
    EXPECT_EQ(reads.started, 0) << "waits for the read under way first";

    numbers.answer(0, 5);
    // Once the number is in, it is no answer to a text ask, so the waiting ask starts its own read
    // at this point.
    ASSERT_TRUE(spinFor([&] { return reads.started == 1; }));
    EXPECT_EQ(number.answer, 5);
    EXPECT_FALSE(text.done);
    reads.answer(0, u"five"_s);
    ASSERT_TRUE(spinFor([&] { return text.done; }));
    EXPECT_EQ(text.answer, u"five"_s);
}

TEST_F(MarketStoreTest, EachCacheDropsItsLeastRecentlyUsedKeyBeyondItsCapacity)
{
    struct Case
    {
        QString name;
        // Plain function pointers: the lambdas below capture nothing and spell out QString as
        // their return type, so that they convert to this.
        QString (*key)(int);
        qsizetype capacity;
        QString (*other)(int);
    };
    const Case cases[] = {
        { u"queries"_s,
            [](int n) -> QString {
                return MarketKey::query({ u"skills.search"_s, QString::number(n) });
            },
            MarketKey::queries,
            [](int n) -> QString {
                return MarketKey::detail({ u"mcp.server"_s, QString::number(n) });
            } },
        { u"details"_s,
            [](int n) -> QString {
                return MarketKey::detail({ u"mcp.server"_s, QString::number(n) });
            },
            MarketKey::details,
            [](int n) -> QString {
                return MarketKey::query({ u"skills.search"_s, QString::number(n) });
            } },
        // A key without any prefix is a query key.
        { u"unprefixed"_s, [](int n) -> QString { return u"plain"_s + QString::number(n); }, MarketKey::queries,
            [](int n) -> QString {
                return MarketKey::detail({ u"skills.files"_s, QString::number(n) });
            } },
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.name.toStdString());
        MarketStore fresh(clock);
        fresh.keep(entry.other(0), u"other cache"_s);
        // Fills the cache exactly to its capacity. With room for 3, keys 0, 1 and 2 go in, the ask
        // below makes 0 recent, and adding key 3 then drops key 1.
        for (int n = 0; n < entry.capacity; ++n)
            fresh.keep(entry.key(n), QString::number(n));

        // An ask makes key 0 recent; looking at key 1 does not.
        MarketAsk<QString> asked;
        askMarket<QString>(fresh, entry.key(0), reads.read(), &asked);
        ASSERT_TRUE(asked.done);
        // If either look counted as a use, key 2 would become the oldest and be dropped in place
        // of key 1.
        EXPECT_TRUE(fresh.holds(entry.key(1)));
        EXPECT_TRUE(fresh.peek<QString>(entry.key(1)));

        fresh.keep(entry.key(entry.capacity), u"one more"_s);
        EXPECT_TRUE(fresh.holds(entry.key(0)));
        EXPECT_FALSE(fresh.holds(entry.key(1)));
        EXPECT_TRUE(fresh.holds(entry.key(2)));
        EXPECT_TRUE(fresh.holds(entry.key(entry.capacity)));
        EXPECT_TRUE(fresh.holds(entry.other(0))) << "the other cache is untouched";
    }
    // The asks for key 0 were served from the kept values, so no case called its read.
    EXPECT_EQ(reads.started, 0);
}

TEST_F(MarketStoreTest, AKeptValueIsFreshAgainAndRemoveForgetsIt)
{
    fill(marketSearchKey, u"read"_s);
    clock->advance(400s);
    // Keeping stamps the value with the current time. Without that, the 400 s since the first read
    // would make the next ask start another.
    store.keep(marketSearchKey, u"composed"_s);
    EXPECT_EQ(askNow(marketSearchKey).answer, u"composed"_s);
    EXPECT_EQ(reads.started, 1) << "kept just now: fresh";

    store.remove(marketSearchKey);
    EXPECT_FALSE(store.holds(marketSearchKey));
    EXPECT_EQ(store.peek<QString>(marketSearchKey), std::nullopt);
}

TEST_F(MarketStoreTest, AStoreFreedWithReadsInFlightStillAnswersItsWaiters)
{
    auto doomed = std::make_unique<MarketStore>(clock);
    doomed->keep(u"q|stale"_s, u"old"_s);
    clock->advance(300s);
    MarketAsk<QString> stale;
    // This ask ends at once with the old value and leaves gate 0 running with no one waiting on
    // it. The next one opens gate 1 and does wait.
    askMarket<QString>(*doomed, u"q|stale"_s, reads.read(), &stale);
    ASSERT_TRUE(stale.done);
    MarketAsk<QString> missing;
    askMarket<QString>(*doomed, marketSearchKey, reads.read(), &missing);
    ASSERT_EQ(reads.started, 2);

    // Both reads now outlast their store. The first has neither store nor waiter left when it
    // ends, and the second must still reach its waiter.
    doomed.reset();
    reads.answer(0, u"re-read"_s);
    reads.answer(1, u"answer"_s);
    ASSERT_TRUE(spinFor([&] { return missing.done; }));
    EXPECT_EQ(missing.answer, u"answer"_s);
}

TEST(PlatformModelMarketTest, TheModelMakesOneStoreOnItsOwnClock)
{
    auto clock = std::make_shared<TestClock>();
    PlatformModel::Services services;
    services.clock = clock;
    services.seeded = true;
    PlatformModel model(services);
    MarketStore &market = model.market();
    // A second call has to return the same object, or values kept through one reference would be
    // missing from the other.
    EXPECT_EQ(&market, &model.market());

    market.keep(marketSearchKey, u"kept"_s);
    HeldMarketReads<QString> reads;
    MarketAsk<QString> asked;
    // Moves the test's own clock, not the model's. The re-read below starts only if the store
    // inside the model reads this same clock.
    clock->advance(300s);
    askMarket<QString>(market, marketSearchKey, reads.read(), &asked);
    EXPECT_EQ(asked.answer, u"kept"_s);
    EXPECT_EQ(reads.started, 1) << "stale by the model's clock";
    reads.answer(0, u"again"_s);
    ASSERT_TRUE(spinFor([&] { return market.generation() == 1u; }));

    PlatformModel sample;
    EXPECT_FALSE(sample.market().holds(marketSearchKey)) << "each model has its own store";
}

} // namespace
