/*
 * Checks a cache that reads icons by name and answers with none when a read fails. The first tests
 * use a reader whose answers are released by hand and a clock moved by hand, so that sharing a
 * running read, keeping an answer and pausing after a failure can be seen step by step. The count
 * of names asked shows whether an answer came from the cache. The last two tests run over a fake
 * platform, first the endpoint alone and then the cache on top of it.
 */
#include "Library/McpIconCache.h"

#include "Cloud/CloudFailure.h"
#include "Library/McpCatalogEndpoints.h"

#include "Fakes/Platform/FakeMcpCatalogArea.h"
#include "Support/EndpointTest.h"
#include "Support/RunTask.h"
#include "Support/TestClock.h"

#include <QFutureInterface>
#include <QMap>
#include <QStringList>

#include <QCoroFuture>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using namespace quenby;
using namespace quenby::test;

namespace {

using IconAnswer = std::optional<QByteArray>;

// A reader whose reads stay open until the test ends them, one by one.
struct HeldIconReads
{
    // Names in the order they were asked for, whatever the answer; a name found twice means a
    // second read.
    QStringList asked;
    // The held reads in the order they began. Ended ones stay in the list, so an index keeps
    // meaning the same read.
    QList<QFutureInterface<IconAnswer>> open;
    // Answers given at once instead of holding the read, by name: bytes, none, or a failure.
    QMap<QString, IconAnswer> immediate;
    // Looked up before the immediate answers, so a name in both fails.
    QStringList failing;

    McpIconCache::Load load()
    {
        // Captures this, so the object has to outlive each call of the reader; the tests declare
        // it before the cache for that reason.
        return [this](QString name) -> QCoro::Task<IconAnswer> {
            asked.append(name);
            if (failing.contains(name))
                throw CloudFailure(u"unavailable"_s, std::nullopt);
            if (immediate.contains(name))
                co_return immediate.value(name);
            QFutureInterface<IconAnswer> gate;
            gate.reportStarted();
            // The copy shares its state with the local gate, so ending the one in the list ends
            // the wait below.
            open.append(gate);
            co_return co_await gate.future();
        };
    }

    void finish(int index, IconAnswer answer)
    {
        // The result goes in before the finish, or the waiting read would wake up without one.
        open[index].reportResult(answer);
        open[index].reportFinished();
    }

    void fail(int index)
    {
        // A plain runtime error and not a CloudFailure, so the cache also meets a failure that is
        // not the platform's own.
        open[index].reportException(std::make_exception_ptr(std::runtime_error("dropped")));
        open[index].reportFinished();
    }
};

// Starts a request without waiting for it; a QCoro task begins at once and runs on after the
// returned object is dropped. The outer optional tells whether an answer has come, the inner one
// whether it is an icon. The target has to stay alive until the answer is written.
QCoro::Task<void> collectIcon(McpIconCache &cache, QString name, std::optional<IconAnswer> *into)
{
    *into = co_await cache.icon(std::move(name));
}

TEST(McpIconCacheTest, CallersDuringOneReadShareIt)
{
    HeldIconReads reads;
    McpIconCache cache(reads.load(), std::make_shared<TestClock>());
    std::optional<IconAnswer> first;
    std::optional<IconAnswer> second;
    collectIcon(cache, u"a/b"_s, &first);
    collectIcon(cache, u"a/b"_s, &second);
    ASSERT_TRUE(spinFor([&] { return reads.open.size() == 1; }));
    // The second caller joined the read already running, so the name was asked for once.
    EXPECT_EQ(reads.asked, QStringList { u"a/b"_s });
    EXPECT_FALSE(first.has_value());

    reads.finish(0, QByteArray("PNG"));
    ASSERT_TRUE(spinFor([&] { return first && second; }));
    EXPECT_EQ(*first, QByteArray("PNG"));
    EXPECT_EQ(*second, QByteArray("PNG"));
    EXPECT_EQ(runTask(cache.icon(u"a/b"_s)), QByteArray("PNG"));
    EXPECT_EQ(reads.asked.size(), 1);
}

TEST(McpIconCacheTest, AnAnswerIncludingNoIconIsNeverReadAgain)
{
    HeldIconReads reads;
    // None is a real answer here, not a failure, so it is kept and no pause applies to it.
    reads.immediate.insert(u"none/icon"_s, std::nullopt);
    reads.immediate.insert(u"has/icon"_s, QByteArray("SVG"));
    McpIconCache cache(reads.load(), std::make_shared<TestClock>());
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(runTask(cache.icon(u"none/icon"_s)), std::nullopt);
        EXPECT_EQ(runTask(cache.icon(u"has/icon"_s)), QByteArray("SVG"));
    }
    EXPECT_EQ(reads.asked, (QStringList { u"none/icon"_s, u"has/icon"_s }));
}

