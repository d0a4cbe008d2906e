/*
 * Exercises the connections tab first over a model filled by hand, then against a fake platform
 * that records requests, and last as saved pictures. In all three, connections parsed from JSON go
 * into the model, and a hand-made catalog answers the tab's registry reads. Showing the tab starts
 * a look-up by registry name, and the versions found decide update tags, fix buttons, counts and
 * order. Actions started through run() are asynchronous, so tests turn the event loop until busy()
 * ends or a dialog opens before they check results. Catalog and model are changed before the tab
 * is built when its first look-up must see the change.
 */
#include "Shell/Marketplace/Connections/ConnectionsLibrary.h"

#include "Cloud/CloudFailure.h"
#include "Library/McpSignInState.h"
#include "Platform/PlatformCredential.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitDeleteDialog.h"
#include "Shell/Kit/KitDialog.h"
#include "Shell/Kit/KitEmptyPanel.h"
#include "Shell/Library/LibraryCard.h"
#include "Shell/Library/LibraryCardWindow.h"
#include "Shell/Library/LibraryPills.h"
#include "Shell/Library/LibraryRow.h"
#include "Shell/Library/LibraryTable.h"
#include "Shell/Marketplace/Connections/ConnectionStateLine.h"
#include "Shell/Marketplace/Kit/AddYourOwnRow.h"
#include "Shell/Marketplace/Kit/FilterPill.h"
#include "Shell/Models/PlatformModel.h"
#include "Support/JSONValue.h"

#include "Quenby/Shell/PlatformAreaFixture.h"
#include "Support/JsonText.h"
#include "Support/RenderSheet.h"
#include "Support/RunTask.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QLabel>
#include <QPromise>

#include <QCoroFuture>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

using LibFilter = Marketplace::ConnectionFilter;
using LibSort = LibraryViews::Sort;

// Three from the registry (one signed in long ago, one without a sign-in, one from a package)
// and two of the person's own (one lacking its key, one package).
constexpr const char *kLibLinear = R"({"schema":1,"id":"linear","title":"Linear",
    "source":{"registry":"official","name":"app.linear/linear","version":"1.0.0"},"run":{"kind":"remote",
    "url":"https://mcp.linear.app/mcp","transport":"streamable-http","auth":{"kind":"oauth","credential":"mcp-linear"}},
    "inputs":{"env":{},"headers":{}},"allow":[],"tools":{}})";
// Docs has no auth block and is at 1.2.0, the version the usual catalog also offers, so it is the
// registry connection with nothing to fix.
constexpr const char *kLibDocs = R"({"schema":1,"id":"docs","title":"Docs",
    "source":{"registry":"official","name":"io.docs/mcp","version":"1.2.0"},"run":{"kind":"remote",
    "url":"https://mcp.docs.dev/mcp","transport":"streamable-http"},"inputs":{"env":{},"headers":{}},
    "allow":[],"tools":{}})";
// GitHub is installed at 2.0.0 while the usual catalog offers 1.9.0. It still counts as having an
// update, because the tab offers any differing version and does not ask which one is higher.
constexpr const char *kLibGithub = R"({"schema":1,"id":"github","title":"GitHub",
    "source":{"registry":"official","name":"io.github.acme/github","version":"2.0.0"},
    "run":{"kind":"npm","package":"@acme/github-mcp","version":"2.0.0","bin":"github-mcp"},
    "inputs":{"env":{},"headers":{}},"allow":[],"tools":{}})";
// The Authorization header points at the credential "notion-key", which libStates() never
// supplies. That gap is what puts Notion in the state of lacking its key.
constexpr const char *kLibNotion = R"({"schema":1,"id":"notion","title":"Notion",
    "source":{"kind":"own"},"run":{"kind":"remote","url":"https://mcp.notion.com/mcp",
    "transport":"streamable-http"},"inputs":{"env":{},"headers":{"Authorization":{"credential":"notion-key"}}},
    "allow":[],"tools":{}})";
// An own package without inputs needs no sign-in and no key, so it shows up under "all" and "your
// own" but never under "needs you" or "updates".
constexpr const char *kLibFiles = R"({"schema":1,"id":"files","title":"files",
    "source":{"kind":"own"},"run":{"kind":"npm","package":"@acme/files-mcp","version":"1.0.0","bin":"files-mcp"},
    "inputs":{"env":{},"headers":{}},"allow":[],"tools":{}})";

// Turns one of the JSON constants into a connection. The text must be a JSON object, because
// object() is dereferenced before anything is checked; an object that does not describe a
// connection throws with its own text, so a mistyped constant names itself in the test output.
PlatformMcp libConnection(const char *json)
{
    const std::optional<PlatformMcp> read = PlatformMcp::fromJSON(*JSONValue::fromJSON(QByteArray(json)).object());
    if (!read)
        throw std::invalid_argument(json);
    return *read;
}

// An empty description is passed as no value at all, so an entry made with two arguments stands
// for a registry entry that has none. The GitHub entry is made this way, and its card is expected
// to show an empty description.
McpCatalogEntry libEntry(const QString &name, const QString &version, const QString &description = QString())
{
    return McpCatalogEntry(name, std::nullopt, description.isEmpty() ? std::nullopt : std::optional(description),
        version, u"active"_s, std::nullopt, {}, {}, std::nullopt);
}

// The record is what an update takes its new address from. Tests change only the URL's host here
// to bring up the host-move question.
McpCatalogServer libRemoteRecord(const QString &name, const QString &version, const QString &url)
{
    McpCatalogServer record;
    record.name = name;
    record.version = version;
    record.remotes.append({ .transport = u"streamable-http"_s, .url = url, .headers = {} });
    return record;
}

McpCatalogServer libPackageRecord(const QString &name, const QString &version)
{
    McpCatalogServer record;
    record.name = name;
    record.version = version;
    // The identifier is the package kLibGithub already runs, so updating to this record changes
    // the version and nothing about where the package comes from.
    McpCatalogServer::Package package;
    package.kind = McpDraft::Kind::npm;
    package.identifier = u"@acme/github-mcp"_s;
    package.version = version;
    record.packages.append(package);
    return record;
}

