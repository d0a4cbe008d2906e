/*
 * Covers PlatformRuntime::decode, which throws DecodingError instead of returning an empty result,
 * and version(), which picks one of the two decoded versions. Type, name and the versions are
 * strict about their JSON types, while capabilities are lenient and fall back to false.
 */
#include "Platform/PlatformRuntime.h"

#include "Support/DecodingError.h"
#include "Support/JSONValue.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// Lets a DecodingError pass through to the caller, which the refusal test depends on.
PlatformRuntime runtimeOf(const char *json)
{
    return PlatformRuntime::decode(JSONValue::fromJSON(QByteArray(json)));
}

TEST(PlatformRuntimeTest, DecodesFixtures)
{
    struct Case
    {
        const char *json;
        PlatformRuntime expected;
    };
    // The last two flags are autoReview and sandboxReview, in that order. Each is read on its own:
    // "yes" turns autoReview into false while sandboxReview beside it stays true. Only a JSON true
    // counts, so 1 gives false. Empty type and name are accepted because they are present and are
    // text.
    const QList<Case> cases {
        { R"({"type":"codex","name":"Codex"})", { u"codex"_s, u"Codex"_s, {}, {}, false, false } },
        { R"({"type":"claude-code","name":"Claude Code","defaultVersion":"1.0","latestVersion":"1.2",
              "capabilities":{"autoReview":true,"sandboxReview":true},"extra":[1,2]})",
            { u"claude-code"_s, u"Claude Code"_s, u"1.0"_s, u"1.2"_s, true, true } },
        { R"({"type":"t","name":"n","defaultVersion":null,"latestVersion":null})",
            { u"t"_s, u"n"_s, {}, {}, false, false } },
        { R"({"type":"t","name":"n","capabilities":{"autoReview":"yes","sandboxReview":true}})",
            { u"t"_s, u"n"_s, {}, {}, false, true } },
        { R"({"type":"t","name":"n","capabilities":[]})", { u"t"_s, u"n"_s, {}, {}, false, false } },
        { R"({"type":"t","name":"n","capabilities":null})", { u"t"_s, u"n"_s, {}, {}, false, false } },
        { R"({"type":"t","name":"n","capabilities":{"autoReview":1}})", { u"t"_s, u"n"_s, {}, {}, false, false } },
        { R"({"type":"","name":""})", { QString(), QString(), {}, {}, false, false } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(runtimeOf(c.json), c.expected);
    }
}

TEST(PlatformRuntimeTest, RefusesMissingOrMistypedRequiredKeysAndVersions)
{
    // Each text breaks one rule. A version may be missing or null, but one of another type fails
    // the whole runtime instead of being dropped like a bad capability.
    for (const char *json : {
             R"({"name":"Codex"})",
             R"({"type":"codex"})",
             R"({"type":null,"name":"Codex"})",
             R"({"type":3,"name":"Codex"})",
             R"({"type":"codex","name":false})",
             R"({"type":"codex","name":"Codex","defaultVersion":3})",
             R"({"type":"codex","name":"Codex","latestVersion":{"v":"1"}})",
             R"(["codex"])",
             R"("codex")",
         }) {
        SCOPED_TRACE(json);
        EXPECT_THROW(runtimeOf(json), DecodingError);
    }
}

TEST(PlatformRuntimeTest, VersionPrefersLatestThenDefault)
{
    // The cases cover neither version, each one alone, and both. With 1.0 as default and 2.0 as
    // latest the answer is 2.0; a null latest lets the default through.
    EXPECT_EQ(runtimeOf(R"({"type":"t","name":"n"})").version(), std::nullopt);
    EXPECT_EQ(runtimeOf(R"({"type":"t","name":"n","defaultVersion":"1.0","latestVersion":null})").version(), u"1.0"_s);
    EXPECT_EQ(runtimeOf(R"({"type":"t","name":"n","defaultVersion":"1.0","latestVersion":"2.0"})").version(), u"2.0"_s);
    EXPECT_EQ(runtimeOf(R"({"type":"t","name":"n","latestVersion":"2.0"})").version(), u"2.0"_s);
}

} // namespace
} // namespace quenby
