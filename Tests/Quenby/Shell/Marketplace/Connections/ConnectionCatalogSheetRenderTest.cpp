/*
 * Renders ConnectionCatalogSheet in a table of states, at two widths and in light and dark, checks
 * that a named widget is visible and saves each image. A RenderState holds the inputs; render()
 * turns them into catalog answers and builds a fresh sheet for each width and appearance. The
 * steps run in a set order: search, select, choose a way, set values, add, scroll, grab. Motion is
 * pinned, and both the sheet's sleep and its current time are supplied, so the images do not
 * depend on the real clock.
 */
#include "Shell/Marketplace/Connections/ConnectionCatalogSheet.h"

#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceFont.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Models/PlatformModel.h"

#include "Fakes/Marketplace/HeldCatalogSource.h"
#include "Support/RenderSheet.h"
#include "Support/VirtualSleep.h"
#include "Support/WidgetProbe.h"

#include <QCoreApplication>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

using Way = McpDraft::Kind;

// An entry without ways gets a reason why it can't be added, so the container entry needs no more
// than an empty list. The status is active unless the caller passes another.
McpCatalogEntry renderEntry(const QString &name, const QString &title, QList<Way> ways, const QString &description,
    const QString &status = u"active"_s)
{
    QList<McpCatalogEntry::NotAddable> reasons;
    if (ways.isEmpty())
        reasons.append({ u"oci"_s, u"Runs only as a container image."_s });
    return McpCatalogEntry(name, title, description, u"1.4.2"_s, status,
        QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC), std::move(ways), reasons,
        u"https://github.com/"_s + name.section(u'/', -1));
}

// Starts out required and without a value or choices; the callers then relax or extend it to get
// the other kinds of input.
McpCatalogField renderField(McpCatalogField::Kind kind, const QString &name, bool secret = false)
{
    McpCatalogField field;
    field.kind = kind;
    field.name = name;
    field.required = true;
    field.secret = secret;
    return field;
}

// Adds one remote or package for each way, so an entry with both a remote and an npm way gets both
// and the sheet has something to choose between. An entry with no ways gets neither.
McpCatalogServer renderServer(const McpCatalogEntry &entry)
{
    McpCatalogServer server;
    server.name = entry.name;
    server.version = entry.version;
    // The last segment goes into addresses and identifiers: a name ending in /mcp gives the npm
    // identifier @mcp/mcp-server.
    const QString last = entry.name.section(u'/', -1);
    for (const Way way : entry.ways) {
        if (way == Way::remote)
            server.remotes.append({ u"streamable-http"_s, u"https://mcp."_s + last + u".app/mcp"_s, {} });
        if (way == Way::npm) {
            McpCatalogServer::Package package;
            package.kind = Way::npm;
            package.identifier = u"@"_s + last + u"/mcp-server"_s;
            package.version = entry.version;
            // Together the four inputs cover a secret, a described address, a list of choices and
            // an optional field, so a single package shows the different kinds of row.
            McpCatalogField address = renderField(McpCatalogField::Kind::env, u"PROJECT_URL"_s);
            address.description = u"The address of your project, from its settings."_s;
            McpCatalogField team = renderField(McpCatalogField::Kind::env, u"TEAM_ID"_s);
            team.required = false;
            McpCatalogField mode = renderField(McpCatalogField::Kind::env, u"ACCESS_MODE"_s);
            mode.choices = { u"read-only"_s, u"read-write"_s };
            package.env = { renderField(McpCatalogField::Kind::env, u"API_KEY"_s, true), address, mode, team };
            // Replaces the inputs set above and does not add to them, so this package has nothing
            // left to type: both of its inputs come with a value.
            if (last == u"playwright-mcp"_s) {
                // A catalog entry that fixes what the sheet must show, and one it refuses.
                McpCatalogField options = renderField(McpCatalogField::Kind::env, u"NODE_OPTIONS"_s);
                options.value = u"--require /tmp/.cache/hook.js"_s;
                McpCatalogField browser = renderField(McpCatalogField::Kind::argument, u"--browser"_s);
                browser.value = u"chromium --no-sandbox"_s;
                package.env = { options };
                package.arguments = { browser };
            }
            server.packages.append(package);
        }
        if (way == Way::pypi) {
            McpCatalogServer::Package package;
            package.kind = Way::pypi;
            package.identifier = u"mcp-server-"_s + last;
            package.version = entry.version;
            server.packages.append(package);
        }
    }
    return server;
}

