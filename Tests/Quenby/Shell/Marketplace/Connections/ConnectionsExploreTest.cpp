/*
 * Tests ConnectionsExplore from its keys and sorts up to clicks on its cards. Answers come from a
 * ScriptedCatalogSource: pages are filled in by key, calls are logged as strings such as
 * "page:git|", and a hold predicate stops a call until release. The view's front, question and
 * results live in the platform's MarketStore, so tests keep values there to start from a known
 * state and peek to see what a read left behind. The wait before a search runs on VirtualSleep and
 * the age of kept values on TestClock, so tests advance both by hand, while spinFor waits for
 * asynchronous work to reach a state.
 */
#include "Shell/Marketplace/Connections/ConnectionsExplore.h"

#include "Cloud/CloudFailure.h"
#include "Library/PlatformMcp.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Library/CardRow.h"
#include "Shell/Library/EqualColumns.h"
#include "Shell/Marketplace/Connections/ExploreCard.h"
#include "Shell/Marketplace/Connections/ExploreResultsGrid.h"
#include "Shell/Marketplace/Connections/ExploreShelves.h"
#include "Shell/Marketplace/Kit/CategoryPills.h"
#include "Shell/Marketplace/Kit/FilterPill.h"
#include "Shell/Marketplace/Kit/GetPill.h"
#include "Shell/Marketplace/Kit/MarketplaceSearch.h"
#include "Shell/Marketplace/Kit/ShelfHeader.h"
#include "Shell/Marketplace/Renders/MarketplaceSources.h"
#include "Shell/Marketplace/Store/MarketStore.h"
#include "Shell/Models/PlatformModel.h"
#include "Support/JSONValue.h"
#include "Support/RunTask.h"
#include "Support/ScriptedCatalogSource.h"
#include "Support/TestClock.h"
#include "Support/VirtualSleep.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace quenby;
using namespace quenby::test;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

using Category = Marketplace::ConnectionCategory;
using Front = ConnectionsExplore::Front;
using Sort = ConnectionsExplore::Sort;

// The name gets the prefix "com.acme/", which the card keys in later tests include. Without a
// title the view falls back to words made from the name.
McpCatalogEntry exploreEntry(const QString &name, std::optional<QString> title = std::nullopt,
    std::optional<QDateTime> published = std::nullopt, QStringList categories = {})
{
    McpCatalogEntry entry(u"com.acme/"_s + name, std::move(title), u"About "_s + name, u"1.0.0"_s, u"active"_s,
        std::move(published), { McpDraft::Kind::remote }, {}, std::nullopt);
    // Marked known so that the verified filter, on by default, lets the entry through; the test of
    // that filter turns it off again.
    entry.known = true;
    entry.signInKind = u"none"_s;
    entry.categories = std::move(categories);
    return entry;
}

// Numbers the names from zero: the stem "rec" with a count of 3 gives rec0, rec1 and rec2. A count
// of zero gives an empty list.
QList<McpCatalogEntry> exploreEntries(const QString &stem, int count)
{
    QList<McpCatalogEntry> entries;
    for (int i = 0; i < count; ++i)
        entries.append(exploreEntry(stem + QString::number(i)));
    return entries;
}

// Keeps what follows the first slash, so "com.acme/rec0" becomes "rec0" and expected orders stay
// short.
QStringList exploreNames(const QList<McpCatalogEntry> &entries)
{
    QStringList names;
    for (const McpCatalogEntry &entry : entries)
        names.append(entry.name.section(u'/', 1));
    return names;
}

// Runs a task without waiting for it, so a test can look at what happens while it is held.
template<typename T> struct Running
{
    // Filled in before done is set, so a test that has waited for done can read it.
    std::optional<T> value;
    bool done = false;
};
// A QCoro task starts at once and goes on after its Task object is dropped, which is why callers
// can ignore what this returns. The coroutine writes through the pointer when it ends, so the
// Running must still be alive then; tests release the held calls and wait for done before they
// leave.
template<typename T> QCoro::Task<void> runInto(QCoro::Task<T> task, Running<T> *into)
{
    into->value = co_await std::move(task);
    into->done = true;
}

class ConnectionsExploreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The sources are shared by the whole process, seeds included. Resetting them before and
        // after each test keeps a seeded search from opening the views of another test.
        MarketplaceSources::reset();
        PlatformModel::Services services;
        // The platform shares this clock with the fixture, so a test can age kept values by
        // advancing it.
        services.clock = clock;
        services.seeded = true;
        platform = std::make_unique<PlatformModel>(services);
    }
    void TearDown() override { MarketplaceSources::reset(); }

    MarketStore &store() { return platform->market(); }

    // A catalog of 1,234 servers with counts for every category, one shelf each.
    void browsableCatalog()
    {
        // This is the answer to the call logged as "browse:||": no text, no category, no cursor.
        // Its categories are what makes readFront browse the shelves by category instead of by
        // search words.
        McpCatalogPage first;
        first.total = 1234;
        // Each count is 10 plus the enum value, so a count that ends up under the wrong category
        // shows.
        for (const Category category : Marketplace::allConnectionCategories)
            first.categories.append(
                { Marketplace::serverID(category), Marketplace::raw(category), 10 + int(category) });
        catalog.state().browsed.insert(ScriptedCatalogSource::browseKey(QString(), std::nullopt, std::nullopt), first);
        for (const Category category : Marketplace::allConnectionCategories) {
            McpCatalogPage page;
            // Five entries, one more than a shelf shows, so tests can tell what was read from what
            // is drawn. The page has no total of its own; a shelf's total comes from the counts
            // above.
            page.entries = exploreEntries(Marketplace::serverID(category), 5);
            catalog.state().browsed.insert(
                ScriptedCatalogSource::browseKey(QString(), Marketplace::serverID(category), std::nullopt), page);
        }
        // Three is the number of recommended servers shown without a link to the rest.
        catalog.state().shelf = exploreEntries(u"rec"_s, 3);
    }

    // Builds a view over the fixture's platform, catalog and virtual time. With shown false the
    // view is never shown; the tests that do so find kept state in place right after construction
    // and see no call to the catalog. The view refers to members of the fixture, so it must be
    // gone before they are; tests hold it in a local.
    std::unique_ptr<ConnectionsExplore> view(bool shown = true)
    {
        auto made = std::make_unique<ConnectionsExplore>(
            *platform, catalog.source(),
            [this](const McpCatalogEntry &entry, const std::optional<QString> &category) {
                opened.append({ entry.name, category });
            },
            ConnectionsExplore::Services { .sleep = time.sleep() });
        made->resize(1200, 900);
        if (shown) {
            // Has to be set before show, or a real window would open.
            made->setAttribute(Qt::WA_DontShowOnScreen);
            made->show();
        }
        return made;
    }

    std::shared_ptr<TestClock> clock = std::make_shared<TestClock>();
    std::unique_ptr<PlatformModel> platform;
    ScriptedCatalogSource catalog;
    VirtualSleep time;
    // What the view asked to open, in order: the server's name and the title of the shelf it was
    // opened from, which is empty for a recommended server.
    QList<std::pair<QString, std::optional<QString>>> opened;
};

