/*
 * Checks how SampleKey::read turns JSON text into a CloudKey: a table covers what decodes and what
 * gives nullopt, then one full key is compared field by field.
 */
#include "Shell/Renders/SampleKey.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {

TEST(SampleKeyTest, OnlyAKeyObjectDecodesAndTheRestGivesNone)
{
    struct Case
    {
        const char *name;
        QByteArray text;
        bool decodes;
    };
    // Only the name is required. A field of the wrong type, such as a revision given as text,
    // costs the whole key and not just that field.
    const QList<Case> cases {
        { "a whole key", R"({"name":"A","kind":"value","revision":1})", true },
        { "a name alone", R"({"name":"A"})", true },
        { "not JSON", "{\"name\":", false },
        { "an unclosed object", R"({"name":"A")", false },
        { "an array", "[{\"name\":\"MCP_POSTGRES\"}]", false },
        { "an array of words", R"(["name","A"])", false },
        { "no name", "{\"kind\":\"value\",\"revision\":1}", false },
        { "a name that is no text", "{\"name\":3}", false },
        { "projects that are no list", R"({"name":"A","projects":"all"})", false },
        { "a revision that is no number", "{\"name\":\"MCP_POSTGRES\",\"revision\":\"1\"}", false },
        { "a revision in words", R"({"name":"A","revision":"one"})", false },
        { "empty", QByteArray(), false },
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        const std::optional<CloudKey> key = SampleKey::read(each.text);
        EXPECT_EQ(key.has_value(), each.decodes);
        if (key) {
            // Both decoding rows use the name A, so a new one with another name needs an expected
            // name in the table.
            EXPECT_EQ(key->name, u"A"_s);
        }
    }
}

TEST(SampleKeyTest, AKeyObjectReadsAsThePlatformsAnswerWould)
{
    // The two literals join into one text, so the comma ending the first is needed. The null
    // projects and origin must come back as no value.
    const std::optional<CloudKey> key = SampleKey::read(
        R"({"name":"MCP_POSTGRES","kind":"value","projects":null,"rotating":false,"origin":null,"revision":1,)"
        R"("updatedAt":"2026-10-21T10:00:00.000Z"})");
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->name, u"MCP_POSTGRES"_s);
    EXPECT_EQ(key->projects, std::nullopt);
    EXPECT_EQ(key->revision, 1);
    EXPECT_EQ(key->kind, u"value"_s);
    EXPECT_EQ(key->rotating, false);
    EXPECT_EQ(key->origin, std::nullopt);
    ASSERT_TRUE(key->updatedAt.has_value());
    // The trailing Z makes the time UTC, so the comparison holds in any local zone.
    EXPECT_EQ(key->updatedAt->toUTC(), QDateTime(QDate(2026, 10, 21), QTime(10, 0), Qt::UTC));
}

} // namespace quenby::test
