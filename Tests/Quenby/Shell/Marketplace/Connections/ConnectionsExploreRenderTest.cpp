/*
 * Draws the connections view into image sheets for four states: reading, loaded, failed and
 * searching. Most tests first put a front, a question or results into the platform's MarketStore
 * under the view's own keys, then call renderState, which builds a new view for each look and
 * grabs it. The scripted catalog holds whatever is asked of it, so the pictures come from the
 * store and not from an answered read. Expectations in the callbacks check that a view is in the
 * state meant before it is grabbed.
 */
#include "Shell/Marketplace/Connections/ConnectionsExplore.h"

#include "Shell/Marketplace/Connections/ExploreShelves.h"
#include "Shell/Marketplace/Renders/MarketplaceSources.h"
#include "Shell/Marketplace/Store/MarketStore.h"
#include "Shell/Models/PlatformModel.h"
#include "Support/RenderSheet.h"
#include "Support/RunTask.h"
#include "Support/ScriptedCatalogSource.h"
#include "Support/VirtualSleep.h"

#include "Quenby/Shell/Marketplace/Kit/MarketplaceRenderLooks.h"

#include <QCoreApplication>
#include <QLabel>

#include <gtest/gtest.h>

using namespace quenby;
using namespace quenby::test;
using namespace Qt::Literals::StringLiterals;

namespace {

using Category = Marketplace::ConnectionCategory;

McpCatalogEntry renderServer(const QString &name, const QString &title, const QString &description,
    McpDraft::Kind way = McpDraft::Kind::remote, const QString &signIn = u"none"_s)
{
    McpCatalogEntry entry(u"io.github."_s + name, title, description, u"1.2.0"_s, u"active"_s,
        QDateTime(QDate(2025, 5, 1), QTime(9, 0), Qt::UTC), { way }, {}, std::nullopt);
    // A view starts with its verified filter on, which hides entries that are not known, so
    // without this the cards would be missing from the pictures.
    entry.known = true;
    entry.signInKind = signIn;
    return entry;
}

ConnectionsExplore::Front renderFront()
{
    ConnectionsExplore::Front front;
    front.shelf = {
        renderServer(u"acme/github"_s, u"GitHub"_s,
            u"Issues, pull requests and code search across your repositories."_s, McpDraft::Kind::remote, u"oauth"_s),
        renderServer(u"linear/linear"_s, u"Linear"_s, u"Read and update issues, projects and cycles."_s,
            McpDraft::Kind::remote, u"oauth"_s),
        renderServer(u"stripe/agent"_s, u"Stripe"_s, u"Look up customers, payments and invoices."_s,
            McpDraft::Kind::npm, u"key"_s),
        renderServer(u"sentry/mcp"_s, u"Sentry"_s, u"Errors and performance issues, with stack traces."_s),
    };
    front.total = 1234;
    QMap<Category, qint64> counts;
    const QStringList words { u"Postgres"_s, u"Figma"_s, u"Slack"_s, u"Brave Search"_s, u"Notion"_s };
    for (const Category category : Marketplace::allConnectionCategories) {
        // The counts differ by category, 20 for the enum value 0 and 33 for 1, and are larger than
        // the number of entries put on a shelf.
        counts.insert(category, 20 + 13 * int(category));
        QList<McpCatalogEntry> entries;
        for (int i = 0; i < 5; ++i) {
            // Shifting by the category's value starts neighbouring shelves on different words:
            // value 1 gives "Figma 1", "Slack 2", "Brave Search 3", "Notion 4" and "Postgres 5".
            const QString title = words.at((int(category) + i) % words.size()) + u' ' + QString::number(i + 1);
            McpCatalogEntry entry = renderServer(u"maker%1/%2-%3"_s.arg(i).arg(Marketplace::serverID(category)).arg(i),
                title, u"A server for "_s + Marketplace::raw(category).toLower() + u" work, read from the catalog."_s,
                i % 2 ? McpDraft::Kind::npm : McpDraft::Kind::remote, i == 2 ? u"key"_s : u"none"_s);
            entries.append(entry);
        }
        if (category == Category::monitoring) {
            McpCatalogEntry container(u"io.github.box/runner"_s, u"Container runner"_s, u"Needs a container engine."_s,
                u"0.3.0"_s, u"active"_s, std::nullopt, {}, { { u"oci"_s, u"Runs in a container."_s } }, std::nullopt);
            container.known = true;
            // A shelf shows its first four entries, so the container has to go in front; as the
            // sixth it would be cut off and its card never drawn.
            entries.prepend(container);
        }
        front.shelves.insert(category, { entries, counts.value(category) });
    }
    front.serverCounts = counts;
    return front;
}

class ConnectionsExploreRenderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WorkspaceFont::registerUnbundled();
        MarketplaceSources::reset();
        PlatformModel::Services services;
        services.seeded = true;
        platform = std::make_unique<PlatformModel>(services);
        // Holding each call keeps a read from being answered, so a view without a kept front stays
        // in its reading state for as long as it is drawn.
        catalog.state().hold = [](const QString &) { return true; };
    }
    void TearDown() override
    {
        // The hold goes first: a released read may ask for its next page, and that call is checked
        // against the hold again.
        catalog.state().hold = {};
        catalog.release();
        MarketplaceSources::reset();
    }

    // Draws a new view of what the store holds in both appearances at both widths.
    void renderState(const QString &name, const std::function<void(ConnectionsExplore &)> &adjust = {},
        const std::function<void()> &prepare = {})
    {
        renderMarketplaceLooks(u"connections-explore-"_s + name,
            { { 1280, 1500, u"wide"_s }, { 760, 2100, u"narrow"_s } }, [&](int width, int height) {
                // Runs before each view is built, for state that a view takes out of the store and
                // the next one needs again.
                if (prepare)
                    prepare();
                ConnectionsExplore view(*platform, catalog.source(), {}, { .sleep = time.sleep() });
                view.setAttribute(Qt::WA_DontShowOnScreen);
                view.resize(width, height);
                view.show();
                if (adjust)
                    adjust(view);
                // Each level of nested layouts asks for its new size in an event of its own.
                for (int settle = 0; settle < 6; ++settle)
                    QCoreApplication::processEvents();
                return RenderSheet::grab(view, 1.0);
            });
    }

    std::unique_ptr<PlatformModel> platform;
    ScriptedCatalogSource catalog;
    VirtualSleep time;
};

