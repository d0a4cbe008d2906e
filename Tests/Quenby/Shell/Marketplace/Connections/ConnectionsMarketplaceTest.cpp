/*
 * Drives the connections page through its own calls, the buttons of its head and the requests left
 * in the model, then checks the tab, the open item, the crumb and the add sheet. One fixture runs
 * over a sample model with a scripted catalog; the other runs over a fake platform, whose log of
 * requests shows what the page reads and in what order. The seed and the remembered tab are static
 * and outlive a page, so both fixtures clear them before and after each test. The page takes the
 * seed when it is made, so a test sets it first.
 */
#include "Shell/Marketplace/Connections/ConnectionsMarketplace.h"

#include "Library/PlatformMcp.h"
#include "Shell/Agent/AgentsSheetHost.h"
#include "Shell/Library/LibraryAddLabel.h"
#include "Shell/Library/LibraryHeader.h"
#include "Shell/Library/LibraryLayouts.h"
#include "Shell/Marketplace/Connections/AddConnectionSheet.h"
#include "Shell/Marketplace/Connections/ConnectionsLibrary.h"
#include "Shell/Marketplace/Kit/MarketplaceCrumb.h"
#include "Shell/Marketplace/Renders/MarketplaceSources.h"
#include "Shell/Marketplace/Store/MarketplaceMemory.h"
#include "Support/JSONValue.h"
#include "Support/ScriptedCatalogSource.h"
#include "Support/WidgetProbe.h"

#include "Fakes/Platform/FakeMcpCatalogArea.h"
#include "Quenby/Shell/Marketplace/Kit/MarketplacePageFixture.h"
#include "Quenby/Shell/PlatformModelFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QMenu>

#include <gtest/gtest.h>

using namespace quenby;
using namespace quenby::test;
using namespace Qt::Literals::StringLiterals;

namespace {

using Tab = Marketplace::Tab;
using Item = ConnectionsMarketplace::Item;

// Both places marked %1 take the id, which gives each connection an address of its own. The values
// go into the JSON as they are, so an id or title must hold no quotes or backslashes.
PlatformMcp pageConnection(const QString &id, const QString &title)
{
    const QByteArray json = uR"({"schema":1,"id":"%1","title":"%2","source":{"kind":"own"},
        "run":{"kind":"remote","url":"https://mcp.example.com/%1","transport":"streamable-http"},
        "inputs":{"env":{},"headers":{}},"allow":[],"tools":{}})"_s.arg(id, title)
                                .toUtf8();
    const std::optional<PlatformMcp> read = PlatformMcp::fromJSON(*JSONValue::fromJSON(json).object());
    if (!read)
        throw std::invalid_argument(json.toStdString());
    return *read;
}

// A remote server without sign-in and without a date. Tests tell entries apart by name, which also
// decides whether two catalog items are the same one.
McpCatalogEntry pageEntry(const QString &name, const QString &title)
{
    McpCatalogEntry entry(name, title, u"About "_s + title, u"1.0.0"_s, u"active"_s, std::nullopt,
        { McpDraft::Kind::remote }, {}, std::nullopt);
    entry.known = true;
    entry.signInKind = u"none"_s;
    return entry;
}

// Reads the shared crumb, not the page, so it shows what the page last published there: for
// example "Connections" followed by "My library".
QStringList crumbParts()
{
    return MarketplaceCrumb::shared().connections().texts();
}

using ConnectionsPageFixture = MarketplacePageFixture<ConnectionsMarketplace>;

// Forgets what one page left behind for the next: the remembered tab, the seed, the layout.
void resetPageMemory()
{
    ConnectionsPageFixture::forgetPages(LibraryViews::Section::connections);
}

// A sample model with the storefront, the library and the item page reading a scripted
// catalog that holds nothing; a page made over it.
class ConnectionsMarketplaceTest : public ConnectionsPageFixture
{
protected:
    void SetUp() override
    {
        resetPageMemory();
        // Comes after the reset, not before it. Tests that reset again inside a loop put the
        // catalog back in the same way.
        MarketplaceSources::connections() = catalog.source();
    }
    void TearDown() override
    {
        // The page belongs to the base fixture and the model to this one, and members of a derived
        // class are destroyed first. Dropping the page here keeps it from outliving the model it
        // was made over.
        page.reset();
        resetPageMemory();
    }

