/*
 * Checks that a receipt takes its reference from a text member of a JSON object, and that a body
 * without one throws DecodingError.
 */
#include "Feedback/FeedbackReceipt.h"

#include "Support/DecodingError.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TEST(FeedbackReceiptTest, ReadsTheReferenceAndIgnoresOtherKeys)
{
    EXPECT_EQ(FeedbackReceipt::decode(QByteArray(R"({"reference":"FB-7","status":"queued"})")),
        FeedbackReceipt { u"FB-7"_s });
}

TEST(FeedbackReceiptTest, AMissingOrMistypedReferenceFails)
{
    // The array holds the right text but under no key, and the last body is not JSON at all.
    for (const QByteArray &body : { QByteArray(R"({})"), QByteArray(R"({"reference":7})"),
             QByteArray(R"({"reference":null})"), QByteArray(R"(["FB-7"])"), QByteArray("not json") }) {
        SCOPED_TRACE(body.toStdString());
        EXPECT_THROW((void)FeedbackReceipt::decode(body), DecodingError);
    }
}

} // namespace
} // namespace quenby