// ---- Keys and order --------------------------------------------------------------------------

TEST(ConnectionsExploreShelvesTest, TheShelvesAndTheResultsKeepTheirColumnsAtEveryWidth)
{
    // Lists how many cards each row holds, so the expected lists below show both where rows break
    // and how many cards there are.
    const auto rowColumns = [](const CardRow &cards) {
        QList<int> columns;
        for (const EqualColumns *row : cards.rows())
            columns.append(row->count());
        return columns;
    };
    // The widths run from wide to narrow while the expected rows stay the same: columns shrink and
    // do not wrap.
    for (const int width : { 1400, 880, 520 }) {
        SCOPED_TRACE(width);
        QWidget page;
        auto *column = new QVBoxLayout(&page);
        auto *shelves = new ExploreShelves;
        auto *results = new ExploreResultsGrid;
        column->addWidget(shelves);
        column->addWidget(results);
        shelves->setProps({ .recommended = exploreEntries(u"r"_s, 7),
            .allRecommended = true,
            .sections = { { .category = Marketplace::ConnectionCategory::data,
                .total = 9,
                .entries = exploreEntries(u"d"_s, 9) } } });
        ExploreResultsGrid::Props found;
        found.shown = exploreEntries(u"f"_s, 6);
        results->setProps(std::move(found));
        page.setAttribute(Qt::WA_DontShowOnScreen);
        page.resize(width, 4000);
        page.show();
        // Lets the layouts give the cards their rows before they are counted.
        QCoreApplication::processEvents();
        // Seven recommended servers in rows of three give 3, 3 and 1. The nine data entries are
        // cut to a single row of four, and six results in rows of four give 4 and 2.
        EXPECT_EQ(rowColumns(*shelves->recommendedCards()), QList<int>({ 3, 3, 1 }));
        EXPECT_EQ(rowColumns(*shelves->cards(Marketplace::ConnectionCategory::data)), QList<int>({ 4 }));
        EXPECT_EQ(rowColumns(*results->cards()), QList<int>({ 4, 2 }));
    }
}

TEST(ConnectionsExploreKeysTest, ResultsKeysJoinTheTrimmedTextAndTheCategoryTitle)
{
    const struct
    {
        QString typed;
        std::optional<Category> category;
        QString key;
    } cases[] = {
        { u"github"_s, std::nullopt, u"q|mcp.results|github|"_s },
        { QString(), std::nullopt, u"q|mcp.results||"_s },
        { QString(), Category::data, u"q|mcp.results||Data"_s },
        { u"postgres"_s, Category::web, u"q|mcp.results|postgres|Search and web"_s },
        { u" \tgit hub\t "_s, std::nullopt, u"q|mcp.results|git hub|"_s },
        // Line breaks are not blanks here, and nothing is escaped.
        { u"\ngit|x\n"_s, std::nullopt, u"q|mcp.results|\ngit|x\n|"_s },
    };
    // The text is trimmed before the key is made, so " git " and "git" share one set of kept
    // results. The last part is the category's title and stays empty without one, which leaves
    // "q|mcp.results||" when nothing is asked.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_EQ(ConnectionsExplore::resultsKey(ConnectionsExplore::trimmed(c.typed), c.category), c.key);
    }
    EXPECT_EQ(ConnectionsExplore::frontKey(), u"q|mcp.front"_s);
    EXPECT_EQ(ConnectionsExplore::askedKey(), u"q|mcp.asked"_s);
}

TEST(ConnectionsExploreKeysTest, SortsHaveTheirLabelsAsRawValues)
{
    EXPECT_EQ(ConnectionsExplore::raw(Sort::name), u"A\u2013Z"_s);
    // A raw value must lead back to its own sort. Text that is no sort's raw value gives nothing
    // instead of a default, and case counts: "popular" in small letters is not accepted.
    for (const Sort sort : ConnectionsExplore::allSorts)
        EXPECT_EQ(ConnectionsExplore::sortFromRaw(ConnectionsExplore::raw(sort)), sort);
    EXPECT_EQ(ConnectionsExplore::sortFromRaw(u"A-Z"_s), std::nullopt) << "a hyphen is not the en dash";
    EXPECT_EQ(ConnectionsExplore::sortFromRaw(u"popular"_s), std::nullopt);
}