    // Replaces the whole list of connections, so a test that wants to change one passes the others
    // again too.
    void holdConnections(QList<PlatformMcp> mcps) { PlatformModel::Context(platform).setMcps(std::move(mcps)); }

    // Pass false to get a page that is built but not shown. That is enough to check what it
    // decides on opening, and it lets a test leave something in the model before the first show.
    ConnectionsMarketplace &make(bool shown = true) { return makePage(platform, shown); }

    // The sheets over the page that have not been taken away.
    [[nodiscard]] int sheetsUp() const
    {
        int up = 0;
        for (const AddConnectionSheet *sheet : page->findChildren<AddConnectionSheet *>()) {
            // isVisibleTo asks whether the sheet would show if the page did, so the count does not
            // depend on the page being on screen. Comparing windows leaves out a sheet that no
            // longer sits in the page's window.
            if (sheet->isVisibleTo(page.get()) && sheet->window() == page->window())
                ++up;
        }
        return up;
    }

    PlatformModel platform;
    ScriptedCatalogSource catalog;
};

// The choice falls through three levels: the seed, then the remembered tab, then the library's
// size. With neither of the first two, no connections open Explore and one opens My library; a
// remembered Explore still wins over two connections.
TEST_F(ConnectionsMarketplaceTest, OpensOnTheSeedThenTheRememberedTabThenByWhatTheLibraryHolds)
{
    struct Case
    {
        const char *name;
        std::optional<Tab> seed;
        std::optional<Tab> remembered;
        int connections;
        Tab opens;
    };
    const Case cases[] = {
        { "an empty library opens Explore", std::nullopt, std::nullopt, 0, Tab::explore },
        { "one connection opens My library", std::nullopt, std::nullopt, 1, Tab::library },
        { "the remembered Explore wins over connections", std::nullopt, Tab::explore, 2, Tab::explore },
        { "the remembered library wins over an empty one", std::nullopt, Tab::library, 0, Tab::library },
        { "the seed wins over the remembered tab", Tab::library, Tab::explore, 0, Tab::library },
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        // Each round starts clean, since a tab remembered in one case would otherwise decide the
        // next.
        resetPageMemory();
        MarketplaceSources::connections() = catalog.source();
        MarketplaceSources::seed().tab = each.seed;
        if (each.remembered)
            MarketplaceMemory::tabs().insert(u"connections"_s, *each.remembered);
        QList<PlatformMcp> mcps;
        for (int i = 0; i < each.connections; ++i)
            mcps.append(pageConnection(u"own-"_s + QString::number(i), u"Own "_s + QString::number(i)));
        holdConnections(mcps);
        // Seed, memory and connections are all in place by now, and the page is read without being
        // shown: the tab is settled as soon as it is made.
        EXPECT_EQ(make(false).tab(), each.opens);
        EXPECT_FALSE(page->item());
        EXPECT_EQ(page->objectName(), u"connections-page"_s);
    }
}

TEST_F(ConnectionsMarketplaceTest, OnlyTheHeadsTabIsRememberedAndChoosingItClosesTheItem)
{
    holdConnections({ pageConnection(u"docs"_s, u"Docs"_s) });
    ConnectionsMarketplace &shown = make();
    ASSERT_EQ(shown.tab(), Tab::library);

    // The head's Explore, clicked as a person does: acted on once the click is over.
    auto *explore = byIdentifier<QAbstractButton>(*shown.header(), u"library-tab-explore"_s);
    ASSERT_TRUE(explore);
    explore->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(shown.tab(), Tab::explore);
    EXPECT_EQ(MarketplaceMemory::tabs().value(u"connections"_s), Tab::explore);

    // The library's own way there and back are not remembered.
    shown.showTab(Tab::library);
    // The click stored Explore; showTab moved the page to My library and left that stored value
    // alone.
    EXPECT_EQ(MarketplaceMemory::tabs().value(u"connections"_s), Tab::explore);

    // Choosing the tab already shown while an item is open closes the item.
    shown.open(Item::library(u"docs"_s));
    ASSERT_TRUE(shown.item());
    auto *library = byIdentifier<QAbstractButton>(*shown.header(), u"library-tab-library"_s);
    ASSERT_TRUE(library);
    library->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown.item());
    EXPECT_EQ(shown.tab(), Tab::library);
    EXPECT_EQ(MarketplaceMemory::tabs().value(u"connections"_s), Tab::library);

    // Leaving and coming back opens on the tab last chosen in the head.
    shown.chooseTab(Tab::explore);
    // chooseTab has just stored Explore, and this showTab changes the page but not the memory. The
    // next page therefore opens on Explore although the last tab seen was My library and the
    // library holds a connection.
    shown.showTab(Tab::library);
    page.reset();
    EXPECT_EQ(make(false).tab(), Tab::explore);
}

