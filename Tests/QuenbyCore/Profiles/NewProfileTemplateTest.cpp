#include "Profiles/NewProfileTemplate.h"

#include "Support/JSONValue.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TEST(NewProfileTemplateTest, ReadsRulingsAndAutoReview)
{
    const auto json = JSONValue::fromJSON(QByteArrayLiteral(R"({"capabilities":{
        "tools":{"filesystem.read":"allow","shell":"deny","web":"Ask","mcp":1,"filesystem":"allow","filesystem.write":"ask"},
        "autoReview":true,"other":[]},"schema":1})"));
    const auto result = NewProfileTemplate::fromJSON(json);
    const QMap<PlatformTool, PlatformDecision> expected {
        { PlatformTool::read, PlatformDecision::allow },
        { PlatformTool::write, PlatformDecision::ask },
        { PlatformTool::shell, PlatformDecision::deny },
    };
    EXPECT_EQ(result.tools, expected);
    EXPECT_TRUE(result.autoReview);
}

TEST(NewProfileTemplateTest, AnythingElseGivesNone)
{
    for (const char *json : { R"(null)", R"([])", R"("x")", R"({})", R"({"capabilities":[]})",
             R"({"capabilities":{"tools":[],"autoReview":"true"}})",
             R"({"capabilities":{"tools":{"shell":null},"autoReview":1}})",
             R"({"tools":{"shell":"ask"},"autoReview":true})" }) {
        SCOPED_TRACE(json);
        EXPECT_EQ(NewProfileTemplate::fromJSON(JSONValue::fromJSON(QByteArray(json))), NewProfileTemplate::none());
    }
    EXPECT_EQ(NewProfileTemplate::fromJSON(std::nullopt), NewProfileTemplate::none());
    EXPECT_TRUE(NewProfileTemplate::none().tools.isEmpty());
    EXPECT_FALSE(NewProfileTemplate::none().autoReview);
}

} // namespace
} // namespace quenby
