/*
 * Checks MarketStore, which keeps answers by key for five minutes, lets asks for one key share a
 * read, and hands out a stale answer at once while a single read renews it. The store tests hold
 * reads open through futures, start asks as coroutines, then answer or fail a read and run events
 * until the ask has ended. Further down, a catalog source and a skill loader that count their
 * calls are wrapped by the store to pin down keys, call counts and failures. The last tests cover
 * learned skill records and the generation signal. Time moves only when a test advances the clock,
 * so ages are exact.
 */
#include "Shell/Marketplace/Store/MarketStore.h"

#include "Shell/Marketplace/Store/CatalogSource.h"
#include "Shell/Marketplace/Store/SkillCatalogLoader.h"
#include "Shell/Models/PlatformModel.h"

#include "Cloud/CloudFailure.h"
#include "Library/MarketKey.h"

#include "Support/RunTask.h"
#include "Support/TestClock.h"

#include <QFuture>
#include <QFutureInterface>
#include <QList>
#include <QMap>
#include <QSignalSpy>
#include <QString>
#include <QStringList>

#include <QCoroFuture>

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Turns a future into a task that ends with the future's result or failure. The future is taken by
// value, so the coroutine's frame keeps its shared state alive until the read ends.
template<typename T> QCoro::Task<T> marketGate(QFuture<T> gate)
{
    T answer = co_await gate;
    co_return answer;
}

// Reads that stay open until the test answers or fails them, one by one, in start order.
template<typename T> struct HeldMarketReads
{
    // Goes up when the store runs the callable, not when read() makes one. An ask that joins a
    // read or finds a fresh answer therefore leaves it unchanged.
    int started = 0;
    // Entries stay in the list after they have ended, so an index remains valid: 0 is the first
    // read started, 1 the second.
    QList<QFutureInterface<T>> open;

    // Makes the callable that the store runs once it needs a read. It captures this object, which
    // must therefore stay in place for as long as a read may still start.
    auto read()
    {
        return [this]() {
            ++started;
            QFutureInterface<T> gate;
            gate.reportStarted();
            // The copy in the list shares its state with `gate`, so answering the copy later ends
            // the future that is handed out here.
            open.append(gate);
            return marketGate(gate.future());
        };
    }

    void answer(int index, T value)
    {
        // The result has to go in before the finish, because a future that has finished takes no
        // more results.
        open[index].reportResult(value);
        open[index].reportFinished();
    }

    // Ends the read with a CloudFailure of the given code. The future stores the exception and
    // throws it again where it is awaited. The index must belong to a read already started.
    void fail(int index, const QString &code)
    {
        open[index].reportException(std::make_exception_ptr(CloudFailure(code, std::nullopt)));
        open[index].reportFinished();
    }
};

// What one ask came to. After it has ended either `answer` or `failure` is set; before that both
// are empty, so look at `done` first.
template<typename T> struct MarketAsk
{
    std::optional<T> answer;
    std::exception_ptr failure;
    bool done = false;
};

// Runs one ask and writes its end to `into`, which must live until `done` is set. The key and the
// read are taken by value and live in the coroutine's frame. The store is used just to start the
// ask, which is what lets a test free it while asks are still waiting. Callers drop the returned
// task, and the coroutine runs on without it.
template<typename T, typename Read>
QCoro::Task<void> askMarket(MarketStore &store, QString key, Read read, MarketAsk<T> *into)
{
    try {
        QCoro::Task<T> asking = store.value<T>(std::move(key), std::move(read));
        T answer = co_await std::move(asking);
        into->answer = std::move(answer);
    } catch (...) {
        // The pointer is stored as caught, so that two asks can be compared for having received
        // the very same exception.
        into->failure = std::current_exception();
    }
    // Set last and on both paths, so whoever waits for it finds the answer or the failure in
    // place.
    into->done = true;
}

// The pointer must not be null, since rethrowing a null one is undefined; the tests assert the
// failure before they come here.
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

// The parts of a first page of a search for git; the last one is the empty cursor.
const QString marketSearchKey = MarketKey::query({ u"mcp.page"_s, u"git"_s, QString() });

class MarketStoreTest : public ::testing::Test
{
protected:
    // Asks for a QString answer and runs the events until the ask has ended.
    MarketAsk<QString> askNow(const QString &key)
    {
        // Meant for keys that already hold an answer, fresh or stale. With a missing key the ask
        // would wait for a read that nobody answers, and the wait would run out.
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
        // The read just started is the last in the list, whatever was started before it. This
        // needs a key without a kept answer: a fresh one would start no read, and a stale one
        // would be handed back instead of `value`.
        reads.answer(reads.open.size() - 1, value);
        ASSERT_TRUE(spinFor([&] { return asked.done; }));
        ASSERT_EQ(asked.answer, value);
    }

    // Declared before the store, which is built from it; members are set up in the order of their
    // declaration.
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
        // A new store and new reads for each case, so that the counts and the generation start
        // from zero.
        MarketStore aged(clock);
        HeldMarketReads<QString> held;
        MarketAsk<QString> first;
        askMarket<QString>(aged, marketSearchKey, held.read(), &first);
        held.answer(0, u"first"_s);
        ASSERT_TRUE(spinFor([&] { return first.done; }));