// With both a connection and a catalog server seeded, the catalog server opens. A seed carries no
// category of its own, so the page supplies "Productivity". The tab under the item is still chosen
// as usual: one connection held, so My library.
TEST_F(ConnectionsMarketplaceTest, ASeedOpensItsCatalogServerOverItsConnectionWithTheProductivityCategory)
{
    holdConnections({ pageConnection(u"docs"_s, u"Docs"_s) });
    MarketplaceSources::seed().connection = u"docs"_s;
    MarketplaceSources::seed().catalogConnection = pageEntry(u"app.linear/linear"_s, u"Linear"_s);
    ConnectionsMarketplace &shown = make();
    ASSERT_TRUE(shown.item() && shown.item()->fromCatalog);
    EXPECT_EQ(shown.item()->fromCatalog->entry.name, u"app.linear/linear"_s);
    EXPECT_EQ(shown.item()->fromCatalog->category, std::optional<QString>(u"Productivity"_s));
    auto *item = qobject_cast<ConnectionItemPage *>(shown.content());
    ASSERT_TRUE(item);
    EXPECT_EQ(item->props().tab, Tab::library);

    // Only the catalog server is taken out of the seed. Making the first page did not use up the
    // seeded connection, so the second page opens "docs" from it.
    MarketplaceSources::seed().catalogConnection.reset();
    page.reset();
    ConnectionsMarketplace &again = make(false);
    ASSERT_TRUE(again.item());
    EXPECT_EQ(again.item()->libraryId, std::optional<QString>(u"docs"_s));
}

TEST_F(ConnectionsMarketplaceTest, TheCrumbFollowsTheTabAndTheOpenItemsTitle)
{
    holdConnections({ pageConnection(u"docs"_s, u"Docs"_s) });
    ConnectionsMarketplace &shown = make();
    struct Step
    {
        const char *name;
        std::function<void()> act;
        QStringList parts;
    };
    // The steps share one page and build on each other, so their order matters. The retitling
    // works on the "docs" item opened just before it, and the last step goes back from the item
    // left open by the one above.
    const Step steps[] = {
        { "the library tab", [] {}, { u"Connections"_s, u"My library"_s } },
        { "the explore tab", [&] { shown.showTab(Tab::explore); }, { u"Connections"_s, u"Explore"_s } },
        { "a catalog server, by its title",
            [&] { shown.open(Item::catalog(pageEntry(u"app.linear/linear"_s, u"Linear"_s), u"Data"_s)); },
            { u"Connections"_s, u"Linear"_s } },
        { "a connection, by its title", [&] { shown.open(Item::library(u"docs"_s)); },
            { u"Connections"_s, u"Docs"_s } },
        { "a retitled connection", [&] { holdConnections({ pageConnection(u"docs"_s, u"Team docs"_s) }); },
            { u"Connections"_s, u"Team docs"_s } },
        { "a connection the account does not hold, by its id", [&] { shown.openLibrary(u"gone"_s); },
            { u"Connections"_s, u"gone"_s } },
        { "back to the list", [&] { shown.back(); }, { u"Connections"_s, u"My library"_s } },
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        // No step settles afterwards: the crumb has to be right as soon as the call returns, also
        // when the change came through the model.
        step.act();
        EXPECT_EQ(crumbParts(), step.parts);
        EXPECT_EQ(MarketplaceCrumb::shared().connections().strong, 1);
    }
}

