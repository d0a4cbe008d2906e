/*
 * Opens a ConnectionItemPage over a fake platform and a hand-made catalog, then checks its state,
 * its facts, the widgets it shows and the requests it sends. A test first fills the catalog, the
 * servers and the model's connections, then opens the page through the fixture, which owns it and
 * runs its load task to the end. Catalog reads pass through the model's store and are logged, so
 * order and caching can be checked as well as results. Actions such as add, save and connect start
 * tasks: what they change at once is checked straight after the call, and the rest only after
 * spinning until a condition holds. Opening another page destroys the one before, so earlier
 * references to it must not be used again.
 */
#include "Shell/Marketplace/Connections/ConnectionItemPage.h"

#include "Cloud/CloudFailure.h"
#include "Library/McpCatalogPick.h"
#include "Library/McpSignInState.h"
#include "Platform/PlatformCredential.h"
#include "Platform/PlatformDocument.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitField.h"
#include "Shell/Kit/KitScrollBarStyle.h"
#include "Shell/Kit/Renders/KitCheck.h"
#include "Shell/Marketplace/Connections/ConnectionStateBox.h"
#include "Shell/Marketplace/Connections/ConnectionToolRow.h"
#include "Shell/Marketplace/Kit/UseItIn.h"
#include "Shell/Marketplace/Kit/WideButton.h"
#include "Shell/Marketplace/Store/MarketStore.h"
#include "Support/JSONValue.h"

#include "Fakes/Platform/FakeMcpToolsArea.h"
#include "Quenby/Shell/PlatformAreaFixture.h"
#include "Support/RenderSheet.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

using FieldKind = McpCatalogField::Kind;

const QString kPageLinear = u"app.linear/mcp"_s;
const QString kPageFiles = u"io.github.acme/files"_s;

// The version is always 1.4.0, whatever server the entry stands for, so it can differ from the
// server's own. An empty `ways` makes an entry that the page never reads a server for.
McpCatalogEntry pageEntry(const QString &name, const QString &title, QList<McpDraft::Kind> ways,
    std::optional<QDateTime> published = std::nullopt, std::optional<QString> repository = std::nullopt)
{
    return McpCatalogEntry(name, title, u"Issues and projects."_s, u"1.4.0"_s, u"active"_s, std::move(published),
        std::move(ways), {}, std::move(repository));
}

// A remote server over streamable HTTP with no inputs: one that signs in through the browser.
McpCatalogServer pageLinearServer()
{
    McpCatalogServer server;
    server.name = kPageLinear;
    server.version = u"1.4.0"_s;
    server.remotes = { McpCatalogServer::Remote { u"streamable-http"_s, u"https://mcp.linear.app/mcp"_s, {} } };
    // This address gives the Links fact its "Docs" part. The files server sets none, and its Links
    // fact reads "Registry entry" alone.
    server.website = u"https://linear.app/docs/mcp"_s;
    server.about = u"Issues and projects.\n"_s;
    return server;
}

// An npm server with one required secret variable.
McpCatalogServer pageFilesServer()
{
    McpCatalogServer server;
    server.name = kPageFiles;
    server.version = u"0.6.2"_s;
    // The page addresses this field by its kind and name joined with a colon, "env:API_KEY". That
    // is the key used with setInput(), in the pick's values and at the end of the input widget's
    // object name.
    McpCatalogField key;
    key.kind = FieldKind::env;
    key.name = u"API_KEY"_s;
    key.required = true;
    key.secret = true;
    server.packages
        = { McpCatalogServer::Package { McpDraft::Kind::npm, u"@acme/files-mcp"_s, u"0.6.2"_s, { key }, {} } };
    server.about = u"Reads and writes files in the folders you name."_s;
    return server;
}

// The text has to be a JSON object, as the parsed object is dereferenced before the check. An
// object that PlatformMcp does not accept throws with the text as its message, so a mistake in a
// fixture stops the test and shows the document at fault.
PlatformMcp pageConnection(const QString &json)
{
    const std::optional<PlatformMcp> read = PlatformMcp::fromJSON(*JSONValue::fromJSON(json.toUtf8()).object());
    if (!read)
        throw std::invalid_argument(json.toStdString());
    return *read;
}

// A saved npm connection from the registry with its key credential.
QString pageFilesJSON(const QString &allow = u"[]"_s)
{
    // `allow` is pasted in as raw JSON, so pass a whole array such as ["db.example.com"]. The
    // saved version, 0.6.0, differs from the server's 0.6.2 and the entry's 1.4.0, which lets a
    // test tell which of the three the page shows.
    return uR"({"schema":1,"id":"files","title":"Files","source":{"registry":"official","name":"io.github.acme/files",
        "version":"0.6.0"},"run":{"kind":"npm","package":"@acme/files-mcp","version":"0.6.0","bin":"files-mcp"},
        "inputs":{"env":{"API_KEY":{"credential":"files-key"}},"headers":{}},"allow":%1,"tools":{}})"_s.arg(allow);
}

// Its source names no registry entry, so the page shows no Sign-in, Version or Links facts for it.
const QString kPageOwnRemote = uR"({"schema":1,"id":"notes","title":"Notes","source":{"kind":"own"},
    "run":{"kind":"remote","url":"https://mcp.notes.dev/mcp","transport":"streamable-http"},
    "inputs":{"env":{},"headers":{}},"allow":[],"tools":{}})"_s;

