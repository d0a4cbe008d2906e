/*
 * Builds one set of sample data (a storefront front, a library of three connections, a tool list)
 * and draws the connections page over it in several states, checking some widgets on the live page
 * before each picture is taken. SetUp puts that data into static places such as the catalog source
 * and the render tools, so the page finds it without being handed it. Each test then seeds or
 * fills what its state needs and calls renderState, which builds the page itself. Seeds and the
 * layout therefore have to be set before that call, not in its check.
 */
#include "Shell/Marketplace/Connections/ConnectionsMarketplace.h"

#include "Design/WorkspaceFont.h"
#include "Library/McpCatalog.h"
#include "Library/PlatformMcp.h"
#include "Shell/Library/LibraryLayouts.h"
#include "Shell/Marketplace/Renders/MarketplaceRenderTools.h"
#include "Shell/Marketplace/Renders/MarketplaceSources.h"
#include "Shell/Marketplace/Store/MarketStore.h"
#include "Shell/Marketplace/Store/MarketplaceMemory.h"
#include "Shell/Models/PlatformModel.h"
#include "Support/JSONValue.h"
#include "Support/RenderSheet.h"
#include "Support/ScriptedCatalogSource.h"
#include "Support/WidgetProbe.h"

#include "Quenby/Shell/Marketplace/Kit/MarketplaceRenderLooks.h"

#include <QCoreApplication>
#include <QLabel>

#include <gtest/gtest.h>

using namespace quenby;
using namespace quenby::test;
using namespace Qt::Literals::StringLiterals;

namespace {

using Category = Marketplace::ConnectionCategory;
using Tab = Marketplace::Tab;

// Version, status and date are fixed, so each run draws from the same entry. The defaults describe
// a remote server that needs no sign-in; callers pass another way or sign-in kind where a card
// should differ.
McpCatalogEntry pageRenderServer(const QString &name, const QString &title, const QString &description,
    McpDraft::Kind way = McpDraft::Kind::remote, const QString &signIn = u"none"_s)
{
    McpCatalogEntry entry(name, title, description, u"1.2.0"_s, u"active"_s,
        QDateTime(QDate(2025, 5, 1), QTime(9, 0), Qt::UTC), { way }, {}, std::nullopt);
    entry.known = true;
    entry.signInKind = signIn;
    return entry;
}

// The first recommended name, so the item page shows its "Recommended" mark.
QString recommendedName()
{
    // front() needs a list that is not empty, so the recommended list has to hold at least one
    // name for the tests here to run.
    return McpCatalog::recommended().front();
}

// The first entry of the shelf must stay the one with the recommended name: SetUp and the catalog
// item test both take shelf.first() and count on it being that server.
ConnectionsExplore::Front pageRenderFront()
{
    ConnectionsExplore::Front front;
    front.shelf = {
        pageRenderServer(recommendedName(), u"GitHub"_s, u"Issues, pull requests and code search."_s,
            McpDraft::Kind::remote, u"oauth"_s),
        pageRenderServer(u"app.linear/linear-tools"_s, u"Linear"_s, u"Read and update issues and cycles."_s,
            McpDraft::Kind::remote, u"oauth"_s),
        pageRenderServer(u"com.example/stripe"_s, u"Stripe"_s, u"Customers, payments and invoices."_s,
            McpDraft::Kind::npm, u"key"_s),
    };
    front.total = 412;
    QMap<Category, qint64> counts;
    for (const Category category : Marketplace::allConnectionCategories) {
        // Gives the categories different counts, each well above the four entries made for a
        // shelf: a category whose value is 3 counts 12 + 21 = 33 servers. A shelf thus says how
        // many there are apart from how many it carries.
        counts.insert(category, 12 + 7 * int(category));
        QList<McpCatalogEntry> entries;
        for (int i = 0; i < 4; ++i) {
            // The maker number together with the category's id keeps the names apart within a
            // shelf and between shelves. Even numbers are remote servers and odd ones npm
            // packages, so both kinds stand side by side.
            entries.append(pageRenderServer(u"com.maker%1/%2"_s.arg(i).arg(Marketplace::serverID(category)),
                Marketplace::raw(category) + u' ' + QString::number(i + 1),
                u"A server for "_s + Marketplace::raw(category).toLower() + u" work."_s,
                i % 2 ? McpDraft::Kind::npm : McpDraft::Kind::remote));
        }
        front.shelves.insert(category, { entries, counts.value(category) });
    }
    front.serverCounts = counts;
    return front;
}

// The text must parse to a JSON object. One that the connection reader turns down throws with the
// text itself as the message, so a mistyped sample names itself in the test's output.
PlatformMcp pageRenderConnection(const char *json)
{
    const std::optional<PlatformMcp> read = PlatformMcp::fromJSON(*JSONValue::fromJSON(QByteArray(json)).object());
    if (!read)
        throw std::invalid_argument(json);
    return *read;
}

QList<PlatformMcp> pageRenderLibrary()
{
    PlatformMcp github = pageRenderConnection(R"({"schema":1,"id":"github","title":"GitHub",
        "run":{"kind":"remote","url":"https://api.github.example/mcp","transport":"streamable-http"},
        "inputs":{"env":{},"headers":{}},"allow":[],"tools":{}})");
    // The JSON above carries no source, unlike its two neighbours; this call gives it one in the
    // registry. The name is also the key SetUp files the sample tools under, which ties this
    // connection to them.
    github.setRegistrySource(recommendedName(), u"1.2.0"_s);
    return {
        github,
        pageRenderConnection(R"({"schema":1,"id":"docs","title":"Team docs","source":{"kind":"own"},
            "run":{"kind":"remote","url":"https://docs.example.com/mcp","transport":"streamable-http"},
            "inputs":{"env":{},"headers":{}},"allow":[],"tools":{}})"),
        pageRenderConnection(R"({"schema":1,"id":"files","title":"Files","source":{"kind":"own"},
            "run":{"kind":"npm","package":"@acme/files-mcp","version":"1.0.0","bin":"files-mcp"},
            "inputs":{"env":{},"headers":{}},"allow":[],"tools":{}})"),
    };
}

