/*
 * Checks the query text that FilesSince produces for its three kinds of range, and the equality
 * and hashing that let ranges be compared by meaning. Times are fixed values, so results don't
 * depend on the machine's clock or zone.
 */
#include "Files/FilesSince.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(FilesSinceTest, SendsEachRangeAsItsQuery)
{
    EXPECT_EQ((FilesSince { FilesSince::LastMessage {} }.query()), u"last-message"_s);
    EXPECT_EQ((FilesSince { FilesSince::Version { u"x1"_s } }.query()), u"version:x1"_s);
    // 09:30 at two hours ahead of UTC is 07:30 UTC, so the query must convert the time, not just
    // print its local fields.
    const QDateTime east(QDate(2025, 3, 1), QTime(9, 30), Qt::OffsetFromUTC, 2 * 3600);
    EXPECT_EQ((FilesSince { FilesSince::Time { east } }.query()), u"time:2025-03-01T07:30:00.000Z"_s);
}

TEST(FilesSinceTest, TodayStartsAtMidnightOfTheDayInTheGivenZone)
{
    const QTimeZone plusTwo(2 * 3600);
    // 23:30 UTC on 1 March is already 2 March in UTC+2.
    const QDateTime now(QDate(2025, 3, 1), QTime(23, 30), Qt::UTC);
    const FilesSince today = FilesSince::today(now, plusTwo);
    // Midnight on 2 March in UTC+2 falls at 22:00 UTC on 1 March.
    EXPECT_EQ(today.query(), u"time:2025-03-01T22:00:00.000Z"_s);
    EXPECT_EQ(FilesSince::today(now, QTimeZone(0)).query(), u"time:2025-03-01T00:00:00.000Z"_s);
}

TEST(FilesSinceTest, EqualRangesHashAlikeAndCasesDiffer)
{
    const QDateTime moment(QDate(2025, 3, 1), QTime(9, 30), Qt::UTC);
    const FilesSince a { FilesSince::Time { moment } };
    // The same instant written as 10:30 at UTC+1; equality and hash must ignore the offset.
    const FilesSince b { FilesSince::Time { moment.toOffsetFromUtc(3600) } };
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    EXPECT_NE((FilesSince { FilesSince::Version { u"x1"_s } }), (FilesSince { FilesSince::Version { u"x2"_s } }));
    EXPECT_NE(qHash(FilesSince { FilesSince::LastMessage {} }), qHash(FilesSince { FilesSince::Version { QString() } }));
}

} // namespace