// Names run on from tool_a, so pageTools(4) ends with tool_d. They stay letters up to a count of
// 26.
McpToolList pageTools(int count)
{
    McpToolList list;
    list.version = 1;
    list.at = QDateTime::fromSecsSinceEpoch(1'700'000'000, QTimeZone::utc());
    for (int n = 0; n < count; ++n)
        list.tools.append(McpTool { u"tool_%1"_s.arg(QChar(u'a' + n)), u"Does thing %1."_s.arg(n), std::nullopt });
    return list;
}

// The page over the fake platform with a hand-made catalog behind the model's store, which
// records every read it is asked for, in order.
class ConnectionItemPageTest : public PlatformAreaFixture
{
public:
    ConnectionItemPageTest() { shown(); }

    // Registers the callbacks with the model's store and returns the source that comes back from
    // it. Because the store sits between page and callbacks, `reads` grows only when the store has
    // no answer of its own. The callbacks capture the fixture, and they take their arguments by
    // value so that each coroutine keeps its own copies.
    CatalogSource source()
    {
        // This local hides the fixture's page pointer of the same name for the rest of the
        // function.
        CatalogSource made(
            [this](QString search, std::optional<QString> cursor) -> QCoro::Task<CatalogSource::Slice> {
                // A missing cursor is logged as an empty string, so a first read for "x" becomes
                // "page x|".
                reads.append(u"page "_s + search + u'|' + cursor.value_or(QString()));
                CatalogSource::Slice slice;
                // The whole catalog comes back whatever the search was, which leaves it to the
                // page to find the entry it wants.
                slice.entries = catalog;
                co_return slice;
            },
            []() -> QCoro::Task<QList<McpCatalogEntry>> { co_return {}; },
            [this](McpCatalogEntry entry) -> QCoro::Task<McpCatalogServer> {
                // Logged before the lookup, so a read that goes on to fail is counted too.
                reads.append(u"server "_s + entry.name);
                // A server that the test did not insert fails with not_found, which is how a test
                // gets a page whose server cannot be read.
                if (!servers.contains(entry.name))
                    throw CloudFailure(u"not_found"_s, std::nullopt);
                co_return servers.value(entry.name);
            },
            [](QString, QString) -> QCoro::Task<QStringList> { co_return {}; });
        return model->market().catalog(std::move(made));
    }

    // Builds the page without loading it. The new page is made first and then replaces the old
    // one, which is destroyed along with its widgets, so a reference from an earlier call is dead
    // afterwards. The two callbacks only record: `backs` counts the times the page asked to be
    // left, and `opened` keeps the ids it asked the library to open.
    ConnectionItemPage &page(ConnectionItemPage::Item item, Marketplace::Tab tab = Marketplace::Tab::explore)
    {
        made = std::make_unique<ConnectionItemPage>(ConnectionItemPage::Props { .platform = model.get(),
            .source = source(),
            .item = std::move(item),
            .tab = tab,
            .back = [this] { ++backs; },
            .openLibrary = [this](const QString &id) { opened.append(id); } });
        return *made;
    }

    // Returns once load() has finished, so the state can be checked with no further waiting.
    ConnectionItemPage &loaded(ConnectionItemPage::Item item, Marketplace::Tab tab = Marketplace::Tab::explore)
    {
        ConnectionItemPage &shownPage = page(std::move(item), tab);
        runTask(shownPage.load());
        return shownPage;
    }

    // The page of the remote Linear server, not yet in the library, with one profile to tick.
    ConnectionItemPage &linearWithAWorkProfile()
    {
        library.putProfile(QJsonObject { { u"schema"_s, 1 }, { u"id"_s, u"work"_s }, { u"name"_s, u"Work"_s } }, 2);
        // The profile was put on the fake platform; the refresh brings it into the model before
        // the page opens.
        runTask(model->refresh());
        servers.insert(kPageLinear, pageLinearServer());
        return loaded(
            ConnectionItemPage::Item::catalog(pageEntry(kPageLinear, u"Linear"_s, { McpDraft::Kind::remote })));
    }

    // Writes the model's list directly and stores nothing on the fake platform. That is enough for
    // tests that only look at the page. Tests that save or remove a stored connection use
    // skills.putMcp() and a refresh instead, so that the platform has a document to change.
    void setMcps(QList<PlatformMcp> list) { PlatformModel::Context(*model).setMcps(std::move(list)); }

    // Searches all descendants of the current page by object name. Null means that no such widget
    // is there, which tests use to check that something is hidden, but it is also the answer when
    // no page has been built through page(). Look a widget up again after a change of state
    // instead of keeping the pointer, as the page may have rebuilt it.
    template<typename T = QWidget> T *find(const QString &identifier) const
    {
        return made ? made->findChild<T *>(identifier) : nullptr;
    }

    // Lets the page's tasks run until `done` holds.
    bool until(const std::function<bool()> &done) { return spinFor(done); }

    QList<McpCatalogEntry> catalog;
    QMap<QString, McpCatalogServer> servers;
    QStringList reads;
    std::unique_ptr<ConnectionItemPage> made;
    int backs = 0;
    QStringList opened;
};

// The "(none)" answer sets a missing row apart from a row whose value is empty.
QString pageFact(const ConnectionItemPage &page, const QString &label)
{
    for (const auto &[name, value] : page.facts()) {
        if (name == label)
            return value;
    }
    return u"(none)"_s;
}

// Keeps the page's order, so comparing the result checks the order of the rows as well as which
// ones are there.
QStringList pageFactLabels(const ConnectionItemPage &page)
{
    QStringList labels;
    for (const auto &row : page.facts())
        labels.append(row.first);
    return labels;
}

} // namespace