// The item test compares the page's tools with a second call of this function, so the content, the
// time included, has to be the same on each call. Its three tools are also the three rows that
// test counts.
McpToolList pageRenderTools()
{
    McpToolList list;
    list.version = 1;
    list.at = QDateTime(QDate(2026, 12, 1), QTime(10, 0), Qt::UTC);
    for (const auto &[name, about] : { std::pair(u"search_issues"_s, u"Finds issues by words and labels."_s),
             std::pair(u"create_issue"_s, u"Opens an issue with a title and body."_s),
             std::pair(u"list_pull_requests"_s, u"Lists the open pull requests."_s) }) {
        McpTool tool;
        tool.name = name;
        tool.description = about;
        list.tools.append(tool);
    }
    return list;
}

class ConnectionsMarketplaceRenderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WorkspaceFont::registerUnbundled();
        // This is static state that an earlier test in the process may have filled, so it is
        // cleared before anything below is stored.
        MarketplaceSources::reset();
        MarketplaceMemory::reset();
        MarketplaceRenderTools::reset();
        // The first library state counts cards, while a test here switches to rows and TearDown
        // leaves the layout alone. Setting it for each test keeps the result independent of the
        // order they run in.
        LibraryLayouts::shared().set(LibraryViews::Layout::cards, LibraryViews::Section::connections);
        const ConnectionsExplore::Front front = pageRenderFront();
        catalog.state().shelf = front.shelf;
        // A page read under the recommended name answers with the same entry the shelf begins
        // with, so both ways to that server show the same data.
        catalog.state().pages.insert(ScriptedCatalogSource::pageKey(recommendedName(), std::nullopt),
            CatalogSource::Slice { .entries = { front.shelf.first() }, .cursor = {}, .total = 1 });
        CatalogSource source = catalog.source();
        // Its registry record: a remote server signed in through the browser.
        source.server = [](McpCatalogEntry entry) -> QCoro::Task<McpCatalogServer> {
            // Name and version come from the entry asked about, so any server gets a record that
            // matches it; the remote address is the same for all.
            McpCatalogServer record;
            record.name = entry.name;
            record.version = entry.version;
            record.remotes.append(
                { .transport = u"streamable-http"_s, .url = u"https://api.github.example/mcp"_s, .headers = {} });
            co_return record;
        };
        MarketplaceSources::connections() = source;
        MarketplaceRenderTools::lists().insert(recommendedName(), pageRenderTools());
    }
    void TearDown() override
    {
        MarketplaceSources::reset();
        MarketplaceMemory::reset();
        MarketplaceRenderTools::reset();
    }

    // The page in one state, in both appearances at both widths, each on a fresh sample model.
    void renderState(const QString &name, const std::function<void(PlatformModel &)> &prepare,
        const std::function<void(ConnectionsMarketplace &)> &check = {})
    {
        // The check runs again for each look, so its expectations must hold at a width of 880 as
        // well as at 1400.
        renderMarketplaceLooks(u"connections-page-"_s + name, { { 1400, 980, u"wide"_s }, { 880, 1100, u"narrow"_s } },
            [&](int width, int height) {
                PlatformModel platform;
                // The front and whatever the test prepares are in the model before the page is
                // built, so the page already meets them in its constructor.
                platform.market().keep(ConnectionsExplore::frontKey(), pageRenderFront());
                prepare(platform);
                ConnectionsMarketplace page(platform);
                // Set before show(), so that the page is laid out and counts as visible without a
                // window appearing on the screen.
                page.setAttribute(Qt::WA_DontShowOnScreen);
                page.resize(width, height);
                page.show();
                // Each level of nested layouts asks for its new size in an event of its own.
                for (int settle = 0; settle < 8; ++settle)
                    QCoreApplication::processEvents();
                if (check)
                    check(page);
                return RenderSheet::grab(page, 1.0);
            });
    }

    // As a member it lives until after TearDown has reset the sources that were made from it.
    ScriptedCatalogSource catalog;
};

