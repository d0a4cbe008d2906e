/*
 * Checks how ModelProvider::fromJSON reads one element of a provider list. Only a usable id is
 * required: other members that are absent or of the wrong type take their defaults, so one bad
 * member does not lose the provider. Counts are held between zero and the largest qint64, and a
 * page address is kept only when it is http or https.
 */
#include "Profiles/ModelProvider.h"

#include "Support/JSONValue.h"

#include "Support/JsonText.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

std::optional<ModelProvider> providerFrom(const QByteArray &element)
{
    return ModelProvider::fromJSON(json(element));
}

TEST(ModelProviderTest, ReadsEveryMemberOfAFullElement)
{
    // keyEnv keeps its texts in order and skips the 5 and the null between them. The unknown
    // member extra is ignored.
    const std::optional<ModelProvider> provider = providerFrom(R"({"id":"openai","name":"OpenAI","models":40,
        "toolModels":31,"keyEnv":["OPENAI_API_KEY",5,"ALT_KEY",null],"doc":"https://platform.example.com/keys",
        "hasKey":true,"supported":false,"reason":"Not yet","extra":{}})");
    ASSERT_TRUE(provider);
    EXPECT_EQ(*provider,
        (ModelProvider { u"openai"_s, u"OpenAI"_s, 40, 31, { u"OPENAI_API_KEY"_s, u"ALT_KEY"_s },
            QUrl(u"https://platform.example.com/keys"_s), true, false, u"Not yet"_s }));
}

TEST(ModelProviderTest, ElementsWithoutAUsableIdMakeNoProvider)
{
    // The id is empty, absent or a number in the first three; the last two elements are not
    // objects at all.
    for (const QByteArray element : { R"({"id":""})", R"({"name":"x"})", R"({"id":1})", R"("openai")", "null" }) {
        SCOPED_TRACE(element.toStdString());
        EXPECT_EQ(providerFrom(element), std::nullopt);
    }
}

TEST(ModelProviderTest, OptionalMembersTakeTheirDefaults)
{
    // The name is the id again because that is what a missing or empty name falls back to.
    const ModelProvider bare { u"p"_s, u"p"_s };
    EXPECT_TRUE(bare.supported);
    EXPECT_EQ(providerFrom(R"({"id":"p"})"), bare);
    // Values of the wrong type count as absent: "yes" does not turn hasKey on, 0 does not turn
    // supported off, and a plain text is not taken as a list of one key.
    EXPECT_EQ(providerFrom(R"({"id":"p","name":"","keyEnv":"A_KEY","hasKey":"yes","supported":0,"reason":""})"), bare);
}

TEST(ModelProviderTest, CountsDropTheirFractionAndNeverGoNegative)
{
    // Fractions are cut off, so 12.9 gives 12, and negatives become 0. A number written as text is
    // not parsed and counts as 0. 1e30 lies beyond qint64 and gives its largest value instead of
    // overflowing.
    const QList<std::pair<QByteArray, qint64>> cases {
        { "12", 12 },
        { "12.9", 12 },
        { "-3", 0 },
        { "-0.5", 0 },
        { "0.99", 0 },
        { R"("12")", 0 },
        { "null", 0 },
        { "9223372036854775807", std::numeric_limits<qint64>::max() },
        { "1e30", std::numeric_limits<qint64>::max() },
        { "-1e30", 0 },
    };
    for (const auto &[value, count] : cases) {
        SCOPED_TRACE(value.toStdString());
        // The same value goes into both counts, so both must follow the same rule.
        const std::optional<ModelProvider> provider
            = providerFrom(R"({"id":"p","models":)" + value + R"(,"toolModels":)" + value + "}");
        ASSERT_TRUE(provider);
        EXPECT_EQ(provider->models, count);
        EXPECT_EQ(provider->toolModels, count);
    }
}

TEST(ModelProviderTest, OnlyWebAddressesAreKeptAsTheProvidersPage)
{
    const QList<std::pair<QString, bool>> cases {
        { u"https://example.com/keys"_s, true },
        { u"http://example.com"_s, true },
        { u"HTTPS://EXAMPLE.COM/Keys"_s, true },
        { u"ftp://example.com/keys"_s, false },
        { u"mailto:keys@example.com"_s, false },
        { u"javascript:alert(1)"_s, false },
        { u"file:///etc/passwd"_s, false },
        { u"not an address"_s, false },
        { u"example.com/keys"_s, false },
        { QString(), false },
    };
    for (const auto &[doc, kept] : cases) {
        SCOPED_TRACE(doc.toStdString());
        // Built as a JSONValue and not as JSON text, so the addresses need no escaping.
        JSONValue::Object element { { u"id"_s, JSONValue(u"p"_s) }, { u"doc"_s, JSONValue(doc) } };
        const std::optional<ModelProvider> provider = ModelProvider::fromJSON(JSONValue(element));
        ASSERT_TRUE(provider);
        // A refused address leaves doc without a value, but the provider itself is kept.
        EXPECT_EQ(provider->doc.has_value(), kept);
        if (kept) {
            // The part before the first colon is the scheme. Both sides are lowered because QUrl
            // stores "HTTPS" as "https".
            EXPECT_EQ(provider->doc->scheme().toLower(), doc.section(u':', 0, 0).toLower());
        }
    }
}

} // namespace
