/*
 * Checks the JSON object a FeedbackRequest encodes to: its key names, the nested app object and
 * when the diagnostics key appears.
 */
#include "Feedback/FeedbackRequest.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

const FeedbackApp app { u"1.2.0"_s, u"120"_s, u"Debian GNU/Linux 12"_s, u"x86_64"_s };

TEST(FeedbackRequestTest, EncodesItsOwnKeysWithTheAppNested)
{
    // The four app values differ from each other, so two swapped fields would show. QJsonObject
    // equality ignores key order but fails on an extra or missing key.
    const FeedbackRequest request { FeedbackKind::problem, u"It crashed"_s, app, u"trace"_s };
    const QJsonObject expected = QJsonDocument::fromJson(R"({
        "kind": "problem",
        "message": "It crashed",
        "app": {"version": "1.2.0", "build": "120", "os": "Debian GNU/Linux 12", "model": "x86_64"},
        "diagnostics": "trace"
    })")
                                     .object();
    EXPECT_EQ(request.encode(), expected);
}

TEST(FeedbackRequestTest, DiagnosticsAreWrittenOnlyWhenPresent)
{
    const FeedbackRequest request { FeedbackKind::feature, u"Dark mode"_s, app, std::nullopt };
    const QJsonObject encoded = request.encode();
    // The key itself must be absent: a null value would still count as contained.
    EXPECT_FALSE(encoded.contains(u"diagnostics"_s));
    EXPECT_EQ(encoded.value(u"kind"_s), u"feature"_s);

    // Empty diagnostics are still diagnostics.
    EXPECT_EQ(FeedbackRequest({ FeedbackKind::feature, u"x"_s, app, u""_s }).encode().value(u"diagnostics"_s), u""_s);
}

} // namespace
} // namespace quenby
