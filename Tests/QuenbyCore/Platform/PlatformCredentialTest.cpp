/*
 * Checks reading a PlatformCredential from JSON, editing it and writing it back. The record models
 * some keys as fields and holds on to the rest, so json() can return keys it does not understand.
 * Reading needs id, kind and provider as strings; other members fall back when mistyped. On
 * writing, the fields decide what appears for the keys they cover, the kept keys are merged in,
 * and a schema is added when none was read.
 */
#include "Platform/PlatformCredential.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// Takes a C string, so the tables below can hold plain literals and pass them to SCOPED_TRACE
// unchanged.
std::optional<PlatformCredential> readCredential(const char *json)
{
    return PlatformCredential::fromJSON(JSONValue::fromJSON(QByteArray(json)));
}

TEST(PlatformCredentialTest, RefusesObjectsWithoutTheRequiredTexts)
{
    // Each required text is missing once and mistyped once, then come whole values that are not
    // objects. The content is not judged: an unlisted kind or an empty provider is accepted in the
    // next test.
    for (const char *json : {
             R"({"kind":"api-key","provider":"openai"})",
             R"({"id":"k","provider":"openai"})",
             R"({"id":"k","kind":"api-key"})",
             R"({"id":"k","kind":3,"provider":"openai"})",
             R"({"id":null,"kind":"api-key","provider":"openai"})",
             R"({"id":"k","kind":"api-key","provider":["openai"]})",
             R"([{"id":"k","kind":"api-key","provider":"openai"}])",
             R"("k")",
             R"(null)",
         }) {
        SCOPED_TRACE(json);
        EXPECT_EQ(readCredential(json), std::nullopt);
    }
    EXPECT_EQ(PlatformCredential::fromJSON(std::nullopt), std::nullopt);
}

TEST(PlatformCredentialTest, ReadsFields)
{
    struct Case
    {
        const char *json;
        PlatformCredential expected;
    };
    // The second row shows where nested values land: "cloud"."key" becomes key and
    // "local"."keychain"."item" becomes keychainItem. In the third row the optional members are
    // mistyped, so they read as absent, and "default":"yes" reads as false. Its empty provider is
    // still a string and passes.
    const QList<Case> cases {
        { R"({"id":"k","kind":"api-key","provider":"openai"})",
            PlatformCredential(u"k"_s, {}, {}, PlatformCredential::Kind::apiKey, u"openai"_s) },
        { R"({"id":"gh","name":"GitHub","description":"","kind":"token","provider":"github",
              "cloud":{"key":"vault-gh"},"local":{"keychain":{"item":"item-1"}},"default":true})",
            PlatformCredential(u"gh"_s, u"GitHub"_s, QString(), PlatformCredential::Kind::token, u"github"_s,
                u"vault-gh"_s, u"item-1"_s, {}, {}, true) },
        { R"({"id":"k","name":4,"description":null,"kind":"ssh-key","provider":"","cloud":{"key":5},
              "local":{"keychain":"item"},"default":"yes"})",
            PlatformCredential(u"k"_s, {}, {}, PlatformCredential::Kind::fromRaw(u"ssh-key"_s), QString()) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        const auto credential = readCredential(c.json);
        ASSERT_TRUE(credential);
        // Compared field by field, because equality of whole records also counts kept keys, which
        // the expected records do not have.
        EXPECT_EQ(credential->id, c.expected.id);
        EXPECT_EQ(credential->name, c.expected.name);
        EXPECT_EQ(credential->description, c.expected.description);
        EXPECT_EQ(credential->kind, c.expected.kind);
        EXPECT_EQ(credential->provider, c.expected.provider);
        EXPECT_EQ(credential->key, c.expected.key);
        EXPECT_EQ(credential->keychainItem, c.expected.keychainItem);
        EXPECT_EQ(credential->isDefault, c.expected.isDefault);
        EXPECT_EQ(credential->expiresAt, std::nullopt);
        EXPECT_EQ(credential->usedBy, std::nullopt);
    }
    // Nothing else was kept for a document holding only modelled keys.
    EXPECT_EQ(readCredential(R"({"id":"k","kind":"api-key","provider":"openai","schema":1})"),
        PlatformCredential(u"k"_s, {}, {}, PlatformCredential::Kind::apiKey, u"openai"_s));
}