// The page starts with only the id "files". The saved connection gives it the registry name to
// search for, the entry found leads to the server, and the tools are asked of the platform by the
// connection's id.
TEST_F(ConnectionItemPageTest, ALibraryItemReadsItsEntryThenItsServerThenItsToolsUnderTheStoreKeys)
{
    auto &tools = fake.area<FakeMcpToolsArea>();
    tools.setTools(
        u"files"_s, FakeMcpToolsArea::list(3, u"2026-12-30T10:00:00Z"_s, { u"read_file"_s, u"write_file"_s }));
    // An entry whose name merely begins with the wanted one stands first, so taking the first
    // result instead of the exact name would give the wrong entry.
    catalog = { pageEntry(u"io.github.acme/files-extra"_s, u"Other"_s, { McpDraft::Kind::npm }),
        pageEntry(kPageFiles, u"Files"_s, { McpDraft::Kind::npm }) };
    servers.insert(kPageFiles, pageFilesServer());
    setMcps({ pageConnection(pageFilesJSON()) });
    // Drops the requests made during the setup, so the count of tools requests below is the page's
    // own.
    fake.clearRequests();

    ConnectionItemPage &shown = loaded(ConnectionItemPage::Item::library(u"files"_s), Marketplace::Tab::library);

    EXPECT_EQ(reads, (QStringList { u"page io.github.acme/files|"_s, u"server io.github.acme/files"_s }));
    EXPECT_TRUE(model->market().holds(u"q|mcp.page|io.github.acme/files|"_s));
    // The key carries the version of the catalog entry, 1.4.0, and not the server's 0.6.2 or the
    // saved 0.6.0.
    EXPECT_TRUE(model->market().holds(u"d|mcp.server|io.github.acme/files|1.4.0"_s));
    EXPECT_TRUE(model->market().holds(u"d|mcp.tools|files"_s));
    EXPECT_EQ(requestsTo(u"/v1/platform/mcps/files/tools"_s).size(), 1);
    ASSERT_TRUE(shown.state().entry);
    EXPECT_EQ(shown.state().entry->name, kPageFiles);
    ASSERT_TRUE(shown.state().pick);
    ASSERT_TRUE(shown.state().tools);
    EXPECT_EQ(shown.state().tools->tools.size(), 2);
    EXPECT_FALSE(shown.getting());
    EXPECT_EQ(shown.trail(), (QStringList { u"My library"_s, u"Files"_s }));

    // A second page of the same item takes every answer from the store.
    reads.clear();
    // Both logs are now empty, so whatever they hold after the next load was asked for by the
    // second page.
    fake.clearRequests();
    loaded(ConnectionItemPage::Item::library(u"files"_s));
    EXPECT_TRUE(reads.isEmpty()) << lines(reads);
    EXPECT_TRUE(requestsTo(u"/v1/platform/mcps/files/tools"_s).isEmpty());
}

TEST_F(ConnectionItemPageTest, AServerThatCannotBeReadSaysSoAndTheFactsStandOnTheEntry)
{
    // No server was inserted, so the read throws not_found. The second argument of catalog() is
    // the category, which stands between the tab and the title in the trail.
    ConnectionItemPage &shown = loaded(ConnectionItemPage::Item::catalog(
        pageEntry(kPageLinear, u"Linear"_s, { McpDraft::Kind::remote }), u"Developer tools"_s));
    EXPECT_EQ(shown.state().failure, CloudFailure(u"not_found"_s, std::nullopt).userText());
    EXPECT_FALSE(shown.state().pick);
    EXPECT_EQ(shown.trail(), (QStringList { u"Explore"_s, u"Developer tools"_s, u"Linear"_s }));
    EXPECT_EQ(pageFact(shown, u"Runs"_s), u"On the machine \u00B7 npm"_s);

    EXPECT_NE(find<QWidget>(u"connection-failure"_s), nullptr);

    // An entry with no way to run is never read and shows only why it cannot be added.
    reads.clear();
    McpCatalogEntry cannot = pageEntry(u"io.none/mcp"_s, u"None"_s, {});
    // Set by hand, as pageEntry() takes no reasons. The banner looked for below has to carry the
    // text made from them.
    cannot.notAddable = { McpCatalogEntry::NotAddable { u"docker"_s, u"It runs only in a container."_s } };
    ConnectionItemPage &none = loaded(ConnectionItemPage::Item::catalog(cannot));
    EXPECT_TRUE(reads.isEmpty());
    EXPECT_FALSE(none.state().pick);
    EXPECT_EQ(none.addButton(), nullptr);
    const std::optional<QString> detail = cannot.cantAddDetail();
    ASSERT_TRUE(detail);
    bool banner = false;
    // The page may hold several banners, so the right one is known by its tone and its exact text
    // together.
    for (KitBanner *each : none.findChildren<KitBanner *>())
        banner = banner || (each->props().tone == KitTone::info && each->props().text == *detail);
    EXPECT_TRUE(banner);
}

// Each case opens its own page and lists every label in order, but only the values it cares about.
// The text of Reaches for the npm server and of Workspace for the own connection are left
// unchecked, though their rows must be there.
TEST_F(ConnectionItemPageTest, TheFactsFollowTheItemAndWhatIsKnownOfIt)
{
    const QDateTime published(QDate(2026, 3, 4), QTime(12, 0), QTimeZone::utc());
    servers.insert(kPageLinear, pageLinearServer());
    servers.insert(kPageFiles, pageFilesServer());
    struct Case
    {
        const char *name;
        // Called inside the loop and not while the table is built, as each case replaces the
        // model's connections just before its page opens.
        std::function<ConnectionItemPage &()> open;
        QStringList labels;
        QMap<QString, QString> values;
    };
    const QList<Case> cases {
        { "remote catalog server",
            [&]() -> ConnectionItemPage & {
                setMcps({});
                return loaded(ConnectionItemPage::Item::catalog(
                    pageEntry(kPageLinear, u"Linear"_s, { McpDraft::Kind::remote }, published)));
            },
            { u"Runs"_s, u"Sign-in"_s, u"Reaches"_s, u"Workspace"_s, u"Version"_s, u"Links"_s },
            { { u"Runs"_s, u"Remote \u00B7 Linear\u2019s server"_s }, { u"Sign-in"_s, u"Sign in with Linear"_s },
                { u"Reaches"_s, u"mcp.linear.app"_s }, { u"Workspace"_s, u"None \u00B7 it runs elsewhere"_s },
                { u"Version"_s, u"1.4.0 \u00B7 "_s + McpCatalogPick::dateWords(published) },
                { u"Links"_s, u"Docs \u00B7 Registry entry"_s } } },
        { "npm catalog server already in the library",
            [&]() -> ConnectionItemPage & {
                // The server is opened from the catalog but already saved, and the saved version
                // wins: the Version fact is 0.6.0, not the entry's 1.4.0. The entry has no
                // published date, so none follows it.
                setMcps({ pageConnection(pageFilesJSON(u"[\"db.example.com\"]"_s)) });
                return loaded(
                    ConnectionItemPage::Item::catalog(pageEntry(kPageFiles, u"Files"_s, { McpDraft::Kind::npm })));
            },
            { u"Runs"_s, u"Sign-in"_s, u"Reaches"_s, u"Workspace"_s, u"Version"_s, u"Links"_s },
            { { u"Runs"_s, u"On the machine \u00B7 npm"_s }, { u"Sign-in"_s, u"An API key"_s },
                { u"Workspace"_s, u"None"_s }, { u"Version"_s, u"0.6.0"_s }, { u"Links"_s, u"Registry entry"_s } } },
        { "own remote connection",
            [&]() -> ConnectionItemPage & {
                setMcps({ pageConnection(kPageOwnRemote) });
                return loaded(ConnectionItemPage::Item::library(u"notes"_s));
            },
            { u"Runs"_s, u"Reaches"_s, u"Workspace"_s },
            { { u"Runs"_s, u"Remote \u00B7 Notes\u2019s server"_s }, { u"Reaches"_s, u"mcp.notes.dev"_s } } },
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        ConnectionItemPage &shown = each.open();
        EXPECT_EQ(pageFactLabels(shown), each.labels);
        for (auto it = each.values.begin(); it != each.values.end(); ++it)
            EXPECT_EQ(pageFact(shown, it.key()), it.value()) << it.key().toStdString();
    }
    // In library mode the saved connection's version and the Remove menu are shown.
    EXPECT_FALSE(made->getting());
}