// A catalog made by hand: pages by search text, records by name, each read counted; a name
// listed in `failing` fails its page read.
struct LibCatalog
{
    // Keys are registry names, since the tab searches for a connection by the name in its source.
    // A text without a key gives an empty page, which is a miss and not an error.
    QMap<QString, QList<McpCatalogEntry>> pages;
    QMap<QString, McpCatalogServer> records;
    QSet<QString> failing;
    // Both switches act on record reads only; page reads fail through `failing`. They can be set
    // after the tab is built, because each read looks at them anew.
    std::optional<CloudFailure> recordRefusal;
    bool recordBreaks = false;
    QStringList pageReads;
    QStringList recordReads;

    // The functions returned keep a pointer to this catalog, not a copy. It must stay at the same
    // address for as long as the source or a tab holding it is used, and in return any change to
    // pages, records or switches takes effect at the next read.
    CatalogSource source()
    {
        return CatalogSource(
            [this](QString search, std::optional<QString>) -> QCoro::Task<CatalogSource::Slice> {
                // The read is noted before it can fail, so a failing name still appears in
                // pageReads and repeated attempts can be counted.
                pageReads.append(search);
                if (failing.contains(search))
                    throw CloudFailure(u"server_error"_s, std::nullopt);
                // The cursor argument is ignored and none is returned, so each search has exactly
                // one page.
                co_return CatalogSource::Slice { .entries = pages.value(search), .cursor = {}, .total = {} };
            },
            []() -> QCoro::Task<QList<McpCatalogEntry>> { co_return {}; },
            [this](McpCatalogEntry entry) -> QCoro::Task<McpCatalogServer> {
                recordReads.append(entry.name);
                // The order decides which failure wins: a set refusal comes before the plain
                // runtime error, and both come before the check for an unknown name. To reach the
                // runtime error, recordRefusal has to be empty.
                if (recordRefusal)
                    throw *recordRefusal;
                if (recordBreaks)
                    throw std::runtime_error("broken");
                if (!records.contains(entry.name))
                    throw CloudFailure(u"not_found"_s, std::nullopt);
                co_return records.value(entry.name);
            },
            [](QString, QString) -> QCoro::Task<QStringList> { co_return {}; });
    }

    // The usual catalog: Linear has a newer version, Docs the same, GitHub an older one.
    static LibCatalog usual()
    {
        LibCatalog catalog;
        // The longer name comes first on purpose of the exact match: a look-up that took the first
        // hit would offer 9.0.0 for Linear instead of 1.1.0.
        catalog.pages.insert(u"app.linear/linear"_s,
            { libEntry(u"app.linear/linear-extra"_s, u"9.0.0"_s),
                libEntry(u"app.linear/linear"_s, u"1.1.0"_s, u"Issues and projects."_s) });
        catalog.pages.insert(u"io.docs/mcp"_s, { libEntry(u"io.docs/mcp"_s, u"1.2.0"_s, u"Searches the docs."_s) });
        catalog.pages.insert(u"io.github.acme/github"_s, { libEntry(u"io.github.acme/github"_s, u"1.9.0"_s) });
        // The new address keeps the host mcp.linear.app and changes only the path, so an update to
        // this record does not move Linear to another host. Docs gets no record, and a read of it
        // would end in "not_found".
        catalog.records.insert(u"app.linear/linear"_s,
            libRemoteRecord(u"app.linear/linear"_s, u"1.1.0"_s, u"https://mcp.linear.app/v2/mcp"_s));
        catalog.records.insert(u"io.github.acme/github"_s, libPackageRecord(u"io.github.acme/github"_s, u"1.9.0"_s));
        return catalog;
    }
};

PlatformCredential libCredential(const QString &id)
{
    return PlatformCredential(id, id, std::nullopt, PlatformCredential::Kind::token, u"mcp"_s, std::nullopt);
}

// Linear's sign-in expired (its credential is there, the platform reports no working sign-in);
// Notion lacks its key; profiles "a" and "b" use Docs, "b" also GitHub.
void libStates(PlatformModel &model)
{
    const PlatformModel::Context context(model);
    context.setCredentials({ libCredential(u"mcp-linear"_s) });
    context.setSignInStates({ { u"linear"_s, McpSignInState::needsSignIn() } });
    // These lists give the numbers behind the most-used sort: Docs has 2 profiles, GitHub 1, and
    // Linear, Notion and files 0. The names "A" and "B" are also the chips on the Docs card.
    context.setProfileDocuments({
        platformDocument(R"({"schema":1,"id":"a","name":"A","capabilities":{"mcps":["docs"]}})"),
        platformDocument(R"({"schema":1,"id":"b","name":"B","capabilities":{"mcps":["docs","github"]}})"),
    });
}

// The order is relied on. Tests pick connections by position, with 0 for Linear, 1 for Docs, 2 for
// GitHub, 3 for Notion and 4 for files, and equal rows in a sort must keep it.
QList<PlatformMcp> libUsual()
{
    return { libConnection(kLibLinear), libConnection(kLibDocs), libConnection(kLibGithub), libConnection(kLibNotion),
        libConnection(kLibFiles) };
}

QStringList libIds(const QList<PlatformMcp> &mcps)
{
    QStringList ids;
    for (const PlatformMcp &mcp : mcps)
        ids.append(mcp.id);
    return ids;
}

QStringList libTitles(const QList<RowAction> &actions)
{
    QStringList titles;
    for (const RowAction &action : actions)
        titles.append(action.title());
    return titles;
}

// A seeded model (no services) with the usual connections and states, and the tab over it.
class ConnectionsLibrarySeededTest : public ::testing::Test
{
protected:
    ConnectionsLibrarySeededTest()
    {
        PlatformModel::Context(model).setMcps(libUsual());
        libStates(model);
    }

    // Builds and shows the tab and returns once the first look-up has run: showing starts it, and
    // the catalog answers without waiting, so one pass of the event loop is enough. Model or
    // catalog changes meant for that first look-up have to be made before this call.
    ConnectionsLibrary &make(LibraryViews::Layout layout = LibraryViews::Layout::list)
    {
        library = std::make_unique<ConnectionsLibrary>(ConnectionsLibrary::Props { .platform = &model,
            .source = catalog.source(),
            .layout = layout,
            .open = [this](const QString &id) { opened.append(id); },
            .explore = [this] { ++explored; },
            .add = [this] { ++added; } });
        library->resize(1100, 900);
        library->show();
        QCoreApplication::processEvents();
        return *library;
    }

    // The tab holds pointers to both the model and the catalog. They are declared before it, so it
    // is destroyed while they still exist; keep that order.
    PlatformModel model;
    LibCatalog catalog = LibCatalog::usual();
    std::unique_ptr<ConnectionsLibrary> library;
    QStringList opened;
    int explored = 0;
    int added = 0;
};

} // namespace

