/*
 * Checks that CloudLaunch is stored as one of two bare JSON strings and read back by exact match.
 * On other input decode throws, while fromRaw returns an empty optional.
 */
#include "Pods/CloudLaunch.h"

#include "Support/DecodingError.h"

#include <QJsonValue>
#include <QSet>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

TEST(CloudLaunchTest, ReadsAndWritesItsTwoBareStrings)
{
    for (const CloudLaunch launch : { CloudLaunch(CloudLaunch::provider), CloudLaunch(CloudLaunch::shell) }) {
        SCOPED_TRACE(launch.raw().toStdString());
        EXPECT_EQ(CloudLaunch::decode(launch.encode()), launch);
    }
    EXPECT_EQ(CloudLaunch(CloudLaunch::provider).encode(), QJsonValue(u"provider"_s));
    EXPECT_EQ(CloudLaunch(CloudLaunch::shell).encode(), QJsonValue(u"shell"_s));
    // Three entries shrink to two only if hashing and equality agree on the repeated shell.
    EXPECT_EQ((QSet<CloudLaunch> { CloudLaunch::shell, CloudLaunch::shell, CloudLaunch::provider }).size(), 2);
}

TEST(CloudLaunchTest, AnyOtherValueFailsToRead)
{
    // Matching is case-sensitive, and an empty string, a number, null and undefined are refused
    // rather than given a default.
    const QJsonValue values[] = { QJsonValue(u"Shell"_s), QJsonValue(u"agent"_s), QJsonValue(QString()), QJsonValue(1),
        QJsonValue(), QJsonValue(QJsonValue::Undefined) };
    for (const QJsonValue &value : values)
        EXPECT_THROW((void)CloudLaunch::decode(value), DecodingError);
    EXPECT_EQ(CloudLaunch::fromRaw(u"provider"_s), CloudLaunch(CloudLaunch::provider));
    EXPECT_EQ(CloudLaunch::fromRaw(u"provider "_s), std::nullopt);
}
