/*
 * Checks how a page of catalog results is read from JSON. Reading does not fail as a whole: a part
 * that is missing or of the wrong type is left out by itself and the rest of the page stays. The
 * tests pass literal JSON through fromJSON and compare either the whole page or the one part they
 * are about.
 */
#include "Library/McpCatalogPage.h"

#include "Support/JsonText.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

QStringList pageEntryNames(const McpCatalogPage &page)
{
    QStringList names;
    for (const McpCatalogEntry &entry : page.entries)
        names.append(entry.name);
    return names;
}

TEST(McpCatalogPageTest, AnythingButAnObjectIsAnEmptyPage)
{
    for (const QByteArray &text : { QByteArray("[]"), QByteArray("null"), QByteArray("\"x\""), QByteArray("{}") }) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(McpCatalogPage::fromJSON(json(text)), McpCatalogPage());
    }
}

TEST(McpCatalogPageTest, EntriesThatDoNotReadAreLeftOutAndTheOthersStay)
{
    const McpCatalogPage page = McpCatalogPage::fromJSON(json(R"({"entries":[
        {"name":"a/one","version":"1"},
        {"name":"a/no-version"},
        {"name":3,"version":"1"},
        "a/string",
        {"name":"a/two","version":"2","ways":["npm"]}],
        "cursor":"next-50","total":2})"));
    EXPECT_EQ(pageEntryNames(page), (QStringList { u"a/one"_s, u"a/two"_s }));
    EXPECT_EQ(page.cursor, u"next-50"_s);
    EXPECT_EQ(page.total, 2);
    EXPECT_TRUE(page.categories.isEmpty());
    // An object in place of the array is not taken as a single entry.
    EXPECT_TRUE(McpCatalogPage::fromJSON(json(R"({"entries":{"name":"a/one","version":"1"}})")).entries.isEmpty());
}

TEST(McpCatalogPageTest, TotalIsTruncatedTowardZeroAndOtherwiseNone)
{
    struct Case
    {
        QByteArray total;
        std::optional<qint64> read;
    };
    // The largest qint64 must come through exactly; a double would round it up to 2^63, which no
    // longer fits. Numbers beyond the range, such as 1e19, give none instead of being clamped.
    for (const Case &c : {
             Case { "12.7", 12 },
             Case { "-3.9", -3 },
             Case { "0", 0 },
             Case { "9223372036854775807", 9223372036854775807LL },
             Case { "1e19", std::nullopt },
             Case { "-1e19", std::nullopt },
             Case { "\"12\"", std::nullopt },
             Case { "null", std::nullopt },
         }) {
        SCOPED_TRACE(c.total.toStdString());
        EXPECT_EQ(McpCatalogPage::fromJSON(json(R"({"total":)" + c.total + "}")).total, c.read);
    }
    EXPECT_EQ(McpCatalogPage::fromJSON(json(R"({"cursor":5})")).cursor, std::nullopt);
}

TEST(McpCatalogPageTest, CategoriesNeedAnIdAndANumericCount)
{
    const McpCatalogPage page = McpCatalogPage::fromJSON(json(R"({"categories":[
        {"id":"developer","name":"Developer tools","count":12},
        {"id":"data","count":3.9},
        {"id":"design","name":"Design","count":"4"},
        {"name":"Web","count":1},
        {"id":"payments","name":7,"count":2},
        {"id":"huge","count":1e30},
        "monitoring"]})"));
    // A missing or non-string name falls back to the id, as for data and payments. A count of 3.9
    // becomes 3, while "4" as text and the oversized 1e30 drop their category.
    EXPECT_EQ(page.categories,
        (QList<McpCatalogPage::CategoryCount> { { u"developer"_s, u"Developer tools"_s, 12 },
            { u"data"_s, u"data"_s, 3 }, { u"payments"_s, u"payments"_s, 2 } }));
}

} // namespace
