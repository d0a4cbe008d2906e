/*
 * Checks that building a FeedbackApp shortens its fields while decoding one keeps them as read.
 * Lengths count characters as a reader sees them, not UTF-16 units.
 */
#include "Feedback/FeedbackApp.h"

#include "Support/DecodingError.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TEST(FeedbackAppTest, TheInitialiserKeepsThirtyTwoAndSixtyFourCharacters)
{
    // Five UTF-16 units. As the 32nd character of the build it must stay whole, giving 31 + 5 = 36
    // units, and only the "b" after it goes.
    const QString coder = u"\U0001F469\u200D\U0001F4BB"_s; // three scalars, one character
    const FeedbackApp app(u"v"_s.repeated(40), u"b"_s.repeated(31) + coder + u"b"_s, u"o"_s.repeated(70),
        u"m"_s.repeated(64) + u"\u0301"_s);
    EXPECT_EQ(app.version, u"v"_s.repeated(32));
    EXPECT_EQ(app.build, u"b"_s.repeated(31) + coder);
    EXPECT_EQ(app.os, u"o"_s.repeated(64));
    // The accent belongs to the 64th character.
    EXPECT_EQ(app.model, u"m"_s.repeated(64) + u"\u0301"_s);

    // Empty fields are still written, as empty strings.
    const FeedbackApp shortOnes(u"1.0"_s, QString(), u"Linux 12"_s, QString());
    EXPECT_EQ(shortOnes.version, u"1.0"_s);
    EXPECT_EQ(shortOnes.encode(),
        QJsonDocument::fromJson(R"({"version":"1.0","build":"","os":"Linux 12","model":""})").object());
}

TEST(FeedbackAppTest, DecodingStoresWhatItReadsAndNeedsEveryKey)
{
    // 40 characters, over the 32 the initialiser would keep.
    const QString longVersion = u"v"_s.repeated(40);
    const FeedbackApp read = FeedbackApp::decode(QJsonObject {
        { u"version"_s, longVersion }, { u"build"_s, u"7"_s }, { u"os"_s, u""_s }, { u"model"_s, u"m"_s } });
    EXPECT_EQ(read.version, longVersion);
    EXPECT_EQ(read.build, u"7"_s);
    EXPECT_THROW((void)FeedbackApp::decode(QJsonObject { { u"version"_s, u"1"_s } }), DecodingError);
}

} // namespace
} // namespace quenby