// Checks the menu as a plain function of three inputs, without a tab. Update depends on `newer`
// alone and Reconnect on the expired state alone, so both appear together in the first row, and a
// missing key adds no entry.
TEST(ConnectionsLibraryMenuTest, TheMenuFollowsNewerAndOnlyAnExpiredSignIn)
{
    using State = Marketplace::ConnectionState;
    const PlatformMcp mcp = libConnection(kLibLinear);
    struct Row
    {
        const char *name;
        bool newer;
        State state;
        QStringList titles;
    };
    const QString open = u"Open"_s;
    const QString usedBy = u"Used by…"_s;
    const QString update = u"Update"_s;
    const QString reconnect = u"Reconnect…"_s;
    const QString remove = u"Remove from My library…"_s;
    const Row rows[] = {
        { "expired and newer", true, State::expired(), { open, usedBy, update, reconnect, remove } },
        { "signed in", false, State::signedIn(), { open, usedBy, remove } },
        { "key missing and newer", true, State::needsKey(u"API_KEY"_s), { open, usedBy, update, remove } },
        { "expired", false, State::expired(), { open, usedBy, reconnect, remove } },
        { "not connected", false, State::notConnected(), { open, usedBy, remove } },
        { "waiting and newer", true, State::waiting(), { open, usedBy, update, remove } },
        { "key saved", false, State::keySaved(u"k"_s), { open, usedBy, remove } },
        { "no sign-in", false, State::noSignIn(), { open, usedBy, remove } },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QList<RowAction> menu = ConnectionsLibrary::menu(mcp, row.newer, row.state);
        EXPECT_EQ(libTitles(menu), row.titles);
        // "Used by…" has no action of its own and travels as the custom one, so run() gets it as a
        // custom action with that title.
        EXPECT_EQ(menu.at(1).value(), RowAction::custom);
    }
}

// make() has already completed a look-up here, so this also shows that a look-up leaves the
// running action, the failure and the removal question untouched.
TEST_F(ConnectionsLibrarySeededTest, StartsWithAllTheEmptySearchAndNeedsYouFirst)
{
    ConnectionsLibrary &tab = make();
    EXPECT_EQ(tab.filter(), LibFilter::all);
    EXPECT_TRUE(tab.text().isEmpty());
    EXPECT_EQ(tab.sort(), LibSort::needsYou);
    EXPECT_FALSE(tab.working());
    EXPECT_FALSE(tab.failure());
    EXPECT_FALSE(tab.removing());
}

TEST_F(ConnectionsLibrarySeededTest, FiltersCountsAndSearchAsATable)
{
    ConnectionsLibrary &tab = make();
    // The look-up on show found Linear newer and GitHub older: both count as updates.
    ASSERT_EQ(
        catalog.pageReads, (QStringList { u"app.linear/linear"_s, u"io.docs/mcp"_s, u"io.github.acme/github"_s }));
    // `registry` and `own` are the expected ids in drawing order for each group. `ownGroup` is
    // separate because the group of the person's own connections can be shown with nothing in it.
    struct Row
    {
        const char *name;
        LibFilter filter;
        QString text;
        QStringList registry;
        QStringList own;
        bool ownGroup;
    };
    // Under "updates" the own group is gone, since own connections have no catalog version to
    // compare with. The expected counts stay 5, 2, 2, 2 throughout: all five, Linear and Notion
    // needing the person, Linear and GitHub with an update, Notion and files as own. For the
    // search row, " \tGIT\t " becomes "git" and finds "GitHub".
    const Row rows[] = {
        { "all", LibFilter::all, {}, { u"linear"_s, u"github"_s, u"docs"_s }, { u"notion"_s, u"files"_s }, true },
        { "needs you", LibFilter::needsYou, {}, { u"linear"_s }, { u"notion"_s }, true },
        { "updates", LibFilter::updates, {}, { u"linear"_s, u"github"_s }, {}, false },
        { "your own", LibFilter::yours, {}, {}, { u"notion"_s, u"files"_s }, true },
        { "search trimmed of spaces and tabs, any case", LibFilter::all, u" \tGIT\t "_s, { u"github"_s }, {}, true },
        { "search finds a lower-case title", LibFilter::all, u"FILES"_s, {}, { u"files"_s }, true },
        { "search reads the id as stored", LibFilter::all, u"doc"_s, { u"docs"_s }, {}, true },
        { "a line break is not trimmed", LibFilter::all, u"git\n"_s, {}, {}, true },
        { "nothing matches under all: the own group stays", LibFilter::all, u"zzz"_s, {}, {}, true },
        { "nothing matches under updates: nothing shows", LibFilter::updates, u"zzz"_s, {}, {}, false },
        { "search and filter together", LibFilter::needsYou, u"not"_s, {}, { u"notion"_s }, true },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Filter and text are both set for each row, so no row inherits anything from the one
        // before it.
        tab.setFilter(row.filter);
        tab.setText(row.text);
        const ConnectionsLibrary::Listing listing = tab.listing();
        EXPECT_EQ(libIds(listing.registry), row.registry);
        EXPECT_EQ(libIds(listing.own), row.own);
        EXPECT_EQ(listing.ownGroup, row.ownGroup);
        // The counts never follow the search or the chosen pill.
        EXPECT_EQ(listing.counts, (std::array<int, 4> { 5, 2, 2, 2 }));
        // What is drawn follows the listing.
        for (const PlatformMcp &mcp : model.mcps()) {
            // The listing, the drawn rows and matches() must agree on each connection, so they are
            // all compared with the same expectation, including for connections that should be
            // missing.
            const bool shown = row.registry.contains(mcp.id) || row.own.contains(mcp.id);
            EXPECT_EQ(tab.row(mcp.id) != nullptr, shown) << mcp.id.toStdString();
            EXPECT_EQ(tab.matches(mcp), shown) << mcp.id.toStdString();
        }
        // ownRow() may be null, so it is tested first. isVisibleTo() asks whether the row would
        // show inside the tab, which does not depend on the tab's own window being visible.
        EXPECT_EQ(tab.ownRow() && tab.ownRow()->isVisibleTo(&tab), row.ownGroup);
    }
    // The pills show the counts, and a click on one chooses it.
    ASSERT_EQ(tab.pills()->pills().size(), 4);
    tab.pills()->pills().at(1)->click();
    EXPECT_EQ(tab.filter(), LibFilter::needsYou);
    // The search text "not" from the last row is still set, and the count still covers the whole
    // library.
    EXPECT_EQ(tab.count(LibFilter::updates), 2);
}