TEST(McpIconCacheTest, AFailedReadIsTriedAgainOnlyAfterThePause)
{
    HeldIconReads reads;
    reads.failing.append(u"a/b"_s);
    const auto clock = std::make_shared<TestClock>();
    McpIconCache cache(reads.load(), clock);

    EXPECT_EQ(runTask(cache.icon(u"a/b"_s)), std::nullopt);
    EXPECT_EQ(reads.asked.size(), 1);
    // One second short of the pause of 300: the cache answers none without asking. The further
    // second below reaches the limit and lets the next call read again.
    clock->advance(299s);
    EXPECT_EQ(runTask(cache.icon(u"a/b"_s)), std::nullopt);
    EXPECT_EQ(reads.asked.size(), 1);

    clock->advance(1s);
    reads.failing.clear();
    reads.immediate.insert(u"a/b"_s, QByteArray("PNG"));
    EXPECT_EQ(runTask(cache.icon(u"a/b"_s)), QByteArray("PNG"));
    EXPECT_EQ(reads.asked.size(), 2);
    clock->advance(1000s);
    EXPECT_EQ(runTask(cache.icon(u"a/b"_s)), QByteArray("PNG"));
    EXPECT_EQ(reads.asked.size(), 2);
}

TEST(McpIconCacheTest, ThePauseIsMeasuredByElapsedTimeNotTheWallClock)
{
    HeldIconReads reads;
    reads.failing.append(u"a/b"_s);
    const auto clock = std::make_shared<TestClock>();
    McpIconCache cache(reads.load(), clock);
    EXPECT_EQ(runTask(cache.icon(u"a/b"_s)), std::nullopt);
    // The wall clock set back an hour does not hold the retry back for another hour.
    clock->advance(-3600s);
    // By the wall clock it is now 3300 seconds before the failure, although 300 have passed. A
    // cache comparing wall times would still hold the retry back.
    clock->advance(300s);
    reads.failing.clear();
    reads.immediate.insert(u"a/b"_s, QByteArray("PNG"));
    EXPECT_EQ(runTask(cache.icon(u"a/b"_s)), QByteArray("PNG"));
    EXPECT_EQ(reads.asked.size(), 2);
}

TEST(McpIconCacheTest, AReadThatFailsWhileOthersWaitGivesThemAllNone)
{
    HeldIconReads reads;
    const auto clock = std::make_shared<TestClock>();
    McpIconCache cache(reads.load(), clock);
    std::optional<IconAnswer> first;
    std::optional<IconAnswer> second;
    collectIcon(cache, u"a/b"_s, &first);
    collectIcon(cache, u"a/b"_s, &second);
    ASSERT_TRUE(spinFor([&] { return reads.open.size() == 1; }));
    reads.fail(0);
    ASSERT_TRUE(spinFor([&] { return first && second; }));
    // The exception reaches neither caller; both get none, as from a read that fails at once.
    EXPECT_EQ(*first, std::nullopt);
    EXPECT_EQ(*second, std::nullopt);
    // The failure is remembered from when the read ended.
    clock->advance(299s);
    EXPECT_EQ(runTask(cache.icon(u"a/b"_s)), std::nullopt);
    EXPECT_EQ(reads.asked.size(), 1);
}