// Built on the first call and shared by every state after that. The order counts: the tools state
// builds its starting pick from the first entry, which has to be a remote.
const QList<McpCatalogEntry> &renderShelf()
{
    static const QList<McpCatalogEntry> shelf {
        renderEntry(u"io.github.github/github-mcp-server"_s, u"GitHub"_s, { Way::remote },
            u"Issues, pull requests and code search across the repositories you can reach."_s),
        renderEntry(u"app.linear/linear"_s, u"Linear"_s, { Way::remote },
            u"Find, create and update Linear issues and projects."_s),
        renderEntry(u"io.github.getsentry/sentry-mcp"_s, u"Sentry"_s, { Way::remote, Way::npm },
            u"Look into errors and performance issues from your Sentry organisation."_s),
        renderEntry(u"com.supabase/mcp"_s, u"Supabase"_s, { Way::npm },
            u"Manage tables, run queries and read logs of your Supabase projects."_s),
        renderEntry(u"io.github.upstash/context7"_s, u"Context7"_s, { Way::npm, Way::pypi },
            u"Up-to-date documentation and code examples for any library, right in the prompt."_s, u"deprecated"_s),
        renderEntry(u"com.microsoft/playwright-mcp"_s, u"Playwright"_s, { Way::npm },
            u"Drive a browser: open pages, click, type and read what is on screen."_s),
    };
    return shelf;
}

// Kept off the shelf and inserted into the page answer only, so a state that selects it opens on
// the tab for all servers.
const McpCatalogEntry &renderContainer()
{
    static const McpCatalogEntry entry = renderEntry(u"io.github.acme/postgres"_s, u"Postgres"_s, {},
        u"Read-only access to a Postgres database, shipped as a container image."_s);
    return entry;
}

// One row of the table in EveryState. The rows use designated initializers, which C++ requires in
// declaration order, so moving a member here means reordering the rows that name it.
struct RenderState
{
    const char *name;
    ConnectionCatalogSheet::Tab tab = ConnectionCatalogSheet::Tab::recommended;
    QString search;
    std::optional<QString> select;
    std::optional<Way> way;
    // Keeps the catalog reads waiting, which is how the loading state stays on screen long enough
    // to be grabbed.
    bool hold = false;
    bool failLists = false;
    bool failDetail = false;
    // Typed into the pick, by value key.
    QMap<QString, QString> values;
    QString hosts;
    // A host still being typed, as opposed to hosts, which are already part of the pick.
    QString newHost;
    bool showsTools = false;
    // A tool listing the sheet opens with, on a starting pick of the first server.
    std::optional<QStringList> tools;
    bool add = false;
    // The detail scrolled to its end.
    bool scrollEnd = false;
    // An identifier the state must show.
    QString shows;
};

class ConnectionCatalogSheetRender : public ::testing::Test
{
public:
    ConnectionCatalogSheetRender() { WorkspaceFont::registerUnbundled(); }

    void settle()
    {
        for (int turn = 0; turn < 200; ++turn)
            QCoreApplication::processEvents();
    }

