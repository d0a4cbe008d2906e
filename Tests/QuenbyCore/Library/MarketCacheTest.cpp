/*
 * Tests a bounded cache that keeps its keys in order of use, and the text keys that name its
 * entries. The cache tests hold QString values and take the time from a clock that is moved by
 * hand, so an entry's age is exact and no test has to wait. keys() lists the least recently used
 * key first, and the tests read that list to see which key was touched and which was evicted. The
 * last test pins the key text and the shared limits.
 */
#include "Library/MarketCache.h"
#include "Library/MarketKey.h"

#include "Support/TestClock.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace std::chrono_literals;

namespace {

using TextCache = MarketCache<QString>;

// A cache with room for `capacity` answers, filled by putting each key with its own name as
// the value, stamped by the test clock.
class MarketCacheTest : public ::testing::Test
{
protected:
    TextCache filled(qsizetype capacity, const QStringList &keys)
    {
        // maxAge is 300 seconds, so a test that moves the clock by 400s or 10min makes each entry
        // put here stale.
        TextCache cache(capacity, MarketKey::maxAge);
        for (const QString &key : keys)
            cache.put(key, key, clock.now());
        return cache;
    }

    test::TestClock clock;
};

} // namespace

TEST_F(MarketCacheTest, CapacityBelowOneKeepsOnlyTheLastKeyPut)
{
    // Capacities of 0 and -5 are raised to 1. Each put then evicts the key before it, so "a" and
    // "b" go and "c" stays.
    for (const qsizetype capacity : { qsizetype(0), qsizetype(-5), qsizetype(1) }) {
        SCOPED_TRACE(capacity);
        TextCache cache = filled(capacity, { u"a"_s, u"b"_s, u"c"_s });
        EXPECT_EQ(cache.capacity(), 1);
        EXPECT_EQ(cache.count(), 1);
        EXPECT_EQ(cache.keys(), QStringList { u"c"_s });
        EXPECT_EQ(cache.peek(u"c"_s), u"c"_s);
        EXPECT_EQ(cache.peek(u"a"_s), std::nullopt);
    }
}

TEST_F(MarketCacheTest, ValueTouchesTheKeyAndPeekDoesNot)
{
    // Reading "a" makes the order b, a. The cache is full at two, so putting "c" evicts "b".
    TextCache read = filled(2, { u"a"_s, u"b"_s });
    EXPECT_EQ(read.value(u"a"_s), u"a"_s);
    read.put(u"c"_s, u"c"_s, clock.now());
    EXPECT_EQ(read.keys(), (QStringList { u"a"_s, u"c"_s }));
    EXPECT_EQ(read.peek(u"b"_s), std::nullopt);

    // The same steps with peek leave the order a, b, so this time "c" evicts "a".
    TextCache peeked = filled(2, { u"a"_s, u"b"_s });
    EXPECT_EQ(peeked.peek(u"a"_s), u"a"_s);
    peeked.put(u"c"_s, u"c"_s, clock.now());
    EXPECT_EQ(peeked.keys(), (QStringList { u"b"_s, u"c"_s }));
    EXPECT_EQ(peeked.peek(u"a"_s), std::nullopt);

    // A miss changes nothing.
    EXPECT_EQ(peeked.value(u"zz"_s), std::nullopt);
    EXPECT_EQ(peeked.keys(), (QStringList { u"b"_s, u"c"_s }));
}

TEST_F(MarketCacheTest, PuttingAKeyAgainReplacesItAndMakesItTheMostRecent)
{
    TextCache cache = filled(3, { u"a"_s, u"b"_s, u"c"_s });
    clock.advance(400s);
    // Asserted first, because the fresh answer below would prove nothing if "a" had not gone stale
    // before.
    ASSERT_EQ(cache.answer(u"a"_s, clock.now()), TextCache::Answer::stale);

    cache.put(u"a"_s, u"new"_s, clock.now());
    // The cache is already full at three. If putting "a" again counted as one more entry, "b"
    // would be evicted here.
    EXPECT_EQ(cache.count(), 3);
    EXPECT_EQ(cache.keys(), (QStringList { u"b"_s, u"c"_s, u"a"_s }));
    EXPECT_EQ(cache.peek(u"a"_s), u"new"_s);
    EXPECT_EQ(cache.answer(u"a"_s, clock.now()), TextCache::Answer::fresh);
    // A put renews the stamp of its own key, so "b" is still 400 seconds old.
    EXPECT_EQ(cache.answer(u"b"_s, clock.now()), TextCache::Answer::stale);
}