// Each group is sorted by itself and the registry group stays ahead of the own group in every
// order, which is why the expectations are two lists. By name, a comparison by character code
// would put "Notion" before "files", as capitals come first there.
TEST_F(ConnectionsLibrarySeededTest, TheSortTable)
{
    ConnectionsLibrary &tab = make();
    struct Row
    {
        LibSort sort;
        QStringList registry;
        QStringList own;
    };
    const Row rows[] = {
        // Needing the person, then an update, then the rest.
        { LibSort::needsYou, { u"linear"_s, u"github"_s, u"docs"_s }, { u"notion"_s, u"files"_s } },
        // Localized and case-insensitive: "files" before "Notion".
        { LibSort::name, { u"docs"_s, u"github"_s, u"linear"_s }, { u"files"_s, u"notion"_s } },
        // Most profiles first; equal counts keep the platform's order.
        { LibSort::mostUsed, { u"docs"_s, u"github"_s, u"linear"_s }, { u"notion"_s, u"files"_s } },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(LibraryViews::raw(row.sort).toStdString());
        tab.setSort(row.sort);
        const ConnectionsLibrary::Listing listing = tab.listing();
        EXPECT_EQ(libIds(listing.registry), row.registry);
        EXPECT_EQ(libIds(listing.own), row.own);
        // The table shows them in that order.
        QStringList drawn;
        // Pieces are matched to connections by widget identity, and a piece that is no
        // connection's row adds nothing. The result is therefore the order in the table itself,
        // not the order the listing claims.
        for (QWidget *piece : tab.table()->content()) {
            for (const PlatformMcp &mcp : model.mcps()) {
                if (tab.row(mcp.id) == piece)
                    drawn.append(mcp.id);
            }
        }
        EXPECT_EQ(drawn, row.registry + row.own);
    }
    // A row shows the state's detail under its headline.
    auto *line = tab.row(u"linear"_s)->findChild<ConnectionStateLine *>();
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->props().oneLine);
    EXPECT_TRUE(line->detail().has_value());
}

// Uses the cards layout, since the tags, descriptions and chips are read from a card's item. The
// last part guards against needless rebuilding by counting the items made.
TEST_F(ConnectionsLibrarySeededTest, RowsShowTagsFixesAndTheirDescriptionsAndOnlyChangedOnesAreMadeAgain)
{
    ConnectionsLibrary &tab = make(LibraryViews::Layout::cards);
    EXPECT_EQ(tab.update(model.mcps().at(0)), std::optional(u"1.1.0"_s));
    EXPECT_EQ(tab.update(model.mcps().at(1)), std::nullopt) << "the same version is no update";
    EXPECT_EQ(tab.update(model.mcps().at(3)), std::nullopt) << "an own connection has none";
    // The cast is unchecked, so this works only in the cards layout and only for an id whose card
    // is shown.
    const auto item = [&](const QString &id) { return static_cast<LibraryCard *>(tab.card(id))->props().item; };
    EXPECT_EQ(item(u"linear"_s).titleTag, std::optional(u"Update"_s));
    EXPECT_EQ(item(u"docs"_s).titleTag, std::nullopt);
    EXPECT_EQ(item(u"linear"_s).description, u"Issues and projects."_s);
    EXPECT_EQ(item(u"github"_s).description, QString()) << "a registry entry without description";
    // An own connection has no registry entry to take a description from, so its line is derived
    // from the connection itself.
    EXPECT_EQ(item(u"files"_s).description, Marketplace::ownLine(model.mcps().at(4)));
    EXPECT_TRUE(item(u"linear"_s).attention);
    EXPECT_FALSE(item(u"docs"_s).attention);
    // The chips are the names of the profiles that use Docs, not their ids "a" and "b".
    EXPECT_EQ(item(u"docs"_s).chips.shown, (QStringList { u"A"_s, u"B"_s }));
    // A card shows the state's headline only.
    auto *line = tab.card(u"linear"_s)->findChild<ConnectionStateLine *>();
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->props().oneLine);
    EXPECT_EQ(line->detail(), std::nullopt);

    // An expired sign-in shows Reconnect even with an update; a missing key "Paste a key",
    // which opens the page; an update "Update"; the rest nothing.
    const auto title = [&](const QString &id) {
        // qobject_cast passes a null pointer through as null, so a connection without a fix button
        // gives an empty title here and does not crash.
        auto *button = qobject_cast<KitButton *>(tab.fixButton(id));
        return button ? button->props().title : QString();
    };
    EXPECT_EQ(title(u"linear"_s), u"Reconnect"_s);
    EXPECT_EQ(title(u"notion"_s), u"Paste a key"_s);
    EXPECT_EQ(title(u"github"_s), u"Update"_s);
    EXPECT_EQ(tab.fixButton(u"docs"_s), nullptr);
    qobject_cast<KitButton *>(tab.fixButton(u"notion"_s))->click();
    EXPECT_EQ(opened, QStringList { u"notion"_s });

    // "Used by…" opens the page like "Open".
    tab.run(RowAction::customTitled(u"Used by…"_s), model.mcps().at(1));
    tab.run(RowAction::open, model.mcps().at(1));
    EXPECT_EQ(opened, (QStringList { u"notion"_s, u"docs"_s, u"docs"_s }));

    // A redraw that changes nothing makes nothing; a change of one connection's state makes
    // only its card again.
    const int made = tab.itemsMade();
    tab.setText(QString());
    // Linear is the one connection with a reported sign-in state, so clearing the states touches
    // its card alone: the count goes up by exactly 1, and the unchanged search text before it adds
    // 0. The count is read without turning the event loop, so the redraw has to happen within this
    // call.
    PlatformModel::Context(model).setSignInStates({});
    EXPECT_EQ(tab.itemsMade(), made + 1);
}

