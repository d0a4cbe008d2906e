/*
 * Checks that a waiting approval is read from JSON only when it has a non-empty string id and a
 * string title; anything else gives no value.
 */
#include "Presentation/PlatformWaiting.h"

#include "Support/JSONValue.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(PlatformWaitingTest, NeedsAnApprovalIdAndATitle)
{
    struct Case
    {
        QByteArray text;
        std::optional<PlatformWaiting> expected;
    };
    // The two fields differ on empty text: an empty title is kept, an empty id is refused. Keys
    // are case-sensitive, so "approvalID" counts as missing, and an extra key such as "kind" is
    // ignored.
    const std::vector<Case> cases {
        { R"({"approvalId":"ap1","title":"Run tests?","kind":"bash"})", PlatformWaiting { u"ap1"_s, u"Run tests?"_s } },
        { R"({"approvalId":"ap1","title":""})", PlatformWaiting { u"ap1"_s, QString() } },
        { R"({"approvalId":"","title":"Run tests?"})", std::nullopt },
        { R"({"approvalId":1,"title":"Run tests?"})", std::nullopt },
        { R"({"approvalID":"ap1","title":"Run tests?"})", std::nullopt },
        { R"({"approvalId":"ap1"})", std::nullopt },
        { R"({"approvalId":"ap1","title":null})", std::nullopt },
        { R"({"approvalId":"ap1","title":3})", std::nullopt },
        { R"([])", std::nullopt },
        { R"(true)", std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(PlatformWaiting::fromJSON(JSONValue::fromJSON(c.text)), c.expected);
    }
    // Absent JSON can be passed straight in, so a caller needs no check of its own.
    EXPECT_EQ(PlatformWaiting::fromJSON(std::nullopt), std::nullopt);
}

} // namespace