        clock->advance(entry.age);
        MarketAsk<QString> asked;
        askMarket<QString>(aged, marketSearchKey, held.read(), &asked);
        // Checked without running events: a coroutine that has no need to wait runs to its end
        // within the call that starts it.
        EXPECT_TRUE(asked.done) << "returned at once, whatever its age";
        EXPECT_EQ(asked.answer, u"first"_s);
        EXPECT_EQ(held.started, entry.rereads ? 2 : 1);
        if (entry.rereads) {
            held.answer(1, u"again"_s);
            EXPECT_TRUE(spinFor([&] { return aged.generation() == 1u; }));
        }
        // The clock is shared by all cases, so the step is taken back: 300 s forward, then 300 s
        // back. The case of -60 s moves it forward again.
        clock->advance(-entry.age);
    }
}

TEST_F(MarketStoreTest, AStaleAnswerIsReadAgainOnceAndTheSuccessRaisesGeneration)
{
    QSignalSpy raised(&store, &MarketStore::generationChanged);
    fill(marketSearchKey, u"old"_s);
    clock->advance(300s);

    // The answer is exactly 300 s old, so the first ask starts the re-read. The other two find it
    // under way and get the old answer without starting their own.
    for (int ask = 0; ask < 3; ++ask) {
        SCOPED_TRACE(ask);
        EXPECT_EQ(askNow(marketSearchKey).answer, u"old"_s);
    }
    EXPECT_EQ(reads.started, 2) << "one first read, one re-read for all three asks";
    // The first read, made by fill, did not raise the generation either. Only an answer that
    // replaces a stale one after a re-read does so here.
    EXPECT_EQ(store.generation(), 0u);

    reads.answer(1, u"new"_s);
    ASSERT_TRUE(spinFor([&] { return store.generation() == 1u; }));
    EXPECT_EQ(raised.count(), 1);
    EXPECT_EQ(askNow(marketSearchKey).answer, u"new"_s);
    EXPECT_EQ(reads.started, 2) << "the re-read answer is fresh";
}

// Nobody sees the failure of a re-read, because the asker already has the stale answer. The
// failure must neither drop that answer nor leave the key marked as being read, or the key would
// never be renewed.
TEST_F(MarketStoreTest, AFailedReReadKeepsTheStaleAnswerAndTheNextAskTriesAgain)
{
    fill(marketSearchKey, u"old"_s);
    clock->advance(301s);
    EXPECT_EQ(askNow(marketSearchKey).answer, u"old"_s);
    // Index 0 was the read made by fill, so the re-read is index 1.
    reads.fail(1, u"unavailable"_s);

    // Asks made while the re-read still runs start nothing; the first after its end starts one.
    ASSERT_TRUE(spinFor([&] { return askNow(marketSearchKey).answer == u"old"_s && reads.started == 3; }));
    // The generation tells observers of new answers, and a failed re-read brought none.
    EXPECT_EQ(store.generation(), 0u);
    EXPECT_EQ(store.peek<QString>(marketSearchKey), u"old"_s);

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
    // Both asks have run up to their first wait by now, so the count is final without any events.
    EXPECT_EQ(reads.started, 1);
    // A read under way does not count as an answer held.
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

    // Asserted, because the helper below rethrows the pointers and must not be given a null one.
    ASSERT_TRUE(first.failure);
    ASSERT_TRUE(second.failure);
    EXPECT_EQ(marketFailureCode(first.failure), u"rate_limited"_s);
    // Exception pointers are equal when they refer to the same exception object, so the failure
    // was shared and not built anew for each waiter.
    EXPECT_EQ(first.failure, second.failure) << "the very failure the read raised";
    EXPECT_FALSE(store.holds(marketSearchKey));

    MarketAsk<QString> third;
    askMarket<QString>(store, marketSearchKey, reads.read(), &third);
    EXPECT_EQ(reads.started, 2) << "the next ask reads again at once";
    reads.answer(1, u"later"_s);
    ASSERT_TRUE(spinFor([&] { return third.done; }));
    EXPECT_EQ(third.answer, u"later"_s);
}

// The future has finished before it is awaited, so the read can end inside the ask itself, without
// a turn of the event loop. The answer has to be kept on that path as well.
TEST_F(MarketStoreTest, ReadsThatEndAtOnceAreKeptToo)
{
    MarketAsk<int> asked;
    askMarket<int>(
        store, marketSearchKey, [] { return marketGate(QtFuture::makeReadyFuture(7)); }, &asked);
    ASSERT_TRUE(spinFor([&] { return asked.done; }));
    EXPECT_EQ(asked.answer, 7);
    EXPECT_EQ(store.peek<int>(marketSearchKey), 7);
}