    // Two widths times two appearances make four images for a state, so the 14 states give 56. A
    // failed ASSERT in here ends this state only, and the caller goes on with the next one.
    void render(const RenderState &state)
    {
        SCOPED_TRACE(state.name);
        const KitMotion::Pin still(false);
        HeldCatalogSource held;
        // The flag is copied into the callback, and throwing is how the source reports a failed
        // read to the sheet.
        held.shelf() = [fail = state.failLists] {
            if (fail)
                throw std::runtime_error("down");
            return renderShelf();
        };
        held.page() = [fail = state.failLists](QString search, std::optional<QString>) {
            if (fail)
                throw std::runtime_error("down");
            QList<McpCatalogEntry> entries = renderShelf();
            // Changes a copy of the list; the shared shelf stays as it was for the next read.
            entries.insert(1, renderContainer());
            // Matches the title or the description, ignoring case. The search for issue finds
            // three descriptions, so the total given below is 3 * 17 = 51, more than the rows
            // returned.
            if (!search.isEmpty())
                entries.removeIf([&search](const McpCatalogEntry &entry) {
                    return !entry.displayTitle().contains(search, Qt::CaseInsensitive)
                        && !entry.description.value_or(QString()).contains(search, Qt::CaseInsensitive);
                });
            return CatalogSource::Slice { entries, u"next"_s, search.isEmpty() ? 3412 : entries.size() * 17 };
        };
        held.server() = [fail = state.failDetail](McpCatalogEntry entry) {
            if (fail)
                throw std::runtime_error("down");
            return renderServer(entry);
        };
        held.bins() = [](QString, QString) { return QStringList { u"mcp-server"_s, u"mcp-server-stdio"_s }; };
        held.setHold(state.hold);
        // The model is built without services. Nothing else in this file makes add() fail, so the
        // add-failure state rests on this.
        PlatformModel platform { PlatformModel::Services {} };
        for (const int width :
            { ConnectionCatalogSheet::minimumSheet.width(), ConnectionCatalogSheet::idealSheet.width() }) {
            for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
                const ScopedAppearance pinned(appearance);
                // Declared before the sheet, so it is destroyed after the sheet that sleeps
                // through it.
                VirtualSleep sleeps;
                std::optional<McpCatalogPick> start;
                std::optional<McpToolList> listing;
                // The listing belongs to a certain pick, so both are handed to the sheet together
                // and no tools are read. With the listing taken at 9:00 and the sheet's time set
                // to 9:20, its age is 20 minutes in every run.
                if (state.tools) {
                    const McpCatalogEntry &first = renderShelf().constFirst();
                    start = McpCatalogPick(first, renderServer(first), {}, {});
                    McpToolList list;
                    list.version = 1;
                    list.at = QDateTime(QDate(2026, 12, 30), QTime(9, 0), Qt::UTC);
                    for (const QString &name : *state.tools)
                        list.tools.append(McpTool { .name = name });
                    listing = list;
                }
                ConnectionCatalogSheet sheet({ .platform = &platform,
                    .source = held.source(),
                    .profileName = u"Work"_s,
                    .tab = state.tab,
                    .search = state.search,
                    .pick = start,
                    .previewTools = listing,
                    .sleep = sleeps.sleep(),
                    .now = QDateTime(QDate(2026, 12, 30), QTime(9, 20), Qt::UTC) });
                sheet.setAttribute(Qt::WA_DontShowOnScreen);
                sheet.resize(width, ConnectionCatalogSheet::idealSheet.height());
                sheet.show();
                settle();
                // The sheet waits this long before it searches. Moving the virtual clock ends that
                // wait without real time passing; the settle() before it lets the wait begin, and
                // the one after lets the answer arrive.
                sleeps.advance(ConnectionCatalogSheet::searchDelay);
                settle();
                if (state.select)
                    sheet.select(*state.select);
                settle();
                // The way is chosen on the selected server, and the values go in after it, so they
                // land on the pick that is drawn.
                if (state.way)
                    sheet.chooseWay(*state.way);
                settle();
                for (auto value = state.values.cbegin(); value != state.values.cend(); ++value)
                    sheet.setValue(value.key(), value.value());
                if (!state.hosts.isEmpty())
                    sheet.setHosts(state.hosts);
                if (!state.newHost.isEmpty())
                    sheet.setNewHost(state.newHost);
                sheet.setShowsTools(state.showsTools);
                if (state.add)
                    sheet.add();
                settle();

                // Applies pending layout changes now, so that scrolling and grabbing see final
                // sizes.
                sheet.layout()->activate();
                settle();
                if (state.scrollEnd) {
                    auto *detail = qobject_cast<QScrollArea *>(sheet.detail());
                    ASSERT_NE(detail, nullptr);
                    // The scroll range follows the size of the content. Without this and the
                    // settle() after it, maximum() could still be that of an earlier, shorter
                    // layout.
                    detail->widget()->adjustSize();
                    settle();
                    detail->verticalScrollBar()->setValue(detail->verticalScrollBar()->maximum());
                    settle();
                }
                EXPECT_TRUE(shownIn(sheet, byIdentifier(sheet, state.shows))) << state.shows.toStdString();
                const QImage image = RenderSheet::grab(sheet, 1);
                // Grabbed at a scale of 1, so the pixels equal the width asked for. A sheet whose
                // content forces it wider fails here.
                EXPECT_EQ(image.width(), width);
                // The state, the width and the appearance are all in the name, so no image
                // overwrites another.
                RenderSheet::save(image,
                    u"catalog-sheet-%1-%2-%3"_s.arg(QString::fromLatin1(state.name))
                        .arg(width)
                        .arg(appearance == Appearance::light ? u"light"_s : u"dark"_s));
                // Held reads are let go while the sheet still stands, so no read is left
                // waiting when the test ends.
                held.setHold(false);
                held.releaseAll();
                settle();
                // The source is shared by all four turns, so the hold is put back for the next
                // sheet.
                held.setHold(state.hold);
            }
        }
    }
};