// Popular gives the list back in the order it came. Newest goes from late to early: alpha is from
// June, while beta and alpha-2 share the first of January. The orders are compared by name and not
// by title, since "alpha" and "Alpha" could hardly be told apart otherwise.
TEST(ConnectionsExploreKeysTest, TheSortsAreStableWithUndatedLastAndTitlesInAnyCase)
{
    const QDateTime early(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime late(QDate(2025, 6, 1), QTime(0, 0), Qt::UTC);
    const QList<McpCatalogEntry> mixed {
        exploreEntry(u"gamma"_s, u"gamma"_s, std::nullopt),
        exploreEntry(u"beta"_s, u"Beta"_s, early),
        exploreEntry(u"alpha"_s, u"alpha"_s, late),
        exploreEntry(u"alpha-2"_s, u"Alpha"_s, early),
        exploreEntry(u"delta"_s, std::nullopt, std::nullopt),
    };
    const struct
    {
        QList<McpCatalogEntry> given;
        Sort sort;
        QStringList order;
    } cases[] = {
        { mixed, Sort::popular, { u"gamma"_s, u"beta"_s, u"alpha"_s, u"alpha-2"_s, u"delta"_s } },
        // Ties keep their order; no date goes after every date.
        { mixed, Sort::newest, { u"alpha"_s, u"beta"_s, u"alpha-2"_s, u"gamma"_s, u"delta"_s } },
        // "alpha" and "Alpha" tie; a missing title sorts by the name's words ("Delta").
        { mixed, Sort::name, { u"alpha"_s, u"alpha-2"_s, u"beta"_s, u"delta"_s, u"gamma"_s } },
        { exploreEntries(u"x"_s, 3), Sort::newest, { u"x0"_s, u"x1"_s, u"x2"_s } },
        { {}, Sort::name, {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(ConnectionsExplore::raw(c.sort).toStdString());
        EXPECT_EQ(exploreNames(ConnectionsExplore::sorted(c.given, c.sort)), c.order);
    }
}

// ---- Reading the front -----------------------------------------------------------------------

TEST_F(ConnectionsExploreTest, AFirstReadPublishesTheShelfAndCountsThenTheEightShelvesTogether)
{
    browsableCatalog();
    // Holds the category reads, logged like "browse:|data|", and lets the first page through. That
    // page's own call, "browse:||", starts with the same letters and has to be left out by name.
    catalog.state().hold = [](const QString &call) { return call.startsWith(u"browse:|"_s) && call != u"browse:||"_s; };
    const quint64 before = store().generation();

    // Started without waiting, because the state in the middle of the read is what the next checks
    // look at.
    Running<Front> reading;
    runInto(ConnectionsExplore::readFront(*platform, catalog.source()), &reading);
    ASSERT_TRUE(spinFor([&] { return catalog.held() == 8; }));
    EXPECT_EQ(catalog.state().mostInFlight, 8) << "the category shelves are read at once";

    // With no front in the store, readFront keeps an unfinished one as soon as the recommended
    // servers and the counts are there, so a view has something to show while the shelves are
    // read.
    const std::optional<Front> partial = store().peek<Front>(ConnectionsExplore::frontKey());
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->shelf.size(), 3);
    EXPECT_EQ(partial->total, 1234);
    ASSERT_TRUE(partial->serverCounts);
    EXPECT_EQ(partial->serverCounts->value(Category::web), 10 + int(Category::web));
    EXPECT_TRUE(partial->shelves.isEmpty());
    // One raise for the unfinished front. The finished one adds a single raise more, not one for
    // each of the eight shelves, so views are told twice in all.
    EXPECT_EQ(store().generation(), before + 1);

    catalog.release();
    ASSERT_TRUE(spinFor([&] { return reading.done; }));
    EXPECT_EQ(store().generation(), before + 2);
    ASSERT_EQ(reading.value->shelves.size(), 8);
    EXPECT_EQ(reading.value->shelves.value(Category::data).total, 10 + int(Category::data));
    EXPECT_EQ(reading.value->shelves.value(Category::data).entries.size(), 5);
    EXPECT_EQ(store().peek<Front>(ConnectionsExplore::frontKey()), reading.value);
    // The recommended servers are asked for first and the first page after them; the category
    // reads need the counts from that page.
    EXPECT_EQ(catalog.calls().first(), u"shelf"_s);
    EXPECT_EQ(catalog.calls().at(1), u"browse:||"_s);
}

TEST_F(ConnectionsExploreTest, AHeldFrontStaysUntilTheWholeOneReplacesItWithOneRaise)
{
    browsableCatalog();
    Front old;
    old.shelf = exploreEntries(u"old"_s, 1);
    store().keep(ConnectionsExplore::frontKey(), old);
    // One held shelf out of eight is enough to keep the whole front from being finished.
    catalog.state().hold = [](const QString &call) { return call == u"browse:|developer|"_s; };
    // Taken after the old front is kept, so that the difference counts what readFront does and
    // nothing else.
    const quint64 before = store().generation();

    Running<Front> reading;
    runInto(ConnectionsExplore::readFront(*platform, catalog.source()), &reading);
    ASSERT_TRUE(spinFor([&] { return catalog.held() == 1; }));
    // Unlike a first read, this one keeps nothing in between: the recommended servers are already
    // read, but publishing them now would replace a full front with one that has no shelves.
    EXPECT_EQ(store().peek<Front>(ConnectionsExplore::frontKey()), old);
    EXPECT_EQ(store().generation(), before);
    catalog.release();
    ASSERT_TRUE(spinFor([&] { return reading.done; }));
    EXPECT_EQ(store().generation(), before + 1);
    EXPECT_EQ(store().peek<Front>(ConnectionsExplore::frontKey()), reading.value);
}

TEST_F(ConnectionsExploreTest, WithoutCountsTheShelvesComeFromSearchWords)
{
    // Developer tools' page holds one placed entry; Data's none, so it keeps the whole page.
    const auto fill = [this] {
        // Scripted under the empty search, this page gives the total when the source cannot
        // browse.
        CatalogSource::Slice first;
        first.total = 77;
        catalog.state().pages.insert(ScriptedCatalogSource::pageKey(QString(), std::nullopt), first);
        CatalogSource::Slice developer;
        developer.entries
            = { exploreEntry(u"plain"_s), exploreEntry(u"tool"_s, std::nullopt, std::nullopt, { u"developer"_s }) };
        developer.total = 40;
        catalog.state().pages.insert(
            ScriptedCatalogSource::pageKey(Marketplace::search(Category::developer), std::nullopt), developer);
        CatalogSource::Slice data;
        data.entries = { exploreEntry(u"one"_s), exploreEntry(u"two"_s) };
        data.total = 9;
        catalog.state().pages.insert(
            ScriptedCatalogSource::pageKey(Marketplace::search(Category::data), std::nullopt), data);
    };
    for (const bool browses : { false, true }) {
        SCOPED_TRACE(browses ? "a first page without counts" : "a source without browse");
        // A new source for each pass drops the calls logged by the one before and the pages
        // scripted for it, which is why fill runs again.
        catalog = ScriptedCatalogSource();
        catalog.state().browses = browses;
        catalog.state().shelf = exploreEntries(u"rec"_s, 2);
        // A browsed first page that lists no categories.
        McpCatalogPage bare;
        // This total is 55 and that of the plain page 77, so the front's total tells which of the
        // two first pages was used.
        bare.total = 55;
        catalog.state().browsed.insert(ScriptedCatalogSource::browseKey(QString(), std::nullopt, std::nullopt), bare);
        fill();
        // The front kept by the first pass has to go, so that the second is a first read too.
        store().remove(ConnectionsExplore::frontKey());

        const Front front = runTask(ConnectionsExplore::readFront(*platform, catalog.source()));
        EXPECT_EQ(front.total, browses ? 55 : 77);
        EXPECT_FALSE(front.serverCounts);
        // A search by words also finds servers of other kinds. Once an entry of the page carries
        // the category's id, those without it are dropped: "tool" stays and "plain" goes. No entry
        // of the Data page carries an id, so both stay, as an empty shelf would say less.
        EXPECT_EQ(exploreNames(front.shelves.value(Category::developer).entries), QStringList { u"tool"_s });
        EXPECT_EQ(front.shelves.value(Category::developer).total, 40) << "the page's total, not the kept entries'";
        EXPECT_EQ(exploreNames(front.shelves.value(Category::data).entries), (QStringList { u"one"_s, u"two"_s }));
        // Two of the eight search words have a page here. The other six reads fail, and a failed
        // shelf is left out without failing the front.
        EXPECT_EQ(front.shelves.size(), 2) << "the failed reads give no shelf";
        // No category may be browsed when the catalog gave no counts; the first page itself is the
        // one browse allowed.
        for (const QString &call : catalog.calls())
            EXPECT_FALSE(call.startsWith(u"browse:|"_s) && call != u"browse:||"_s) << call.toStdString();
    }
}

TEST_F(ConnectionsExploreTest, CountsNamingNoKnownCategoryStillBrowseWithoutTotals)
{
    browsableCatalog();
    McpCatalogPage first;
    first.total = 3;
    first.categories = { { u"gardening"_s, u"Gardening"_s, 3 } };
    // Takes the place of the first page that browsableCatalog put under the same key.
    catalog.state().browsed.insert(ScriptedCatalogSource::browseKey(QString(), std::nullopt, std::nullopt), first);
    const Front front = runTask(ConnectionsExplore::readFront(*platform, catalog.source()));
    // Counts that are present but empty differ from no counts. The catalog did list categories, so
    // the shelves are still browsed by id; they just have no total, since "gardening" matches no
    // known category.
    ASSERT_TRUE(front.serverCounts);
    EXPECT_TRUE(front.serverCounts->isEmpty());
    EXPECT_EQ(front.shelves.size(), 8);
    EXPECT_EQ(front.shelves.value(Category::design).total, std::nullopt);
}

TEST_F(ConnectionsExploreTest, AFailedRecommendedReadIsShownAndReadAgainNextTime)
{
    const struct
    {
        std::optional<CloudFailure> failure;
        QString sentence;
    } cases[] = {
        { std::nullopt, u"The registry couldn’t be read. Try again."_s },
        { CloudFailure(u"rate_limited"_s, std::nullopt), CloudFailure(u"rate_limited"_s, std::nullopt).userText() },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sentence.toStdString());
        catalog = ScriptedCatalogSource();
        // No shelf makes the recommended read fail. Without a CloudFailure the view shows its
        // general sentence; with one it shows that failure's own text.
        catalog.state().shelf = std::nullopt;
        catalog.state().shelfFailure = c.failure;

        auto first = view();
        ASSERT_TRUE(spinFor([&] { return first->failure().has_value(); }));
        EXPECT_EQ(first->failure(), c.sentence);
        EXPECT_EQ(first->banner()->props().text, c.sentence);
        EXPECT_TRUE(first->banner()->isVisibleTo(first.get()));
        EXPECT_EQ(first->prompt(), u"Search connections"_s);
        // The first page is not asked for once the recommended read has failed, so there is no
        // total either and the search prompt carries no number.
        EXPECT_FALSE(catalog.calls().contains(u"browse:||"_s)) << "the first page is skipped";
        // A failed front must not stay in the store, or the next view would take it as held and
        // show the old failure instead of reading again.
        EXPECT_FALSE(store().holds(ConnectionsExplore::frontKey()));
        first.reset();

        catalog.state().shelf = exploreEntries(u"rec"_s, 1);
        catalog.state().shelfFailure.reset();
        auto second = view();
        ASSERT_TRUE(spinFor([&] { return !second->shelf().isEmpty(); }));
        // One read by each of the two views.
        EXPECT_EQ(catalog.calls().count(u"shelf"_s), 2);
        EXPECT_FALSE(second->failure());
        // The second view's read succeeded and kept a front. Left there, it would be found by the
        // next case, whose first view is meant to fail.
        store().remove(ConnectionsExplore::frontKey());
    }
}

TEST_F(ConnectionsExploreTest, AFirstOpeningShowsReadingThenTheShelfAndCountsThenTheShelves)
{
    browsableCatalog();
    // Everything but the first page is held, which splits the opening into steps: the recommended
    // read alone, then the eight shelves together. The hold stays in place after a release, so the
    // shelves asked for later are stopped as well.
    catalog.state().hold = [](const QString &call) { return call != u"browse:||"_s; };
    auto explore = view();
    ASSERT_TRUE(spinFor([&] { return catalog.held() == 1; }));
    EXPECT_TRUE(explore->shelves()->readingLine()->isVisibleTo(explore.get()));
    catalog.release();
    ASSERT_TRUE(spinFor([&] { return explore->shelf().size() == 3; }));
    ASSERT_TRUE(spinFor([&] { return catalog.held() == 8; }));
    EXPECT_FALSE(explore->shelves()->readingLine()->isVisibleTo(explore.get()));
    EXPECT_EQ(explore->prompt(), u"Search 1,234 connections"_s);
    EXPECT_EQ(explore->categoryPills()->props().allCount, 1234);
    // The counts are known by now, but a category's section stays hidden until its entries are
    // there.
    EXPECT_FALSE(explore->shelves()->section(Category::data)->isVisibleTo(explore.get()));
    catalog.release();
    ASSERT_TRUE(spinFor([&] { return explore->shownFront().shelves.size() == 8; }));
    EXPECT_TRUE(explore->shelves()->section(Category::data)->isVisibleTo(explore.get()));
    EXPECT_EQ(explore->shelves()->cards(Category::data)->items().size(), 4) << "five read, four shown";
    EXPECT_EQ(explore->shelves()->header(Category::data)->props().count, 10 + int(Category::data));
    EXPECT_EQ(catalog.calls().count(u"shelf"_s), 1) << "one storefront read";

    // The pills carry the categories by their catalog ids; a click chooses, "All" clears.
    const QList<FilterPill *> &pills = explore->categoryPills()->pills();
    // "All" comes first and the eight categories follow, so index 0 clears the choice.
    ASSERT_EQ(pills.size(), 9);
    EXPECT_EQ(pills.at(2)->objectName(), u"category-pill-data"_s);
    pills.at(2)->click();
    EXPECT_EQ(explore->asked().category, Category::data);
    pills.at(0)->click();
    EXPECT_EQ(explore->asked().category, std::nullopt);
    // With neither a search nor a category chosen the grid is hidden and the view is back at its
    // shelves.
    EXPECT_FALSE(explore->grid()->isVisibleTo(explore.get()));

    // "See all" chooses the category, whose results are then read.
    explore->shelves()->header(Category::data)->linkButton()->click();
    EXPECT_EQ(explore->asked().category, Category::data);
    EXPECT_TRUE(explore->grid()->isVisibleTo(explore.get()));
    EXPECT_EQ(explore->grid()->props().title, u"Data"_s);
    // The asked category changes within the click itself; the pills are looked at after pending
    // events have run.
    QCoreApplication::processEvents();
    EXPECT_TRUE(pills.at(2)->props().on);
    EXPECT_FALSE(pills.at(0)->props().on);
}

TEST_F(ConnectionsExploreTest, ThreeRecommendedShowWithoutALinkAndFourBehindAllFour)
{
    for (const int count : { 3, 4 }) {
        SCOPED_TRACE(count);
        Front front;
        front.shelf = exploreEntries(u"rec"_s, count);
        // Each pass replaces the front of the one before, and the view, never shown, works from
        // this kept one.
        store().keep(ConnectionsExplore::frontKey(), front);
        auto explore = view(false);
        ShelfHeader *header = explore->shelves()->recommendedHeader();
        EXPECT_EQ(explore->shelves()->recommendedCards()->items().size(), 3);
        if (count == 3) {
            EXPECT_EQ(header->props().link, std::nullopt);
            continue;
        }
        EXPECT_EQ(header->props().link, u"All 4"_s);
        // The same link opens and closes the list: "All 4" shows the fourth card and turns into
        // "Fewer", which goes back to three.
        header->linkButton()->click();
        EXPECT_EQ(explore->shelves()->recommendedCards()->items().size(), 4);
        EXPECT_EQ(explore->shelves()->recommendedHeader()->props().link, u"Fewer"_s);
        explore->shelves()->recommendedHeader()->linkButton()->click();
        EXPECT_EQ(explore->shelves()->recommendedCards()->items().size(), 3);
    }
}

TEST_F(ConnectionsExploreTest, TheVerifiedToggleHidesUnverifiedServersAndEmptyShelves)
{
    Front front;
    McpCatalogEntry stranger = exploreEntry(u"stranger"_s);
    // The one entry in this front is not known, so the verified filter leaves both shelves empty
    // and their sections are hidden with them.
    stranger.known = false;
    front.shelf = { stranger };
    front.shelves.insert(Category::data, { { stranger }, 1 });
    store().keep(ConnectionsExplore::frontKey(), front);
    auto explore = view(false);
    EXPECT_FALSE(explore->shelves()->recommendedSection()->isVisibleTo(explore.get()));
    EXPECT_FALSE(explore->shelves()->section(Category::data)->isVisibleTo(explore.get()));
    explore->setVerified(false);
    EXPECT_TRUE(explore->shelves()->recommendedSection()->isVisibleTo(explore.get()));
    EXPECT_TRUE(explore->shelves()->section(Category::data)->isVisibleTo(explore.get()));
    EXPECT_TRUE(catalog.calls().isEmpty()) << "a filter never reads";
}

TEST_F(ConnectionsExploreTest, KeptStateIsRestoredAtOnceEvenWhenStale)
{
    ConnectionsExplore::Asked asked;
    // The question is kept as it was typed, blanks included, while the results below are found
    // under the trimmed "git".
    asked.search = u" git "_s;
    asked.runs = Marketplace::Runs::remote;
    asked.verified = false;
    asked.sort = Sort::name;
    store().keep(ConnectionsExplore::askedKey(), asked);
    ConnectionsExplore::Results results { { exploreEntry(u"zed"_s), exploreEntry(u"abe"_s) }, u"c2"_s, 40 };
    store().keep(ConnectionsExplore::resultsKey(u"git"_s, std::nullopt), results);
    Front front;
    front.shelf = exploreEntries(u"rec"_s, 2);
    front.total = 9000;
    store().keep(ConnectionsExplore::frontKey(), front);
    // The kept values are now twenty minutes old. The view must still take all of them at
    // construction, so that going back to it never starts from an empty page.
    clock->advance(20min);

    auto explore = view(false);
    EXPECT_EQ(explore->asked(), asked);
    // The results stay in the order they were kept in. Sorting and filters apply to shownResults
    // alone, which is why "abe" comes first there and "zed" here.
    EXPECT_EQ(explore->results(), results.entries);
    EXPECT_EQ(explore->cursor(), u"c2"_s);
    EXPECT_EQ(explore->resultsTotal(), 40);
    EXPECT_EQ(explore->shelf(), front.shelf);
    EXPECT_EQ(explore->prompt(), u"Search 9,000 connections"_s);
    EXPECT_EQ(exploreNames(explore->shownResults()), (QStringList { u"abe"_s, u"zed"_s }));
    EXPECT_TRUE(explore->grid()->isVisibleTo(explore.get()));
    EXPECT_TRUE(catalog.calls().isEmpty());
}

TEST_F(ConnectionsExploreTest, TheSeedsSearchAndAllRecommendedAreReadAtCreation)
{
    MarketplaceSources::seed().search = u"slack"_s;
    MarketplaceSources::seed().allRecommended = true;
    auto explore = view(false);
    EXPECT_EQ(explore->search(), u"slack"_s);
    EXPECT_TRUE(explore->allRecommended());
    EXPECT_TRUE(explore->searching());
    // The seed is copied when the view is made, so clearing it afterwards leaves the view's search
    // as it was.
    MarketplaceSources::seed().search.reset();
    EXPECT_EQ(explore->search(), u"slack"_s);
}

// ---- Searching, in virtual time --------------------------------------------------------------

TEST_F(ConnectionsExploreTest, TypingMakesOneReadAQuarterSecondAfterTheLastLetter)
{
    CatalogSource::Slice git;
    git.entries = exploreEntries(u"git"_s, 2);
    git.total = 2;
    catalog.state().pages.insert(ScriptedCatalogSource::pageKey(u"git"_s, std::nullopt), git);
    auto explore = view();
    // The shown view reads its front first. That call is waited for and cleared from the log, so
    // the checks below see what the typing causes.
    ASSERT_TRUE(spinFor([&] { return catalog.calls().contains(u"shelf"_s); }));
    catalog.state().calls.clear();

    // Each letter starts the wait over. Had the wait run on from the "g", its 250 ms would have
    // passed within these 300 and a read would be in the log.
    for (const char *letter : { "g", "i", "t" }) {
        QTest::keyClicks(explore->searchField()->editor(), QString::fromLatin1(letter));
        QCoreApplication::processEvents();
        time.advance(100ms);
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(catalog.calls().isEmpty());
    EXPECT_FALSE(explore->loading()) << "no spinner during the wait";
    // The loop left 100 ms behind the last letter; 149 more make 249, one short of the read. The
    // next millisecond completes the 250.
    time.advance(149ms);
    QCoreApplication::processEvents();
    EXPECT_TRUE(catalog.calls().isEmpty());
    time.advance(1ms);
    ASSERT_TRUE(spinFor([&] { return explore->results().size() == 2; }));
    // One call for the whole word, none for "g" or "gi".
    EXPECT_EQ(catalog.calls(), QStringList { u"page:git|"_s });
    EXPECT_FALSE(explore->loading());
    EXPECT_EQ(explore->grid()->props().total, 2);
    EXPECT_EQ(
        store().peek<ConnectionsExplore::Results>(ConnectionsExplore::resultsKey(u"git"_s, std::nullopt))->entries,
        git.entries);
    // The question is kept along with the results, so a view made later opens on the same search.
    EXPECT_EQ(store().peek<ConnectionsExplore::Asked>(ConnectionsExplore::askedKey())->search, u"git"_s);
}

TEST_F(ConnectionsExploreTest, AnAnswerOvertakenByANewerSearchIsDropped)
{
    CatalogSource::Slice old;
    old.entries = exploreEntries(u"old"_s, 1);
    catalog.state().pages.insert(ScriptedCatalogSource::pageKey(u"old"_s, std::nullopt), old);
    CatalogSource::Slice next;
    next.entries = exploreEntries(u"new"_s, 1);
    catalog.state().pages.insert(ScriptedCatalogSource::pageKey(u"new"_s, std::nullopt), next);
    // The older search is held so that its answer comes in after the newer one's.
    catalog.state().hold = [](const QString &call) { return call == u"page:old|"_s; };
    auto explore = view();

    explore->setSearch(u"old"_s);
    time.advance(250ms);
    ASSERT_TRUE(spinFor([&] { return catalog.held() == 1; }));
    EXPECT_TRUE(explore->loading());
    explore->setSearch(u"new"_s);
    time.advance(250ms);
    ASSERT_TRUE(spinFor([&] { return explore->results() == next.entries; }));
    catalog.release();
    // Gives the late answer the chance to arrive; without this the checks below would pass before
    // it had been handled.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(explore->results(), next.entries);
    EXPECT_FALSE(explore->loading());
    // The late answer is not kept under its own key either.
    EXPECT_FALSE(store().holds(ConnectionsExplore::resultsKey(u"old"_s, std::nullopt)));
}

TEST_F(ConnectionsExploreTest, AKeptSearchShowsAtOnceAndIsReadAgainQuietly)
{
    const ConnectionsExplore::Results kept { exploreEntries(u"kept"_s, 2), std::nullopt, 2 };
    store().keep(ConnectionsExplore::resultsKey(u"git"_s, std::nullopt), kept);
    CatalogSource::Slice fresh;
    fresh.entries = exploreEntries(u"fresh"_s, 3);
    catalog.state().pages.insert(ScriptedCatalogSource::pageKey(u"git"_s, std::nullopt), fresh);
    // Held so that the kept results can be seen while the new read is under way.
    catalog.state().hold = [](const QString &call) { return call == u"page:git|"_s; };
    auto explore = view();

    explore->setSearch(u"git"_s);
    // Checked without running any events: the kept results are put in place within setSearch
    // itself.
    EXPECT_EQ(explore->results(), kept.entries);
    ASSERT_TRUE(spinFor([&] { return catalog.held() == 1; }));
    // The list of sleeps asked for is empty, so the read was started directly and not after a wait
    // of no length.
    EXPECT_TRUE(time.asked().isEmpty()) << "a held search does not wait";
    EXPECT_FALSE(explore->loading()) << "nor spin";
    catalog.release();
    ASSERT_TRUE(spinFor([&] { return explore->results() == fresh.entries; }));
}

TEST_F(ConnectionsExploreTest, AFailedSearchShowsItsSentenceOverTheOldResults)
{
    CatalogSource::Slice first;
    first.entries = exploreEntries(u"one"_s, 1);
    catalog.state().pages.insert(ScriptedCatalogSource::pageKey(u"one"_s, std::nullopt), first);
    auto explore = view();
    explore->setSearch(u"one"_s);
    time.advance(250ms);
    ASSERT_TRUE(spinFor([&] { return explore->results() == first.entries; }));
    // No page is scripted for "two", so this read fails.
    explore->setSearch(u"two"_s);
    time.advance(250ms);
    ASSERT_TRUE(spinFor([&] { return explore->failure().has_value(); }));
    EXPECT_EQ(explore->failure(), u"The registry couldn’t be read. Try again."_s);
    // The failure leaves the results of "one" in place, so the grid does not go blank under the
    // banner.
    EXPECT_EQ(explore->results(), first.entries);
    EXPECT_FALSE(explore->loading());
}

TEST_F(ConnectionsExploreTest, ShowMoreAppendsOnlyNewNamesAndKeepsTheTotal)
{
    CatalogSource::Slice first;
    first.entries = { exploreEntry(u"a"_s), exploreEntry(u"b"_s) };
    first.cursor = u"c1"_s;
    first.total = 10;
    catalog.state().pages.insert(ScriptedCatalogSource::pageKey(u"mcp"_s, std::nullopt), first);
    CatalogSource::Slice second;
    // "b" comes again on the second page, as can happen when a catalog changes between reads. It
    // is dropped by name, so a, b and b, c join to a, b, c.
    second.entries = { exploreEntry(u"b"_s), exploreEntry(u"c"_s) };
    // Differs from the first page's 10 to show that the total is taken from the first page and not
    // replaced.
    second.total = 99;
    catalog.state().pages.insert(ScriptedCatalogSource::pageKey(u"mcp"_s, u"c1"_s), second);
    catalog.state().hold = [](const QString &call) { return call == u"page:mcp|c1"_s; };
    auto explore = view();
    explore->setSearch(u"mcp"_s);
    time.advance(250ms);
    ASSERT_TRUE(spinFor([&] { return explore->results().size() == 2; }));
    EXPECT_TRUE(explore->grid()->moreButton()->isVisibleTo(explore.get()));

    explore->grid()->moreButton()->click();
    EXPECT_TRUE(explore->loading());
    EXPECT_EQ(explore->grid()->moreButton()->props().title, u"Loading…"_s);
    EXPECT_FALSE(explore->grid()->moreButton()->isEnabled());
    // Pressed once more while the first press is still being read; the view must ignore it, or the
    // same page would be read twice.
    explore->loadMore();
    catalog.release();
    ASSERT_TRUE(spinFor([&] { return !explore->loading(); }));
    EXPECT_EQ(exploreNames(explore->results()), (QStringList { u"a"_s, u"b"_s, u"c"_s }));
    EXPECT_EQ(explore->resultsTotal(), 10);
    // The second page has no cursor, so there is nothing more to ask for and the button goes away.
    EXPECT_EQ(explore->cursor(), std::nullopt);
    EXPECT_FALSE(explore->grid()->moreButton()->isVisibleTo(explore.get()));
    EXPECT_EQ(catalog.calls().count(u"page:mcp|c1"_s), 1) << "a second press while loading reads nothing";
    const auto kept = store().peek<ConnectionsExplore::Results>(ConnectionsExplore::resultsKey(u"mcp"_s, std::nullopt));
    ASSERT_TRUE(kept);
    // The joined list replaces the kept first page, so a return to this search shows all three
    // entries.
    EXPECT_EQ(kept->entries, explore->results());
    EXPECT_EQ(kept->total, 10);
}

TEST_F(ConnectionsExploreTest, SortAndFiltersChangeTheGridWithoutReading)
{
    CatalogSource::Slice page;
    page.entries = { exploreEntry(u"gamma"_s, u"gamma"_s), exploreEntry(u"beta"_s, u"Beta"_s),
        exploreEntry(u"alpha"_s, u"alpha"_s) };
    catalog.state().pages.insert(ScriptedCatalogSource::pageKey(u"x"_s, std::nullopt), page);
    auto explore = view();
    explore->setSearch(u"x"_s);
    time.advance(250ms);
    ASSERT_TRUE(spinFor([&] { return explore->results().size() == 3; }));
    // Counted after the search has been read, so any later difference would come from the sort or
    // the filter.
    const qsizetype reads = catalog.calls().size();

    explore->setSort(Sort::name);
    EXPECT_EQ(explore->grid()->cards()->items(),
        (QStringList { u"com.acme/alpha"_s, u"com.acme/beta"_s, u"com.acme/gamma"_s }));
    // All three entries are remote, so asking for servers that run on the machine leaves none and
    // the grid shows its line for an empty result.
    explore->setRuns(Marketplace::Runs::machine);
    EXPECT_TRUE(explore->grid()->cards()->items().isEmpty());
    EXPECT_TRUE(explore->grid()->emptyLine()->isVisibleTo(explore.get()));
    EXPECT_EQ(catalog.calls().size(), reads);
    // Sort and filter are written to the store with the question, which is how a later view gets
    // them back.
    const auto asked = store().peek<ConnectionsExplore::Asked>(ConnectionsExplore::askedKey());
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->sort, Sort::name);
    EXPECT_EQ(asked->runs, Marketplace::Runs::machine);
}

TEST_F(ConnectionsExploreTest, ACategoryAloneIsReadAtOnceByTheCatalogsFilter)
{
    browsableCatalog();
    McpCatalogPage data;
    data.entries = exploreEntries(u"d"_s, 2);
    data.total = 2;
    // Replaces the data page from browsableCatalog, which has no total. A resultsTotal of 2
    // therefore shows that this page was read for the results and that the shelf's count was not
    // used in its place.
    catalog.state().browsed.insert(ScriptedCatalogSource::browseKey(QString(), u"data"_s, std::nullopt), data);
    auto explore = view();
    ASSERT_TRUE(spinFor([&] { return explore->shownFront().shelves.size() == 8; }));
    explore->setCategory(Category::data);
    ASSERT_TRUE(spinFor([&] { return explore->resultsTotal() == 2; }));
    // Choosing a category asks for no sleep; the wait is there for typing.
    EXPECT_TRUE(time.asked().isEmpty());
    EXPECT_EQ(explore->grid()->props().title, u"Data"_s);
}

TEST_F(ConnectionsExploreTest, TheGetPillOpensTheServersPageWithTheShelfTitle)
{
    Front front;
    front.shelf = exploreEntries(u"rec"_s, 1);
    front.shelves.insert(Category::design, { exploreEntries(u"des"_s, 1), 1 });
    store().keep(ConnectionsExplore::frontKey(), front);
    auto explore = view(false);
    QWidget *recommended = explore->shelves()->recommendedCards()->card(u"com.acme/rec0"_s);
    QWidget *design = explore->shelves()->cards(Category::design)->card(u"com.acme/des0"_s);
    ASSERT_TRUE(recommended && design);
    // A card can hold other buttons as well, so the pill is picked by its class name. With a
    // QByteArray on one side the comparison goes by text and not by pointer.
    for (QAbstractButton *button : recommended->findChildren<QAbstractButton *>()) {
        if (button->metaObject()->className() == QByteArray("quenby::GetPill"))
            button->click();
    }
    for (QAbstractButton *button : design->findChildren<QAbstractButton *>()) {
        if (button->metaObject()->className() == QByteArray("quenby::GetPill"))
            button->click();
    }
    ASSERT_EQ(opened.size(), 2);
    // A recommended server is opened without a category, one from a shelf with the shelf's title.
    EXPECT_EQ(opened[0], std::pair(u"com.acme/rec0"_s, std::optional<QString>()));
    EXPECT_EQ(opened[1], std::pair(u"com.acme/des0"_s, std::optional(u"Design"_s)));
    EXPECT_TRUE(platform->mcps().isEmpty()) << "Get adds nothing";
}

TEST_F(ConnectionsExploreTest, AServerInTheLibraryShowsInYourLibraryOrAdded)
{
    const QByteArray json = R"({"schema":1,"id":"rec0","title":"Rec","source":{"registry":"official",
        "name":"com.acme/rec0","version":"1.0.0"},"run":{"kind":"remote","url":"https://mcp.acme.dev/mcp",
        "transport":"streamable-http"},"inputs":{"env":{},"headers":{}},"allow":[],"tools":{}})";
    const std::optional<PlatformMcp> mine = PlatformMcp::fromJSON(*JSONValue::fromJSON(json).object());
    ASSERT_TRUE(mine);
    // Puts rec0 in the library and leaves rec1 out, so one row shows both kinds of pill.
    PlatformModel::Context(*platform).setMcps({ *mine });
    Front front;
    front.shelf = exploreEntries(u"rec"_s, 2);
    // The same rec0 stands on a category shelf too, since the words for an owned server depend on
    // the place: "In your library" among the recommended, "Added" on a shelf.
    front.shelves.insert(Category::web, { exploreEntries(u"rec"_s, 1), 1 });
    store().keep(ConnectionsExplore::frontKey(), front);
    auto explore = view(false);
    // Gives null for a missing card as well as for a missing pill, so the assertion below catches
    // both before anything is read from them.
    const auto pillOf = [](QWidget *card) { return card ? card->findChild<GetPill *>() : nullptr; };
    GetPill *owned = pillOf(explore->shelves()->recommendedCards()->card(u"com.acme/rec0"_s));
    GetPill *other = pillOf(explore->shelves()->recommendedCards()->card(u"com.acme/rec1"_s));
    GetPill *shelved = pillOf(explore->shelves()->cards(Category::web)->card(u"com.acme/rec0"_s));
    ASSERT_TRUE(owned && other && shelved);
    EXPECT_EQ(owned->words(), u"In your library"_s);
    EXPECT_EQ(other->words(), u"Get"_s);
    EXPECT_EQ(shelved->words(), u"Added"_s);
}