// An item's identity leaves out its shelf category and its title; a connection's is "l:" followed
// by its id. Opening an item with the same identity keeps the existing page, while another
// identity replaces and destroys it.
TEST_F(ConnectionsMarketplaceTest, TheItemPageIsMadeAgainOnlyWhenTheItemsIdentityChanges)
{
    holdConnections({ pageConnection(u"docs"_s, u"Docs"_s), pageConnection(u"files"_s, u"Files"_s) });
    ConnectionsMarketplace &shown = make();
    const McpCatalogEntry linear = pageEntry(u"app.linear/linear"_s, u"Linear"_s);
    shown.open(Item::catalog(linear, u"Data"_s));
    // A QPointer turns null when its widget is destroyed, so these tests can tell a page that was
    // deleted from one merely taken out of view.
    const QPointer<QWidget> first = shown.content();
    ASSERT_TRUE(qobject_cast<ConnectionItemPage *>(first.data()));
    // The count of contents made is compared along with the pointer, so a page that was built
    // again cannot pass as the one kept.
    const int made = shown.contentsMade();

    // The same server from another shelf, and a change of the account: the same page.
    shown.open(Item::catalog(linear, u"Productivity"_s));
    holdConnections({ pageConnection(u"docs"_s, u"Team docs"_s), pageConnection(u"files"_s, u"Files"_s) });
    EXPECT_EQ(shown.content(), first.data());
    EXPECT_EQ(shown.contentsMade(), made);

    struct Step
    {
        const char *name;
        std::function<void()> act;
        QString identity;
    };
    const Step steps[] = {
        { "its own copy", [&] { shown.openLibrary(u"docs"_s); }, u"l:docs"_s },
        { "another connection", [&] { shown.open(Item::library(u"files"_s)); }, u"l:files"_s },
        { "a focus on the first", [&] { platform.setLibraryFocus(u"docs"_s); }, u"l:docs"_s },
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        const QPointer<QWidget> before = shown.content();
        step.act();
        // The focus is left in the model rather than given to the page, and the old page is
        // expected to be gone by the check below; both get their turn here first.
        settle();
        ASSERT_TRUE(shown.item());
        EXPECT_EQ(ConnectionsMarketplace::identity(*shown.item()), step.identity);
        EXPECT_NE(shown.content(), before.data());
        EXPECT_TRUE(before.isNull()) << "the page it replaced stayed";
        auto *item = qobject_cast<ConnectionItemPage *>(shown.content());
        ASSERT_TRUE(item);
        EXPECT_EQ(item->props().item.libraryId, shown.item()->libraryId);
    }
    const QPointer<QWidget> last = shown.content();
    // "docs" is already open from the focus step, so asking for it again must leave the page as it
    // is.
    shown.openLibrary(u"docs"_s);
    EXPECT_EQ(shown.content(), last.data());
}

