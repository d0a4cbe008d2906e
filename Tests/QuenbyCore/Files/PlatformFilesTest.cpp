#include "Files/PlatformFiles.h"

#include "Support/JsonText.h"


#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using quenby::test::json;

namespace {

TEST(PlatformFilesTest, SendsDatesInUTCWithMilliseconds)
{
    const QDateTime utc(QDate(2025, 3, 1), QTime(9, 30), Qt::UTC);
    EXPECT_EQ(PlatformFiles::iso(utc), u"2025-03-01T09:30:00.000Z"_s);
    const QDateTime berlin(QDate(2025, 3, 1), QTime(10, 30, 0, 123), Qt::OffsetFromUTC, 3600);
    EXPECT_EQ(PlatformFiles::iso(berlin), u"2025-03-01T09:30:00.123Z"_s);
    EXPECT_EQ(PlatformFiles::pageSize, 500);
}

TEST(PlatformFilesTest, ReadsDatesWithAndWithoutFractionsAndNothingElse)
{
    const QDateTime expected(QDate(2025, 3, 1), QTime(9, 30, 0, 123), Qt::UTC);
    EXPECT_EQ(PlatformFiles::dateMember(json(R"({"d":"2025-03-01T09:30:00.123Z"})"), u"d"_s), expected);
    EXPECT_EQ(PlatformFiles::dateMember(json(R"({"d":"2025-03-01T09:30:00Z"})"), u"d"_s), expected.addMSecs(-123));
    for (const QByteArray &text : { R"({"d":"2025-03-01"})"_ba, R"({"d":"2025-03-01 09:30:00Z"})"_ba,
             R"({"d":"2025-13-01T09:30:00Z"})"_ba, R"({"d":1740821400})"_ba, R"({"d":null})"_ba, R"({})"_ba,
             R"(["2025-03-01T09:30:00Z"])"_ba })
        EXPECT_EQ(PlatformFiles::dateMember(json(text), u"d"_s), std::nullopt) << text.constData();
}

} // namespace