TEST(PlatformCredentialTest, WritesBackWhatItDoesNotModel)
{
    struct Case
    {
        const char *read;
        const char *written;
    };
    // Written text is compact, with keys in alphabetical order at every level, and the expected
    // strings must match that. A missing schema becomes 1, but one that was read stays as it was,
    // even 2 or the string "1". An empty name or description is not written. "default" is written
    // back when it was read, even as false or "yes", and is not added when it was absent.
    const QList<Case> cases {
        { R"({"id":"k","kind":"api-key","provider":"openai"})",
            R"({"id":"k","kind":"api-key","provider":"openai","schema":1})" },
        { R"({"id":"k","kind":"api-key","provider":"openai","schema":1})",
            R"({"id":"k","kind":"api-key","provider":"openai","schema":1})" },
        { R"({"id":"k","kind":"api-key","provider":"openai","schema":2})",
            R"({"id":"k","kind":"api-key","provider":"openai","schema":2})" },
        { R"({"id":"k","kind":"api-key","provider":"openai","schema":"1"})",
            R"({"id":"k","kind":"api-key","provider":"openai","schema":"1"})" },
        { R"({"id":"k","kind":"ssh-key","provider":"x"})", R"({"id":"k","kind":"ssh-key","provider":"x","schema":1})" },
        { R"({"id":"k","kind":"token","provider":"x","default":"yes"})",
            R"({"default":"yes","id":"k","kind":"token","provider":"x","schema":1})" },
        { R"({"id":"k","kind":"token","provider":"x","default":false})",
            R"({"default":false,"id":"k","kind":"token","provider":"x","schema":1})" },
        { R"({"id":"k","kind":"token","provider":"x","name":"","description":""})",
            R"({"id":"k","kind":"token","provider":"x","schema":1})" },
        { R"({"id":"k","kind":"token","provider":"x","name":"N","description":"D","future":[1,{"a":null}]})",
            R"({"description":"D","future":[1,{"a":null}],"id":"k","kind":"token","name":"N","provider":"x","schema":1})" },
        { R"({"id":"k","kind":"token","provider":"x","cloud":{"key":"v","region":"eu"}})",
            R"({"cloud":{"key":"v","region":"eu"},"id":"k","kind":"token","provider":"x","schema":1})" },
        { R"({"id":"k","kind":"token","provider":"x","local":{"keychain":{"item":"i","service":"s"},"device":"d"}})",
            R"({"id":"k","kind":"token","local":{"device":"d","keychain":{"item":"i","service":"s"}},"provider":"x","schema":1})" },
        // Without a vault key or keychain item there is no "cloud" or "local" to write.
        { R"({"id":"k","kind":"token","provider":"x","cloud":{"region":"eu"},"local":{"device":"d"}})",
            R"({"id":"k","kind":"token","provider":"x","schema":1})" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.read);
        const auto credential = readCredential(c.read);
        ASSERT_TRUE(credential);
        EXPECT_EQ(credential->json().toJSON().toStdString(), c.written);
        // Writing what was written changes nothing more.
        const auto again = PlatformCredential::fromJSON(credential->json());
        // The second pass starts from a document that already has its schema, so it shows that
        // filling it in happens once and then stays stable.
        ASSERT_TRUE(again);
        EXPECT_EQ(again->json(), credential->json());
    }
}

TEST(PlatformCredentialTest, EditedFieldsReplaceWhatWasRead)
{
    // Starts with a mistyped "default" and an extra key under "cloud", so the edits below meet
    // both kinds of kept data.
    auto credential = *readCredential(R"({"id":"k","kind":"token","provider":"x","name":"Old","default":"yes",
        "cloud":{"key":"v","region":"eu"},"local":{"keychain":{"item":"i"}}})");
    // An empty name removes "name" from the output.
    credential.name = QString();
    // Setting the flag replaces the kept text "yes" with a real true.
    credential.isDefault = true;
    // With no key the whole "cloud" object goes unwritten, "region" included, though the record
    // still remembers it.
    credential.key = std::nullopt;
    credential.keychainItem = u"j"_s;
    // The kind is an ordinary field: changing it does not clear the keychain item or the provider.
    credential.kind = PlatformCredential::Kind::loginFile;
    EXPECT_EQ(credential.json().toJSON(),
        QByteArrayLiteral(
            R"({"default":true,"id":"k","kind":"login-file","local":{"keychain":{"item":"j"}},"provider":"x","schema":1})"));

    // The record still holds the other keys under "cloud": a vault key set again brings them back.
    credential.key = u"w"_s;
    EXPECT_EQ(credential.json().member(u"cloud"_s),
        JSONValue(JSONValue::Object { { u"key"_s, JSONValue(u"w"_s) }, { u"region"_s, JSONValue(u"eu"_s) } }));
}

TEST(PlatformCredentialTest, EqualityCountsKeptKeys)
{
    const auto plain = readCredential(R"({"id":"k","kind":"token","provider":"x"})");
    const auto extra = readCredential(R"({"id":"k","kind":"token","provider":"x","future":1})");
    // If just one of the reads failed, the two would differ and the next check would pass for the
    // wrong reason.
    ASSERT_TRUE(plain && extra);
    EXPECT_NE(plain, extra);
}

TEST(PlatformCredentialTest, LabelIsNameEvenWhenEmpty)
{
    // The id stands in when there is no name at all. A name that is present but empty is used as
    // it is, so the label is empty.
    EXPECT_EQ(readCredential(R"({"id":"k","kind":"token","provider":"x"})")->label(), u"k"_s);
    EXPECT_EQ(readCredential(R"({"id":"k","kind":"token","provider":"x","name":"Key"})")->label(), u"Key"_s);
    EXPECT_EQ(readCredential(R"({"id":"k","kind":"token","provider":"x","name":""})")->label(), QString());
}

} // namespace
} // namespace quenby
