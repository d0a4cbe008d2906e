/*
 * Fixes which texts count as release numbers and how two of them are ordered.
 * UpdateVersion::numbers yields the parsed list or nothing, and compare yields an ordering, or
 * nothing when either side is not a release number, so callers have to handle a missing answer
 * apart from equal.
 */
#include "Updates/UpdateVersion.h"

#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

TEST(UpdateVersionTest, OnlyDottedWholeNumbersAreReleaseNumbers)
{
    struct Row
    {
        QString text;
        std::optional<QList<quint32>> numbers;
    };
    // Both limits are tested from each side: eight numbers pass and nine do not, 999999999 passes
    // and 1000000000 does not, although a quint32 could hold it. The trailing newline has its own
    // row because a regular expression ending in $ would accept it.
    const QList<Row> rows {
        { u"1.4.0"_s, QList<quint32> { 1, 4, 0 } }, { u"7"_s, QList<quint32> { 7 } },
        { u"01.002"_s, QList<quint32> { 1, 2 } }, { u"999999999.0"_s, QList<quint32> { 999999999, 0 } },
        { u"1.2.3.4.5.6.7.8"_s, QList<quint32> { 1, 2, 3, 4, 5, 6, 7, 8 } }, { u""_s, std::nullopt },
        { u"1.2.3.4.5.6.7.8.9"_s, std::nullopt }, { u"1000000000"_s, std::nullopt }, { u"v1.2"_s, std::nullopt },
        { u"1.2-beta"_s, std::nullopt }, { u"1..2"_s, std::nullopt }, { u".1"_s, std::nullopt },
        { u"1."_s, std::nullopt }, { u" 1.2"_s, std::nullopt }, { u"1.2\n"_s, std::nullopt }, { u"-1"_s, std::nullopt },
        { u"+1"_s, std::nullopt }, { u"١.٢"_s, std::nullopt }, // Arabic-Indic digits are digits, but not ours
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        EXPECT_EQ(UpdateVersion::numbers(row.text), row.numbers);
    }
}

TEST(UpdateVersionTest, ComparesNumberByNumberWithMissingNumbersAsZero)
{
    struct Row
    {
        QString a;
        QString b;
        std::optional<std::strong_ordering> order;
    };
    // As text 1.10 would sort before 1.9; as numbers 10 beats 9. Equal does not mean the same
    // text: 1.2 counts as 1.2.0, and 01.2 and 1.02 both read as 1 and 2.
    const QList<Row> rows {
        { u"1.10"_s, u"1.9"_s, std::strong_ordering::greater },
        { u"1.9"_s, u"1.10"_s, std::strong_ordering::less },
        { u"2.0"_s, u"1.99.99"_s, std::strong_ordering::greater },
        { u"1.2"_s, u"1.2.0"_s, std::strong_ordering::equal },
        { u"1.2.0.0"_s, u"1.2"_s, std::strong_ordering::equal },
        { u"1.2.0.1"_s, u"1.2"_s, std::strong_ordering::greater },
        { u"01.2"_s, u"1.02"_s, std::strong_ordering::equal },
        { u"0.1.0"_s, u"0.1.0"_s, std::strong_ordering::equal },
        { u"1.2a"_s, u"1.2"_s, std::nullopt },
        { u"1.2"_s, u""_s, std::nullopt },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.a.toStdString() + " vs " + row.b.toStdString());
        EXPECT_EQ(UpdateVersion::compare(row.a, row.b), row.order);
    }
}