// A key holds one value, whatever its type. holds() looks at the key alone, while peek() and
// value() also want the type to match. An ask for another type therefore reads again, and its
// answer takes the place of the old value.
TEST_F(MarketStoreTest, AValueOfAnotherTypeCountsAsNoAnswer)
{
    store.keep(marketSearchKey, 42);
    EXPECT_EQ(store.peek<int>(marketSearchKey), 42);
    EXPECT_EQ(store.peek<QString>(marketSearchKey), std::nullopt);
    EXPECT_TRUE(store.holds(marketSearchKey));

    MarketAsk<QString> asked;
    askMarket<QString>(store, marketSearchKey, reads.read(), &asked);
    EXPECT_EQ(reads.started, 1) << "the kept number is not a text answer";
    reads.answer(0, u"text"_s);
    ASSERT_TRUE(spinFor([&] { return asked.done; }));
    EXPECT_EQ(asked.answer, u"text"_s);
    EXPECT_EQ(store.peek<int>(marketSearchKey), std::nullopt);
}

// The text ask can neither use the number nor start a second read beside the first. It waits for
// the number, finds a value of the wrong type under the key, and then reads for itself.
TEST_F(MarketStoreTest, AReadUnderWayForAnotherTypeIsNotJoined)
{
    HeldMarketReads<int> numbers;
    MarketAsk<int> number;
    MarketAsk<QString> text;
    askMarket<int>(store, marketSearchKey, numbers.read(), &number);
    askMarket<QString>(store, marketSearchKey, reads.read(), &text);
    EXPECT_EQ(reads.started, 0) << "waits for the read under way first";

    numbers.answer(0, 5);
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
        // Makes the n-th key of the cache under test, so that a case can fill it with as many
        // different keys as it needs.
        QString (*key)(int);
        qsizetype capacity;
        // Makes keys for the other cache; one of them is kept from the start to show that filling
        // one cache pushes nothing out of the other.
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
        // Fills the cache exactly, with keys 0 to capacity - 1, so nothing has been dropped yet
        // and key 0 is the least recently used.
        for (int n = 0; n < entry.capacity; ++n)
            fresh.keep(entry.key(n), QString::number(n));

        // An ask makes key 0 recent; looking at key 1 does not.
        MarketAsk<QString> asked;
        askMarket<QString>(fresh, entry.key(0), reads.read(), &asked);
        // Key 0 is held and fresh, so the ask ends at once and starts no read.
        ASSERT_TRUE(asked.done);
        EXPECT_TRUE(fresh.holds(entry.key(1)));
        EXPECT_TRUE(fresh.peek<QString>(entry.key(1)));

        // One key more than fits. Key 0 was asked for after the filling, so key 1 is now the
        // oldest and goes. Had holds() or peek() counted as a use, key 2 would go instead.
        fresh.keep(entry.key(entry.capacity), u"one more"_s);
        EXPECT_TRUE(fresh.holds(entry.key(0)));
        EXPECT_FALSE(fresh.holds(entry.key(1)));
        EXPECT_TRUE(fresh.holds(entry.key(2)));
        EXPECT_TRUE(fresh.holds(entry.key(entry.capacity)));
        EXPECT_TRUE(fresh.holds(entry.other(0))) << "the other cache is untouched";
    }
    EXPECT_EQ(reads.started, 0);
}

TEST_F(MarketStoreTest, AKeptValueIsFreshAgainAndRemoveForgetsIt)
{
    fill(marketSearchKey, u"read"_s);
    clock->advance(400s);
    // The answer was 400 s old and therefore stale. Keeping a value replaces the time along with
    // the content, so the next ask counts its age from here.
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
    // Sets up one ask of each kind: this key goes stale and leaves a re-read running behind an ask
    // that has already ended, while the missing key leaves an ask waiting for its first read.
    doomed->keep(u"q|stale"_s, u"old"_s);
    clock->advance(300s);
    MarketAsk<QString> stale;
    askMarket<QString>(*doomed, u"q|stale"_s, reads.read(), &stale);
    ASSERT_TRUE(stale.done);
    MarketAsk<QString> missing;
    askMarket<QString>(*doomed, marketSearchKey, reads.read(), &missing);
    ASSERT_EQ(reads.started, 2);

    // The store goes before either read ends. The end of a read must therefore not reach back into
    // it, and the waiting ask must get its answer from the read itself.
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
    // The same address twice means that the store is made once and handed out by reference.
    EXPECT_EQ(&market, &model.market());

    market.keep(marketSearchKey, u"kept"_s);
    HeldMarketReads<QString> reads;
    MarketAsk<QString> asked;
    clock->advance(300s);
    askMarket<QString>(market, marketSearchKey, reads.read(), &asked);
    // The test advances the clock it gave to the services. The re-read this starts shows that the
    // store counts age by that clock and not by the system's time.
    EXPECT_EQ(asked.answer, u"kept"_s);
    EXPECT_EQ(reads.started, 1) << "stale by the model's clock";
    reads.answer(0, u"again"_s);
    ASSERT_TRUE(spinFor([&] { return market.generation() == 1u; }));

    PlatformModel sample;
    EXPECT_FALSE(sample.market().holds(marketSearchKey)) << "each model has its own store";
}

