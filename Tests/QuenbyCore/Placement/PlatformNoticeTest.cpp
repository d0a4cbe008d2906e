#include "Placement/PlatformNotice.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(PlatformNoticeTest, ReadsOneNotice)
{
    struct Case
    {
        QByteArray text;
        std::optional<PlatformNotice> expected;
    };
    const QDateTime at = QDateTime::fromString(u"2024-05-01T10:00:00Z"_s, Qt::ISODate);
    const std::vector<Case> cases {
        { R"({"code":"path_skipped","path":"/a","to":"/b","at":"2024-05-01T10:00:00Z","x":1})",
            PlatformNotice { u"path_skipped"_s, u"/a"_s, u"/b"_s, at } },
        { R"({"code":"path_skipped","at":"2024-05-01T10:00:00.000Z"})",
            PlatformNotice { u"path_skipped"_s, std::nullopt, std::nullopt, at } },
        { R"({"code":"c","path":1,"to":null,"at":"2024-05-01"})",
            PlatformNotice { u"c"_s, std::nullopt, std::nullopt, std::nullopt } },
        { R"({"code":"c","at":1714557600})", PlatformNotice { u"c"_s, std::nullopt, std::nullopt, std::nullopt } },
        { R"({"code":""})", std::nullopt },
        { R"({"code":5})", std::nullopt },
        { R"({"path":"/a"})", std::nullopt },
        { R"("c")", std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(PlatformNotice::fromJSON(JSONValue::fromJSON(c.text)), c.expected);
    }
}

TEST(PlatformNoticeTest, ListKeepsOrderAndSkipsWhatIsNoNotice)
{
    const QList<PlatformNotice> notices = PlatformNotice::list(
        JSONValue::fromJSON(R"([{"code":"b"},{"code":""},7,null,{"code":"a","path":"/x"},"c"])"));
    ASSERT_EQ(notices.size(), 2);
    EXPECT_EQ(notices[0].code, u"b"_s);
    EXPECT_EQ(notices[1].code, u"a"_s);
    EXPECT_EQ(notices[1].path, u"/x"_s);

    for (const QByteArray &text : { QByteArray(R"({"code":"a"})"), QByteArray("null"), QByteArray(R"("a")") }) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(PlatformNotice::list(JSONValue::fromJSON(text)).isEmpty());
    }
    EXPECT_TRUE(PlatformNotice::list(std::nullopt).isEmpty());
}

} // namespace