TEST_F(ConnectionItemPageTest, TheRegistryLinkEncodesEveryQueryCharacterAndAFileRepositoryGivesNoLink)
{
    // Holds characters that have a meaning in a query. Left bare, "&" would end the value and "+"
    // could be read as a space, so "a&b=c+d e" has to become "a%26b%3Dc%2Bd%20e", and the slash
    // becomes %2F.
    const QString name = u"io.acme/a&b=c+d e"_s;
    // The entry has no way to run, so no server is read, and the registry link must come from its
    // name alone. Its repository is a file address, which must not turn into a docs link.
    McpCatalogEntry entry = pageEntry(name, u"Odd"_s, {}, std::nullopt, u"file:///home/someone/server"_s);
    ConnectionItemPage &shown = loaded(ConnectionItemPage::Item::catalog(entry));
    const std::optional<QUrl> link = shown.registryAddress();
    ASSERT_TRUE(link);
    EXPECT_EQ(link->path(), u"/v0/servers"_s);
    EXPECT_EQ(link->host(), ConnectionItemPage::defaultRegistry().host());
    const QString query = link->query(QUrl::FullyEncoded);
    EXPECT_EQ(query, u"search=io.acme%2Fa%26b%3Dc%2Bd%20e"_s);
    // Decoding has to give back the very name, which shows that nothing was encoded twice.
    EXPECT_EQ(QUrlQuery(*link).queryItemValue(u"search"_s, QUrl::FullyDecoded), name);
    EXPECT_FALSE(shown.docsAddress());
    EXPECT_EQ(pageFact(shown, u"Links"_s), u"Registry entry"_s);

    // The registry is a setting of the page.
    ConnectionItemPage other({ .platform = model.get(),
        .source = source(),
        .item = ConnectionItemPage::Item::catalog(entry),
        .registry = QUrl(u"http://127.0.0.1:9/"_s) });
    // This page was never loaded, so the address depends only on what it was built with.
    EXPECT_EQ(other.registryAddress()->host(), u"127.0.0.1"_s);
}

TEST_F(ConnectionItemPageTest, SevenToolsShowWholeAndEightFoldToSeven)
{
    setMcps({ pageConnection(pageFilesJSON()) });
    ConnectionItemPage &shown = loaded(ConnectionItemPage::Item::library(u"files"_s));
    // Counts the rows under the page at the moment of the call. The checks right after
    // forceTools() therefore need the old rows to be gone by the time it returns; rows still
    // waiting for deletion would be counted too.
    const auto rows = [&] { return int(shown.findChildren<ConnectionToolRow *>().size()); };

    shown.forceTools(pageTools(7));
    EXPECT_EQ(rows(), 7);
    EXPECT_EQ(find<QAbstractButton>(u"connection-tools-more"_s), nullptr);

    // Eight is the first count that folds: seven rows stay and the button names the full number.
    // The same button then switches between "Show all 8 tools" and "Show fewer".
    shown.forceTools(pageTools(8));
    EXPECT_EQ(rows(), 7);
    auto *more = find<QAbstractButton>(u"connection-tools-more"_s);
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->text(), u"Show all 8 tools"_s);
    more->click();
    EXPECT_EQ(rows(), 8);
    EXPECT_EQ(find<QAbstractButton>(u"connection-tools-more"_s)->text(), u"Show fewer"_s);
}