// ---- Wrapped catalog and skill sources -------------------------------------------------------

McpCatalogEntry wrappedEntry(const QString &name, const QString &version)
{
    McpCatalogEntry entry;
    entry.name = name;
    entry.version = version;
    return entry;
}

CatalogSkill wrappedSkill(const QString &repo, const QString &commit, const QString &path)
{
    CatalogSkill skill;
    skill.repo = repo;
    skill.commit = commit;
    skill.path = path;
    // The name is the last segment of the path: tools/pdf gives pdf, and so does a plain pdf.
    skill.name = path.section(u'/', -1);
    return skill;
}

// A catalog source and a skill loader that answer at once from their arguments and count
// every call by operation name.
struct CountingSources
{
    // Keyed by the name of the operation. Reading an operation that was not called gives 0, so no
    // entry has to be set up beforehand.
    QMap<QString, int> calls;
    // Of the next `bins` call.
    QStringList bins;

    // The functions capture this object, so a source made here must not outlive it, and the
    // sources made from one object share its counts. Without `withBrowse` the browse function
    // stays empty, as in a source that cannot browse.
    CatalogSource catalog(bool withBrowse = true)
    {
        CatalogSource source;
        // Arguments are taken by value, because a coroutine may still need them after the caller's
        // own are gone.
        source.page = [this](QString search, std::optional<QString> cursor) -> QCoro::Task<CatalogSource::Slice> {
            ++calls[u"page"_s];
            // The arguments come back in the answer, so that a mixed-up one shows: a search for
            // git without a cursor gives the entry git, the cursor start+1 and the total 7.
            co_return CatalogSource::Slice { { wrappedEntry(search, u"1"_s) }, cursor.value_or(u"start"_s) + u"+1"_s,
                7 };
        };
        source.shelf = [this]() -> QCoro::Task<QList<McpCatalogEntry>> {
            ++calls[u"shelf"_s];
            co_return QList<McpCatalogEntry> { wrappedEntry(u"io.github.acme/shelf"_s, u"1"_s) };
        };
        source.server = [this](McpCatalogEntry entry) -> QCoro::Task<McpCatalogServer> {
            ++calls[u"server"_s];
            McpCatalogServer server;
            server.name = entry.name;
            server.version = entry.version;
            co_return server;
        };
        // The arguments are ignored and the answer is taken from the field, so a test can make a
        // re-read of one key differ from what was kept before.
        source.bins = [this](QString, QString) -> QCoro::Task<QStringList> {
            ++calls[u"bins"_s];
            // A copy: the compiler moves from a named member in co_return.
            const QStringList answer = bins;
            co_return answer;
        };
        if (withBrowse) {
            source.browse = [this](QString search, std::optional<QString> category,
                                std::optional<QString>) -> QCoro::Task<McpCatalogPage> {
                ++calls[u"browse"_s];
                McpCatalogPage page;
                // Search and category are joined, so db with data gives dbdata and db alone gives
                // db. The cursor does not show in the answer.
                page.entries = { wrappedEntry(search + category.value_or(QString()), u"2"_s) };
                co_return page;
            };
        }
        return source;
    }

    // Built like the catalog above: the functions count into the same map and echo what they were
    // given, so the loader must not outlive this object either.
    SkillCatalogLoader loader()
    {
        SkillCatalogLoader loader;
        loader.recommended = [this]() -> QCoro::Task<QList<CatalogSkill>> {
            ++calls[u"recommended"_s];
            co_return QList<CatalogSkill> { wrappedSkill(u"acme/skills"_s, u"abc"_s, u"pdf"_s) };
        };
        loader.search = [this](QString query) -> QCoro::Task<QList<DirectorySkill>> {
            ++calls[u"search"_s];
            co_return QList<DirectorySkill> { DirectorySkill(u"acme/skills"_s, query, 3) };
        };
        loader.lookUp = [this](QString repo, std::optional<QString> ref) -> QCoro::Task<SkillLookup> {
            ++calls[u"lookUp"_s];
            co_return SkillLookup { repo, ref, u"abc"_s, {} };
        };
        loader.files = [this](CatalogSkill skill) -> QCoro::Task<QList<CatalogSkillFile>> {
            ++calls[u"files"_s];
            co_return QList<CatalogSkillFile> { CatalogSkillFile(skill.path + u"/SKILL.md"_s, 10, u"# Hi"_s, false) };
        };
        loader.add = [this](CatalogSkill skill, std::optional<qint64>) -> QCoro::Task<QString> {
            ++calls[u"add"_s];
            co_return skill.name;
        };
        return loader;
    }
};

// The order of the members carries the set-up: the store needs the clock, and the two wrapped
// sources need the store and the counting object in place.
class MarketStoreSourcesTest : public ::testing::Test
{
protected:
    std::shared_ptr<TestClock> clock = std::make_shared<TestClock>();
    MarketStore store { clock };
    CountingSources counting;
    CatalogSource catalog = store.catalog(counting.catalog());
    SkillCatalogLoader loader = store.skills(counting.loader());
};

