/*
 * Pins down a name order that reads runs of digits as numbers and ignores letter case, through
 * direct comparisons and through a sort. Names that differ only in case compare equal, so the
 * order they came in decides, and the same rules must hold on a second thread.
 */
#include "Support/StandardOrder.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// The sort has to be stable: an unstable one could swap Mini, mini and MINI, which tie, and break
// the expected lists.
QStringList standardSorted(QStringList names)
{
    std::stable_sort(
        names.begin(), names.end(), [](const QString &a, const QString &b) { return StandardOrder::before(a, b); });
    return names;
}

TEST(StandardOrderTest, DigitsCompareAsNumbersAndLetterCaseDoesNotCount)
{
    EXPECT_EQ(standardSorted({ u"B1"_s, u"a10"_s, u"a2"_s }), (QStringList { u"a2"_s, u"a10"_s, u"B1"_s }));
    EXPECT_EQ(standardSorted({ u"Studio 10"_s, u"studio 9"_s, u"Air"_s, u"studio 100"_s, u"Studio 1"_s }),
        (QStringList { u"Air"_s, u"Studio 1"_s, u"studio 9"_s, u"Studio 10"_s, u"studio 100"_s }));
    EXPECT_EQ(standardSorted({ u"10"_s, u"9"_s, u"b"_s, u"A"_s }), (QStringList { u"9"_s, u"10"_s, u"A"_s, u"b"_s }));
}

TEST(StandardOrderTest, NamesThatDifferOnlyInCaseTieAndKeepTheirOrder)
{
    EXPECT_EQ(StandardOrder::compare(u"a2", u"A2"), 0);
    EXPECT_FALSE(StandardOrder::before(u"a2", u"A2"));
    EXPECT_FALSE(StandardOrder::before(u"A2", u"a2"));
    EXPECT_EQ(standardSorted({ u"Mini"_s, u"alpha"_s, u"mini"_s, u"MINI"_s }),
        (QStringList { u"alpha"_s, u"Mini"_s, u"mini"_s, u"MINI"_s }));
    EXPECT_LT(StandardOrder::compare(u"a2", u"a10"), 0);
    EXPECT_GT(StandardOrder::compare(u"B1", u"a10"), 0);
}

TEST(StandardOrderTest, EveryThreadGetsTheSameOrder)
{
    bool numeric = false;
    bool caseless = false;
    std::thread other([&] {
        numeric = StandardOrder::before(u"a2", u"a10");
        caseless = StandardOrder::compare(u"B1", u"b1") == 0;
    });
    // Joining first makes the thread's writes to both flags visible here; reading them earlier
    // would be a data race.
    other.join();
    EXPECT_TRUE(numeric);
    EXPECT_TRUE(caseless);
}

} // namespace
