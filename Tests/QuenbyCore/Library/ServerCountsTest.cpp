/*
 * Turns the category counts of a catalog page into a map keyed by an enum, with a caller's
 * function deciding which ids are known.
 */
#include "Library/ServerCounts.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// Stands for the storefront's connection categories.
enum class CountedCategory { developer, data };

// Compares exactly, so "Developer" gives nullopt and its count is dropped.
std::optional<CountedCategory> countedFromServerID(const QString &id)
{
    if (id == u"developer"_s)
        return CountedCategory::developer;
    if (id == u"data"_s)
        return CountedCategory::data;
    return std::nullopt;
}

McpCatalogPage pageCounting(QList<McpCatalogPage::CategoryCount> categories)
{
    McpCatalogPage page;
    page.categories = std::move(categories);
    return page;
}

} // namespace

TEST(ServerCountsTest, CountsKnownCategoriesOnly)
{
    using Counts = QMap<CountedCategory, qint64>;
    struct CountCase
    {
        const char *name;
        QList<McpCatalogPage::CategoryCount> categories;
        // nullopt stands for a page that lists no categories; an empty map for one whose ids are
        // all unknown.
        std::optional<Counts> expected;
    };
    // Repeated ids are not added up: "data" comes with 4 and then 6, and ends as 6, not 10.
    const QList<CountCase> cases {
        { "no categories listed", {}, std::nullopt },
        { "only unknown ids", { { u"Developer"_s, u"Dev"_s, 3 }, { u"weather"_s, u"Weather"_s, 2 } }, Counts {} },
        { "known ids, the later count of a repeat stays",
            { { u"data"_s, u"Data"_s, 4 }, { u"developer"_s, u"Developer tools"_s, 9 }, { u"x"_s, u"X"_s, 1 },
                { u"data"_s, u"Data"_s, 6 } },
            Counts { { CountedCategory::data, 6 }, { CountedCategory::developer, 9 } } },
    };
    for (const CountCase &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Marketplace::serverCounts<CountedCategory>(pageCounting(row.categories), countedFromServerID),
            row.expected);
    }
}