TEST_F(MarketStoreSourcesTest, EachReadIsKeptUnderItsOwnKeyAndAskedOnceWithinFiveMinutes)
{
    struct Case
    {
        const char *name;
        // Asks the wrapped source once and hands back what it answered, as text.
        std::function<QString(CatalogSource &, SkillCatalogLoader &)> ask;
        QString operation;
        // Written out in full rather than made through MarketKey, so that the test pins the text
        // itself. Parts follow in a fixed order, and an absent one stays as an empty part. A
        // browse for db without category and cursor is thus q|mcp.browse|db||, which cannot be
        // mistaken for a browse with one of them.
        QString key;
    };
    const QList<Case> cases {
        { "a first page ends in the separator",
            [](CatalogSource &c, SkillCatalogLoader &) -> QString {
                const CatalogSource::Slice slice = runTask(c.page(u"git"_s, std::nullopt));
                // All three parts of the slice go into the text, here git start+1 7, so that
                // losing one while storing it would show in the comparison.
                return slice.entries.value(0).name + u' ' + slice.cursor.value_or(QString()) + u' '
                    + QString::number(slice.total.value_or(-1));
            },
            u"page"_s, u"q|mcp.page|git|"_s },
        { "a later page by its cursor",
            [](CatalogSource &c, SkillCatalogLoader &) -> QString {
                return runTask(c.page(u"git"_s, u"c2"_s)).cursor.value_or(QString());
            },
            u"page"_s, u"q|mcp.page|git|c2"_s },
        { "a search is neither trimmed nor folded",
            [](CatalogSource &c, SkillCatalogLoader &) -> QString {
                return runTask(c.page(u" Git "_s, std::nullopt)).entries.value(0).name;
            },
            u"page"_s, u"q|mcp.page| Git |"_s },
        { "the shelf",
            [](CatalogSource &c, SkillCatalogLoader &) -> QString { return runTask(c.shelf()).value(0).name; },
            u"shelf"_s, u"q|mcp.shelf"_s },
        { "a server by name and version",
            [](CatalogSource &c, SkillCatalogLoader &) -> QString {
                const McpCatalogServer server = runTask(c.server(wrappedEntry(u"io.github.acme/tool"_s, u"1.0"_s)));
                return server.name + u'@' + server.version;
            },
            u"server"_s, u"d|mcp.server|io.github.acme/tool|1.0"_s },
        { "a package's commands by package and version",
            [](CatalogSource &c, SkillCatalogLoader &) -> QString {
                return runTask(c.bins(u"@acme/tool"_s, u"1.2.0"_s)).join(u',');
            },
            u"bins"_s, u"d|mcp.bins|@acme/tool|1.2.0"_s },
        { "a browse with no category and no cursor ends in two separators",
            [](CatalogSource &c, SkillCatalogLoader &) -> QString {
                return runTask(c.browse(u"db"_s, std::nullopt, std::nullopt)).entries.value(0).name;
            },
            u"browse"_s, u"q|mcp.browse|db||"_s },
        { "a browse with every part",
            [](CatalogSource &c, SkillCatalogLoader &) -> QString {
                return runTask(c.browse(u"db"_s, u"data"_s, u"c3"_s)).entries.value(0).name;
            },
            u"browse"_s, u"q|mcp.browse|db|data|c3"_s },
        { "the recommended skills",
            [](CatalogSource &, SkillCatalogLoader &l) -> QString { return runTask(l.recommended()).value(0).name; },
            u"recommended"_s, u"q|skills.recommended"_s },
        { "a directory search",
            [](CatalogSource &, SkillCatalogLoader &l) -> QString {
                return runTask(l.search(u"pdf"_s)).value(0).skill;
            },
            u"search"_s, u"q|skills.search|pdf"_s },
        { "a lookup without a ref",
            [](CatalogSource &, SkillCatalogLoader &l) -> QString {
                return runTask(l.lookUp(u"acme/skills"_s, std::nullopt)).repo;
            },
            u"lookUp"_s, u"d|skills.lookup|acme/skills|"_s },
        { "a lookup at a ref",
            [](CatalogSource &, SkillCatalogLoader &l) -> QString {
                return runTask(l.lookUp(u"acme/skills"_s, u"main"_s)).ref.value_or(QString());
            },
            u"lookUp"_s, u"d|skills.lookup|acme/skills|main"_s },
        { "a skill's files by repository, commit and folder",
            [](CatalogSource &, SkillCatalogLoader &l) -> QString {
                return runTask(l.files(wrappedSkill(u"acme/skills"_s, u"abc"_s, u"tools/pdf"_s))).value(0).path;
            },
            u"files"_s, u"d|skills.files|acme/skills|abc|tools/pdf"_s },
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        // Several cases call the same operation, page for one, so the count is compared with what
        // it was before the case and not with 1.
        const int before = counting.calls.value(each.operation);
        EXPECT_FALSE(store.holds(each.key));
        // The first ask goes through to the counting source. The second, 299 s later, must give
        // the same text without another call.
        const QString first = each.ask(catalog, loader);
        EXPECT_TRUE(store.holds(each.key)) << each.key.toStdString();
        EXPECT_EQ(counting.calls.value(each.operation), before + 1);

        clock->advance(299s);
        const QString again = each.ask(catalog, loader);
        EXPECT_EQ(again.toStdString(), first.toStdString()) << "the kept answer, as the source gave it";
        EXPECT_EQ(counting.calls.value(each.operation), before + 1) << "fresh: not asked again";
        // Puts the shared clock back. Otherwise earlier answers would grow older by 299 s with
        // each case, and the check after the loop would find the first page stale.
        clock->advance(-299s);
    }
    // The page's triple comes back whole from the store's own form.
    EXPECT_EQ(runTask(catalog.page(u"git"_s, std::nullopt)).total, 7);
    EXPECT_EQ(counting.calls.value(u"page"_s), 3) << "two searches and a later page, each read once";
}

