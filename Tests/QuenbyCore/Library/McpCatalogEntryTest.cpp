/*
 * Checks how a catalog entry is read from JSON and which values it derives from its name and ways.
 * Most tests go through entryFrom, which supplies a valid name and version, so a case spells out
 * just the members it is about. Whole entries are compared with ones built by the constructor,
 * which ties the two ways of making an entry together. A bad name or version rejects the entry,
 * while a bad optional member falls back to its default.
 */
#include "Library/McpCatalogEntry.h"

#include "Support/JsonText.h"

#include <stdexcept>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

using Kind = McpDraft::Kind;

// The members are spliced in after the version, so the text must be empty or begin with a comma,
// as in ,"ways":[].
McpCatalogEntry entryFrom(const QByteArray &members)
{
    const std::optional<McpCatalogEntry> entry
        = McpCatalogEntry::fromJSON(json(R"({"name":"io.github.acme/weather","version":"1.0.0")" + members + "}"));
    // Throws because the fatal gtest assertions work only in functions returning void; the
    // exception fails the calling test.
    if (!entry)
        throw std::runtime_error("the entry did not read");
    return *entry;
}

// A null or numeric value counts as missing; nothing is converted to a string.
TEST(McpCatalogEntryTest, NeedsAStringNameAndVersion)
{
    for (const QByteArray &text : { QByteArray(R"({"name":"a/b"})"), QByteArray(R"({"name":5,"version":"1"})"),
             QByteArray(R"({"version":"1"})"), QByteArray(R"({"name":"a/b","version":null})"), QByteArray("[]") }) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(McpCatalogEntry::fromJSON(json(text)), std::nullopt);
    }
}

TEST(McpCatalogEntryTest, ReadsEveryMemberOfAFullEntry)
{
    // Carries some noise on purpose: the number among the categories is skipped, the unknown
    // member is ignored, and of the repository just the url is kept.
    const McpCatalogEntry entry = entryFrom(R"(,"title":"Weather","description":"Forecasts","status":"deprecated",
        "publishedAt":"2025-09-10T12:00:00Z","repository":{"url":"https://github.com/acme/weather","source":"github"},
        "ways":["remote","npm"],"notAddable":[{"kind":"oci","reason":"Runs in a container."}],
        "categories":["developer",3,"data"],"signIn":"oauth","publisher":{"known":true},"unknown":{"x":1})");
    McpCatalogEntry expected(u"io.github.acme/weather"_s, u"Weather"_s, u"Forecasts"_s, u"1.0.0"_s, u"deprecated"_s,
        QDateTime(QDate(2025, 9, 10), QTime(12, 0), Qt::UTC), { Kind::remote, Kind::npm },
        { { u"oci"_s, u"Runs in a container."_s } }, u"https://github.com/acme/weather"_s);
    // These three are not constructor arguments and are set afterwards.
    expected.categories = { u"developer"_s, u"data"_s };
    expected.signInKind = u"oauth"_s;
    expected.known = true;
    EXPECT_EQ(entry, expected);
    EXPECT_EQ(entry.id(), u"io.github.acme/weather"_s);
    // Neither the deprecated status nor the notAddable item blocks this; having a known way is
    // enough.
    EXPECT_TRUE(entry.addable());
}

TEST(McpCatalogEntryTest, MissingOrMistypedOptionalMembersTakeTheirDefaults)
{
    // Each optional member here has the wrong type. The repository is given as a plain string,
    // which is not taken for its url.
    const McpCatalogEntry entry = entryFrom(R"(,"title":1,"description":[],"status":null,"publishedAt":17,
        "repository":"https://github.com/acme/weather","ways":"remote","notAddable":{},"categories":"developer",
        "signIn":false,"publisher":{"known":"yes"})");
    const McpCatalogEntry expected(u"io.github.acme/weather"_s, std::nullopt, std::nullopt, u"1.0.0"_s, u"active"_s,
        std::nullopt, {}, {}, std::nullopt);
    EXPECT_EQ(entry, expected);
    EXPECT_FALSE(entry.addable());
    // Three states are kept apart: unset when the publisher does not say, and true or false when
    // it does.
    EXPECT_EQ(entryFrom(R"(,"publisher":{})").known, std::nullopt);
    EXPECT_EQ(entryFrom(R"(,"publisher":{"known":false})").known, false);
    EXPECT_EQ(entryFrom("").status, u"active"_s);
}

