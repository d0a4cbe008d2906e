/*
 * Pins the texts of the two feedback kinds in both directions, and checks that the throwing
 * decoder and the parser that returns an optional both turn down other input.
 */
#include "Feedback/FeedbackKind.h"

#include "Support/DecodingError.h"

#include <QJsonValue>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TEST(FeedbackKindTest, OnlyTheTwoRawValuesAreKinds)
{
    EXPECT_EQ(feedbackKindText(FeedbackKind::problem), u"problem"_s);
    EXPECT_EQ(feedbackKindText(FeedbackKind::feature), u"feature"_s);
    EXPECT_EQ(decodeFeedbackKind(QJsonValue(u"feature"_s), u"kind"_s), FeedbackKind::feature);
    EXPECT_EQ(decodeFeedbackKind(QJsonValue(u"problem"_s), u"kind"_s), FeedbackKind::problem);
    // Matching is exact: a capital, a trailing space, an empty string, a number and a null value
    // throw instead of falling back to a kind.
    for (const QJsonValue &value : { QJsonValue(u"Problem"_s), QJsonValue(u""_s), QJsonValue(u"bug"_s),
             QJsonValue(u"feature "_s), QJsonValue(1), QJsonValue() }) {
        SCOPED_TRACE(value.toString().toStdString());
        EXPECT_THROW((void)decodeFeedbackKind(value, u"kind"_s), DecodingError);
    }
    EXPECT_EQ(feedbackKindFromText(u"bug"), std::nullopt);
}

} // namespace
} // namespace quenby
