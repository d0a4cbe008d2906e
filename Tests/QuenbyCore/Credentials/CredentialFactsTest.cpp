#include "Credentials/CredentialFacts.h"

#include "Platform/PlatformCredential.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

QDateTime factsUtc(int day, int hour, int minute, int second, int ms = 0)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute, second, ms), QTimeZone::utc());
}

PlatformCredential factsCredential(const QString &id)
{
    return PlatformCredential(id, std::nullopt, std::nullopt, PlatformCredential::Kind::apiKey, u"openai"_s,
        u"OPENAI_API_KEY"_s, std::nullopt, factsUtc(1, 0, 0, 0),
        QList<PlatformCredentialUse> { { u"old-agent"_s, std::nullopt } });
}

TEST(CredentialFactsTest, AnswersThatSayNothingAboutCredentialsReadAsNoAnswer)
{
    const QByteArray cases[] = {
        "not json",
        "",
        "[]",
        "[{\"id\":\"a\"}]",
        "{}",
        "{\"credentials\":{}}",
        "{\"credentials\":null}",
        "{\"credentials\":\"a\"}",
        "\"credentials\"",
    };
    for (const QByteArray &answer : cases) {
        SCOPED_TRACE(answer.toStdString());
        EXPECT_EQ(CredentialFacts::list(answer), std::nullopt);
    }
}

TEST(CredentialFactsTest, ElementsReadLeniently)
{
    const struct
    {
        const char *name;
        QByteArray answer;
        QList<CredentialFacts> facts;
    } cases[] = {
        { "empty list", R"({"credentials":[]})", {} },
        { "elements without a string id are skipped, order kept",
            R"({"credentials":[{"id":"a"},{"id":7},{"usedBy":[]},"b",{"id":"c"}],"more":1})",
            { { u"a"_s, std::nullopt, std::nullopt }, { u"c"_s, std::nullopt, std::nullopt } } },
        { "usedBy empty, missing, null, of another type",
            R"({"credentials":[{"id":"a","usedBy":[]},{"id":"b"},{"id":"c","usedBy":null},{"id":"d","usedBy":{}}]})",
            { { u"a"_s, std::nullopt, QList<PlatformCredentialUse> {} }, { u"b"_s, std::nullopt, std::nullopt },
                { u"c"_s, std::nullopt, std::nullopt }, { u"d"_s, std::nullopt, std::nullopt } } },
        { "uses without a string agent dropped, unreadable time kept as none",
            R"({"credentials":[{"id":"a","usedBy":[{"at":"2026-03-02T10:00:00Z"},{"agent":"x","at":"soon"},)"
            R"({"agent":5},{"agent":"y","at":"2026-03-02T10:00:00.250Z"},"z"]}]})",
            { { u"a"_s, std::nullopt,
                QList<PlatformCredentialUse> { { u"x"_s, std::nullopt }, { u"y"_s, factsUtc(2, 10, 0, 0, 250) } } } } },
        { "dates with fraction and Z, without fraction with an offset",
            R"({"credentials":[{"id":"a","expiresAt":"2026-03-04T05:06:07.5Z"},)"
            R"({"id":"b","expiresAt":"2026-03-04T07:06:07+02:00"}]})",
            { { u"a"_s, factsUtc(4, 5, 6, 7, 500), std::nullopt }, { u"b"_s, factsUtc(4, 5, 6, 7), std::nullopt } } },
        { "a bare date, a date with a blank for T, a number: no date, element stays",
            R"({"credentials":[{"id":"a","expiresAt":"2026-03-04"},{"id":"b","expiresAt":"2026-03-04 05:06:07Z"},)"
            R"({"id":"c","expiresAt":1700000000}]})",
            { { u"a"_s, std::nullopt, std::nullopt }, { u"b"_s, std::nullopt, std::nullopt },
                { u"c"_s, std::nullopt, std::nullopt } } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QList<CredentialFacts>> read = CredentialFacts::list(c.answer);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, c.facts);
    }
}

TEST(CredentialFactsTest, ApplySetsExpiryAndUsersFromTheFirstMatchingEntry)
{
    const QList<PlatformCredentialUse> firstUses { { u"agent-1"_s, factsUtc(2, 9, 0, 0) } };
    const QList<CredentialFacts> facts {
        { u"b"_s, factsUtc(9, 0, 0, 0), firstUses },
        { u"b"_s, factsUtc(10, 0, 0, 0), QList<PlatformCredentialUse> {} },
        { u"c"_s, std::nullopt, QList<PlatformCredentialUse> {} },
    };
    const QList<PlatformCredential> credentials { factsCredential(u"a"_s), factsCredential(u"b"_s),
        factsCredential(u"c"_s) };

    const QList<PlatformCredential> merged = CredentialFacts::apply(facts, credentials);

    ASSERT_EQ(merged.size(), 3);
    // Not mentioned: loses what it carried before.
    EXPECT_EQ(merged[0].expiresAt, std::nullopt);
    EXPECT_EQ(merged[0].usedBy, std::nullopt);
    EXPECT_EQ(merged[1].expiresAt, factsUtc(9, 0, 0, 0));
    EXPECT_EQ(merged[1].usedBy, firstUses);
    EXPECT_EQ(merged[2].expiresAt, std::nullopt);
    EXPECT_EQ(merged[2].usedBy, QList<PlatformCredentialUse> {});
    for (qsizetype i = 0; i < merged.size(); ++i) {
        PlatformCredential rest = merged[i];
        rest.expiresAt = credentials[i].expiresAt;
        rest.usedBy = credentials[i].usedBy;
        EXPECT_EQ(rest, credentials[i]) << "only the facts change";
    }
}

TEST(CredentialFactsTest, ApplyingNoFactsClearsEveryCredentialAndKeepsTheList)
{
    const QList<PlatformCredential> credentials { factsCredential(u"a"_s), factsCredential(u"b"_s),
        factsCredential(u"c"_s) };
    const QList<PlatformCredential> merged = CredentialFacts::apply({}, credentials);
    ASSERT_EQ(merged.size(), 3);
    for (qsizetype i = 0; i < merged.size(); ++i) {
        EXPECT_EQ(merged[i].id, credentials[i].id);
        EXPECT_EQ(merged[i].expiresAt, std::nullopt);
        EXPECT_EQ(merged[i].usedBy, std::nullopt);
    }
    EXPECT_TRUE(CredentialFacts::apply({ { u"a"_s, std::nullopt, std::nullopt } }, {}).isEmpty());
}

} // namespace
