/*
 * Checks the defaults that a new profile starts with: tool rulings and an auto review flag. They
 * are read from a part of the platform's reply, where anything unfit is ignored and no error is
 * raised, and are then applied to a profile document. Applying fills only gaps, so the document's
 * own valid choices stay, and a document that names a parent is left as it is.
 */
#include "Profiles/NewProfileTemplate.h"

#include "Platform/PlatformDocument.h"
#include "Support/JSONValue.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TEST(NewProfileTemplateTest, ReadsRulingsAndAutoReview)
{
    // A bad entry drops out alone and the others stay. "Ask" has the wrong case, 1 is not text,
    // and "filesystem" without ".read" or ".write" names no tool, so three of the six rulings
    // remain.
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
    // Auto review needs a real JSON true; the text "true" and the number 1 don't count. In the
    // last case both fields are valid but stand outside "capabilities", so they are not found.
    for (const char *json : { R"(null)", R"([])", R"("x")", R"({})", R"({"capabilities":[]})",
             R"({"capabilities":{"tools":[],"autoReview":"true"}})",
             R"({"capabilities":{"tools":{"shell":null},"autoReview":1}})",
             R"({"tools":{"shell":"ask"},"autoReview":true})" }) {
        SCOPED_TRACE(json);
        EXPECT_EQ(NewProfileTemplate::fromJSON(JSONValue::fromJSON(QByteArray(json))), NewProfileTemplate::none());
    }
    // A missing value gives the same empty template as an unfit one, so the result of a member
    // lookup can be passed straight in.
    EXPECT_EQ(NewProfileTemplate::fromJSON(std::nullopt), NewProfileTemplate::none());
    EXPECT_TRUE(NewProfileTemplate::none().tools.isEmpty());
    EXPECT_FALSE(NewProfileTemplate::none().autoReview);
}

// The result is dereferenced without a check, so pass only text that parses to a valid document.
PlatformDocument documentOf(const char *json)
{
    return *PlatformDocument::fromJSON(JSONValue::fromJSON(QByteArray(json)));
}

TEST(NewProfileTemplateTest, AppliedFillsOnlyWhatTheDocumentLeavesOpen)
{
    // There is no default for write or web, so applying these must not add a ruling for either.
    const NewProfileTemplate defaults { { { PlatformTool::read, PlatformDecision::allow },
                                            { PlatformTool::shell, PlatformDecision::ask },
                                            { PlatformTool::mcp, PlatformDecision::deny } },
        true };
    // Each gap is filled separately: a document with its own shell ruling still receives those for
    // read and mcp. An unusable "ALLOW" is replaced by the default "ask", while the web ruling,
    // which has no default, stays as written.
    const struct
    {
        const char *document;
        const char *expected;
    } cases[] = {
        { R"({"id":"p","name":"P"})",
            R"({"capabilities":{"autoReview":true,"tools":{"filesystem.read":"allow","mcp":"deny","shell":"ask"}},"id":"p","name":"P"})" },
        // Own rulings and an own auto review, even false, stay.
        { R"({"capabilities":{"tools":{"shell":"allow"},"autoReview":false}})",
            R"({"capabilities":{"autoReview":false,"tools":{"filesystem.read":"allow","mcp":"deny","shell":"allow"}}})" },
        // Any value at all at auto review counts as the document's own; a ruling that is not
        // one of the three words does not.
        { R"({"capabilities":{"autoReview":"no","tools":{"shell":"ALLOW","web":"deny"}}})",
            R"({"capabilities":{"autoReview":"no","tools":{"filesystem.read":"allow","mcp":"deny","shell":"ask","web":"deny"}}})" },
        { R"({"extends":"base","id":"p"})", R"({"extends":"base","id":"p"})" },
        // Only a text "extends" names a parent.
        { R"({"extends":7})",
            R"({"capabilities":{"autoReview":true,"tools":{"filesystem.read":"allow","mcp":"deny","shell":"ask"}},"extends":7})" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.document);
        EXPECT_EQ(defaults.appliedTo(documentOf(c.document)), documentOf(c.expected));
    }

    const PlatformDocument fresh = PlatformDocument::profile(u"p"_s, u"P"_s);
    // An empty template must leave the document equal to what it was, without adding an empty
    // "capabilities" object.
    EXPECT_EQ(NewProfileTemplate::none().appliedTo(fresh), fresh);
    // A false flag in the template means there is no default to give, so nothing is written for
    // auto review, not even false.
    const NewProfileTemplate reviewOff { { { PlatformTool::write, PlatformDecision::ask } }, false };
    EXPECT_EQ(reviewOff.appliedTo(fresh).value({ u"capabilities"_s, u"autoReview"_s }), std::nullopt);
    EXPECT_EQ(reviewOff.appliedTo(fresh).tool(PlatformTool::write), PlatformDecision::ask);
}

TEST(NewProfileTemplateTest, ReadThenAppliedFromAPlatformReply)
{
    // Follows the whole path from reply to template to document. "ALLOW" is already dropped on
    // reading, so shell ends up with no ruling at all, while web and auto review arrive in the new
    // profile.
    const auto reply = JSONValue::fromJSON(QByteArrayLiteral(R"({"runtimes":[],"newProfile":{"capabilities":{
        "tools":{"shell":"ALLOW","web":"ask"},"autoReview":true}}})"));
    const NewProfileTemplate read = NewProfileTemplate::fromJSON(reply.member(u"newProfile"_s));
    EXPECT_EQ(read.tools, (QMap<PlatformTool, PlatformDecision> { { PlatformTool::web, PlatformDecision::ask } }));
    const PlatformDocument applied = read.appliedTo(PlatformDocument::profile(u"p"_s, u"P"_s));
    EXPECT_EQ(applied.tool(PlatformTool::web), PlatformDecision::ask);
    EXPECT_EQ(applied.tool(PlatformTool::shell), std::nullopt);
    EXPECT_EQ(applied.value({ u"capabilities"_s, u"autoReview"_s }), JSONValue(true));

    // A reply without the member, or with text or an array in its place, gives the empty template,
    // so a new profile can still be made from it without defaults.
    for (const char *other : { R"({"runtimes":[]})", R"({"newProfile":"x"})", R"({"newProfile":[1]})" }) {
        SCOPED_TRACE(other);
        const auto otherReply = JSONValue::fromJSON(QByteArray(other));
        EXPECT_EQ(NewProfileTemplate::fromJSON(otherReply.member(u"newProfile"_s)), NewProfileTemplate::none());
    }
}

} // namespace
} // namespace quenby