TEST_F(ConnectionsExploreRenderTest, Loading)
{
    // Nothing is in the store and the shelf read is held, so there is no front to draw.
    renderState(
        u"loading"_s, [](ConnectionsExplore &view) { EXPECT_TRUE(view.shelves()->readingLine()->isVisibleTo(&view)); });
}

TEST_F(ConnectionsExploreRenderTest, Loaded)
{
    platform->market().keep(ConnectionsExplore::frontKey(), renderFront());
    renderState(u"loaded"_s);
    // The front has four recommended servers and a view opens with three, so this sheet adds the
    // fourth.
    renderState(u"loaded-all"_s, [](ConnectionsExplore &view) { view.setAllRecommended(true); });
}

TEST_F(ConnectionsExploreRenderTest, Failure)
{
    ConnectionsExplore::Front front = renderFront();
    front.shelf.clear();
    front.total.reset();
    front.serverCounts.reset();
    front.failure = u"The registry couldn’t be read. Try again."_s;
    // The view drops a failed front from the store once it has it, so each view gets it anew.
    renderState(
        u"failure"_s, [](ConnectionsExplore &view) { EXPECT_TRUE(view.failure()); },
        [this, front] { platform->market().keep(ConnectionsExplore::frontKey(), front); });
}

TEST_F(ConnectionsExploreRenderTest, SearchWithResults)
{
    platform->market().keep(ConnectionsExplore::frontKey(), renderFront());
    ConnectionsExplore::Asked asked;
    asked.search = u"github"_s;
    // A kept question makes the view open as a search; the results must be kept under the key of
    // that same text to be found.
    platform->market().keep(ConnectionsExplore::askedKey(), asked);
    ConnectionsExplore::Results results;
    for (const auto &shelf : renderFront().shelves)
        results.entries.append(shelf.entries.mid(0, 2));
    results.cursor = u"next"_s;
    results.total = 1234;
    platform->market().keep(ConnectionsExplore::resultsKey(u"github"_s, std::nullopt), results);
    renderState(u"search"_s, [](ConnectionsExplore &view) { EXPECT_TRUE(view.searching()); });
    renderState(u"search-nothing"_s, [](ConnectionsExplore &view) {
        // The results ask for a key or nothing, none for oauth, so this filter empties the grid.
        view.setSignIn(Marketplace::SignInFilter::signIn);
        EXPECT_TRUE(view.shownResults().isEmpty());
    });
}

} // namespace