// Publish belongs to Explore, while add and the view switch belong to a library that holds
// something. An open item takes all three away on either tab, and an empty library shows none of
// them in the head.
TEST_F(ConnectionsMarketplaceTest, TheHeadShowsItsControlsByTabLibraryAndOpenItem)
{
    struct Case
    {
        const char *name;
        int connections;
        Tab tab;
        bool itemOpen;
        bool publish;
        bool add;
        bool viewSwitch;
    };
    const Case cases[] = {
        { "explore", 1, Tab::explore, false, true, false, false },
        { "a library with connections", 1, Tab::library, false, false, true, true },
        { "an empty library", 0, Tab::library, false, false, false, false },
        { "an open item", 1, Tab::library, true, false, false, false },
        { "an open item on explore", 1, Tab::explore, true, false, false, false },
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        resetPageMemory();
        MarketplaceSources::connections() = catalog.source();
        MarketplaceSources::seed().tab = each.tab;
        holdConnections(
            each.connections ? QList<PlatformMcp> { pageConnection(u"docs"_s, u"Docs"_s) } : QList<PlatformMcp> {});
        ConnectionsMarketplace &shown = make();
        // The item is opened after the page is made, so the tab underneath stays the seeded one
        // and both tabs can be tried with the same connection.
        if (each.itemOpen)
            shown.open(Item::library(u"docs"_s));
        settle();
        const QWidget &head = *shown.header();
        // Compares presence with the expected flag, so a control that should be missing fails the
        // case just as one that should be there does.
        EXPECT_EQ(byIdentifier(head, u"publish-soon"_s) != nullptr, each.publish);
        EXPECT_EQ(byIdentifier(head, u"page-add"_s) != nullptr, each.add);
        EXPECT_EQ(byIdentifier(head, u"library-view-list"_s) != nullptr, each.viewSwitch);
        // Explore is a real storefront here: no "SOON" on its tab.
        const auto *explore = byIdentifier(head, u"library-tab-explore"_s);
        ASSERT_TRUE(explore);
        EXPECT_FALSE(explore->accessibleName().contains(u"soon"_s, Qt::CaseInsensitive))
            << explore->accessibleName().toStdString();
        const bool expectsItem = each.itemOpen;
        EXPECT_EQ(qobject_cast<ConnectionItemPage *>(shown.content()) != nullptr, expectsItem);
        if (!expectsItem) {
            EXPECT_EQ(qobject_cast<ConnectionsExplore *>(shown.content()) != nullptr, each.tab == Tab::explore);
        }
    }
}

TEST_F(ConnectionsMarketplaceTest, EveryWayToAddOneOfOnesOwnOpensTheOneSheet)
{
    holdConnections({ pageConnection(u"docs"_s, u"Docs"_s) });
    ConnectionsMarketplace &shown = make();
    // An item is opened and left first, so the add menu is tried on a page that has already
    // swapped its content and come back.
    shown.open(Item::library(u"docs"_s));
    shown.back();

    // The three own ways of the head's menu, each as a person picks it.
    for (const QString &way : { u"By command"_s, u"By package"_s, u"By URL"_s }) {
        SCOPED_TRACE(way.toStdString());
        // Looked up again in each round, since the head and its controls can be replaced between
        // rounds.
        auto *add = byIdentifier<LibraryAddLabel>(*shown.header(), u"page-add"_s);
        ASSERT_TRUE(add);
        add->click();
        QMenu *menu = add->findChild<QMenu *>(u"page-add-menu"_s);
        ASSERT_TRUE(menu);
        QAction *entry = nullptr;
        for (QAction *action : menu->actions()) {
            if (action->text() == way)
                entry = action;
        }
        ASSERT_TRUE(entry);
        entry->trigger();
        // Triggering an action from code does not close the menu the way a click on it would, so
        // it is closed by hand before the sheet is looked for.
        menu->close();
        settle();
        EXPECT_TRUE(shown.adding());
        EXPECT_EQ(sheetsUp(), 1);
        // Asked again while it is up (the library's row, another page's request): still one.
        shown.startAdding();
        // A request that arrives while the sheet is up adds no second sheet, but it is still taken
        // out of the model. Left there, it could open the sheet again after this one is cancelled.
        platform.setLibraryRequest(
            LibraryRequest::ownWay(LibraryViews::ownWays(LibraryViews::Section::connections).first()));
        settle();
        EXPECT_EQ(sheetsUp(), 1);
        EXPECT_FALSE(platform.libraryRequest());

        auto *sheet = shown.findChild<AddConnectionSheet *>();
        ASSERT_TRUE(sheet);
        sheet->cancel();
        settle();
        EXPECT_FALSE(shown.adding());
        EXPECT_EQ(sheetsUp(), 0);
        EXPECT_EQ(shown.tab(), Tab::library);
        EXPECT_FALSE(shown.item());
    }

    // "From Explore" takes the add menu away with the head it sits in, once its click is over.
    {
        auto *add = byIdentifier<LibraryAddLabel>(*shown.header(), u"page-add"_s);
        ASSERT_TRUE(add);
        add->click();
        const QPointer<QMenu> menu = add->findChild<QMenu *>(u"page-add-menu"_s);
        ASSERT_TRUE(menu);
        menu->actions().first()->trigger();
        // The choice leads to the removal of the head and this menu with it. The menu must still
        // exist when trigger() returns, because it is destroyed only after its own action has
        // finished running.
        ASSERT_FALSE(menu.isNull()) << "the menu went while its choice ran";
        menu->close();
        settle();
        EXPECT_EQ(shown.tab(), Tab::explore);
        EXPECT_FALSE(byIdentifier(*shown.header(), u"page-add"_s));
        EXPECT_EQ(sheetsUp(), 0);
        // The row looked for next belongs to the library's content, so the page has to leave
        // Explore first.
        shown.showTab(Tab::library);
        settle();
    }

    // The row at the end of the library's "Your own" group offers the ways too: the same sheet.
    auto *ownRow = byIdentifier<QAbstractButton>(*shown.content(), u"add-your-own"_s);
    ASSERT_TRUE(ownRow);
    ownRow->click();
    QMenu *ways = ownRow->findChild<QMenu *>();
    ASSERT_TRUE(ways && !ways->actions().isEmpty());
    ways->actions().first()->trigger();
    ways->close();
    settle();
    EXPECT_EQ(sheetsUp(), 1);
    // Cancelling is the way out without a result; the case below takes the other way, where adding
    // ends with an id.
    shown.findChild<AddConnectionSheet *>()->cancel();
    settle();
    EXPECT_EQ(sheetsUp(), 0);

    // A sheet that answers with a saved id shows that connection on My library.
    shown.showTab(Tab::explore);
    shown.startAdding();
    // Called directly in place of a sheet's answer, with the id of a connection the library
    // already holds. It starts from Explore to show that both the tab and the item change.
    shown.doneAdding(u"docs"_s);
    EXPECT_EQ(shown.tab(), Tab::library);
    ASSERT_TRUE(shown.item());
    EXPECT_EQ(shown.item()->libraryId, std::optional<QString>(u"docs"_s));
}

