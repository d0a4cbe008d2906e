/*
 * Tests an order for names that reads runs of digits as numbers and ignores case, under several
 * locales. The same object serves as a less-than for sorting, as a signed compare, and as a
 * standardCompare that also splits the ties compare leaves. Names that tie are put through a
 * stable sort, so they must come out in the order they went in. An order built on a second thread
 * has to give the same answers.
 */
#include "Support/FilesOrder.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <utility>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

QStringList inFilesOrder(QStringList names, const QLocale &locale)
{
    const FilesOrder order(locale);
    // A plain std::sort could reorder names that tie. The lambda holds a reference, so the order
    // itself is not copied when the algorithm copies its comparator.
    std::stable_sort(names.begin(), names.end(), [&order](const QString &a, const QString &b) { return order(a, b); });
    return names;
}

TEST(FilesOrderTest, NumbersAsNumbersAndCaseIgnored)
{
    // The C locale is what a session without a language reports; it sorts the same way.
    for (const QLocale &locale :
        { QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German) }) {
        SCOPED_TRACE(locale.name().toStdString());
        // As text "10" would come before "2"; as numbers 1, 2 and 10 are in order, whatever the
        // case of the word before them.
        EXPECT_EQ(inFilesOrder({ u"Mac 10"_s, u"mac 2"_s, u"Mac 1"_s }, locale),
            (QStringList { u"Mac 1"_s, u"mac 2"_s, u"Mac 10"_s }));
        EXPECT_EQ(inFilesOrder({ u"zeta"_s, u"Beta"_s, u"alpha"_s, u"item 007"_s, u"item 8"_s }, locale),
            (QStringList { u"alpha"_s, u"Beta"_s, u"item 007"_s, u"item 8"_s, u"zeta"_s }));
        const FilesOrder order(locale);
        EXPECT_EQ(order.compare(u"Desk", u"DESK"), 0);
        EXPECT_LT(order.compare(u"a2", u"a10"), 0);
        EXPECT_GT(order.compare(u"a10", u"a2"), 0);
    }
}

TEST(FilesOrderTest, NamesThatDifferOnlyInCaseTieAndKeepTheirOrder)
{
    EXPECT_EQ(inFilesOrder({ u"B1"_s, u"a10"_s, u"a2"_s }, QLocale()), (QStringList { u"a2"_s, u"a10"_s, u"B1"_s }));
    EXPECT_EQ(inFilesOrder({ u"10"_s, u"9"_s, u"b"_s, u"A"_s }, QLocale()),
        (QStringList { u"9"_s, u"10"_s, u"A"_s, u"b"_s }));
    EXPECT_EQ(inFilesOrder({ u"Mini"_s, u"alpha"_s, u"mini"_s, u"MINI"_s }, QLocale()),
        (QStringList { u"alpha"_s, u"Mini"_s, u"mini"_s, u"MINI"_s }));
    const FilesOrder order;
    // False both ways round is how a less-than says that two names tie.
    EXPECT_FALSE(order(u"a2", u"A2"));
    EXPECT_FALSE(order(u"A2", u"a2"));
}

TEST(FilesOrderTest, StandardCompareTellsCaseAndWidthApartOnlyAsALastResort)
{
    for (const QLocale &locale : { QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates) }) {
        SCOPED_TRACE(locale.name().toStdString());
        const FilesOrder order(locale);
        // Ties of the plain order are broken, both ways round.
        for (const auto &[a, b] : { std::pair { u"file"_s, u"File"_s }, std::pair { u"a"_s, u"\uff41"_s } }) {
            SCOPED_TRACE(a.toStdString());
            EXPECT_EQ(order.compare(a, b), 0);
            EXPECT_NE(order.standardCompare(a, b), 0);
            // Swapping the arguments must flip the sign, or a sort could get contradictory
            // answers.
            EXPECT_EQ(order.standardCompare(a, b), -order.standardCompare(b, a));
        }
        // Case never outweighs the letters or the numbers themselves.
        EXPECT_GT(order.standardCompare(u"B", u"a10"), 0);
        // The two lines swap the case, and 2 stays before 10 in both.
        EXPECT_LT(order.standardCompare(u"file2", u"File10"), 0);
        EXPECT_LT(order.standardCompare(u"File2", u"file10"), 0);
        EXPECT_EQ(order.standardCompare(u"same", u"same"), 0);
        // The same letters composed differently read alike.
        EXPECT_EQ(order.standardCompare(u"caf\u00e9", u"cafe\u0301"), 0);
    }
}

TEST(FilesOrderTest, AnOrderMadeOnAnotherThreadSortsTheSame)
{
    bool numeric = false;
    bool caseless = false;
    std::thread other([&] {
        const FilesOrder order;
        numeric = order(u"a2", u"a10");
        caseless = order.compare(u"B1", u"b1") == 0;
    });
    // The flags may be read only after the join, which also makes the thread's writes visible
    // here.
    other.join();
    EXPECT_TRUE(numeric);
    EXPECT_TRUE(caseless);
}

} // namespace
