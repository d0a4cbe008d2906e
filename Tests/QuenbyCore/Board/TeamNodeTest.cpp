/*
 * Checks that TeamNode reads from JSON and writes back to it without loss, and that it gives no
 * value when a required field is missing or of the wrong type.
 */
#include "Board/TeamNode.h"

#include "Support/JsonText.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using quenby::test::json;

TEST(TeamNodeTest, ReadsAMemberAndWritesLeadOnlyForTheLead)
{
    const auto lead = TeamNode::fromJSON(
        json(R"({"key":"planner","profile":"writer","name":"Planner","lead":true,"x":40,"y":-20.5,"color":"red"})"));
    ASSERT_TRUE(lead.has_value());
    EXPECT_EQ(*lead, (TeamNode { u"planner"_s, u"writer"_s, u"Planner"_s, true, 40, -20.5 }));
    // The unknown "color" is not kept.
    EXPECT_EQ(
        lead->json(), json(R"({"key":"planner","profile":"writer","name":"Planner","lead":true,"x":40,"y":-20.5})"));

    const TeamNode member { u"builder"_s, u"coder"_s, u"Builder"_s, false, 0, 220 };
    // The lead key is left out for an ordinary member, and a missing key reads as false, so the
    // round trip below still gives an equal value.
    EXPECT_EQ(member.json(), json(R"({"key":"builder","profile":"coder","name":"Builder","x":0,"y":220})"));
    EXPECT_EQ(TeamNode::fromJSON(member.json()), member);
}

TEST(TeamNodeTest, AMemberNeedsItsTextsAndNumbers)
{
    // Each text breaks one thing only: a missing field, a number given as text, a text given as a
    // number, or an array in place of the object.
    const QList<QByteArray> unreadable {
        R"({"profile":"p","name":"N","x":0,"y":0})",
        R"({"key":"k","name":"N","x":0,"y":0})",
        R"({"key":"k","profile":"p","x":0,"y":0})",
        R"({"key":"k","profile":"p","name":"N","x":"10","y":0})",
        R"({"key":"k","profile":"p","name":"N","x":0})",
        R"({"key":7,"profile":"p","name":"N","x":0,"y":0})",
        R"(["k"])",
    };
    for (const QByteArray &text : unreadable) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(TeamNode::fromJSON(json(text)), std::nullopt);
    }

    // A lead flag that is not a bool reads as not the lead; an odd key is kept for the check.
    const auto member
        = TeamNode::fromJSON(json(R"({"key":"Not A Key","profile":"p","name":"","lead":"yes","x":1,"y":2})"));
    // The empty name reads as well, since it is still text.
    ASSERT_TRUE(member.has_value());
    EXPECT_FALSE(member->lead);
    EXPECT_EQ(member->key, u"Not A Key"_s);
}
