/*
 * Checks the table that gives link addresses small numbers for cells to hold, with 0 meaning no
 * link. The table is built with a callback that it runs during a sweep: the callback marks the
 * numbers still in use, and the rest can be given out again. Each test picks its own callback to
 * drive growth, refusal or the limit on bytes.
 */
#include "Terminal/TerminalLinks.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

QString addressNumber(int number)
{
    return u"https://e.com/"_s + QString::number(number);
}

TEST(TerminalLinksTest, AnAddressKeepsItsNumber)
{
    TerminalLinks links([](const auto &) {});
    const quint16 first = links.number(u"https://a.example/"_s);
    const quint16 second = links.number(u"https://b.example/"_s);
    EXPECT_NE(first, 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(links.number(u"https://a.example/"_s), first);
    EXPECT_EQ(links.address(first), u"https://a.example/"_s);
    EXPECT_EQ(links.address(0), QString());
    EXPECT_EQ(links.number(QString()), 0);
    EXPECT_EQ(links.size(), 2);
}

// A growing table lets go of the numbers no cell names, and numbers still named keep their
// addresses; it never holds much more than twice what cells name.
TEST(TerminalLinksTest, AGrowingTableKeepsOnlyWhatCellsName)
{
    std::set<quint16> named;
    // The set is captured by reference, so a sweep sees the numbers named up to that moment.
    TerminalLinks links([&](const auto &mark) {
        for (const quint16 number : named)
            mark(number);
    });
    std::map<quint16, QString> kept;
    for (int i = 0; i < 200'000; ++i) {
        // 200,000 addresses do not fit in 16-bit numbers, so this holds only if numbers no longer
        // named are reused, while the 2,000 named ones must not be.
        const quint16 number = links.number(addressNumber(i));
        ASSERT_NE(number, 0) << i;
        if (i % 100 == 0) {
            named.insert(number);
            kept[number] = addressNumber(i);
        }
        ASSERT_LE(links.size(), 2 * qsizetype(named.size()) + 2 * TerminalLinks::sweepEvery) << i;
    }
    for (const auto &[number, address] : kept) {
        ASSERT_EQ(links.address(number), address);
        ASSERT_EQ(links.number(address), number);
    }
}

// With every number still named, new addresses are refused once the table is full, without a
// sweep each time.
TEST(TerminalLinksTest, ATableFullOfNamedLinksRefusesNewOnesCheaply)
{
    int sweeps = 0;
    TerminalLinks links([&](const auto &mark) {
        ++sweeps;
        for (int number = 1; number <= TerminalLinks::mostLinks; ++number)
            mark(quint16(number));
    });
    for (int i = 0; i < TerminalLinks::mostLinks; ++i)
        ASSERT_NE(links.number(addressNumber(i)), 0) << i;
    EXPECT_EQ(links.size(), TerminalLinks::mostLinks);
    const int before = sweeps;
    for (int i = 0; i < 3 * TerminalLinks::sweepEvery; ++i)
        EXPECT_EQ(links.number(u"https://e.com/more/"_s + QString::number(i)), 0);
    // A refusal must not cost a sweep of its own: 3 * sweepEvery refused calls make three sweeps.
    EXPECT_EQ(sweeps - before, 3);
    EXPECT_EQ(links.number(addressNumber(7)), links.number(addressNumber(7)));
}

TEST(TerminalLinksTest, AddressesAreBoundedInBytes)
{
    TerminalLinks links([](const auto &mark) { mark(1); });
    // Each address takes a little over 2 MiB as UTF-16, so 40 of them ask for about 80 MiB and
    // some must be refused with 0.
    const QString big(1024 * 1024, u'a');
    int kept = 0;
    for (int i = 0; i < 40; ++i)
        kept += links.number(big + QString::number(i)) != 0;
    EXPECT_LT(kept, 40);
    EXPECT_LE(links.bytes(), TerminalLinks::mostBytes);
}

} // namespace
} // namespace quenby
