/*
 * Checks that SampleKey::read turns a JSON object into a CloudKey, and gives none for a text that
 * is malformed, no object, or has a wrong field.
 */
#include "Shell/SampleKey.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {

TEST(SampleKeyTest, ATextThatIsNoKeyObjectGivesNone)
{
    struct Case
    {
        const char *name;
        QByteArray text;
    };
    // One bad field rejects the whole key: the revision case has a proper name and fails only
    // because its 1 is quoted.
    const QList<Case> cases {
        { "not JSON", "{\"name\":" },
        { "an array", "[{\"name\":\"MCP_POSTGRES\"}]" },
        { "no name", "{\"kind\":\"value\",\"revision\":1}" },
        { "a name that is no text", "{\"name\":3}" },
        { "a revision that is no number", "{\"name\":\"MCP_POSTGRES\",\"revision\":\"1\"}" },
        { "empty", QByteArray() },
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(SampleKey::read(each.text), std::nullopt);
    }
}

TEST(SampleKeyTest, AKeyObjectReadsAsThePlatformsAnswerWould)
{
    const std::optional<CloudKey> key = SampleKey::read(
        R"({"name":"MCP_POSTGRES","kind":"value","projects":null,"rotating":false,"origin":null,"revision":1,)"
        R"("updatedAt":"2026-10-21T10:00:00.000Z"})");
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->name, u"MCP_POSTGRES"_s);
    // A JSON null reads as none and not as an empty list of projects.
    EXPECT_EQ(key->projects, std::nullopt);
    EXPECT_EQ(key->revision, 1);
    EXPECT_EQ(key->kind, u"value"_s);
    EXPECT_EQ(key->rotating, false);
    EXPECT_EQ(key->origin, std::nullopt);
    ASSERT_TRUE(key->updatedAt.has_value());
    // Compared in UTC, so the result doesn't depend on the computer's zone.
    EXPECT_EQ(key->updatedAt->toUTC(), QDateTime(QDate(2026, 10, 21), QTime(10, 0), Qt::UTC));
}

} // namespace quenby::test
