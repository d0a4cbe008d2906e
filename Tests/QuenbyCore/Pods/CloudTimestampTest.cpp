#include "Pods/CloudTimestamp.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(CloudTimestampTest, ReadsInternetDateTimesWithAndWithoutFraction)
{
    const QDateTime nineThirty(QDate(2025, 3, 1), QTime(9, 30), Qt::UTC);
    const struct
    {
        QString text;
        QDateTime expected;
    } cases[] = {
        { u"2025-03-01T09:30:00Z"_s, nineThirty },
        { u"2025-03-01T09:30:00.123Z"_s, nineThirty.addMSecs(123) },
        { u"2025-03-01T09:30:00.5Z"_s, nineThirty.addMSecs(500) },
        { u"2025-03-01T09:30:00.123456789Z"_s, nineThirty.addMSecs(123) },
        { u"2025-03-01T11:30:00+02:00"_s, nineThirty },
        { u"2025-03-01T04:00:00.250-05:30"_s, nineThirty.addMSecs(250) },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto parsed = CloudTimestamp::parse(c.text);
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(parsed->toMSecsSinceEpoch(), c.expected.toMSecsSinceEpoch());
    }
}

TEST(CloudTimestampTest, AnythingElseIsNoDate)
{
    const QString cases[] = {
        u""_s,
        u"2025-03-01 09:30:00Z"_s, // blank instead of T
        u"2025-03-01T09:30:00"_s, // no zone
        u"2025-03-01T09:30:00+0200"_s, // offset without colon
        u"2025-03-01"_s,
        u"20250301T093000Z"_s,
        u"2025-13-01T09:30:00Z"_s, // no thirteenth month
        u"2025-03-01T09:30:00Z\n"_s,
        u"yesterday"_s,
        u"2025-03-01T09:30:00.Z"_s, // a point without digits
        u"2025-03-01T09:30:00,5Z"_s, // a comma for the point
        u"2025-03-01T09:30Z"_s, // no seconds
        u"2025-03-01T09:30:00z"_s,
        u"2025-03-01T09:30:00+02"_s,
        u"2025-03-01T09:30:00+02:00:00"_s,
        u"2025-03-01T09:30:00+0a:00"_s,
        u"2025-3-01T09:30:00Z"_s,
        u"+2025-03-01T09:30:00Z"_s,
        u"2025-03-01t09:30:00Z"_s,
        u"2025-03-01T09:30:00.5ZZ"_s,
        u"\u0662025-03-01T09:30:00Z"_s, // a digit of another script
    };
    for (const QString &text : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(CloudTimestamp::parse(text), std::nullopt);
    }
    EXPECT_EQ(CloudTimestamp::parse(std::nullopt), std::nullopt);
}

// The reader reads the usual forms itself and leaves the unusual ones to Qt's: either way the
// date, its zone and its offset are the ones Qt's reader gives for the same text.
TEST(CloudTimestampTest, GivesTheDateQtsReaderGives)
{
    const QString cases[] = {
        u"2025-03-01T09:30:00Z"_s,
        u"2025-03-01T09:30:00.1Z"_s,
        u"2025-03-01T09:30:00.12Z"_s,
        u"2025-03-01T09:30:00.123Z"_s,
        u"2025-03-01T09:30:00.1234Z"_s, // rounded to the millisecond
        u"2025-03-01T09:30:00.1235Z"_s,
        u"2025-03-01T09:30:00.0005Z"_s,
        u"2025-03-01T09:30:00.9995Z"_s, // rounds into the next second
        u"2025-12-31T23:59:59.99999Z"_s, // and into the next year
        u"2025-03-01T09:30:00.123456789012Z"_s,
        u"2025-03-01T09:30:00+00:00"_s, // a zero offset is UTC
        u"2025-03-01T09:30:00-00:00"_s,
        u"2025-03-01T11:30:00+02:00"_s,
        u"2025-03-01T04:00:00.250-05:30"_s,
        u"2025-03-01T09:30:00+14:00"_s,
        u"2025-03-01T09:30:00+15:00"_s,
        u"2025-03-01T09:30:00+23:59"_s,
        u"2025-03-01T09:30:00-23:59"_s,
        u"2025-03-01T09:30:00+24:00"_s, // no such offset
        u"2025-03-01T09:30:00+14:60"_s,
        u"2025-03-01T24:00:00Z"_s, // the end of the day: the next midnight
        u"2025-03-01T24:00:01Z"_s,
        u"2025-03-01T23:60:00Z"_s,
        u"2025-03-01T23:59:60Z"_s, // no leap seconds
        u"2024-02-29T09:30:00Z"_s,
        u"2025-02-29T09:30:00Z"_s, // not a leap year
        u"2025-04-31T09:30:00Z"_s,
        u"2025-00-01T09:30:00Z"_s,
        u"2025-03-00T09:30:00Z"_s,
        u"0000-03-01T09:30:00Z"_s,
        u"0001-01-01T00:00:00Z"_s,
        u"9999-12-31T23:59:59.999Z"_s,
        u"1969-12-31T23:59:59.999Z"_s,
    };
    for (const QString &text : cases) {
        SCOPED_TRACE(text.toStdString());
        const QDateTime qt = QDateTime::fromString(text, Qt::ISODateWithMs);
        const std::optional<QDateTime> parsed = CloudTimestamp::parse(text);
        ASSERT_EQ(parsed.has_value(), qt.isValid());
        if (!parsed)
            continue;
        EXPECT_EQ(parsed->toMSecsSinceEpoch(), qt.toMSecsSinceEpoch());
        EXPECT_EQ(parsed->timeSpec(), qt.timeSpec());
        EXPECT_EQ(parsed->offsetFromUtc(), qt.offsetFromUtc());
        EXPECT_EQ(parsed->date(), qt.date());
        EXPECT_EQ(parsed->time(), qt.time());
    }
}

} // namespace