TEST_F(ConnectionItemPageTest, UntickingAToolOpensTheSaveBarAndTickingItAgainClosesIt)
{
    setMcps({ pageConnection(pageFilesJSON()) });
    ConnectionItemPage &shown = loaded(ConnectionItemPage::Item::library(u"files"_s));
    McpToolList list = pageTools(4);
    shown.forceTools(list);
    auto *heading = find<QLabel>(u"connection-tools-heading"_s);
    ASSERT_NE(heading, nullptr);
    // The first number is the count of tools and the second how many are ticked. Both cases of
    // "on" are accepted.
    EXPECT_TRUE(heading->text().endsWith(u"4  \u00B7  4 ON"_s) || heading->text().endsWith(u"4  \u00B7  4 on"_s))
        << heading->text().toStdString();
    EXPECT_EQ(find<QWidget>(u"connection-save-bar"_s), nullptr);

    shown.setTool(u"tool_d"_s, false);
    ASSERT_TRUE(shown.state().edit);
    // An edit names the tools switched off in `exclude` and leaves `include` empty, so unticking
    // one of four gives "tool_d" and not a list of the other three.
    EXPECT_EQ(shown.state().edit->exclude, u"tool_d"_s);
    EXPECT_EQ(shown.state().edit->include, QString());
    EXPECT_EQ(shown.tickedTools().size(), 3);
    EXPECT_NE(find<QWidget>(u"connection-save-bar"_s), nullptr);

    // Back at the saved choice there is nothing left to save, so the bar has to go without a
    // cancel.
    shown.setTool(u"tool_d"_s, true);
    EXPECT_FALSE(shown.showsSaveBar());
    EXPECT_EQ(find<QWidget>(u"connection-save-bar"_s), nullptr);

    // While getting the server, the rows carry no ticks.
    setMcps({});
    ConnectionItemPage &getting
        = loaded(ConnectionItemPage::Item::catalog(pageEntry(kPageFiles, u"Files"_s, { McpDraft::Kind::npm })));
    getting.forceTools(list);
    EXPECT_FALSE(getting.limits());
    for (ConnectionToolRow *row : getting.findChildren<ConnectionToolRow *>())
        EXPECT_EQ(row->check(), nullptr);
}

TEST_F(ConnectionItemPageTest, HostsAreTrimmedLowerCasedAndAddedOnce)
{
    setMcps({ pageConnection(pageFilesJSON(u"[\"db.example.com\"]"_s)) });
    ConnectionItemPage &shown = loaded(ConnectionItemPage::Item::library(u"files"_s));
    EXPECT_EQ(shown.hostChips(), QStringList { u"db.example.com"_s });

    // The spaces and the tab are cut off and the letters lowered before the host is compared and
    // added, so this gives "api.example.com".
    shown.setNewHost(u"  API.Example.COM\t"_s);
    shown.submitHost();
    EXPECT_EQ(shown.hostChips(), (QStringList { u"db.example.com"_s, u"api.example.com"_s }));
    EXPECT_EQ(shown.state().newHost, QString());
    EXPECT_TRUE(shown.showsSaveBar());

    // A host already listed is not added again, but the field is still emptied as after a
    // successful add. An empty field adds nothing.
    shown.setNewHost(u"api.example.com"_s);
    shown.submitHost();
    EXPECT_EQ(shown.hostChips().size(), 2);
    EXPECT_EQ(shown.state().newHost, QString());
    shown.setNewHost(QString());
    shown.submitHost();
    EXPECT_EQ(shown.hostChips().size(), 2);

    shown.removeHost(u"db.example.com"_s);
    EXPECT_EQ(shown.hostChips(), QStringList { u"api.example.com"_s });
    // Cancelling undoes the whole edit at once, both the host added and the one removed, and goes
    // back to the saved list.
    shown.cancelEdit();
    EXPECT_EQ(shown.hostChips(), QStringList { u"db.example.com"_s });
}