// The connections are removed before the tab is built; otherwise the look-up on show would already
// have read pages. With no connections there are no names to search for, so pageReads has to stay
// empty.
TEST_F(ConnectionsLibrarySeededTest, TheEmptyPageOffersExploreAndAddAndReadsNothing)
{
    PlatformModel::Context(model).setMcps({});
    ConnectionsLibrary &tab = make();
    ASSERT_NE(tab.emptyPage(), nullptr);
    auto *panel = tab.emptyPage()->findChild<KitEmptyPanel *>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->title()->text(), u"No connections yet"_s);
    panel->primaryButton()->click();
    EXPECT_EQ(explored, 1);
    // The second line is handed out as a general widget, so the test first makes sure that it is a
    // button before clicking it.
    ASSERT_NE(qobject_cast<QAbstractButton *>(panel->secondLine()), nullptr);
    qobject_cast<QAbstractButton *>(panel->secondLine())->click();
    EXPECT_EQ(added, 1);
    EXPECT_TRUE(catalog.pageReads.isEmpty());
}

TEST_F(ConnectionsLibrarySeededTest, OneLookUpPerRegistryNameAndAMissOrFailureIsReadAgain)
{
    QList<PlatformMcp> mcps = libUsual();
    // A second Linear shares the found name; two connections share a name the catalog lacks,
    // and one name fails.
    PlatformMcp second = libConnection(kLibLinear);
    // The id must differ, because rows are found by id, while the registry name stays the same and
    // is what the look-up remembers.
    second.id = u"linear-2"_s;
    mcps.append(second);
    PlatformMcp lost = libConnection(kLibDocs);
    lost.id = u"lost-1"_s;
    lost.setRegistrySource(u"io.lost/mcp"_s, u"1.0.0"_s);
    // Copied after the name was changed, so both connections carry "io.lost/mcp", a name for which
    // the catalog returns an empty page.
    PlatformMcp lostAgain = lost;
    lostAgain.id = u"lost-2"_s;
    mcps.append(lost);
    mcps.append(lostAgain);
    PlatformModel::Context(model).setMcps(mcps);
    catalog.failing.insert(u"io.docs/mcp"_s);
    ConnectionsLibrary &tab = make();
    // Six connections have a registry name and five reads are expected. Linear is read once and
    // the second Linear uses that result; "io.lost/mcp" is read twice because a miss is not
    // remembered, even within one look-up. Notion and files have no name to look up.
    EXPECT_EQ(catalog.pageReads,
        (QStringList { u"app.linear/linear"_s, u"io.docs/mcp"_s, u"io.github.acme/github"_s, u"io.lost/mcp"_s,
            u"io.lost/mcp"_s }));
    // The expired Linear is remote with a sign-in: its record is read for the key note, once.
    EXPECT_EQ(catalog.recordReads, QStringList { u"app.linear/linear"_s });
    // Only names that were found are kept, here Linear and GitHub. The failed Docs and the missing
    // name leave no entry, and that absence is what makes them be read again.
    EXPECT_EQ(tab.latest().keys().size(), 2);
    EXPECT_FALSE(tab.failure()) << "a failed look-up shows nothing";
    // Shown again, only the names not found are read.
    catalog.pageReads.clear();
    // Hiding and showing starts another look-up. Docs is still listed in `failing`, so it is tried
    // and fails once more.
    tab.hide();
    tab.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(catalog.pageReads, (QStringList { u"io.docs/mcp"_s, u"io.lost/mcp"_s, u"io.lost/mcp"_s }));
}

// Holds record reads at a gate so that two updates can overlap. It shows the difference between
// working(), which names one connection and can be taken over by a later update, and busy(), which
// stays true until all of them have ended.
TEST_F(ConnectionsLibrarySeededTest, WhileAnUpdateRunsEveryUpdateButtonIsDisabledButTheMenuStillWorks)
{
    // Every record read is held back until the test lets it go; none is known, so each fails.
    PlatformMcp other = libConnection(kLibGithub);
    // A second GitHub with its own id but the same registry name: one look-up gives both an
    // update, so there are two Update buttons to compare.
    other.id = u"github-2"_s;
    QList<PlatformMcp> mcps = libUsual();
    mcps.append(other);
    PlatformModel::Context(model).setMcps(mcps);
    const CatalogSource plain = catalog.source();
    // The list is shared because the source is copied into the tab; the test and each copy of the
    // lambda must see the same waiting promises.
    auto gate = std::make_shared<QList<std::shared_ptr<QPromise<void>>>>();
    CatalogSource slow = plain;
    // Only record reads are slowed; page reads still answer at once. `plain` and `gate` are
    // captures used by a coroutine that can be suspended, so the source holding this lambda has to
    // outlive the waiting calls.
    slow.server = [plain, gate](McpCatalogEntry entry) -> QCoro::Task<McpCatalogServer> {
        auto promise = std::make_shared<QPromise<void>>();
        // The promise is kept both in the list and in the suspended call. The call goes on when
        // the test finishes it, and only then is the real catalog asked.
        promise->start();
        gate->append(promise);
        co_await promise->future();
        co_return co_await plain.server(entry);
    };
    // `plain` points at this catalog, so emptying it now affects later reads: each record read
    // ends in "not_found" once it is released.
    catalog.records.clear();
    // Built directly, because make() would pass the ungated source.
    library = std::make_unique<ConnectionsLibrary>(
        ConnectionsLibrary::Props { .platform = &model, .source = slow, .layout = LibraryViews::Layout::list });
    library->show();
    QCoreApplication::processEvents();
    ConnectionsLibrary &running = *library;
    // The look-up's key note for Linear waits on the gate too; let it go.
    ASSERT_TRUE(spinFor([&] { return gate->size() == 1; }));
    // The look-up waits for this read before it goes on to the other names. Its failure is
    // tolerated: the three names Linear, Docs and GitHub are still all found afterwards.
    gate->takeFirst()->finish();
    ASSERT_TRUE(spinFor([&] { return running.latest().size() == 3; }));
    qobject_cast<KitButton *>(running.fixButton(u"github"_s))->click();
    // Checked right after the click, so the name must be set before the event loop turns.
    ASSERT_EQ(running.working(), std::optional(u"github"_s));
    EXPECT_EQ(qobject_cast<KitButton *>(running.fixButton(u"github"_s))->props().title, u"Updating…"_s);
    EXPECT_FALSE(running.fixButton(u"github"_s)->isEnabled());
    // The other GitHub is disabled but keeps its title "Update"; only the connection being updated
    // says "Updating…".
    EXPECT_FALSE(running.fixButton(u"github-2"_s)->isEnabled());
    EXPECT_EQ(qobject_cast<KitButton *>(running.fixButton(u"github-2"_s))->props().title, u"Update"_s);
    // The menu's Update starts a second one, which takes `working`.
    running.run(RowAction::update, mcps.last());
    EXPECT_EQ(running.working(), std::optional(u"github-2"_s));
    // Both records fail (none are known): whichever ends first clears `working`.
    ASSERT_TRUE(spinFor([&] { return gate->size() == 2; }));
    // Ends one of the two updates. The other is still held at the gate, yet working() becomes
    // empty and the buttons are enabled again.
    gate->takeFirst()->finish();
    ASSERT_TRUE(spinFor([&] { return !running.working(); }));
    EXPECT_EQ(running.failure(), std::optional(CloudFailure(u"not_found"_s, std::nullopt).userText()));
    EXPECT_TRUE(running.fixButton(u"github"_s)->isEnabled());
    // Releases the last read and waits until nothing runs, so no suspended call is left behind
    // when the tab and the catalog are destroyed.
    gate->takeFirst()->finish();
    ASSERT_TRUE(spinFor([&] { return !running.busy(); }));
}