TEST(ExploreCardTest, FactsAndChipsFollowTheSignInNeed)
{
    McpCatalogEntry remote(u"com.acme/r"_s, u"Acme"_s, std::nullopt, u"1"_s, u"active"_s, std::nullopt,
        { McpDraft::Kind::remote }, {}, std::nullopt);
    // One entry is taken through the three kinds of sign-in; the chip and the last fact are worked
    // out anew from signInKind on each call.
    remote.signInKind = u"key"_s;
    EXPECT_EQ(ExploreCard::stats(remote),
        (QList<CardStats::Fact> { { KitGlyph::globe, u"Remote"_s, false }, { std::nullopt, u"Key"_s, false } }));
    EXPECT_EQ(ExploreCard::signInChip(remote), u"Needs one key"_s);
    remote.signInKind = u"oauth"_s;
    // The name in the sentence is the server's title, "Acme".
    EXPECT_EQ(ExploreCard::signInChip(remote), u"Signs in with Acme, no key"_s);
    remote.signInKind = u"none"_s;
    EXPECT_EQ(ExploreCard::signInChip(remote), u"Nothing to set up"_s);
    EXPECT_EQ(ExploreCard::stats(remote).last().text, u"No sign-in"_s);

    // An entry with no way to run it, just the reason why one cannot be used. The single fact is
    // then a warning without a glyph that starts with "Can’t be added:", and no sign-in fact
    // follows it.
    McpCatalogEntry none(u"com.acme/n"_s, std::nullopt, std::nullopt, u"1"_s, u"active"_s, std::nullopt, {},
        { { u"oci"_s, u"Runs in a container."_s } }, std::nullopt);
    EXPECT_EQ(ExploreCard::signInChip(none), u"Nothing to set up"_s);
    const QList<CardStats::Fact> facts = ExploreCard::stats(none);
    ASSERT_EQ(facts.size(), 1);
    EXPECT_TRUE(facts.first().warn);
    EXPECT_EQ(facts.first().glyph, std::nullopt);
    EXPECT_TRUE(facts.first().text.startsWith(u"Can’t be added:"_s)) << facts.first().text.toStdString();
}

} // namespace