TEST_F(ConnectionsMarketplaceRenderTest, TheLibraryWithConnections)
{
    renderState(
        u"library"_s, [](PlatformModel &platform) { PlatformModel::Context(platform).setMcps(pageRenderLibrary()); },
        [](ConnectionsMarketplace &page) {
            EXPECT_EQ(page.tab(), Tab::library);
            EXPECT_TRUE(byIdentifier(page, u"page-add"_s));
            EXPECT_EQ(page.findChildren<QWidget *>(u"library-card"_s).size(), 3);
        });
    // The layout is shared and not part of the model, so it is switched between the two renders
    // rather than in the prepare step.
    LibraryLayouts::shared().set(LibraryViews::Layout::list, LibraryViews::Section::connections);
    renderState(
        u"library-rows"_s,
        [](PlatformModel &platform) { PlatformModel::Context(platform).setMcps(pageRenderLibrary()); },
        [](ConnectionsMarketplace &page) { EXPECT_EQ(page.findChildren<QWidget *>(u"library-row"_s).size(), 3); });
}

TEST_F(ConnectionsMarketplaceRenderTest, TheEmptyLibrary)
{
    // Without a seeded tab an empty library opens Explore, which is what the storefront test
    // relies on; here the tab has to be forced.
    MarketplaceSources::seed().tab = Tab::library;
    renderState(
        u"empty"_s, [](PlatformModel &) {},
        [](ConnectionsMarketplace &page) {
            EXPECT_TRUE(byIdentifier(page, u"connections-empty"_s));
            EXPECT_FALSE(byIdentifier(page, u"page-add"_s));
        });
}

TEST_F(ConnectionsMarketplaceRenderTest, TheStorefront)
{
    renderState(
        u"explore"_s, [](PlatformModel &) {},
        [](ConnectionsMarketplace &page) {
            EXPECT_EQ(page.tab(), Tab::explore);
            EXPECT_TRUE(byIdentifier(page, u"publish-soon"_s));
        });
}

TEST_F(ConnectionsMarketplaceRenderTest, ACatalogServersPageAndAConnectionsPage)
{
    const McpCatalogEntry github = pageRenderFront().shelf.first();
    MarketplaceSources::seed().catalogConnection = github;
    renderState(
        u"item-catalog"_s, [](PlatformModel &) {},
        [](ConnectionsMarketplace &page) {
            ASSERT_TRUE(page.item());
            EXPECT_TRUE(byIdentifier(page, u"item-recommended"_s));
            EXPECT_TRUE(byIdentifier(page, u"connection-get-box"_s));
        });
    // A seeded catalog server wins over a seeded connection, so it has to go before the connection
    // seeded next can open.
    MarketplaceSources::seed().catalogConnection.reset();
    MarketplaceSources::seed().connection = u"github"_s;
    renderState(
        u"item-library"_s,
        [](PlatformModel &platform) { PlatformModel::Context(platform).setMcps(pageRenderLibrary()); },
        [](ConnectionsMarketplace &page) {
            auto *item = qobject_cast<ConnectionItemPage *>(page.content());
            ASSERT_TRUE(item);
            // The seeded model reads no tools: the sample list of the server's name stands in.
            ASSERT_TRUE(item->state().tools);
            EXPECT_EQ(*item->state().tools, pageRenderTools());
            EXPECT_TRUE(byIdentifier(page, u"connection-library-box"_s));
            // What a tool does wraps in a narrow column and is shown whole, up to its two lines.
            const QList<QWidget *> rows = page.findChildren<QWidget *>(u"connection-tool"_s);
            EXPECT_EQ(rows.size(), 3);
            for (const QWidget *row : rows) {
                for (const QLabel *label : row->findChildren<QLabel *>()) {
                    if (!label->wordWrap())
                        continue;
                    SCOPED_TRACE(label->text().toStdString());
                    // A label must be as tall as its wrapped text needs or as its maximum allows,
                    // whichever is less. With a maximum of 40, text that needs 60 passes at 40 and
                    // text that needs 20 passes at 20.
                    EXPECT_GE(label->height(), std::min(label->heightForWidth(label->width()), label->maximumHeight()));
                }
            }
        });
}

} // namespace
