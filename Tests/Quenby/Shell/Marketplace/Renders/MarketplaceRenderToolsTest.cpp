/*
 * Fills the shared table of tool lists, keyed by server name, and checks what a connection page
 * takes from it while loading. Each case builds a seeded platform model and a page over a catalog
 * that lists nothing, runs the load to its end, then compares the page's tools with the list
 * stored under that server's name. The table is static and outlives a test, so the fixture empties
 * it on both sides of each one.
 */
#include "Shell/Marketplace/Renders/MarketplaceRenderTools.h"

#include "Library/PlatformMcp.h"
#include "Shell/Marketplace/Connections/ConnectionItemPage.h"
#include "Shell/Models/PlatformModel.h"
#include "Support/JSONValue.h"
#include "Support/RunTask.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace quenby;
using namespace quenby::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// The version and time are fixed, so two calls with the same tool give equal lists, while another
// tool changes both name and description. The page test needs both: it compares whole lists to
// tell which table row was taken.
McpToolList sampleToolList(const QString &tool)
{
    McpToolList list;
    list.version = 3;
    list.at = QDateTime(QDate(2026, 12, 1), QTime(10, 0), Qt::UTC);
    McpTool made;
    made.name = tool;
    made.description = u"Does "_s + tool + u'.';
    list.tools.append(made);
    return list;
}

McpCatalogEntry sampleEntry(const QString &name)
{
    McpCatalogEntry entry(name, std::nullopt, u"A sample server."_s, u"1.0.0"_s, u"active"_s, std::nullopt,
        { McpDraft::Kind::remote }, {}, std::nullopt);
    entry.known = true;
    return entry;
}

// A catalog that lists nothing and has no records: the page's loading gets as far as its tools.
CatalogSource emptySampleCatalog()
{
    // The third function holds no co_ keyword, so it is no coroutine: its exception leaves the
    // call itself instead of waiting in the returned task.
    return CatalogSource([](QString, std::optional<QString>) -> QCoro::Task<CatalogSource::Slice> { co_return {}; },
        []() -> QCoro::Task<QList<McpCatalogEntry>> { co_return {}; },
        [](McpCatalogEntry) -> QCoro::Task<McpCatalogServer> { throw std::runtime_error("no record"); },
        [](QString, QString) -> QCoro::Task<QStringList> { co_return {}; });
}

class MarketplaceRenderToolsTest : public ::testing::Test
{
protected:
    void SetUp() override { MarketplaceRenderTools::reset(); }
    void TearDown() override { MarketplaceRenderTools::reset(); }
};

TEST_F(MarketplaceRenderToolsTest, ResetEmptiesTheTable)
{
    MarketplaceRenderTools::lists().insert(u"io.example/a"_s, sampleToolList(u"a"_s));
    ASSERT_EQ(MarketplaceRenderTools::lists().size(), 1);
    MarketplaceRenderTools::reset();
    EXPECT_TRUE(MarketplaceRenderTools::lists().isEmpty());
}

TEST_F(MarketplaceRenderToolsTest, ASeededConnectionPageTakesItsServersSampleToolsByName)
{
    MarketplaceRenderTools::lists().insert(u"io.example/search"_s, sampleToolList(u"search"_s));
    // The empty name stands for a page without a catalog entry.
    MarketplaceRenderTools::lists().insert(QString(), sampleToolList(u"own"_s));
    // The id "docs" has to match the one given to Item::library below, as that is how the page's
    // item names this connection.
    const std::optional<PlatformMcp> own = PlatformMcp::fromJSON(
        *JSONValue::fromJSON(QByteArrayLiteral(R"({"schema":1,"id":"docs","title":"Docs","source":{"kind":"own"},
            "run":{"kind":"remote","url":"https://docs.example.com/mcp","transport":"streamable-http"},
            "inputs":{"env":{},"headers":{}},"allow":[],"tools":{}})"))
             .object());
    ASSERT_TRUE(own);

    struct Case
    {
        const char *name;
        ConnectionItemPage::Item item;
        std::optional<McpToolList> tools;
    };
    const Case cases[] = {
        { "a catalog server in the table", ConnectionItemPage::Item::catalog(sampleEntry(u"io.example/search"_s)),
            sampleToolList(u"search"_s) },
        { "a catalog server not in it", ConnectionItemPage::Item::catalog(sampleEntry(u"io.example/other"_s)),
            std::nullopt },
        { "one's own connection, under the empty name", ConnectionItemPage::Item::library(u"docs"_s),
            sampleToolList(u"own"_s) },
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        // The page gets a plain pointer to the model, so the model is declared first and destroyed
        // last.
        PlatformModel platform;
        ASSERT_TRUE(platform.seeded());
        PlatformModel::Context(platform).setMcps({ *own });
        ConnectionItemPage page({ .platform = &platform, .source = emptySampleCatalog(), .item = each.item });
        runTask(page.load());
        EXPECT_EQ(page.state().tools, each.tools);
    }
}

} // namespace