// The version is part of the key. Without it the second ask would be given version 1.0, or the two
// would keep replacing each other.
TEST_F(MarketStoreSourcesTest, ServersOfTwoVersionsAreTwoReads)
{
    const McpCatalogEntry one = wrappedEntry(u"io.github.acme/tool"_s, u"1.0"_s);
    const McpCatalogEntry two = wrappedEntry(u"io.github.acme/tool"_s, u"2.0"_s);
    EXPECT_EQ(runTask(catalog.server(one)).version, u"1.0"_s);
    EXPECT_EQ(runTask(catalog.server(two)).version, u"2.0"_s);
    EXPECT_EQ(counting.calls.value(u"server"_s), 2);
    clock->advance(120s);
    EXPECT_EQ(runTask(catalog.server(one)).version, u"1.0"_s);
    EXPECT_EQ(runTask(catalog.server(two)).version, u"2.0"_s);
    EXPECT_EQ(counting.calls.value(u"server"_s), 2);
}

TEST_F(MarketStoreSourcesTest, NoCommandsAreKeptForFiveMinutesLikeAnyAnswer)
{
    // An empty list is an answer like any other and must not be taken for a missing one, or a
    // package without commands would be read again on each ask.
    counting.bins = {};
    EXPECT_EQ(runTask(catalog.bins(u"left-pad"_s, u"1.0.0"_s)), QStringList());
    EXPECT_TRUE(store.holds(u"d|mcp.bins|left-pad|1.0.0"_s));
    clock->advance(299s);
    EXPECT_EQ(runTask(catalog.bins(u"left-pad"_s, u"1.0.0"_s)), QStringList());
    EXPECT_EQ(counting.calls.value(u"bins"_s), 1);

    // Another version is another question.
    counting.bins = { u"pad"_s };
    EXPECT_EQ(runTask(catalog.bins(u"left-pad"_s, u"2.0.0"_s)), QStringList { u"pad"_s });
    EXPECT_EQ(counting.calls.value(u"bins"_s), 2);

    // Stale: the kept empty list at once, and one read behind it.
    clock->advance(1s);
    // 299 s and 1 s make this answer 300 s old, while the one for 2.0.0 has aged by just 1 s and
    // stays fresh.
    EXPECT_EQ(runTask(catalog.bins(u"left-pad"_s, u"1.0.0"_s)), QStringList());
    ASSERT_TRUE(spinFor([&] { return store.generation() == 1u; }));
    // The three reads are 1.0.0, 2.0.0 and the re-read of 1.0.0. The last one met the changed
    // field, so the next ask gets pad.
    EXPECT_EQ(counting.calls.value(u"bins"_s), 3);
    EXPECT_EQ(runTask(catalog.bins(u"left-pad"_s, u"1.0.0"_s)), QStringList { u"pad"_s });
}

// Here the wrapper turns a failure into an empty list, where the shelf and the look-up pass theirs
// on. The list is not kept, so a passing failure does not hide the commands for the next five
// minutes.
TEST_F(MarketStoreSourcesTest, ACommandsReadThatFailsAnywayGivesNoneAndKeepsNothing)
{
    CatalogSource throwing = counting.catalog();
    throwing.bins = [](QString, QString) -> QCoro::Task<QStringList> {
        throw CloudFailure(u"unavailable"_s, std::nullopt);
        // Not reached, but it makes the lambda a coroutine: the exception is then stored in the
        // task and thrown when that is awaited, not out of the call itself.
        co_return QStringList();
    };
    CatalogSource wrapped = store.catalog(throwing);
    EXPECT_EQ(runTask(wrapped.bins(u"left-pad"_s, u"1.0.0"_s)), QStringList());
    EXPECT_FALSE(store.holds(u"d|mcp.bins|left-pad|1.0.0"_s));
}