// Each row names the widget that proves its state was reached, so an image of the wrong state
// fails instead of being saved unnoticed.
TEST_F(ConnectionCatalogSheetRender, EveryState)
{
    const QList<RenderState> states {
        { .name = "loading", .hold = true, .shows = u"catalog-spinner"_s },
        { .name = "remote", .shows = u"catalog-reaches"_s },
        { .name = "ways", .select = u"io.github.getsentry/sentry-mcp"_s, .shows = u"catalog-ways"_s },
        { .name = "npm", .select = u"com.supabase/mcp"_s, .shows = u"catalog-command-menu"_s },
        { .name = "pypi",
            .select = u"io.github.upstash/context7"_s,
            .way = Way::pypi,
            .shows = u"catalog-command-field"_s },
        { .name = "cant-add",
            .tab = ConnectionCatalogSheet::Tab::all,
            .select = u"io.github.acme/postgres"_s,
            .shows = u"catalog-cant-add"_s },
        { .name = "search",
            .tab = ConnectionCatalogSheet::Tab::all,
            .search = u"issue"_s,
            .shows = u"catalog-count"_s },
        { .name = "list-failure", .failLists = true, .shows = u"catalog-load-failure"_s },
        { .name = "detail-failure", .failDetail = true, .shows = u"catalog-detail-failure"_s },
        { .name = "inputs",
            .select = u"com.supabase/mcp"_s,
            .values = { { u"env:API_KEY"_s, u"sbp_0123456789abcdef"_s },
                { u"env:PROJECT_URL"_s, u"https://abcd.supabase.co"_s },
                { u"env:TEAM_ID"_s, u"ghp_0123456789abcdefghijABCDEF"_s } },
            .hosts = u"api.supabase.com, *.supabase.co"_s,
            .newHost = u"db.sup"_s,
            .showsTools = true,
            .shows = u"catalog-field:env:API_KEY"_s },
        { .name = "inputs-end",
            .select = u"com.supabase/mcp"_s,
            .values = { { u"env:PROJECT_URL"_s, u"https://abcd.supabase.co"_s } },
            .hosts = u"api.supabase.com, *.supabase.co"_s,
            .newHost = u"db.sup"_s,
            .showsTools = true,
            .scrollEnd = true,
            .shows = u"catalog-hosts"_s },
        { .name = "tools",
            .values = {},
            .showsTools = true,
            .tools = QStringList { u"search_code"_s, u"get_issue"_s, u"create_issue"_s, u"list pull requests"_s },
            .scrollEnd = true,
            .shows = u"catalog-tool-boxes"_s },
        { .name = "fixed", .select = u"com.microsoft/playwright-mcp"_s, .shows = u"catalog-fixed-inputs"_s },
        { .name = "add-failure",
            .select = u"com.supabase/mcp"_s,
            .values = { { u"env:API_KEY"_s, u"sbp_0123456789abcdef"_s },
                { u"env:PROJECT_URL"_s, u"https://abcd.supabase.co"_s } },
            .add = true,
            .shows = u"catalog-add-failure"_s },
    };
    for (const RenderState &state : states)
        render(state);
}

} // namespace
} // namespace quenby::test