// Runs three kinds of request at two moments, six rounds in all: left in the model before the page
// first shows, and left while it is showing. Both moments must end in the same state with the
// focus and the request cleared.
TEST_F(ConnectionsMarketplaceTest, FocusAndRequestsAreActedOnOnceAndTakenBack)
{
    holdConnections({ pageConnection(u"docs"_s, u"Docs"_s) });
    const McpCatalogEntry linear = pageEntry(u"app.linear/linear"_s, u"Linear"_s);
    struct Case
    {
        const char *name;
        Tab tab;
        bool catalogOpen;
        std::function<void(PlatformModel &)> ask;
        Tab tabAfter;
        QString identityAfter; // empty: no item
        bool sheet;
    };
    const Case cases[] = {
        { "a focus replaces a catalog server's page", Tab::explore, true,
            [](PlatformModel &model) { model.setLibraryFocus(u"docs"_s); }, Tab::library, u"l:docs"_s, false },
        { "Explore closes the open item", Tab::library, true,
            [](PlatformModel &model) { model.setLibraryRequest(LibraryRequest::explore()); }, Tab::explore, QString(),
            false },
        { "an own way opens the sheet and stays on Explore", Tab::explore, false,
            [](PlatformModel &model) {
                model.setLibraryRequest(
                    LibraryRequest::ownWay(LibraryViews::ownWays(LibraryViews::Section::connections).last()));
            },
            Tab::explore, QString(), true },
    };
    for (const bool beforeShowing : { false, true }) {
        for (const Case &each : cases) {
            SCOPED_TRACE(std::string(each.name) + (beforeShowing ? ", left before the page shows" : ", while shown"));
            resetPageMemory();
            MarketplaceSources::connections() = catalog.source();
            MarketplaceSources::seed().tab = each.tab;
            if (each.catalogOpen)
                MarketplaceSources::seed().catalogConnection = linear;
            // Made but not shown, so that the first group can leave its request while nothing is
            // acting on it yet.
            ConnectionsMarketplace &shown = make(false);
            if (beforeShowing)
                each.ask(platform);
            // The page was made hidden and is shown by the test itself, so the attribute has to be
            // set here, before show().
            shown.setAttribute(Qt::WA_DontShowOnScreen);
            shown.show();
            settle();
            // The page has been shown and settled with nothing to do before the request comes, so
            // here it is the change in the model that sets it off, not the showing.
            if (!beforeShowing)
                each.ask(platform);
            settle();
            EXPECT_EQ(shown.tab(), each.tabAfter);
            // An empty identity stands for no open item, so one comparison covers both kinds of
            // case. In the first case the seeded catalog server gives way to "l:docs" and the tab
            // moves from Explore to My library.
            EXPECT_EQ(shown.item() ? ConnectionsMarketplace::identity(*shown.item()) : QString(), each.identityAfter);
            EXPECT_EQ(shown.adding(), each.sheet);
            EXPECT_EQ(sheetsUp(), each.sheet ? 1 : 0);
            EXPECT_FALSE(platform.libraryFocus());
            EXPECT_FALSE(platform.libraryRequest());
            // Neither stays behind to act again when the page is shown once more.
            const std::optional<Item> item = shown.item();
            // Showing is one of the moments at which requests are taken up, so a second showing
            // would reveal one that had been acted on but left in the model.
            shown.hide();
            shown.show();
            settle();
            EXPECT_EQ(shown.item().has_value(), item.has_value());
            page.reset();
        }
    }
}