TEST_F(MarketCacheTest, AnswersAreStaleFromTheAgeLimitOn)
{
    TextCache cache(MarketKey::queries, MarketKey::maxAge);
    const QDateTime put = clock.now();
    cache.put(u"a"_s, u"a"_s, put);
    cache.put(u"b"_s, u"b"_s, put);
    struct Case
    {
        const char *name;
        std::chrono::milliseconds after;
        TextCache::Answer answer;
    };
    // The limit itself is already stale: 299,900 ms is fresh and 300,000 ms is not. A time 60
    // seconds before the stamp gives a negative age, which is under the limit and so fresh.
    for (const Case &c : {
             Case { "at once", 0ms, TextCache::Answer::fresh },
             Case { "just before the limit", 299'900ms, TextCache::Answer::fresh },
             Case { "at the limit", 300'000ms, TextCache::Answer::stale },
             Case { "after the limit", 301'000ms, TextCache::Answer::stale },
             Case { "stamped in the future", -60'000ms, TextCache::Answer::fresh },
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cache.answer(u"a"_s, put.addMSecs(c.after.count())), c.answer);
    }
    EXPECT_EQ(cache.answer(u"never"_s, put), TextCache::Answer::missing);
    // Asking leaves the order alone.
    EXPECT_EQ(cache.keys(), (QStringList { u"a"_s, u"b"_s }));
}

TEST_F(MarketCacheTest, AStaleValueIsStillGivenAndTouched)
{
    TextCache cache = filled(2, { u"a"_s, u"b"_s });
    clock.advance(10min);
    // The age of 600 seconds is twice the limit, yet value() still returns the text and moves "a"
    // behind "b". Judging the age is left to answer().
    EXPECT_EQ(cache.value(u"a"_s), u"a"_s);
    EXPECT_EQ(cache.answer(u"a"_s, clock.now()), TextCache::Answer::stale);
    EXPECT_EQ(cache.keys(), (QStringList { u"b"_s, u"a"_s }));
}

TEST_F(MarketCacheTest, RemovingDropsTheKeyFromBothPlaces)
{
    TextCache cache = filled(3, { u"a"_s, u"b"_s, u"c"_s });
    cache.remove(u"never"_s);
    EXPECT_EQ(cache.count(), 3);
    EXPECT_EQ(cache.keys(), (QStringList { u"a"_s, u"b"_s, u"c"_s }));

    // keys() reads the order and answer() looks the key up, so both are asked to show that "b" is
    // gone from each.
    cache.remove(u"b"_s);
    EXPECT_EQ(cache.count(), 2);
    EXPECT_EQ(cache.keys(), (QStringList { u"a"_s, u"c"_s }));
    EXPECT_EQ(cache.answer(u"b"_s, clock.now()), TextCache::Answer::missing);
    // The freed room is used before anything else is evicted.
    cache.put(u"d"_s, u"d"_s, clock.now());
    EXPECT_EQ(cache.keys(), (QStringList { u"a"_s, u"c"_s, u"d"_s }));

    cache.removeAll();
    EXPECT_EQ(cache.count(), 0);
    EXPECT_TRUE(cache.keys().isEmpty());
    EXPECT_EQ(cache.peek(u"a"_s), std::nullopt);
}

TEST_F(MarketCacheTest, EvictionFollowsRecencyAcrossManyPuts)
{
    TextCache cache(MarketKey::queries, MarketKey::maxAge);
    for (int i = 0; i < 60; ++i) {
        cache.put(QString::number(i), QString::number(i), clock.now());
        // The read comes while 41 keys are held. The first eviction comes at i = 50, so "0" is
        // still there to be touched.
        if (i == 40)
            (void)cache.value(u"0"_s);
    }
    EXPECT_EQ(cache.count(), MarketKey::queries);
    EXPECT_EQ(cache.keys().size(), MarketKey::queries);
    // "0" was used after 1..40, so 1..10 went and "0" stayed, after 40.
    EXPECT_EQ(cache.keys().first(), u"11"_s);
    // "11" to "40" are thirty keys at places 0 to 29, so "0" is at 30 and "41" to "59" fill places
    // 31 to 49, fifty in all.
    EXPECT_EQ(cache.keys().at(30), u"0"_s);
    EXPECT_EQ(cache.keys().at(31), u"41"_s);
    EXPECT_EQ(cache.keys().last(), u"59"_s);
    EXPECT_EQ(cache.peek(u"10"_s), std::nullopt);
}

TEST(MarketKeyTest, KeysNameTheirCache)
{
    // The bar follows the prefix even when there are no parts, which is why a bare "d|" counts as
    // a detail key below.
    EXPECT_EQ(MarketKey::query({}), u"q|"_s);
    EXPECT_EQ(MarketKey::query({ u"mcp.page"_s, u"2"_s, u"git"_s }), u"q|mcp.page|2|git"_s);
    EXPECT_EQ(MarketKey::detail({ u"mcp.server"_s, u"io.github/x"_s }), u"d|mcp.server|io.github/x"_s);
    EXPECT_TRUE(MarketKey::isDetail(u"d|"_s));
    EXPECT_TRUE(MarketKey::isDetail(MarketKey::detail({ u"mcp.bins"_s })));
    // The start of the key decides, so a part named "d" in "q|d" does not make it a detail key.
    EXPECT_FALSE(MarketKey::isDetail(MarketKey::query({ u"d"_s })));
    EXPECT_FALSE(MarketKey::isDetail(u"d"_s));
    EXPECT_FALSE(MarketKey::isDetail(u"D|x"_s));
    EXPECT_EQ(MarketKey::maxAge, std::chrono::seconds(300));
    EXPECT_EQ(MarketKey::queries, 50);
    EXPECT_EQ(MarketKey::details, 100);
}