// ---- Against the stand-in platform --------------------------------------------------------------

namespace {

class ConnectionsLibraryPlatformTest : public PlatformAreaFixture
{
protected:
    ConnectionsLibraryPlatformTest()
    {
        // The number is the stored version that the fake platform keeps for the document: 4 for
        // Linear, 7 for GitHub, 2 for Docs. It is unrelated to the connection's own "1.0.0"-style
        // version, and saves are expected to send it back.
        skills.putMcp(jsonObject(kLibLinear), 4);
        skills.putMcp(jsonObject(kLibGithub), 7);
        skills.putMcp(jsonObject(kLibDocs), 2);
        shown();
        // Loads the stored connections into the model, so it has to come after the putMcp() calls.
        // The requests it makes are then dropped, and the tests see only those of the tab.
        runTask(model->refresh());
        fake.clearRequests();
    }

    // No callbacks are given, so these tests must not trigger open, explore or add.
    ConnectionsLibrary &make()
    {
        library = std::make_unique<ConnectionsLibrary>(ConnectionsLibrary::Props {
            .platform = model.get(), .source = catalog.source(), .layout = LibraryViews::Layout::list });
        library->resize(1000, 800);
        library->show();
        QCoreApplication::processEvents();
        return *library;
    }

    // Returns a copy, which stays usable when the model reads the library again. An unknown id
    // throws, so a wrong id ends the test instead of running an action on an empty connection.
    [[nodiscard]] PlatformMcp mcp(const QString &id) const
    {
        for (const PlatformMcp &each : model->mcps()) {
            if (each.id == id)
                return each;
        }
        throw std::invalid_argument(id.toStdString());
    }

    [[nodiscard]] QList<RecordedRequest> saves() const
    {
        QList<RecordedRequest> out;
        for (const RecordedRequest &request : fake.requests()) {
            // Saves are recognised by method and path together, so the reads of the same
            // connection before and after a save are not counted.
            if (request.method == "PUT" && request.path.startsWith(u"/v1/platform/mcps/"_s))
                out.append(request);
        }
        return out;
    }

    // Starts an update and waits until it has ended or has a question open. While the host-move
    // dialog is up the update is still running, so waiting for busy() alone would never end. A
    // failed assertion leaves only this helper and the calling test goes on.
    void updateAndWait(ConnectionsLibrary &tab, const QString &id)
    {
        tab.run(RowAction::update, mcp(id));
        ASSERT_TRUE(spinFor([&] { return !tab.busy() || tab.hostMoveDialog(); }));
    }

    // Declared before the tab for the same reason as in the seeded fixture: the tab's source
    // points into it.
    LibCatalog catalog = LibCatalog::usual();
    std::unique_ptr<ConnectionsLibrary> library;
};

} // namespace

TEST_F(ConnectionsLibraryPlatformTest, AnUpdateIsSavedAgainstTheVersionReadAndClearsTheBanner)
{
    ConnectionsLibrary &tab = make();
    ASSERT_EQ(tab.update(mcp(u"github"_s)), std::optional(u"1.9.0"_s));
    fake.clearRequests();
    updateAndWait(tab, u"github"_s);
    ASSERT_FALSE(tab.hostMoveDialog()) << "a package update moves no host";
    EXPECT_EQ(tab.failure(), std::nullopt);
    EXPECT_EQ(tab.working(), std::nullopt);
    // The update asks the platform for this one connection before it saves; the version in the
    // save comes from that answer.
    EXPECT_TRUE(sent().contains(u"GET /v1/platform/mcps/github"_s));
    const QList<RecordedRequest> put = saves();
    ASSERT_EQ(put.size(), 1);
    const QJsonObject body = bodyOf(put.first());
    // 7 is the stored version from the fixture, sent so that the platform can tell whether the
    // document has changed since it was read.
    EXPECT_EQ(body.value(u"version"_s).toInteger(), 7);
    const QJsonObject saved = body.value(u"mcp"_s).toObject();
    // The version stands in two places, what is run and where it came from, and both must go from
    // 2.0.0 to 1.9.0. If the source kept the old one, the tab would offer the same update again.
    EXPECT_EQ(saved.value(u"run"_s).toObject().value(u"version"_s).toString(), u"1.9.0"_s);
    EXPECT_EQ(saved.value(u"source"_s).toObject().value(u"version"_s).toString(), u"1.9.0"_s);
    // The model read the library again: the connection is now at the catalog's version.
    EXPECT_EQ(tab.update(mcp(u"github"_s)), std::nullopt);
}

TEST_F(ConnectionsLibraryPlatformTest, AnUpdateWhoseRecordFailsShowsWhyAndSavesNothing)
{
    ConnectionsLibrary &tab = make();
    struct Row
    {
        const char *name;
        std::optional<CloudFailure> refusal;
        bool breaks;
        QString shown;
    };
    const Row rows[] = {
        { "a refusal shows its own sentence", CloudFailure(u"rate_limited"_s, std::nullopt), false,
            CloudFailure(u"rate_limited"_s, std::nullopt).userText() },
        { "anything else the registry sentence", std::nullopt, true, u"The registry couldn’t be read. Try again."_s },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Both switches are set for each row. The second row's empty refusal is needed to clear
        // the first one, since the catalog checks the refusal before the runtime error.
        catalog.recordRefusal = row.refusal;
        catalog.recordBreaks = row.breaks;
        fake.clearRequests();
        updateAndWait(tab, u"github"_s);
        EXPECT_EQ(tab.failure(), std::optional(row.shown));
        EXPECT_EQ(tab.working(), std::nullopt);
        // The record is read before anything is written, so a failed read leaves the stored
        // connection as it was and the update can be tried again.
        EXPECT_TRUE(saves().isEmpty());
        ASSERT_NE(tab.banner(), nullptr);
        EXPECT_TRUE(tab.banner()->isVisibleTo(&tab));
        EXPECT_EQ(tab.banner()->props().text, row.shown);
        EXPECT_EQ(tab.banner()->props().tone, KitTone::bad);
        EXPECT_TRUE(tab.fixButton(u"github"_s)->isEnabled());
    }
}