TEST_F(MarketStoreSourcesTest, FailuresPassThroughAndAreNotKept)
{
    // One counter serves both operations: two rounds of a shelf and a look-up make 4. A kept
    // failure would leave it at 2.
    int asked = 0;
    CatalogSource failing = counting.catalog();
    failing.shelf = [&asked]() -> QCoro::Task<QList<McpCatalogEntry>> {
        ++asked;
        throw CloudFailure(u"rate_limited"_s, std::nullopt);
        co_return QList<McpCatalogEntry>();
    };
    SkillCatalogLoader failingLoader = counting.loader();
    failingLoader.lookUp = [&asked](QString, std::optional<QString>) -> QCoro::Task<SkillLookup> {
        ++asked;
        throw CloudFailure(u"catalog_skills_unavailable"_s, std::nullopt);
        co_return SkillLookup();
    };
    CatalogSource wrapped = store.catalog(failing);
    SkillCatalogLoader wrappedLoader = store.skills(failingLoader);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        try {
            (void)runTask(wrapped.shelf());
            // Reached only when the read ends without throwing, so a swallowed failure does not
            // pass unnoticed.
            ADD_FAILURE() << "the shelf failed";
        } catch (const CloudFailure &failure) {
            EXPECT_EQ(failure.code(), u"rate_limited"_s);
        }
        try {
            (void)runTask(wrappedLoader.lookUp(u"acme/none"_s, std::nullopt));
            ADD_FAILURE() << "the lookup failed";
        } catch (const CloudFailure &failure) {
            EXPECT_EQ(failure.code(), u"catalog_skills_unavailable"_s);
        }
    }
    EXPECT_EQ(asked, 4) << "nothing kept: each ask reads again";
    EXPECT_FALSE(store.holds(u"q|mcp.shelf"_s));
    EXPECT_FALSE(store.holds(u"d|skills.lookup|acme/none|"_s));
}

// Adding is an action and not a read, so nothing is kept for it: the same skill added twice gives
// two calls, and a refusal reaches the caller as it was thrown.
TEST_F(MarketStoreSourcesTest, AddGoesStraightToTheGivenLoaderEveryTime)
{
    const CatalogSkill skill = wrappedSkill(u"acme/skills"_s, u"abc"_s, u"pdf"_s);
    EXPECT_EQ(runTask(loader.add(skill, std::nullopt)), u"pdf"_s);
    EXPECT_EQ(runTask(loader.add(skill, 3)), u"pdf"_s);
    EXPECT_EQ(counting.calls.value(u"add"_s), 2);

    SkillCatalogLoader refusing = counting.loader();
    refusing.add = [](CatalogSkill, std::optional<qint64>) -> QCoro::Task<QString> {
        throw CloudFailure(u"skill_exists"_s, std::nullopt);
        co_return QString();
    };
    EXPECT_THROW((void)runTask(store.skills(refusing).add(skill, std::nullopt)), CloudFailure);
}

// Browsing is optional in a source. The wrapper has to leave the function empty when the given
// source has none, or it would offer something it cannot pass on.
TEST_F(MarketStoreSourcesTest, ASourceWithoutBrowseStaysWithoutIt)
{
    EXPECT_TRUE(catalog.browses());
    const CatalogSource narrow = store.catalog(counting.catalog(false));
    EXPECT_FALSE(narrow.browses());
    EXPECT_FALSE(bool(narrow.browse));
    EXPECT_TRUE(narrow.page && narrow.shelf && narrow.server && narrow.bins);
}

// The answers belong to the store and its keys and not to a wrapper, so a page that wraps a source
// again does not start over.
TEST_F(MarketStoreSourcesTest, AWrapperMadeLaterFindsTheSameAnswers)
{
    (void)runTask(catalog.shelf());
    CatalogSource later = store.catalog(counting.catalog());
    (void)runTask(later.shelf());
    EXPECT_EQ(counting.calls.value(u"shelf"_s), 1);
}

// A wrapper may outlive its store. It then has nowhere to keep answers, so two rounds give two
// calls of each operation, and the reads still succeed.
TEST_F(MarketStoreSourcesTest, WithTheStoreGoneReadsGoStraightThrough)
{
    auto doomed = std::make_unique<MarketStore>(clock);
    CatalogSource wrapped = doomed->catalog(counting.catalog());
    SkillCatalogLoader wrappedLoader = doomed->skills(counting.loader());
    doomed.reset();
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(runTask(wrapped.shelf()).size(), 1);
        EXPECT_EQ(runTask(wrappedLoader.search(u"pdf"_s)).size(), 1);
    }
    EXPECT_EQ(counting.calls.value(u"shelf"_s), 2);
    EXPECT_EQ(counting.calls.value(u"search"_s), 2);
}

