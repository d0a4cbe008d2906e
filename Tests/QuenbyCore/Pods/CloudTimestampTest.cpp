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
    };
    for (const QString &text : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(CloudTimestamp::parse(text), std::nullopt);
    }
    EXPECT_EQ(CloudTimestamp::parse(std::nullopt), std::nullopt);
}

} // namespace