TEST_F(ConnectionsLibraryPlatformTest, AnUpdateStartedOnTheTabIsSavedAfterTheTabHasGone)
{
    ConnectionsLibrary &tab = make();
    tab.run(RowAction::update, mcp(u"github"_s));
    ASSERT_EQ(tab.working(), std::optional(u"github"_s));
    // The person opens another page while the update still reads the stored version.
    library.reset();
    // `tab` refers to a destroyed widget from here on, so the result is read from the recorded
    // requests alone. The update may use the model and the catalog, which the fixture keeps alive,
    // but nothing that belonged to the tab.
    ASSERT_TRUE(spinFor([&] { return !saves().isEmpty(); }));
    const QList<RecordedRequest> put = saves();
    ASSERT_EQ(put.size(), 1);
    const QJsonObject body = bodyOf(put.first());
    EXPECT_EQ(body.value(u"version"_s).toInteger(), 7);
    EXPECT_EQ(body.value(u"mcp"_s).toObject().value(u"run"_s).toObject().value(u"version"_s).toString(), u"1.9.0"_s);
}

TEST_F(ConnectionsLibraryPlatformTest, AnUpdateWhoseVersionReadFailsIsSavedWithNoVersion)
{
    ConnectionsLibrary &tab = make();
    // Set after the model was loaded, so it affects only the read of the stored version that the
    // update makes.
    skills.forceMcp(u"github"_s, FakeResponse { .status = 500 });
    updateAndWait(tab, u"github"_s);
    const QList<RecordedRequest> put = saves();
    ASSERT_EQ(put.size(), 1);
    // A missing key would read as undefined, for which isNull() is false. The save must therefore
    // carry "version" with an explicit null.
    EXPECT_TRUE(bodyOf(put.first()).value(u"version"_s).isNull());
    // The platform refuses a save without the stored version: its sentence shows.
    EXPECT_TRUE(tab.failure().has_value());
}

TEST_F(ConnectionsLibraryPlatformTest, TheHostMoveQuestionDeclinedChangesNothingAndAcceptedSaves)
{
    ConnectionsLibrary &tab = make();
    ASSERT_EQ(tab.update(mcp(u"linear"_s)), std::optional(u"1.1.0"_s));
    // The newer Linear lives on another host, and Linear carries a sign-in.
    catalog.records.insert(u"app.linear/linear"_s,
        libRemoteRecord(u"app.linear/linear"_s, u"1.1.0"_s, u"https://mcp.elsewhere.example/mcp"_s));
    // The look-up kept only the offered version, 1.1.0. The record is read again when the update
    // runs, which is why replacing it after the tab was built still changes the address.
    fake.clearRequests();
    updateAndWait(tab, u"linear"_s);
    ASSERT_NE(tab.hostMoveDialog(), nullptr);
    // The URL names no port; the question shows the https default, 443, so the person sees the
    // full destination.
    EXPECT_TRUE(tab.hostMoveDialog()->props().message.contains(u"mcp.elsewhere.example:443"_s));
    EXPECT_EQ(tab.hostMoveDialog()->props().actions.first().title, u"Keep This Version"_s);
    // Button 0 is the first action, which keeps the current version, and button 1 is the last,
    // which accepts. A change in the order of the actions would reverse what these clicks mean.
    tab.hostMoveDialog()->button(0)->click();
    ASSERT_TRUE(spinFor([&] { return !tab.busy(); }));
    EXPECT_EQ(tab.hostMoveDialog(), nullptr);
    EXPECT_TRUE(saves().isEmpty());
    EXPECT_EQ(tab.working(), std::nullopt);
    // Declining is an answer and not an error, so no banner text is left.
    EXPECT_EQ(tab.failure(), std::nullopt);

    // The question comes up again, so the earlier answer was not remembered.
    updateAndWait(tab, u"linear"_s);
    ASSERT_NE(tab.hostMoveDialog(), nullptr);
    EXPECT_EQ(tab.hostMoveDialog()->props().actions.last().title, u"Update and Send There"_s);
    tab.hostMoveDialog()->button(1)->click();
    ASSERT_TRUE(spinFor([&] { return !tab.busy(); }));
    const QList<RecordedRequest> put = saves();
    // The requests were not cleared between the two rounds, so one save in total also confirms
    // that the declined round sent none.
    ASSERT_EQ(put.size(), 1);
    const QJsonObject saved = bodyOf(put.first()).value(u"mcp"_s).toObject();
    EXPECT_EQ(saved.value(u"run"_s).toObject().value(u"url"_s).toString(), u"https://mcp.elsewhere.example/mcp"_s);
    EXPECT_EQ(bodyOf(put.first()).value(u"version"_s).toInteger(), 4);
}

