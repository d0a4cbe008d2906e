/*
 * Checks a cache that keeps its entries in two generations, each holding up to half the capacity.
 * New entries go to newer(); when that is full it becomes older(), and the previous older() is
 * dropped. Reading an entry in older() moves it to newer(), so entries in use survive. Because
 * value() changes the cache, the order of reads and checks in these tests matters.
 */
#include "Presentation/HalvingCache.h"

#include <QList>
#include <QString>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

TEST(HalvingCacheTest, CapacityIsAtLeastTwo)
{
    struct Case
    {
        qsizetype asked;
        qsizetype capacity;
    };
    const QList<Case> cases { { -5, 2 }, { 0, 2 }, { 1, 2 }, { 2, 2 }, { 3, 3 }, { 4000, 4000 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.asked);
        // The extra parentheses keep the comma in the template arguments from splitting the
        // macro's arguments.
        EXPECT_EQ((HalvingCache<int, QString>(c.asked).capacity()), c.capacity);
    }
}

TEST(HalvingCacheTest, TurnsGenerationsOverAndPromotesReadEntries)
{
    HalvingCache<int, QString> cache(4);
    cache.insert(1, u"one"_s);
    cache.insert(2, u"two"_s);
    EXPECT_EQ(cache.count(), 2);
    EXPECT_TRUE(cache.older().isEmpty());

    cache.insert(3, u"three"_s);
    // Half of 4 is 2, so newer() was full with 1 and 2 and turned over before 3 was stored.
    EXPECT_EQ(cache.newer(), (QHash<int, QString> { { 3, u"three"_s } }));
    EXPECT_EQ(cache.older(), (QHash<int, QString> { { 1, u"one"_s }, { 2, u"two"_s } }));
    EXPECT_EQ(cache.count(), 3);

    EXPECT_EQ(cache.value(1), u"one"_s);
    EXPECT_EQ(cache.newer(), (QHash<int, QString> { { 1, u"one"_s }, { 3, u"three"_s } }));
    EXPECT_EQ(cache.older(), (QHash<int, QString> { { 2, u"two"_s } }));

    // The next store turns over again: key 2, never read in that generation, is forgotten.
    cache.insert(4, u"four"_s);
    EXPECT_EQ(cache.newer(), (QHash<int, QString> { { 4, u"four"_s } }));
    EXPECT_EQ(cache.older(), (QHash<int, QString> { { 1, u"one"_s }, { 3, u"three"_s } }));
    EXPECT_EQ(cache.value(2), std::nullopt);
    EXPECT_EQ(cache.count(), 3);
}

TEST(HalvingCacheTest, MissesAndStoresAgain)
{
    HalvingCache<QString, int> cache(4);
    EXPECT_EQ(cache.value(u"never"_s), std::nullopt);
    EXPECT_EQ(cache.count(), 0);

    cache.insert(u"a"_s, 1);
    cache.insert(u"a"_s, 2);
    EXPECT_EQ(cache.value(u"a"_s), 2);
    EXPECT_EQ(cache.count(), 1);

    // A stale copy in the previous generation stays until the next turn-over, unseen.
    cache.insert(u"b"_s, 3);
    cache.insert(u"a"_s, 4);
    // newer() was full with a and b, so storing a turned it over even though the key was there.
    // older() now has a=2 and b=3, newer() has a=4, and count() includes both copies of a.
    EXPECT_EQ(cache.count(), 3);
    EXPECT_EQ(cache.older().value(u"a"_s), 2);
    EXPECT_EQ(cache.value(u"a"_s), 4);
    EXPECT_EQ(cache.value(u"b"_s), 3);
    EXPECT_FALSE(cache.older().contains(u"b"_s));
}

TEST(HalvingCacheTest, SmallestCacheKeepsOneEntryPerGeneration)
{
    HalvingCache<int, int> cache(0);
    for (int key = 1; key <= 3; ++key)
        cache.insert(key, key * 10);
    EXPECT_EQ(cache.newer(), (QHash<int, int> { { 3, 30 } }));
    EXPECT_EQ(cache.older(), (QHash<int, int> { { 2, 20 } }));
    EXPECT_EQ(cache.value(1), std::nullopt);
    EXPECT_EQ(cache.value(2), 20);
    // A read can turn the generations over too: moving 2 into a newer() already full with 3 pushes
    // 3 into older().
    EXPECT_EQ(cache.newer(), (QHash<int, int> { { 2, 20 } }));
    EXPECT_EQ(cache.older(), (QHash<int, int> { { 3, 30 } }));
}