TEST(McpCatalogEntryTest, WaysKeepKnownKindsInOrderWithRepeats)
{
    struct Case
    {
        QByteArray ways;
        QList<Kind> read;
    };
    // Unknown kinds and values that are not strings are skipped, and matching is case-sensitive,
    // so "NPM" is dropped. Repeats stay: the first row reads as remote, npm, npm.
    for (const Case &c : {
             Case { R"(,"ways":["remote","docker","npm","npm"])", { Kind::remote, Kind::npm, Kind::npm } },
             Case { R"(,"ways":["pypi",1,null,"NPM","remote"])", { Kind::pypi, Kind::remote } },
             Case { R"(,"ways":[])", {} },
             Case { "", {} },
         }) {
        SCOPED_TRACE(c.ways.toStdString());
        const McpCatalogEntry entry = entryFrom(c.ways);
        EXPECT_EQ(entry.ways, c.read);
        EXPECT_EQ(entry.addable(), !c.read.isEmpty());
    }
}

TEST(McpCatalogEntryTest, ReasonsNeedAKindAndAReason)
{
    // Two of the six items survive. An empty reason is still a string and is kept, unlike a
    // missing or numeric one.
    const McpCatalogEntry entry = entryFrom(R"(,"notAddable":[{"kind":"oci"},{"reason":"x"},
        {"kind":"nuget","reason":"A .NET package."},"oci",{"kind":"http","reason":5},{"kind":"cargo","reason":""}])");
    EXPECT_EQ(entry.notAddable,
        (QList<McpCatalogEntry::NotAddable> { { u"nuget"_s, u"A .NET package."_s }, { u"cargo"_s, QString() } }));
}

TEST(McpCatalogEntryTest, PublicationDateReadsWithOrWithoutFraction)
{
    const QDateTime noon(QDate(2025, 9, 10), QTime(12, 0), Qt::UTC);
    struct Case
    {
        QByteArray text;
        std::optional<QDateTime> date;
    };
    // 14:00 at +02:00 is the same instant as noon UTC, so the two compare equal. A date without a
    // time, or with a space in place of the T, is not read.
    for (const Case &c : {
             Case { "2025-09-10T12:00:00.123Z", noon.addMSecs(123) },
             Case { "2025-09-10T12:00:00Z", noon },
             Case { "2025-09-10T14:00:00+02:00", noon },
             Case { "2025-09-10", std::nullopt },
             Case { "2025-09-10 12:00:00Z", std::nullopt },
             Case { "yesterday", std::nullopt },
         }) {
        SCOPED_TRACE(c.text.toStdString());
        // entryFrom would throw if a bad date rejected the entry, so these rows also show that
        // just the date is lost.
        EXPECT_EQ(entryFrom(R"(,"publishedAt":")" + c.text + "\"").publishedAt, c.date);
    }
}

TEST(McpCatalogEntryTest, NamespaceAndVerificationComeFromTheName)
{
    struct Case
    {
        QString name;
        QString space;
        QString verified;
    };
    // The GitHub rows turn on the dot after "io.github": without it, as in io.github/tool or
    // io.githubx.acme/tool, the result is "domain". The namespace is the first non-empty part
    // between slashes, so "/tool" gives "tool"; "//" has no such part and stays whole.
    for (const Case &c : {
             Case { u"io.github.acme/weather"_s, u"io.github.acme"_s, u"github"_s },
             Case { u"com.example.mcp/tool"_s, u"com.example.mcp"_s, u"domain"_s },
             Case { u"io.github/tool"_s, u"io.github"_s, u"domain"_s },
             Case { u"io.githubx.acme/tool"_s, u"io.githubx.acme"_s, u"domain"_s },
             Case { u"/tool"_s, u"tool"_s, u"domain"_s },
             Case { u"plain"_s, u"plain"_s, u"domain"_s },
             Case { u"//"_s, u"//"_s, u"domain"_s },
         }) {
        SCOPED_TRACE(c.name.toStdString());
        const McpCatalogEntry made(
            c.name, std::nullopt, std::nullopt, u"1"_s, u"active"_s, std::nullopt, {}, {}, std::nullopt);
        EXPECT_EQ(made.namespace_, c.space);
        EXPECT_EQ(made.verified, c.verified);
        // Reads the same name from JSON with nothing but a version beside it. Equality with the
        // constructed entry shows that both routes derive the same values and that the defaults
        // match the arguments above.
        const std::optional<McpCatalogEntry> read = McpCatalogEntry::fromJSON(
            JSONValue(JSONValue::Object { { u"name"_s, JSONValue(c.name) }, { u"version"_s, JSONValue(u"1"_s) } }));
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, made);
    }
}

} // namespace
