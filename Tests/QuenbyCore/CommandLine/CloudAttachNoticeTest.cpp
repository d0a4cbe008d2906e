/*
 * Checks that a cloud-attach notice survives being turned into text and back, and that incomplete
 * input is refused. userInfo writes the tab and session ids as a string map, one from overload
 * reads such a map strictly, and another takes the tab from environment variables and the session
 * from its caller. Both readers answer with an empty optional instead of a partly filled notice.
 */
#include "CommandLine/CloudAttachNotice.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

const QUuid kNoticeTab = QUuid::fromString(u"6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b"_s);
const QUuid kNoticeSession = QUuid::fromString(u"0a1b2c3d-4e5f-4607-8819-2a3b4c5d6e7f"_s);

TEST(CloudAttachNoticeTest, UserInfoHoldsBothUuidsInLowerCase)
{
    const CloudAttachNotice notice { kNoticeTab, kNoticeSession };
    EXPECT_EQ(CloudAttachNotice::name, u"com.ostwyn.quenby.cloud-attached"_s);
    const QMap<QString, QString> info = notice.userInfo();
    EXPECT_EQ(info,
        (QMap<QString, QString> { { u"tab"_s, u"6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b"_s },
            { u"session"_s, u"0a1b2c3d-4e5f-4607-8819-2a3b4c5d6e7f"_s } }));

    // from reads a QVariantMap while userInfo gives strings, so the entries are wrapped one by one
    // before the round trip.
    QVariantMap back;
    for (auto it = info.begin(); it != info.end(); ++it)
        back.insert(it.key(), it.value());
    EXPECT_EQ(CloudAttachNotice::from(back), notice);
}

TEST(CloudAttachNoticeTest, OnlyExactlyTwoUuidTextsMakeANotice)
{
    // Upper case here still equals kNoticeTab, because QUuid ignores letter case when it reads
    // text.
    const QString tab = u"6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B"_s;
    const QString session = u"0a1b2c3d-4e5f-4607-8819-2a3b4c5d6e7f"_s;
    EXPECT_EQ(CloudAttachNotice::from(QVariantMap { { u"tab"_s, tab }, { u"session"_s, session } }),
        (CloudAttachNotice { kNoticeTab, kNoticeSession }));

    struct Case
    {
        const char *name;
        std::optional<QVariantMap> info;
    };
    // Rows break one rule at a time. "tab missing" still holds two entries, so counting them is
    // not enough, and "tab not text" holds a real QUuid, which must be refused although Qt could
    // convert it to a string.
    const Case refused[] = {
        { "none", std::nullopt },
        { "a third entry", QVariantMap { { u"tab"_s, tab }, { u"session"_s, session }, { u"x"_s, u"y"_s } } },
        { "tab missing", QVariantMap { { u"session"_s, session }, { u"x"_s, tab } } },
        { "tab no uuid", QVariantMap { { u"tab"_s, u"tab-1"_s }, { u"session"_s, session } } },
        { "tab in braces", QVariantMap { { u"tab"_s, QString(u'{' + tab + u'}') }, { u"session"_s, session } } },
        { "tab not text", QVariantMap { { u"tab"_s, QVariant::fromValue(kNoticeTab) }, { u"session"_s, session } } },
        { "session not text", QVariantMap { { u"tab"_s, tab }, { u"session"_s, 7 } } },
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CloudAttachNotice::from(c.info), std::nullopt);
    }
}

TEST(CloudAttachNoticeTest, TheTabComesFromTheEnvironment)
{
    EXPECT_EQ(CloudAttachNotice::from(
                  QMap<QString, QString> { { u"LARKWELL_TAB_ID"_s, kNoticeTab.toString(QUuid::WithoutBraces) } },
                  kNoticeSession),
        (CloudAttachNotice { kNoticeTab, kNoticeSession }));
    EXPECT_EQ(CloudAttachNotice::from(QMap<QString, QString> {}, kNoticeSession), std::nullopt);
    EXPECT_EQ(CloudAttachNotice::from(QMap<QString, QString> { { u"LARKWELL_TAB_ID"_s, u"nope"_s } }, kNoticeSession),
        std::nullopt);
}

} // namespace
