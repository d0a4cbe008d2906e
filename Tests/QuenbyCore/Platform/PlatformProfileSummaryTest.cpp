/*
 * Decodes profile summaries from JSON and compares them with expected values. Only a text id is
 * required; without it there is no summary. The other members have fallbacks: the id stands in for
 * a missing name, and 0 for an unreadable version.
 */
#include "Platform/PlatformProfileSummary.h"

#include "Support/JSONValue.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TEST(PlatformProfileSummaryTest, ReadsFixtures)
{
    struct Case
    {
        const char *json;
        std::optional<PlatformProfileSummary> expected;
    };
    // Fractions are cut toward zero, so 3.9 gives 3 and -3.9 gives -3, where rounding down would
    // give -4. A null name falls back to the id, but an empty name is text and is kept.
    // 9007199254740993 is 2^53 + 1, so it survives only if integers are not passed through a
    // double.
    const QList<Case> cases {
        { R"({"id":"dev","name":"Developer","extends":"base","version":7,"other":1})",
            PlatformProfileSummary { u"dev"_s, u"Developer"_s, u"base"_s, 7 } },
        { R"({"id":"dev","version":3.9})", PlatformProfileSummary { u"dev"_s, u"dev"_s, {}, 3 } },
        { R"({"id":"dev","version":-3.9})", PlatformProfileSummary { u"dev"_s, u"dev"_s, {}, -3 } },
        { R"({"id":"dev","name":null,"extends":4,"version":"5"})",
            PlatformProfileSummary { u"dev"_s, u"dev"_s, {}, 0 } },
        { R"({"id":"dev","name":"","version":null})", PlatformProfileSummary { u"dev"_s, QString(), {}, 0 } },
        // Beyond 64 bits a conversion would be undefined: it reads as no version.
        { R"({"id":"dev","version":1e300})", PlatformProfileSummary { u"dev"_s, u"dev"_s, {}, 0 } },
        { R"({"id":"dev","version":-1e19})", PlatformProfileSummary { u"dev"_s, u"dev"_s, {}, 0 } },
        { R"({"id":"dev","version":9007199254740993})",
            PlatformProfileSummary { u"dev"_s, u"dev"_s, {}, 9007199254740993 } },
        { R"({"name":"No id"})", std::nullopt },
        { R"({"id":5})", std::nullopt },
        { R"({"id":null})", std::nullopt },
        { R"(["dev"])", std::nullopt },
        { R"("dev")", std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(PlatformProfileSummary::fromJSON(JSONValue::fromJSON(QByteArray(c.json))), c.expected);
    }
    EXPECT_EQ(PlatformProfileSummary::fromJSON(std::nullopt), std::nullopt);
}

TEST(PlatformProfileSummaryTest, NonFiniteVersionCountsAsNone)
{
    // Built in code because JSON text cannot express these numbers. The valid id keeps the summary
    // readable, so only the version is being tested.
    JSONValue::Object object { { u"id"_s, JSONValue(u"dev"_s) } };
    for (const double odd : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
             -std::numeric_limits<double>::infinity() }) {
        object.insert(u"version"_s, JSONValue(odd));
        const auto summary = PlatformProfileSummary::fromJSON(JSONValue(object));
        // Stops the test here if there is no summary, since the next line dereferences it.
        ASSERT_TRUE(summary);
        EXPECT_EQ(summary->version, 0);
    }
}

} // namespace
} // namespace quenby