// A hidden page must leave the focus where it is: the tab stays Explore and the model still holds
// "docs". The showing then opens My library and clears the focus.
TEST_F(ConnectionsMarketplaceTest, ALibraryFocusLeftWhileThePageIsHiddenWaitsForItToShow)
{
    holdConnections({ pageConnection(u"docs"_s, u"Docs"_s) });
    MarketplaceSources::seed().tab = Tab::explore;
    ConnectionsMarketplace &shown = make(false);
    platform.setLibraryFocus(u"docs"_s);
    EXPECT_EQ(shown.tab(), Tab::explore);
    EXPECT_EQ(platform.libraryFocus(), std::optional<QString>(u"docs"_s));
    shown.setAttribute(Qt::WA_DontShowOnScreen);
    shown.show();
    settle();
    EXPECT_EQ(shown.tab(), Tab::library);
    EXPECT_FALSE(platform.libraryFocus());
}

// ---- Over the stand-in platform ------------------------------------------------------------------

QJsonObject storefrontEntry(const QString &name, const QString &category)
{
    // The category is given by its id, such as "developer", and has to match one handed to
    // setCategories; the readable name is set there, not here.
    return QJsonObject { { u"name"_s, name }, { u"version"_s, u"1.0.0"_s }, { u"ways"_s, QJsonArray { u"remote"_s } },
        { u"categories"_s, QJsonArray { category } } };
}

class ConnectionsMarketplacePlatformTest : public MarketplacePageFixture<ConnectionsMarketplace, PlatformModelFixture>
{
protected:
    // Puts in no scripted catalog, unlike the fixture above, so the storefront reads through the
    // fake platform and its calls can be counted.
    void SetUp() override { resetPageMemory(); }
    void TearDown() override
    {
        page.reset();
        resetPageMemory();
    }

    ConnectionsMarketplace &show(PlatformModel &platform) { return showPage(platform); }

    // Refers to an area inside the fake that the base fixture owns. Bases are built before
    // members, so the fake exists by the time this is bound.
    FakeMcpCatalogArea &catalog = fake.area<FakeMcpCatalogArea>();
};