TEST(McpIconCacheTest, AReadOutlivingTheCacheStillAnswersItsCaller)
{
    HeldIconReads reads;
    std::optional<IconAnswer> answer;
    {
        McpIconCache cache(reads.load(), std::make_shared<TestClock>());
        collectIcon(cache, u"a/b"_s, &answer);
        ASSERT_TRUE(spinFor([&] { return reads.open.size() == 1; }));
    }
    // The cache is gone by now, so the running read has to finish without touching any of its
    // members.
    reads.finish(0, QByteArray("PNG"));
    ASSERT_TRUE(spinFor([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, QByteArray("PNG"));
}

class McpIconCacheOverPlatformTest : public EndpointTest
{
protected:
    FakeMcpCatalogArea &catalog = fake.area<FakeMcpCatalogArea>();
};

TEST_F(McpIconCacheOverPlatformTest, CatalogIconReadsBytesAndTakesNotDeployedAsNoIcon)
{
    catalog.putIcon(u"io.github.acme/weather"_s, QByteArray("\x89PNG\r\n", 6));
    EXPECT_EQ(
        runTask(McpCatalogEndpoints::catalogIcon(client(), u"io.github.acme/weather"_s)), QByteArray("\x89PNG\r\n", 6));
    const RecordedRequest sent = fake.lastRequest();
    EXPECT_EQ(sent.method, QByteArray("GET"));
    EXPECT_EQ(sent.path, u"/v1/platform/catalog/mcp/icon"_s);
    EXPECT_EQ(sent.query, QByteArray("name=io.github.acme%2Fweather"));

    // A bare 404 reads as "not_deployed"; so does the platform's own refusal with that code.
    EXPECT_EQ(runTask(McpCatalogEndpoints::catalogIcon(client(), u"com.example/none"_s)), std::nullopt);
    // The icon stored above is still there, so none can only come from the refusal.
    catalog.refuse(FakeMcpCatalogArea::Route::icon, 404, u"not_deployed"_s);
    EXPECT_EQ(runTask(McpCatalogEndpoints::catalogIcon(client(), u"io.github.acme/weather"_s)), std::nullopt);
    // Any such failure has to stay a failure. Taken as none, it would be kept by the cache as an
    // answer and the icon never asked for again.
    catalog.refuse(FakeMcpCatalogArea::Route::icon, 503, u"unavailable"_s);
    EXPECT_EQ(failureCode(McpCatalogEndpoints::catalogIcon(client(), u"io.github.acme/weather"_s)), u"unavailable"_s);
}

TEST_F(McpIconCacheOverPlatformTest, CacheRecordsAPlatformFailureAndWaitsBeforeAskingAgain)
{
    catalog.putIcon(u"a/b"_s, QByteArray("PNG"));
    catalog.refuse(FakeMcpCatalogArea::Route::icon, 503, u"unavailable"_s);
    const auto clock = std::make_shared<TestClock>();
    const CloudHTTPClient platform = client();
    McpIconCache cache([platform](QString name) { return McpCatalogEndpoints::catalogIcon(platform, name); }, clock);

    EXPECT_EQ(runTask(cache.icon(u"a/b"_s)), std::nullopt);
    EXPECT_EQ(runTask(cache.icon(u"a/b"_s)), std::nullopt);
    // The second call fell within the pause and did not reach the platform.
    EXPECT_EQ(catalog.calls(FakeMcpCatalogArea::Route::icon), 1);

    catalog.force(FakeMcpCatalogArea::Route::icon, std::nullopt);
    clock->advance(300s);
    EXPECT_EQ(runTask(cache.icon(u"a/b"_s)), QByteArray("PNG"));
    EXPECT_EQ(runTask(cache.icon(u"c/d"_s)), std::nullopt);
    EXPECT_EQ(runTask(cache.icon(u"c/d"_s)), std::nullopt);
    // The failed call, the retry for a/b and a single call for c/d, whose missing icon is
    // remembered.
    EXPECT_EQ(catalog.calls(FakeMcpCatalogArea::Route::icon), 3);
}

} // namespace