TEST_F(ConnectionsLibraryPlatformTest, RemovalAsksFirstAndCancelOrConfirmDoWhatTheySay)
{
    ConnectionsLibrary &tab = make();
    tab.run(RowAction::remove, mcp(u"docs"_s));
    ASSERT_NE(tab.deleteDialog(), nullptr);
    EXPECT_EQ(tab.deleteDialog()->props().words.title, u"Remove Docs?"_s);
    EXPECT_EQ(tab.deleteDialog()->props().words.button, u"Remove connection"_s);
    EXPECT_FALSE(tab.deleteDialog()->props().words.permanent);
    EXPECT_TRUE(tab.deleteDialog()->props().words.message.startsWith(u"It leaves your library."_s));
    tab.deleteDialog()->cancelButton()->click();
    EXPECT_EQ(tab.deleteDialog(), nullptr);
    EXPECT_FALSE(tab.removing());
    // Gives a request started by mistake the chance to go out before the test checks that there is
    // none.
    QCoreApplication::processEvents();
    EXPECT_FALSE(sent().contains(u"DELETE /v1/platform/mcps/docs"_s));

    tab.run(RowAction::remove, mcp(u"docs"_s));
    ASSERT_NE(tab.deleteDialog(), nullptr);
    EXPECT_EQ(tab.deleteDialog()->confirmButton()->objectName(), u"delete-confirm"_s);
    tab.deleteDialog()->confirmButton()->click();
    // The dialog closes at once.
    EXPECT_EQ(tab.deleteDialog(), nullptr);
    ASSERT_TRUE(spinFor([&] { return !tab.busy(); }));
    EXPECT_TRUE(sent().contains(u"DELETE /v1/platform/mcps/docs"_s));
    EXPECT_EQ(tab.failure(), std::nullopt);
    // The row disappears once the removal has gone through, without the tab being shown again.
    EXPECT_EQ(tab.row(u"docs"_s), nullptr);

    // A refusal lands in the banner.
    skills.refuse(FakeSkillsArea::Route::deleteMcp, 409, u"mcp_in_use"_s);
    tab.run(RowAction::remove, mcp(u"github"_s));
    // Confirms without the dialog's button. It takes no id, so it acts on the connection that the
    // call before it asked about.
    tab.confirmRemove();
    ASSERT_TRUE(spinFor([&] { return !tab.busy(); }));
    ASSERT_TRUE(tab.failure().has_value());
    EXPECT_EQ(tab.banner()->props().text, *tab.failure());
}

TEST_F(ConnectionsLibraryPlatformTest, ReconnectPutsTheSignInsAnswerInTheBanner)
{
    ConnectionsLibrary &tab = make();
    // The sign-in is refused at its first request, so the action ends by itself and no browser
    // step is needed.
    oauth.refuse(FakeMcpOAuthArea::Route::start, 500, u"server_error"_s);
    tab.run(RowAction::reconnect, mcp(u"linear"_s));
    ASSERT_TRUE(spinFor([&] { return !tab.busy(); }));
    const QList<RecordedRequest> starts = requestsTo(u"/v1/platform/mcp/oauth/start"_s);
    ASSERT_EQ(starts.size(), 1);
    EXPECT_TRUE(starts.first().body.contains("linear"));
    ASSERT_TRUE(tab.failure().has_value());
    EXPECT_TRUE(tab.banner()->isVisibleTo(&tab));
    EXPECT_EQ(tab.banner()->props().text, *tab.failure());
}

// ---- Renders ------------------------------------------------------------------------------------

namespace {

// Describes one picture. The flags say which state to bring about, and two of them, `empty` and
// `failure`, are also the expected results after drawing.
struct LibScene
{
    QString name;
    LibraryViews::Layout layout = LibraryViews::Layout::cards;
    bool empty = false;
    bool failure = false;
    bool removing = false;
    bool hostMove = false;
};

} // namespace

// Draws 6 scenes in 2 widths and 2 appearances, 24 pictures in all. It compares no pixels; the
// checks only make sure that each scene reached its state.
TEST(ConnectionsLibraryRenderTest, RendersCardsListEmptyNeedsYouAndUpdatesInBothAppearances)
{
    const LibScene scenes[] = {
        { .name = u"cards"_s },
        { .name = u"list"_s, .layout = LibraryViews::Layout::list },
        { .name = u"empty"_s, .empty = true },
        { .name = u"failure"_s, .layout = LibraryViews::Layout::list, .failure = true },
        { .name = u"remove"_s, .removing = true },
        { .name = u"host-move"_s, .layout = LibraryViews::Layout::list, .hostMove = true },
    };
    for (const LibScene &scene : scenes) {
        for (const QSize size : { QSize(760, 900), QSize(1320, 900) }) {
            for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
                SCOPED_TRACE(scene.name.toStdString());
                // This and the motion pin last until the end of the loop body, so they need names;
                // an unnamed object would be gone before anything was drawn.
                const ScopedAppearance pinned(appearance);
                const KitMotion::Pin still(false);
                // Model, catalog and tab are new for each picture, so nothing carries over. The
                // tab comes last and is destroyed first, before what it points at.
                PlatformModel model;
                PlatformModel::Context(model).setMcps(scene.empty ? QList<PlatformMcp>() : libUsual());
                libStates(model);
                LibCatalog catalog = LibCatalog::usual();
                // The host-move scene needs a record that can be read and names another host. The
                // others have record reads refused, which gives the failure scene its banner;
                // elsewhere the look-up's own refused read must show nothing.
                if (scene.hostMove) {
                    catalog.records.insert(u"app.linear/linear"_s,
                        libRemoteRecord(u"app.linear/linear"_s, u"1.1.0"_s, u"https://mcp.elsewhere.example/mcp"_s));
                } else {
                    catalog.recordRefusal = CloudFailure(u"rate_limited"_s, std::nullopt);
                }
                ConnectionsLibrary tab({ .platform = &model, .source = catalog.source(), .layout = scene.layout });
                tab.resize(size);
                tab.show();
                QCoreApplication::processEvents();
                if (scene.failure) {
                    tab.run(RowAction::update, model.mcps().at(2));
                    ASSERT_TRUE(spinFor([&] { return !tab.busy(); }));
                }
                if (scene.removing)
                    tab.run(RowAction::remove, model.mcps().at(1));
                if (scene.hostMove) {
                    // Linear is chosen because it carries a sign-in, which is what makes a new
                    // host worth asking about.
                    tab.run(RowAction::update, model.mcps().at(0));
                    ASSERT_TRUE(spinFor([&] { return tab.hostMoveDialog() != nullptr; }));
                }
                QCoreApplication::processEvents();
                // activate() settles the layout now and not at some later event. The event passes
                // before and after it let pending changes arrive first and their results be
                // applied before the picture is taken.
                if (QLayout *layout = tab.layout())
                    layout->activate();
                QCoreApplication::processEvents();
                RenderSheet::save(RenderSheet::grab(tab, 2),
                    u"connections-library-%1-%2-%3@2x"_s.arg(scene.name)
                        .arg(size.width())
                        .arg(appearance == Appearance::light ? u"light"_s : u"dark"_s));
                EXPECT_EQ(tab.emptyPage() != nullptr, scene.empty);
                EXPECT_EQ(tab.failure().has_value(), scene.failure);
                // Declines the question so that the update waiting on it gets an answer before the
                // tab, the catalog and the model go out of scope.
                if (scene.hostMove)
                    tab.hostMoveDialog()->button(0)->click();
            }
        }
    }
}
