/*
 * Feeds small JSON texts to PlatformEnvironmentIssue::fromJSON and compares each result with a
 * complete expected value. An object yields an issue, even an empty one, with unreadable members
 * left unset; a value that is not an object yields no issue.
 */
#include "Platform/PlatformEnvironmentIssue.h"

#include "Support/JSONValue.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TEST(PlatformEnvironmentIssueTest, ReadsFixtures)
{
    struct Case
    {
        const char *json;
        std::optional<PlatformEnvironmentIssue> expected;
    };
    // An unset number and a zero stay distinct: "command":0 must read as 0, while a missing
    // command reads as none. Fractions and out-of-range numbers are dropped one by one, so
    // exitCode -1 survives beside a command of 1e16, which reads as none.
    const QList<Case> cases {
        { R"({"manager":"apt","package":"ripgrep","code":"install_failed","exitCode":100,"output":"E: no",
              "command":2,"seconds":0.4,"extra":true})",
            PlatformEnvironmentIssue { u"apt"_s, u"ripgrep"_s, u"install_failed"_s, 100, u"E: no"_s, 2, 0.4 } },
        { R"({})", PlatformEnvironmentIssue {} },
        { R"({"manager":"setup","code":"setup_timed_out","command":0,"seconds":30})",
            PlatformEnvironmentIssue { u"setup"_s, {}, u"setup_timed_out"_s, {}, {}, 0, 30.0 } },
        // No type is converted into another, and a whole number must be whole.
        { R"({"manager":1,"code":null,"package":2,"output":false,"exitCode":2.5,"command":"3","seconds":"1"})",
            PlatformEnvironmentIssue {} },
        { R"({"exitCode":"2"})", PlatformEnvironmentIssue {} },
        { R"({"exitCode":-1,"command":1e16})", PlatformEnvironmentIssue { {}, {}, {}, -1, {}, {}, {} } },
        { R"([{"manager":"apt"}])", std::nullopt },
        { R"("apt")", std::nullopt },
        { R"(null)", std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(PlatformEnvironmentIssue::fromJSON(JSONValue::fromJSON(QByteArray(c.json))), c.expected);
    }
    // An absent value must be accepted as input and give the same answer as JSON null.
    EXPECT_EQ(PlatformEnvironmentIssue::fromJSON(std::nullopt), std::nullopt);
}

} // namespace
} // namespace quenby