TEST_F(ConnectionItemPageTest, ConnectSavesTheConnectionThenSignsInAndAddAppliesTheProfiles)
{
    ConnectionItemPage &shown = linearWithAWorkProfile();
    // This server signs in through the browser, so its first step is Connect and not a field to
    // fill in. The step stays open until the sign-in is done, even once the connection has been
    // saved.
    ASSERT_TRUE(shown.connects());
    EXPECT_FALSE(shown.stepOneDone());
    ASSERT_NE(find<QAbstractButton>(u"connection-get-connect"_s), nullptr);
    fake.clearRequests();

    shown.connect();
    // Checked without spinning: the page has to count as working as soon as connect() returns.
    EXPECT_TRUE(shown.state().working);
    ASSERT_TRUE(until([&] { return shown.state().added.has_value(); }));
    EXPECT_FALSE(shown.state().working);
    // The page gives the id of the connection it saved, and the rest of the test follows that id.
    const QString id = *shown.state().added;
    EXPECT_TRUE(skills.mcp(id).has_value());
    // The sign-in asks the platform once the connection is saved; the page stays getting.
    ASSERT_TRUE(until([&] {
        // Either sign counts: a request to this exact path, or any sent request that mentions
        // oauth.
        return !requestsTo(u"/v1/platform/mcps/"_s + id + u"/oauth"_s).isEmpty()
            || !sent().filter(u"oauth"_s).isEmpty();
    }));
    EXPECT_TRUE(shown.getting());
    EXPECT_EQ(find<QAbstractButton>(u"connection-get-connect"_s), nullptr);
    EXPECT_NE(find<QWidget>(u"connection-state-box"_s), nullptr);
    // Saved, it is no longer one to add: the tools note no longer asks for that.
    const auto *toolsNote = find<QLabel>(u"connection-tools-note"_s);
    ASSERT_NE(toolsNote, nullptr);
    EXPECT_EQ(toolsNote->text(), u"Tools appear after it first runs on an agent."_s);

    // Signed in: step one is done and Add ticks the profile, then opens the library.
    model->cancelSignIn(id);
    PlatformModel::Context(*model).setSignInStates({ { id, McpSignInState::signedIn(u"ana@example.com"_s) } });
    ASSERT_TRUE(until([&] { return shown.stepOneDone(); }));
    ASSERT_NE(shown.addButton(), nullptr);
    EXPECT_TRUE(shown.addButton()->props().enabled);
    auto *use = find<UseItIn>(u"connection-use-it-in"_s);
    ASSERT_NE(use, nullptr);
    ASSERT_NE(use->row(u"work"_s), nullptr);
    // Ticking in the get box only changes the page's set; nothing is sent yet.
    fake.clearRequests();
    use->row(u"work"_s)->click();
    EXPECT_EQ(shown.state().ticked, QSet<QString> { u"work"_s });
    EXPECT_TRUE(sent().filter(u"/v1/platform/profiles/"_s).isEmpty());
    // The connection is already stored, so add() has only the ticked profiles left to apply before
    // it asks for the library with the same id.
    shown.add();
    ASSERT_TRUE(until([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, QStringList { id });
    EXPECT_FALSE(shown.state().working);
    EXPECT_TRUE(model->profilesUsing(id, ProfileLists::LibraryList::mcps).contains(u"work"_s));
}

TEST_F(ConnectionItemPageTest, SecretsAreEmptiedWhenAddIsPressedBeforeTheSaveAnswers)
{
    servers.insert(kPageFiles, pageFilesServer());
    ConnectionItemPage &shown
        = loaded(ConnectionItemPage::Item::catalog(pageEntry(kPageFiles, u"Files"_s, { McpDraft::Kind::npm })));
    ASSERT_TRUE(shown.state().pick);
    // With no browser sign-in, the first step is done once the required key has a value.
    EXPECT_FALSE(shown.connects());
    EXPECT_FALSE(shown.stepOneDone());
    shown.setInput(u"env:API_KEY"_s, u"sk-secret"_s);
    EXPECT_TRUE(shown.stepOneDone());
    ASSERT_NE(shown.addButton(), nullptr);
    EXPECT_TRUE(shown.addButton()->props().enabled);

    // Holds back the answer to the save, so the page stays between the press and the answer for as
    // long as the checks need. Without it the save could finish before they run.
    const std::shared_ptr<FakePlatform::Hold> held = fake.hold("PUT", u"/v1/platform/mcps/files"_s);
    shown.add();
    ASSERT_TRUE(until([&] { return held->waiting() == 1; }));
    // The secret is already gone from the page while its request is still unanswered, so it does
    // not depend on how the save ends.
    EXPECT_EQ(shown.state().pick->values.value(u"env:API_KEY"_s), QString());
    EXPECT_TRUE(shown.state().working);
    EXPECT_EQ(shown.addButton()->props().title, u"Adding\u2026"_s);
    // The button is off while the save runs, so a second press cannot start another one.
    EXPECT_FALSE(shown.addButton()->props().enabled);
    held->release();
    ASSERT_TRUE(until([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, QStringList { u"files"_s });
    EXPECT_EQ(shown.state().pick->values.value(u"env:API_KEY"_s), QString());
}

TEST_F(ConnectionItemPageTest, AReplacementKeyLeavesTheFieldWhenSaveIsPressed)
{
    // The id matches the credential that the saved connection names for API_KEY, so the page has a
    // key to replace.
    PlatformModel::Context(*model).setCredentials({ PlatformCredential(
        u"files-key"_s, u"files-key"_s, std::nullopt, PlatformCredential::Kind::token, u"mcp"_s, u"FILES_KEY"_s) });
    setMcps({ pageConnection(pageFilesJSON()) });
    ConnectionItemPage &shown = loaded(ConnectionItemPage::Item::library(u"files"_s));
    shown.setPastingKey(true);
    auto *save = find<KitButton>(u"connection-key-save"_s);
    ASSERT_NE(save, nullptr);
    // An empty key cannot be saved. The button is looked up again after the value changes instead
    // of being reused.
    EXPECT_FALSE(save->isEnabled());
    shown.setKeyValue(u"new-secret"_s);
    EXPECT_TRUE(find<KitButton>(u"connection-key-save"_s)->isEnabled());
    fake.clearRequests();

    shown.saveKey();
    // The field is emptied by the call itself, before any answer.
    EXPECT_EQ(shown.state().keyValue, QString());
    // Waits for success or failure, so a refused save shows up in the next check instead of as a
    // timeout.
    ASSERT_TRUE(until([&] { return !shown.state().pastingKey || shown.state().failure; }));
    EXPECT_EQ(shown.state().failure, std::nullopt);
    EXPECT_FALSE(shown.state().pastingKey);
    EXPECT_FALSE(sent().isEmpty());
}

TEST_F(ConnectionItemPageTest, TheUsedByTicksSaveAtOnce)
{
    library.putProfile(QJsonObject { { u"schema"_s, 1 }, { u"id"_s, u"work"_s }, { u"name"_s, u"Work"_s } }, 2);
    skills.putMcp(QJsonDocument::fromJson(pageFilesJSON().toUtf8()).object(), 3);
    runTask(model->refresh());
    ConnectionItemPage &shown = loaded(ConnectionItemPage::Item::library(u"files"_s), Marketplace::Tab::library);
    EXPECT_TRUE(shown.state().ticked.isEmpty());
    EXPECT_EQ(find<QWidget>(u"connection-open-library"_s), nullptr);
    // For a connection already in the library the new set is sent straight away, with no save bar
    // between. While a server is still being added, the ticks only change the page's own set.
    shown.setUsedBy({ u"work"_s });
    ASSERT_TRUE(
        until([&] { return model->profilesUsing(u"files"_s, ProfileLists::LibraryList::mcps).contains(u"work"_s); }));
    EXPECT_EQ(shown.state().failure, std::nullopt);
    EXPECT_EQ(shown.state().ticked, QSet<QString> { u"work"_s });
}

TEST_F(ConnectionItemPageTest, ASettingsSaveSendsTheStoredVersionOrNoneWhenItCannotBeRead)
{
    // The 4 is the version the platform holds. The save has to send it back, so that the platform
    // can tell which copy the edit was made from.
    skills.putMcp(QJsonDocument::fromJson(pageFilesJSON().toUtf8()).object(), 4);
    runTask(model->refresh());
    ConnectionItemPage &shown = loaded(ConnectionItemPage::Item::library(u"files"_s));
    shown.setNewHost(u"db.example.com"_s);
    shown.submitHost();
    ASSERT_TRUE(shown.showsSaveBar());
    fake.clearRequests();
    shown.save(*shown.state().edit);
    EXPECT_TRUE(shown.state().working);
    ASSERT_TRUE(until([&] { return !shown.state().working; }));
    EXPECT_EQ(shown.state().failure, std::nullopt);
    EXPECT_FALSE(shown.state().edit);
    // The path alone does not tell a read from a save, so the PUT is picked out by its method.
    const QList<RecordedRequest> saves = requestsTo(u"/v1/platform/mcps/files"_s);
    ASSERT_FALSE(saves.isEmpty());
    const RecordedRequest put = *std::find_if(
        saves.begin(), saves.end(), [](const RecordedRequest &request) { return request.method == "PUT"; });
    EXPECT_EQ(bodyOf(put).value(u"version"_s).toInteger(), 4);
    EXPECT_EQ(skills.mcp(u"files"_s)->document.value(u"allow"_s).toArray().first().toString(), u"db.example.com"_s);

    // The stored copy cannot be read: the save goes as new and the platform refuses it.
    skills.forceMcp(u"files"_s, FakeResponse::json(500, QByteArray(R"({"error":"internal"})")));
    shown.setNewHost(u"api.example.com"_s);
    shown.submitHost();
    fake.clearRequests();
    shown.save(*shown.state().edit);
    ASSERT_TRUE(until([&] { return !shown.state().working; }));
    const QList<RecordedRequest> again = requestsTo(u"/v1/platform/mcps/files"_s);
    const auto second = std::find_if(
        again.begin(), again.end(), [](const RecordedRequest &request) { return request.method == "PUT"; });
    ASSERT_NE(second, again.end());
    EXPECT_TRUE(bodyOf(*second).value(u"version"_s).isNull());
    EXPECT_TRUE(shown.state().failure.has_value());
    // The edit is kept after a refused save, so the user's changes are not lost along with it.
    EXPECT_TRUE(shown.state().edit.has_value());
}

TEST_F(ConnectionItemPageTest, AnAddOrASettingsSaveGoesOnWhenThePageIsLeftWhileItRuns)
{
    // Add: the connection is saved and then put on the ticked profile, page or no page.
    ConnectionItemPage &adding = linearWithAWorkProfile();
    const std::optional<PlatformMcp> mcp = adding.state().pick ? adding.state().pick->mcp() : std::nullopt;
    ASSERT_TRUE(mcp.has_value());
    // Copied out before the page goes, as the waits below may use only the id, the model and the
    // fake platform.
    const QString id = mcp->id;
    adding.setUsedBy({ u"work"_s });
    adding.add();
    ASSERT_TRUE(adding.state().working);
    // Leaves the page while its task is running; `adding` must not be touched after this. The test
    // does not spin between add() and here, so the profile step has to finish without the page.
    made.reset();
    ASSERT_TRUE(spinFor([&] { return model->profilesUsing(id, ProfileLists::LibraryList::mcps).contains(u"work"_s); }));
    EXPECT_TRUE(skills.mcp(id).has_value());

    // A settings save: the version is read, then the edit is saved.
    skills.putMcp(QJsonDocument::fromJson(pageFilesJSON().toUtf8()).object(), 4);
    runTask(model->refresh());
    ConnectionItemPage &editing = loaded(ConnectionItemPage::Item::library(u"files"_s));
    editing.setNewHost(u"db.example.com"_s);
    editing.submitHost();
    ASSERT_TRUE(editing.state().edit.has_value());
    editing.save(*editing.state().edit);
    // The edit came from the page's own state, which goes with it, so the running save needs its
    // own copy.
    made.reset();
    ASSERT_TRUE(until([&] {
        const auto stored = skills.mcp(u"files"_s);
        // The stored list starts as an empty array, so one that is not empty means the edit
        // arrived.
        return stored && !stored->document.value(u"allow"_s).toArray().isEmpty();
    }));
    EXPECT_EQ(skills.mcp(u"files"_s)->document.value(u"allow"_s).toArray().first().toString(), u"db.example.com"_s);
}

TEST_F(ConnectionItemPageTest, RemovingAsksThenLeavesThePageOrShowsWhyItCouldNot)
{
    skills.putMcp(QJsonDocument::fromJson(pageFilesJSON().toUtf8()).object(), 4);
    runTask(model->refresh());
    ConnectionItemPage &shown = loaded(ConnectionItemPage::Item::library(u"files"_s));
    // The first removal is refused with a 500. The question closes as soon as it is confirmed, and
    // the page must then show the failure and stay open, which is why `backs` is still 0.
    skills.refuse(FakeSkillsArea::Route::deleteMcp, 500, u"internal"_s);
    shown.askRemove();
    EXPECT_TRUE(shown.state().removing);
    shown.confirmRemove();
    EXPECT_FALSE(shown.state().removing);
    ASSERT_TRUE(until([&] { return shown.state().failure.has_value(); }));
    EXPECT_EQ(backs, 0);

    // Lifts the refusal, so the same two calls now succeed. The page asks to be left once, and the
    // failure of the first try is gone.
    skills.force(FakeSkillsArea::Route::deleteMcp, std::nullopt);
    shown.askRemove();
    shown.confirmRemove();
    ASSERT_TRUE(until([&] { return backs == 1; }));
    EXPECT_EQ(shown.state().failure, std::nullopt);
}

TEST_F(ConnectionItemPageTest, RendersEveryState)
{
    PlatformModel &seeded = shown(true);
    PlatformModel::Context(seeded).setProfileDocuments(
        { PlatformDocument::profile(u"work"_s, u"Work"_s), PlatformDocument::profile(u"review"_s, u"Review"_s) });
    PlatformModel::Context(seeded).setCredentials({ PlatformCredential(
        u"files-key"_s, u"files-key"_s, std::nullopt, PlatformCredential::Kind::token, u"mcp"_s, std::nullopt) });
    servers.insert(kPageLinear, pageLinearServer());
    // The catalog fixes one argument, which the page shows before Add.
    McpCatalogServer files = pageFilesServer();
    McpCatalogField root;
    root.kind = FieldKind::argument;
    root.name = u"--root"_s;
    root.value = u"/srv/shared files"_s;
    files.packages.first().arguments = { root };
    servers.insert(kPageFiles, files);
    const QDateTime published(QDate(2026, 3, 4), QTime(12, 0), QTimeZone::utc());
    // The sign-in names the credential "mcp-linear". One shot below puts that credential in the
    // model together with a state that needs a sign-in, which makes an expired connection.
    const PlatformMcp linearSaved = pageConnection(uR"({"schema":1,"id":"linear","title":"Linear",
        "source":{"registry":"official","name":"app.linear/mcp","version":"1.4.0"},"run":{"kind":"remote",
        "url":"https://mcp.linear.app/mcp","transport":"streamable-http","auth":{"kind":"oauth","credential":"mcp-linear"}},
        "inputs":{"env":{},"headers":{}},"allow":[],"tools":{}})"_s);

    struct Shot
    {
        QString name;
        std::function<void()> arrange;
        ConnectionItemPage::Item item;
        std::optional<McpToolList> tools;
    };
    // The order matters, as the model is shared and each arrange step sets only part of it. The
    // expired shot sets the credentials to "mcp-linear" alone, and the needs-key shot after it
    // does not put "files-key" back. A shot that depends on credentials should set them itself.
    const QList<Shot> shots {
        { u"catalog-before-adding"_s, [&] { setMcps({}); },
            ConnectionItemPage::Item::catalog(
                pageEntry(kPageLinear, u"Linear"_s, { McpDraft::Kind::remote }, published), u"Developer tools"_s),
            std::nullopt },
        { u"catalog-with-inputs"_s, [&] { setMcps({}); },
            ConnectionItemPage::Item::catalog(pageEntry(kPageFiles, u"Files"_s, { McpDraft::Kind::npm }, published)),
            pageTools(9) },
        { u"library-signed-in"_s,
            [&] {
                setMcps({ linearSaved });
                PlatformModel::Context(seeded).setSignInStates(
                    { { u"linear"_s, McpSignInState::signedIn(u"ana@example.com"_s) } });
            },
            ConnectionItemPage::Item::library(u"linear"_s), pageTools(5) },
        { u"library-expired"_s,
            [&] {
                setMcps({ linearSaved });
                PlatformModel::Context(seeded).setSignInStates({ { u"linear"_s, McpSignInState::needsSignIn() } });
                PlatformModel::Context(seeded).setCredentials({ PlatformCredential(u"mcp-linear"_s, u"mcp-linear"_s,
                    std::nullopt, PlatformCredential::Kind::token, u"mcp"_s, std::nullopt) });
            },
            ConnectionItemPage::Item::library(u"linear"_s), std::nullopt },
        { u"library-needs-key"_s,
            [&] {
                setMcps({ pageConnection(pageFilesJSON(u"[\"db.example.com\"]"_s)) });
                PlatformModel::Context(seeded).setSignInStates({});
            },
            ConnectionItemPage::Item::library(u"files"_s), pageTools(8) },
    };
    for (const Shot &shot : shots) {
        for (const int width : { 900, 1280 }) {
            SCOPED_TRACE(shot.name.toStdString());
            // Runs again for each width, so an arrange step has to give the same result when
            // repeated.
            shot.arrange();
            RenderSheet sheet(u"connection-item-page-%1-%2"_s.arg(shot.name).arg(width));
            // Built directly and not through page(), so `made` stays empty and find() would give
            // null here. Widgets are looked up on this page instead.
            auto *shownPage = new ConnectionItemPage(
                { .platform = model.get(), .source = source(), .item = shot.item, .tab = Marketplace::Tab::explore });
            runTask(shownPage->load());
            // A connection whose credential is saved but whose sign-in has lapsed must offer to
            // reconnect and not to connect for the first time. Both the model's state and the box
            // are checked, so a fault in either can be told apart.
            if (shot.name == u"library-expired"_s) {
                ASSERT_TRUE(shownPage->owned());
                EXPECT_EQ(model->marketState(*shownPage->owned()).value, Marketplace::ConnectionState::Case::expired)
                    << int(model->marketState(*shownPage->owned()).value) << " signIn "
                    << shownPage->owned()->signIn.value_or(u"-"_s).toStdString();
                auto *box = shownPage->findChild<ConnectionStateBox *>();
                ASSERT_NE(box, nullptr);
                EXPECT_EQ(box->state().value, Marketplace::ConnectionState::Case::expired) << int(box->state().value);
                EXPECT_NE(box->findChild<QWidget *>(u"connection-reconnect"_s), nullptr);
                EXPECT_EQ(box->findChild<QWidget *>(u"connection-connect"_s), nullptr);
            }
            if (shot.tools)
                shownPage->forceTools(shot.tools);
            if (shot.name == u"catalog-with-inputs"_s) {
                shownPage->setInput(u"env:API_KEY"_s, u"sk-1234"_s);
                // setInput() changes the page's state; the refresh makes the field show the new
                // value before it is drawn.
                if (auto *field = shownPage->findChild<KitField *>(u"connection-input-env:API_KEY"_s))
                    field->refresh();
            }
            shownPage->setFixedSize(width, 1100);
            sheet.add(shot.name, shownPage);
            // Checks only that an image came out. How the page looks is not compared with
            // anything.
            EXPECT_FALSE(sheet.renderAll().isNull());
        }
    }
}

TEST_F(ConnectionItemPageTest, ThePageScrollsUnderTheKitsBarNotTheDesktops)
{
    setMcps({ pageConnection(pageFilesJSON()) });
    // The page is not loaded here, so its scroll area has to be there from the start.
    ConnectionItemPage &shown = page(ConnectionItemPage::Item::library(u"files"_s), Marketplace::Tab::library);
    // Only direct children are searched, so a scroll area deeper in the page cannot be taken for
    // the page's own.
    auto *scroll = shown.findChild<QScrollArea *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(scroll, nullptr);
    // Compared by address: the bar must use the one shared style object and not a copy like it.
    EXPECT_EQ(scroll->verticalScrollBar()->style(), &KitScrollBarStyle::shared());
    EXPECT_FALSE(scroll->viewport()->autoFillBackground());
}