TEST_F(ConnectionsMarketplacePlatformTest, AStorefrontReadAheadIsAllTheFirstOpeningReads)
{
    catalog.setCategories({ { u"developer"_s, u"Developer tools"_s }, { u"data"_s, u"Data"_s } });
    catalog.setEntries(QJsonArray {
        storefrontEntry(u"com.example/git"_s, u"developer"_s), storefrontEntry(u"com.example/sql"_s, u"data"_s) });
    catalog.setRecommended(QJsonArray { storefrontEntry(u"com.example/git"_s, u"developer"_s) });
    PlatformModel &platform = live();

    runTask(ConnectionsMarketplace::readAhead(platform));
    EXPECT_EQ(catalog.calls(FakeMcpCatalogArea::Route::recommended), 1);
    // How many pages the read-ahead takes is not fixed here, beyond being at least one. The number
    // is kept so that the end of the test can show that opening the page added none.
    const int pages = catalog.calls(FakeMcpCatalogArea::Route::page);
    EXPECT_GE(pages, 1);

    MarketplaceSources::seed().tab = Tab::explore;
    ConnectionsMarketplace &shown = show(platform);
    auto *explore = qobject_cast<ConnectionsExplore *>(shown.content());
    ASSERT_TRUE(explore);
    // The shelf may fill after the page appears, so the test waits for it before reading its first
    // entry.
    ASSERT_TRUE(spinFor([explore] { return !explore->shelf().isEmpty(); }));
    EXPECT_EQ(explore->shelf().first().name, u"com.example/git"_s);
    // Give any read the opening might have started its turn before counting.
    spinFor([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(catalog.calls(FakeMcpCatalogArea::Route::recommended), 1);
    EXPECT_EQ(catalog.calls(FakeMcpCatalogArea::Route::page), pages);
}

TEST_F(ConnectionsMarketplacePlatformTest, ShowingThePageRefreshesTheModelThenItsOwnSettingsThenItsSignIns)
{
    // An agent with settings of its own and a connection that signs in through OAuth give the
    // later two reads something to ask about.
    QJsonObject own = agents.addAgent(agentID(1), u"idle"_s, u"Own"_s);
    own.insert(u"hasOwnSettings"_s, true);
    agents.putAgent(own);
    library.putAgentSettings(agentID(1), { jsonObject(R"({"model":"fast"})"), 2, {}, false });
    skills.putMcp(jsonObject(R"({"schema":1,"id":"linear","title":"Linear","source":{"kind":"own"},
        "run":{"kind":"remote","url":"https://mcp.linear.app/mcp","transport":"streamable-http",
        "auth":{"kind":"oauth","credential":"mcp-linear"}},"inputs":{"env":{},"headers":{}},"allow":[],"tools":{}})"));
    PlatformModel &platform = live();
    // With the storefront on a scripted catalog, opening the page adds no catalog reads to the log
    // this test goes through.
    MarketplaceSources::connections() = ScriptedCatalogSource().source();
    const QString refreshed = u"GET /v1/platform/mcps"_s;
    const QString settings = u"GET /v1/platform/agents/%1/settings"_s.arg(agentID(1));
    const QString signIns = u"GET /v1/platform/mcp/oauth/status"_s;

    ConnectionsMarketplace &shown = show(platform);
    // The second round checks the requests of the second showing, which the end of the first round
    // sets off.
    for (int showing = 1; showing <= 2; ++showing) {
        SCOPED_TRACE(showing);
        // The refresh reads the sign-ins once itself; the page's own read of them comes last.
        ASSERT_TRUE(spinFor([&] { return sentCount(signIns) >= 2; })) << lines(sent());
        // Waits out the full time even though both sign-in reads have arrived, so that a surplus
        // request would be in the list and fail the exact counts below.
        spinFor([] { return false; }, std::chrono::milliseconds(100));
        const QStringList order = sent();
        // indexOf gives -1 for a request that was not sent. This one is checked against 0, and the
        // next must come after it, so a missing settings read fails too.
        const qsizetype read = order.indexOf(refreshed);
        const qsizetype own = order.indexOf(settings);
        ASSERT_GE(read, 0) << lines(order);
        EXPECT_LT(read, own) << lines(order);
        // Measured against the last sign-in read, since the first belongs to the refresh. With the
        // refresh at 0, sign-ins at 1, settings at 2 and sign-ins at 3, the order holds as 0 < 2 <
        // 3.
        EXPECT_LT(own, order.lastIndexOf(signIns)) << lines(order);
        EXPECT_EQ(order.count(refreshed), 1) << lines(order);
        EXPECT_EQ(order.count(settings), 1) << lines(order);
        EXPECT_EQ(order.count(signIns), 2) << lines(order);
        // Hidden and shown again: the same three reads once more.
        shown.hide();
        // Cleared while the page is hidden and before it shows again, so the next round counts the
        // requests of one showing alone.
        fake.clearRequests();
        shown.show();
    }
}

} // namespace