TEST_F(MarketStoreSourcesTest, AnAskerWhoseTaskIsDroppedLeavesTheReadToFinishAndBeKept)
{
    HeldMarketReads<QList<McpCatalogEntry>> held;
    CatalogSource source = counting.catalog();
    // Replaces the counting shelf with reads that stay open. The direct ask below uses the same
    // object, so a second read from either side would show in `started`.
    source.shelf = held.read();
    CatalogSource wrapped = store.catalog(source);
    {
        // The asking page closed: its task is dropped before the read ends.
        QCoro::Task<QList<McpCatalogEntry>> dropped = wrapped.shelf();
    }
    MarketAsk<QList<McpCatalogEntry>> waiting;
    // Asks the store directly, under the key the wrapper uses for the shelf. The type has to be
    // the same as well, because a read under way for another type is not joined.
    askMarket<QList<McpCatalogEntry>>(store, u"q|mcp.shelf"_s, held.read(), &waiting);
    ASSERT_EQ(held.started, 1) << "the second asker joins the read under way";

    held.answer(0, { wrappedEntry(u"io.github.acme/kept"_s, u"1"_s) });
    ASSERT_TRUE(spinFor([&] { return waiting.done; }));
    EXPECT_EQ(waiting.answer.value_or(QList<McpCatalogEntry>()).value(0).name, u"io.github.acme/kept"_s)
        << "the other asker shares the read";
    EXPECT_TRUE(store.holds(u"q|mcp.shelf"_s));

    clock->advance(299s);
    // Asked through the wrapper this time: the answer was kept although the task that began the
    // read had long been dropped.
    EXPECT_EQ(runTask(wrapped.shelf()).value(0).name, u"io.github.acme/kept"_s);
    EXPECT_EQ(held.started, 1) << "kept: the next ask reads nothing";
}

// ---- About facts and the raise -------------------------------------------------------------------

DirectorySkill aboutSkill(const QString &repo, const QString &skill, const QString &description)
{
    DirectorySkill record(repo, skill, 10);
    record.description = description;
    return record;
}

// Records are filed by repository and skill name, and a later one replaces an earlier. The lookup
// walks the given list and puts the kept record in place of each skill it knows, so the given
// records serve as keys and their own descriptions do not matter.
TEST(MarketStoreAboutTest, TheKeptRecordStandsForTheGivenOne)
{
    struct Case
    {
        const char *name;
        QList<DirectorySkill> learned;
        QList<DirectorySkill> asked;
        QStringList descriptions;
    };
    // These two share one key and differ in the description alone, which is how a case can tell
    // which of them came back.
    const DirectorySkill pdfOld = aboutSkill(u"acme/skills"_s, u"pdf"_s, u"old"_s);
    const DirectorySkill pdfNew = aboutSkill(u"acme/skills"_s, u"pdf"_s, u"new"_s);
    const DirectorySkill csv = aboutSkill(u"acme/skills"_s, u"csv"_s, u"tables"_s);
    // Same skill name in another repository.
    const DirectorySkill otherPdf = aboutSkill(u"other/skills"_s, u"pdf"_s, u"other"_s);
    // In the fourth case pdf, the other repository's pdf and csv are asked for after csv and pdf
    // were learned. The result is new, tables: the order follows the ask and not the learning, and
    // the same skill name in another repository is unknown.
    const QList<Case> cases {
        { "nothing learned knows nothing", {}, { pdfOld, csv }, {} },
        { "an empty ask", { pdfNew }, {}, {} },
        { "the kept record wins over an older given one", { pdfNew }, { pdfOld }, { u"new"_s } },
        { "unknown skills are skipped and the order is the given one", { csv, pdfNew }, { pdfOld, otherPdf, csv },
            { u"new"_s, u"tables"_s } },
        { "a later learned record replaces the earlier", { pdfOld, csv, pdfNew }, { pdfOld }, { u"new"_s } },
        { "a list naming one key twice keeps the later", { pdfNew, pdfOld }, { pdfNew }, { u"old"_s } },
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        MarketStore store(std::make_shared<TestClock>());
        store.learned(each.learned);
        QStringList descriptions;
        for (const DirectorySkill &known : store.knownAbout(each.asked))
            descriptions.append(known.description.value_or(u"?"_s));
        EXPECT_EQ(descriptions, each.descriptions);
    }

    // Learning in two calls is learning in one.
    MarketStore store(std::make_shared<TestClock>());
    store.learned({ pdfOld });
    store.learned({ csv, pdfNew });
    EXPECT_EQ(store.knownAbout({ pdfOld }), QList<DirectorySkill> { pdfNew });
    // Three records were learned under two keys, as the second pdf took the place of the first.
    EXPECT_EQ(store.about().size(), 2);
    EXPECT_TRUE(store.about().contains(u"acme/skills/pdf"_s));
}

// Keeping a value sends no signal, so code that keeps something observers should see has to raise
// the generation itself. Two raises give two signals and are not merged into one.
TEST(MarketStoreRaiseTest, ARaiseTellsTheObserversOnce)
{
    MarketStore store(std::make_shared<TestClock>());
    QSignalSpy raised(&store, &MarketStore::generationChanged);
    store.keep(u"q|mcp.front"_s, u"front"_s);
    EXPECT_EQ(raised.count(), 0) << "keeping alone tells nobody";
    store.raiseGeneration();
    EXPECT_EQ(store.generation(), 1u);
    EXPECT_EQ(raised.count(), 1);
    store.raiseGeneration();
    EXPECT_EQ(store.generation(), 2u);
    EXPECT_EQ(raised.count(), 2);
}

} // namespace
