/*
 * Drives the catalog sheet against a scripted source and a virtual clock, then checks its state,
 * its rows and the widgets found by identifier. A case fills in what the source will answer, opens
 * the sheet, and lets the event loop settle before it looks at the outcome. Reads can be held and
 * released one by one, which lets a case bring answers back in the wrong order and check that the
 * late ones are dropped. Delayed searches move only when a case advances the clock. Calls made to
 * the source are recorded, so many cases compare which reads were asked for as well as what they
 * showed.
 */
#include "Shell/Marketplace/Connections/ConnectionCatalogSheet.h"

#include "Cloud/CloudFailure.h"
#include "Library/PlatformMcp.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitField.h"
#include "Shell/Kit/KitMenuField.h"
#include "Shell/Kit/KitSegmented.h"
#include "Shell/Marketplace/Connections/CatalogFieldRow.h"
#include "Shell/Marketplace/Connections/CatalogResultRow.h"
#include "Shell/Models/PlatformModel.h"
#include "Support/JSONValue.h"

#include "Fakes/Marketplace/HeldCatalogSource.h"
#include "Support/RunTask.h"
#include "Support/VirtualSleep.h"
#include "Support/WidgetProbe.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace quenby::test {
namespace {

using Way = McpDraft::Kind;
using Tab = ConnectionCatalogSheet::Tab;

// Builds one catalog entry as a list read would return it. An entry with no ways gets a single
// reason why it can't be added, so passing an empty list is how a case makes one. The repository
// address comes from the lowercased title: “Git” gives a path ending in acme/git.
McpCatalogEntry sheetEntry(const QString &name, const QString &title, QList<Way> ways = { Way::remote },
    std::optional<QString> description = std::nullopt)
{
    QList<McpCatalogEntry::NotAddable> reasons;
    if (ways.isEmpty())
        reasons.append({ u"oci"_s, u"Runs only as a container image."_s });
    return McpCatalogEntry(name, title, std::move(description), u"1.2.0"_s, u"active"_s, std::nullopt, std::move(ways),
        reasons, u"https://github.com/acme/"_s + title.toLower());
}

// Makes an input with only its kind, name and required flag set. The sheet later knows it by kind
// and name joined, so an env field called ROOT is addressed as “env:ROOT”.
McpCatalogField sheetField(McpCatalogField::Kind kind, const QString &name, bool required = true)
{
    McpCatalogField field;
    field.kind = kind;
    field.name = name;
    field.required = required;
    return field;
}

// A record for every way the entry lists: a remote with no secret, an npm package named
// after the entry with two required inputs, and a PyPI package.
McpCatalogServer sheetServer(const McpCatalogEntry &entry, const QString &npmName = {})
{
    // Name and version are copied from the entry, so the record answers for the same server the
    // list showed.
    McpCatalogServer server;
    server.name = entry.name;
    server.version = entry.version;
    // Takes the part after the last slash: “com.supabase/mcp” gives “mcp”, and from that the PyPI
    // name “acme-mcp”. Expected command names and links in the cases below rest on this
    // derivation.
    const QString last = entry.name.section(u'/', -1);
    for (const Way way : entry.ways) {
        if (way == Way::remote)
            server.remotes.append({ u"streamable-http"_s, u"https://mcp."_s + last + u".dev/mcp"_s, {} });
        if (way == Way::npm) {
            // The two env inputs are required and carry no value, so an npm pick starts with both
            // empty unless the sheet was given seeds. The PyPI package below has no inputs at all,
            // which the case that switches between the two relies on.
            McpCatalogServer::Package package;
            package.kind = Way::npm;
            package.identifier = npmName.isEmpty() ? u"@acme/"_s + last : npmName;
            package.version = u"1.2.0"_s;
            package.env = { sheetField(McpCatalogField::Kind::env, u"ROOT"_s),
                sheetField(McpCatalogField::Kind::env, u"TOKEN_NAME"_s) };
            server.packages.append(package);
        }
        if (way == Way::pypi) {
            McpCatalogServer::Package package;
            package.kind = Way::pypi;
            package.identifier = u"acme-"_s + last;
            package.version = u"1.2.0"_s;
            server.packages.append(package);
        }
    }
    return server;
}

// Builds a library connection by parsing JSON, so it passes the same reader as a stored one. The
// registry name in its source ties it to a catalog entry; id and title are both set from the first
// argument, since %1 appears twice.
PlatformMcp sheetLibraryConnection(const QString &id, const QString &registryName)
{
    const QByteArray json = QStringLiteral(
        R"({"schema":1,"id":"%1","title":"%1","source":{"registry":"official","name":"%2","version":"1.2.0"},)"
        R"("run":{"kind":"remote","url":"https://mcp.example.dev/mcp","transport":"streamable-http"},)"
        R"("inputs":{"env":{},"headers":{}},"allow":[],"tools":{}})")
                                .arg(id, registryName)
                                .toUtf8();
    // A record the reader refuses throws, so a mistake in the fixture text ends the case here
    // instead of leaving it to run with no connection.
    const std::optional<PlatformMcp> read = PlatformMcp::fromJSON(*JSONValue::fromJSON(json).object());
    if (!read)
        throw std::invalid_argument("connection");
    return *read;
}

// The entry with two ways to run, which makes it the one that shows a choice between npm and PyPI.
// In the recommended order it comes after kGithub and before kFiles, whatever order a shelf lists
// them in.
const McpCatalogEntry kGit
    = sheetEntry(u"com.supabase/mcp"_s, u"Git"_s, { Way::npm, Way::pypi }, u"Reads and searches a Git repository."_s);
const McpCatalogEntry kGithub = sheetEntry(u"io.github.github/github-mcp-server"_s, u"GitHub"_s, { Way::remote });
const McpCatalogEntry kFiles = sheetEntry(u"com.microsoft/playwright-mcp"_s, u"Files"_s, { Way::npm });
// No ways at all, so it can't be added and carries the container reason from sheetEntry.
const McpCatalogEntry kBox = sheetEntry(u"io.github.acme/box"_s, u"Box"_s, {});

// Holds the scripted source, the clock and the records of what the sheet reported. Answers are
// looked up through the members when a read runs, so a case may change pages or the fail flags
// after opening and affect later reads.
class ConnectionCatalogSheetTest : public ::testing::Test
{
public:
    ConnectionCatalogSheetTest()
    {
        // Lets the widgets be shown, laid out and focused without a window appearing on the
        // screen.
        window.setAttribute(Qt::WA_DontShowOnScreen);
        held.shelf() = [] { return QList<McpCatalogEntry> {}; };
        // A page is found under the search and the cursor joined by a bar: the first page of “git”
        // is “git|”, the page after cursor c2 of the blank search is “|c2”. A key no case has set
        // gives a default slice, so an unexpected read shows up in the call list and not as an
        // error.
        held.page() = [this](QString search, std::optional<QString> cursor) {
            if (failPage)
                throw std::runtime_error("down");
            return pages.value(search + u'|' + cursor.value_or(QString()));
        };
        held.server() = [this](McpCatalogEntry entry) {
            if (failServer)
                throw std::runtime_error("down");
            return sheetServer(entry, npmName);
        };
    }

    // A read a case left held would wait for ever, its frames kept by the hold: every one
    // goes on and ends while the sheet is still here.
    ~ConnectionCatalogSheetTest() override
    {
        // The hold is lifted before the release: letting one read go on may start another, such as
        // the record read after a list, and that one must not be held in its turn.
        held.setHold(false);
        held.releaseAll();
        settle();
    }

    // Makes a new sheet and shows it at a fixed size. It doesn't delete an earlier one, so a case
    // that opens more than once deletes the old sheet first. The source and its call list are
    // shared between those sheets, and counts go on from the last one.
    ConnectionCatalogSheet &open(Tab tab = Tab::recommended, const QString &search = {},
        std::optional<McpCatalogPick> pick = std::nullopt, QMap<QString, QString> seeds = {})
    {
        sheet = new ConnectionCatalogSheet({ .platform = &platform,
                                               .source = held.source(),
                                               .done = [this](std::optional<QString> id) { reports.append(id); },
                                               .seedValues = std::move(seeds),
                                               .tab = tab,
                                               .search = search,
                                               .pick = std::move(pick),
                                               .sleep = sleeps.sleep(),
                                               .ownForm =
                                                   [this](ConnectionCatalogSheet::Done report) {
                                                       // Each request for the own-server form is counted,
                                                       // and the report callback handed over with it is
                                                       // kept. Opening the form again replaces the
                                                       // callback, so ownReport belongs to the latest form.
                                                       ++formsMade;
                                                       ownReport = std::move(report);
                                                       auto *form = new QLabel(u"own form"_s);
                                                       form->setObjectName(u"own-form"_s);
                                                       return form;
                                                   } },
            &window);
        window.resize(1080, 760);
        window.show();
        sheet->resize(1080, 760);
        sheet->show();
        return *sheet;
    }

    // Lets the event loop run the reads that can go on now.
    void settle()
    {
        // One answer may queue the next read, so a single pass isn't enough. The count is a fixed
        // bound: no real time is waited for, and a held read simply stays where it is.
        for (int turn = 0; turn < 200; ++turn)
            QCoreApplication::processEvents();
    }

    // Moves the virtual clock, then runs what became due. Without the settling, a search whose
    // delay has just ended would not yet have reached the source.
    void wait(std::chrono::milliseconds step)
    {
        sleeps.advance(step);
        settle();
    }

    // Reads the names off the row widgets, not off the state, so comparisons cover the order that
    // is really displayed.
    QStringList rowNames() const
    {
        QStringList names;
        for (const CatalogResultRow *row : sheet->rows())
            names.append(row->props().entry.name);
        return names;
    }

    // Parent of the sheet made by open(), which therefore goes with it when a case doesn't delete
    // the sheet itself. As the first member it is destroyed last.
    QWidget window;
    PlatformModel platform { PlatformModel::Services {} };
    HeldCatalogSource held;
    VirtualSleep sleeps;
    // Answers of the page read, keyed by search, a bar and cursor.
    QMap<QString, CatalogSource::Slice> pages;
    bool failPage = false;
    bool failServer = false;
    // Package name to put in the npm record instead of the derived one; empty means derived.
    QString npmName;
    ConnectionCatalogSheet *sheet = nullptr;
    // What the sheet passed to its done callback, in order. A list and not a single value, so that
    // a second report would be noticed.
    QList<std::optional<QString>> reports;
    ConnectionCatalogSheet::Done ownReport;
    int formsMade = 0;
};

// An opening without a search takes no delay, which the empty list of asked sleeps shows. The size
// comes from the total of the first page, 5678, and not from its two entries; the tab groups the
// digits while the shelf's tab counts its own two rows.
TEST_F(ConnectionCatalogSheetTest, OpeningReadsTheShelfAndFirstPageAtOnceAndLearnsTheCatalogSize)
{
    held.shelf() = [] { return QList<McpCatalogEntry> { kGithub, kGit }; };
    pages[u"|"_s] = { { kFiles, kBox }, u"c2"_s, 5678 };
    open();
    settle();

    EXPECT_TRUE(sleeps.asked().isEmpty());
    EXPECT_EQ(held.made(u"shelf"_s), QStringList { u"shelf()"_s });
    EXPECT_EQ(held.made(u"page"_s), QStringList { u"page(|)"_s });
    EXPECT_EQ(sheet->state().catalogTotal, 5678);
    const KitSegmented *tabs = byIdentifier<KitSegmented>(*sheet, u"catalog-tabs"_s);
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->props().segments.size(), 2);
    EXPECT_EQ(tabs->props().segments[0].total, u"2"_s);
    EXPECT_EQ(tabs->props().segments[1].total, u"5,678"_s);
    // The recommended order, whatever order the shelf came in; the top one is picked unasked.
    EXPECT_EQ(rowNames(), (QStringList { kGithub.name, kGit.name }));
    EXPECT_EQ(sheet->chosen()->name, kGithub.name);
    EXPECT_EQ(held.made(u"server"_s), QStringList { u"server("_s + kGithub.name + u')' });
}

// With a search given at opening, the list read waits like a typed one, but the catalog's size
// can't come from it: its total counts matches only. So a blank page is read at once for its total
// alone, and its entries are not put in the list.
TEST_F(ConnectionCatalogSheetTest, ASheetOpenedWithASearchWaitsThenReadsTheWholeCatalogSizeApart)
{
    pages[u"git|"_s] = { { kGit }, std::nullopt, 3 };
    pages[u"|"_s] = { { kFiles }, u"c"_s, 900 };
    open(Tab::all, u"git"_s);
    settle();
    // The shelf, then one page of no search only for the size.
    EXPECT_EQ(held.made(u"page"_s), QStringList { u"page(|)"_s });
    EXPECT_EQ(sheet->state().catalogTotal, 900);
    EXPECT_TRUE(sheet->state().all.isEmpty());
    // Both sides of the delay are checked: nothing at 249 ms, the read at 250 ms. Afterwards total
    // is the 3 matches, while the 900 from the blank page stays as the catalog's size.
    wait(249ms);
    EXPECT_EQ(held.made(u"page"_s).size(), 1);
    wait(1ms);
    EXPECT_EQ(held.made(u"page"_s), (QStringList { u"page(|)"_s, u"page(git|)"_s }));
    EXPECT_EQ(rowNames(), QStringList { kGit.name });
    EXPECT_EQ(sheet->state().total, 3);
    EXPECT_EQ(sheet->state().catalogTotal, 900);
}

// Each keystroke starts the delay again. Typed 100 ms apart, “git” is reached with 300 ms gone by
// since “g” and still no read; the last 150 ms complete 250 ms after the final keystroke, and just
// one page is asked for. An empty search has nothing to wait for and reads immediately.
TEST_F(ConnectionCatalogSheetTest, TypingReadsOncePastTheLastKeystrokeAndClearingReadsAtOnce)
{
    open();
    settle();
    held.setHold(false);
    for (const QString &typed : { u"g"_s, u"gi"_s, u"git"_s }) {
        sheet->setSearch(typed);
        wait(100ms);
    }
    EXPECT_EQ(held.made(u"page"_s), QStringList { u"page(|)"_s });
    wait(150ms);
    EXPECT_EQ(held.made(u"page"_s), (QStringList { u"page(|)"_s, u"page(git|)"_s }));
    sheet->setSearch(QString());
    settle();
    EXPECT_EQ(held.made(u"page"_s).constLast(), u"page(|)"_s);
    EXPECT_EQ(held.made(u"page"_s).size(), 3);
}

// Spaces are not an empty search for the delay, yet they are trimmed before being sent, so the
// source sees the blank search again. Being a blank read, its total is taken as the catalog's
// size.
TEST_F(ConnectionCatalogSheetTest, ASearchOfSpacesIsSentEmptyAfterTheWaitAndSetsTheCatalogSize)
{
    pages[u"|"_s] = { {}, std::nullopt, 41 };
    open();
    settle();
    // The total differs from the first answer, so the check for 42 can pass only if the second
    // read updated the size.
    pages[u"|"_s] = { {}, std::nullopt, 42 };
    sheet->setSearch(u"   "_s);
    settle();
    EXPECT_EQ(held.made(u"page"_s).size(), 1);
    wait(250ms);
    EXPECT_EQ(held.made(u"page"_s), (QStringList { u"page(|)"_s, u"page(|)"_s }));
    EXPECT_EQ(sheet->state().catalogTotal, 42);
    // No count for a blank search; the empty words keep the spaces as typed.
    sheet->setTab(Tab::all);
    EXPECT_EQ(sheet->countLine(), std::nullopt);
    const QLabel *empty = byIdentifier<QLabel>(*sheet, u"catalog-empty"_s);
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->isHidden());
    EXPECT_EQ(empty->text(), u"Nothing matches “   ”. Try another word, or Add your own."_s);
}

// Two searches are in flight and the newer is answered first. Had the sheet taken whichever answer
// came last, the list for “gi” would replace the one for “git”. The dropped answer must not leave
// the loading mark on either.
TEST_F(ConnectionCatalogSheetTest, AFirstPageOvertakenByANewerSearchIsDropped)
{
    pages[u"gi|"_s] = { { kGithub }, std::nullopt, 1 };
    pages[u"git|"_s] = { { kGit }, std::nullopt, 1 };
    open(Tab::all);
    settle();
    held.setHold(true);
    sheet->setSearch(u"gi"_s);
    wait(250ms);
    // The handle is taken while “gi” is the newest page read; once “git” has been asked for,
    // last() gives that one instead.
    const qsizetype stale = held.last(u"page"_s);
    sheet->setSearch(u"git"_s);
    wait(250ms);
    const qsizetype fresh = held.last(u"page"_s);
    ASSERT_NE(stale, fresh);
    held.release(fresh);
    settle();
    held.release(stale);
    settle();
    EXPECT_EQ(rowNames(), QStringList { kGit.name });
    EXPECT_FALSE(sheet->loading());
}

// Checks the count line against its parts. Recommended compares matches with the shelf's size, All
// compares the source's total with the catalog's size, and the second part is left out when that
// size isn't known. In the All lines only the catalog's size is grouped: “1234 of 5,678”.
TEST_F(ConnectionCatalogSheetTest, CountLinesAndTheEmptyWords)
{
    held.shelf() = [] { return QList<McpCatalogEntry> { kGithub, kGit }; };
    open();
    settle();
    struct Case
    {
        Tab tab;
        QString search;
        std::optional<qint64> total;
        std::optional<qint64> catalogTotal;
        std::optional<QString> line;
    };
    // “git” matches both shelf entries, “hub” only kGithub. The repository address of kGit
    // contains “hub” as well and still doesn't count, so the match must not look there.
    const QList<Case> cases {
        { Tab::recommended, u"git"_s, std::nullopt, std::nullopt, u"2 of 2 for “git”"_s },
        { Tab::recommended, u"hub"_s, std::nullopt, std::nullopt, u"1 of 2 for “hub”"_s },
        { Tab::all, u"git"_s, 1234, 5678, u"1234 of 5,678 for “git”"_s },
        { Tab::all, u"git"_s, 1234, std::nullopt, u"1234 for “git”"_s },
        { Tab::all, u" \t"_s, 3, 9, std::nullopt },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.search.toStdString());
        // Stored under the trimmed search, because that is what reaches the source; the blank row
        // therefore answers under “|”.
        pages[row.search.trimmed() + u'|'] = { {}, std::nullopt, row.total };
        if (!row.catalogTotal)
            pages[u"|"_s] = { {}, std::nullopt, std::nullopt };
        sheet->setTab(row.tab);
        sheet->setSearch(row.search);
        wait(250ms);
        // The whole catalog's size as the sheet would have learned it.
        const_cast<ConnectionCatalogSheet::State &>(sheet->state()).catalogTotal = row.catalogTotal;
        EXPECT_EQ(sheet->countLine(), row.line);
    }
}

// A move is clamped to the list: from the top, -1 leaves kGithub chosen, and a third step down
// stays on kFiles. It still counts as handled there, and only an empty list gives false, so the
// key isn't passed on at the ends.
TEST_F(ConnectionCatalogSheetTest, ArrowsMoveThePickAndHoldAtTheEnds)
{
    held.shelf() = [] { return QList<McpCatalogEntry> { kGithub, kGit, kFiles }; };
    open();
    settle();
    // True only when the results area both received the key and accepted it.
    const auto press = [this](Qt::Key key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        return QApplication::sendEvent(sheet->resultsArea(), &event) && event.isAccepted();
    };
    struct Step
    {
        int delta;
        bool handled;
        QString chosen;
    };
    // Nothing selected: the top row is the chosen one.
    const QList<Step> steps {
        { -1, true, kGithub.name },
        { 1, true, kGit.name },
        { 1, true, kFiles.name },
        { 1, true, kFiles.name },
        { -1, true, kGit.name },
    };
    EXPECT_EQ(sheet->chosen()->name, kGithub.name);
    // Rows are kept by name: moving the pick redraws rows, it does not make them anew.
    const QList<CatalogResultRow *> made = sheet->rows();
    for (const Step &step : steps) {
        SCOPED_TRACE(step.chosen.toStdString());
        EXPECT_EQ(sheet->move(step.delta), step.handled);
        EXPECT_EQ(sheet->chosen()->name, step.chosen);
    }
    // The keys reach the same steps from the results list.
    EXPECT_TRUE(press(Qt::Key_Up));
    EXPECT_EQ(sheet->chosen()->name, kGithub.name);
    // The same pointers in the same order as before the moves prove that no row was rebuilt, while
    // the selected flag has moved within them.
    const QList<CatalogResultRow *> rows = sheet->rows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows, made);
    EXPECT_TRUE(rows[0]->props().selected);
    EXPECT_FALSE(rows[1]->props().selected);
    // An empty list ignores them.
    sheet->setSearch(u"nothing like it"_s);
    EXPECT_TRUE(sheet->results().isEmpty());
    EXPECT_FALSE(sheet->move(1));
    EXPECT_FALSE(sheet->move(-1));
}

// Return goes to the first required input that has no text, judged after trimming: with ROOT set
// to “/work” and TOKEN_NAME holding two spaces, TOKEN_NAME gets the focus. With both filled there
// is nowhere to go and the call gives false.
TEST_F(ConnectionCatalogSheetTest, ReturnFocusesTheFirstEmptyInputAndIsIgnoredWhenAllAreFilled)
{
    held.shelf() = [] { return QList<McpCatalogEntry> { kFiles }; };
    // Holding the reads keeps the sheet without a pick for as long as the case needs to check that
    // Return does nothing then.
    held.setHold(true);
    open();
    settle();
    // No pick yet: ignored.
    EXPECT_FALSE(sheet->focusFirstEmpty());
    held.setHold(false);
    held.releaseAll();
    settle();
    ASSERT_TRUE(sheet->state().pick.has_value());
    // Qt reports an application focus widget only within the active window, so the later check of
    // focusWidget() needs this.
    QApplication::setActiveWindow(&window);
    // The map holds the fields the detail shows.
    CatalogFieldRow *token = sheet->fieldRow(u"env:TOKEN_NAME"_s);
    ASSERT_NE(token, nullptr);
    EXPECT_EQ(sheet->inputs().value(u"env:TOKEN_NAME"_s), token->input());
    sheet->setValue(u"env:ROOT"_s, u"/work"_s);
    sheet->setValue(u"env:TOKEN_NAME"_s, u"  "_s);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(sheet->resultsArea(), &enter);
    EXPECT_EQ(sheet->focusedField(), u"env:TOKEN_NAME"_s);
    EXPECT_EQ(QApplication::focusWidget(), token->input());
    sheet->setValue(u"env:TOKEN_NAME"_s, u"name"_s);
    EXPECT_FALSE(sheet->focusFirstEmpty()) << sheet->state().pick->firstEmptyField().value_or(u"-"_s).toStdString();
}

// A further page is asked for when the last row of the All tab comes into view and a cursor
// exists. Entries already listed are skipped by name, so c2 with kGit and More adds just More. The
// cursor moves on to c3, but the total stays at the 4 of the first page, not the 99 sent later.
TEST_F(ConnectionCatalogSheetTest, FurtherPagesAppendNewNamesOnlyAndAreDroppedOnceTheirListChanged)
{
    const McpCatalogEntry more = sheetEntry(u"io.github.acme/more"_s, u"More"_s);
    pages[u"|"_s] = { { kGithub, kGit }, u"c2"_s, 4 };
    pages[u"|c2"_s] = { { kGit, more }, u"c3"_s, 99 };
    open(Tab::all);
    settle();
    // Not the last row, or not the All tab: nothing.
    sheet->rowShown(kGithub.name);
    sheet->setTab(Tab::recommended);
    sheet->rowShown(kGit.name);
    sheet->setTab(Tab::all);
    settle();
    EXPECT_EQ(held.made(u"page"_s).size(), 1);

    sheet->rowShown(kGit.name);
    settle();
    EXPECT_EQ(held.made(u"page"_s).constLast(), u"page(|c2)"_s);
    EXPECT_EQ(rowNames(), (QStringList { kGithub.name, kGit.name, more.name }));
    EXPECT_EQ(sheet->state().cursor, u"c3"_s);
    EXPECT_EQ(sheet->state().total, 4);

    // While a page is read, the last row coming into view again reads nothing.
    held.setHold(true);
    sheet->rowShown(more.name);
    sheet->rowShown(more.name);
    settle();
    EXPECT_EQ(held.made(u"page"_s).size(), 3);
    // Its search changed before it came back: dropped, the new search's page stands.
    pages[u"|c3"_s] = { { sheetEntry(u"io.github.acme/late"_s, u"Late"_s) }, std::nullopt, 1 };
    // Keeps hold of the read for c3 before the new search makes a page read of its own. Turning
    // the hold off lets that new read through, while this one waits for its own release.
    const qsizetype late = held.last(u"page"_s);
    pages[u"zz|"_s] = { { kFiles }, std::nullopt, 1 };
    held.setHold(false);
    sheet->setSearch(u"zz"_s);
    wait(250ms);
    held.release(late);
    settle();
    EXPECT_EQ(rowNames(), QStringList { kFiles.name });
    EXPECT_EQ(sheet->state().cursor, std::nullopt);
    // Without a cursor the last row reads nothing.
    sheet->rowShown(kFiles.name);
    settle();
    EXPECT_EQ(held.made(u"page"_s).size(), 4);
}

// The tab is left and chosen again, so search and tab look the same as when the page was asked
// for. The answer is dropped all the same: the change itself ends the read's claim on the list,
// and comparing the present values would miss that.
TEST_F(ConnectionCatalogSheetTest, AFurtherPageThatComesBackAfterATabChangeIsDropped)
{
    pages[u"|"_s] = { { kGithub }, u"c2"_s, 4 };
    pages[u"|c2"_s] = { { kGit }, u"c3"_s, 4 };
    open(Tab::all);
    settle();
    held.setHold(true);
    sheet->rowShown(kGithub.name);
    settle();
    const qsizetype further = held.last(u"page"_s);
    EXPECT_EQ(held.made(u"page"_s).constLast(), u"page(|c2)"_s);
    sheet->setTab(Tab::recommended);
    sheet->setTab(Tab::all);
    held.release(further);
    settle();
    EXPECT_EQ(rowNames(), QStringList { kGithub.name });
    // The cursor stays, so the page is asked for again.
    EXPECT_EQ(sheet->state().cursor, u"c2"_s);
    EXPECT_FALSE(sheet->loading());
}

// A failed further page leaves the list already shown intact, sets no failure and keeps c2. The
// loading mark has to be cleared too, or the last row coming into view again would be taken for a
// read still under way and not retry.
TEST_F(ConnectionCatalogSheetTest, AFailedFurtherPageIsSilentAndKeepsItsCursor)
{
    pages[u"|"_s] = { { kGithub }, u"c2"_s, 4 };
    open(Tab::all);
    settle();
    failPage = true;
    sheet->rowShown(kGithub.name);
    settle();
    EXPECT_EQ(sheet->state().cursor, u"c2"_s);
    EXPECT_EQ(sheet->state().loadFailure, std::nullopt);
    EXPECT_FALSE(sheet->loading());
    failPage = false;
    pages[u"|c2"_s] = { { kGit }, std::nullopt, 4 };
    sheet->rowShown(kGithub.name);
    settle();
    EXPECT_EQ(rowNames(), (QStringList { kGithub.name, kGit.name }));
}

// The shelf and the page both fail and give one banner. Its button reads them both again, and the
// banner goes once they succeed.
TEST_F(ConnectionCatalogSheetTest, AFailedListReadShowsItsSentenceAndTryAgainReadsBoth)
{
    held.shelf() = []() -> QList<McpCatalogEntry> { throw std::runtime_error("no"); };
    failPage = true;
    open();
    settle();
    EXPECT_EQ(sheet->state().loadFailure, u"The catalog couldn’t be read. Try again."_s);
    const KitBanner *banner = byIdentifier<KitBanner>(*sheet, u"catalog-load-failure"_s);
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->props().button, u"Try again"_s);
    // Marks where the retry's calls begin. Only shelf and page are collected from there, since the
    // new list picks its top entry and that brings reads of other kinds.
    const qsizetype before = held.calls().size();
    held.shelf() = [] { return QList<McpCatalogEntry> { kGit }; };
    failPage = false;
    banner->props().action();
    settle();
    QStringList after;
    for (qsizetype index = before; index < held.calls().size(); ++index) {
        if (held.calls()[index].kind == u"shelf" || held.calls()[index].kind == u"page")
            after.append(held.calls()[index].kind);
    }
    EXPECT_EQ(after.mid(0, 2), (QStringList { u"shelf"_s, u"page"_s }));
    EXPECT_EQ(sheet->state().loadFailure, std::nullopt);
    EXPECT_EQ(byIdentifier<KitBanner>(*sheet, u"catalog-load-failure"_s), nullptr);
}

// A CloudFailure speaks with its own text; a plain exception gets the general sentence and its
// message, here “x”, isn't shown.
TEST_F(ConnectionCatalogSheetTest, FailureSentences)
{
    EXPECT_EQ(ConnectionCatalogSheet::words(std::make_exception_ptr(std::runtime_error("x"))),
        u"The catalog couldn’t be read. Try again."_s);
    const CloudFailure signedOut(u"sign_in_required"_s, std::nullopt);
    EXPECT_EQ(ConnectionCatalogSheet::words(std::make_exception_ptr(signedOut)), signedOut.userText());
    EXPECT_FALSE(signedOut.userText().isEmpty());
}

// The record of kGithub is still being read when kGit is chosen. The late failure must set neither
// a pick nor a failure sentence, and the detail has to stay in its loading state for kGit, whose
// answer is still to come.
TEST_F(ConnectionCatalogSheetTest, ALateDetailAnswerIsDroppedWithItsFailure)
{
    held.shelf() = [] { return QList<McpCatalogEntry> { kGithub, kGit }; };
    held.setHold(true);
    open();
    settle();
    // Only the shelf and page are let go. The sheet then picks the top entry and asks for its
    // record, which is held in turn and gives the first handle.
    held.release(held.last(u"shelf"_s));
    held.release(held.last(u"page"_s));
    settle();
    const qsizetype first = held.last(u"server"_s);
    ASSERT_GE(first, 0);
    sheet->select(kGit.name);
    settle();
    const qsizetype second = held.last(u"server"_s);
    ASSERT_NE(first, second);
    // Set after both record reads were made and cleared before the second is released, so that
    // only the stale one is meant to fail.
    failServer = true;
    held.release(first);
    settle();
    EXPECT_EQ(sheet->state().pick, std::nullopt);
    EXPECT_EQ(sheet->state().pickFailure, std::nullopt);
    EXPECT_NE(byIdentifier(*sheet, u"catalog-detail-loading"_s), nullptr);
    failServer = false;
    held.release(second);
    settle();
    ASSERT_TRUE(sheet->state().pick.has_value());
    EXPECT_EQ(sheet->state().pick->entry().name, kGit.name);
}

// A failed record has a banner of its own in the detail, apart from the one for the lists. Its
// button reads the record of the chosen entry again, after which the detail is built and the
// failure is gone.
TEST_F(ConnectionCatalogSheetTest, AFailedDetailShowsItsSentenceAndTryAgainReadsIt)
{
    held.shelf() = [] { return QList<McpCatalogEntry> { kGithub }; };
    failServer = true;
    open();
    settle();
    EXPECT_EQ(sheet->state().pickFailure, u"The catalog couldn’t be read. Try again."_s);
    const KitBanner *banner = byIdentifier<KitBanner>(*sheet, u"catalog-detail-failure"_s);
    ASSERT_NE(banner, nullptr);
    failServer = false;
    banner->props().action();
    settle();
    EXPECT_EQ(sheet->state().pickFailure, std::nullopt);
    ASSERT_TRUE(sheet->state().pick.has_value());
    EXPECT_NE(byIdentifier(*sheet, u"catalog-reaches"_s), nullptr);
}

// kGit is on top although the shelf names kFiles first, so choosing kFiles and then kGit again
// means two record reads. Refreshing the lists with kGit still chosen reads none and keeps the
// typed value; coming back to kGit builds a new pick without it.
TEST_F(ConnectionCatalogSheetTest, EditsLastWhileTheSameEntryStaysChosenAndAreLostAfterLeavingIt)
{
    held.shelf() = [] { return QList<McpCatalogEntry> { kFiles, kGit }; };
    open(Tab::recommended, {}, std::nullopt, { { u"env:ROOT"_s, u"/seeded"_s } });
    settle();
    ASSERT_TRUE(sheet->state().pick.has_value());
    EXPECT_EQ(sheet->state().pick->values.value(u"env:ROOT"_s), u"/seeded"_s);
    // The state is handed out as const, so the cast lets the case put in a value as if typed
    // without going through the field.
    auto &pick = const_cast<std::optional<McpCatalogPick> &>(sheet->state().pick);
    pick->values[u"env:TOKEN_NAME"_s] = u"typed"_s;
    // A new list that keeps the same entry on top reads nothing and keeps the edits.
    const qsizetype reads = held.made(u"server"_s).size();
    sheet->retryLists();
    settle();
    EXPECT_EQ(held.made(u"server"_s).size(), reads);
    EXPECT_EQ(sheet->state().pick->values.value(u"env:TOKEN_NAME"_s), u"typed"_s);
    sheet->select(kFiles.name);
    settle();
    sheet->select(kGit.name);
    settle();
    EXPECT_EQ(held.made(u"server"_s).size(), reads + 2) << held.made().join(u' ').toStdString();
    EXPECT_EQ(sheet->state().pick->values.value(u"env:TOKEN_NAME"_s), QString());
}

// The starting pick already holds its record, so reading it again would be waste and could replace
// values it brought along. The equality check shows it is kept whole.
TEST_F(ConnectionCatalogSheetTest, AStartingPickOfTheChosenEntryIsKeptUnread)
{
    held.shelf() = [] { return QList<McpCatalogEntry> { kGithub }; };
    McpCatalogPick start(kGithub, sheetServer(kGithub), {}, {});
    open(Tab::recommended, {}, start);
    settle();
    EXPECT_TRUE(held.made(u"server"_s).isEmpty());
    EXPECT_EQ(sheet->state().pick, start);
}

// The record is still read, but it goes into cantServer and doesn't become a pick, so there is
// nothing to fill in or add. The row is dimmed and the detail gives the reason.
TEST_F(ConnectionCatalogSheetTest, AnEntryThatCannotBeAddedShowsItsReasonAndReadsItsRecordSilently)
{
    held.shelf() = [] { return QList<McpCatalogEntry> {}; };
    pages[u"|"_s] = { { kBox }, std::nullopt, 1 };
    open(Tab::all);
    settle();
    EXPECT_EQ(held.made(u"server"_s), QStringList { u"server("_s + kBox.name + u')' });
    EXPECT_EQ(sheet->state().pick, std::nullopt);
    ASSERT_TRUE(sheet->state().cantServer.has_value());
    EXPECT_NE(byIdentifier(*sheet, u"catalog-cant-add"_s), nullptr);
    ASSERT_EQ(sheet->rows().size(), 1);
    EXPECT_TRUE(sheet->rows()[0]->dim());
}

// A connection in the library whose source names the entry wins over the way it runs: kFiles is an
// npm entry and would read “On the machine”, but reads “Added”. The library is filled before
// opening, so the tag is right from the first drawing.
TEST_F(ConnectionCatalogSheetTest, TagsReadAddedOverOnTheMachine)
{
    ASSERT_TRUE(PlatformModel::Context(platform).setMcps({ sheetLibraryConnection(u"files"_s, kFiles.name) }));
    held.shelf() = [] { return QList<McpCatalogEntry> { kGithub, kGit, kFiles }; };
    open();
    settle();
    sheet->select(kFiles.name);
    settle();
    ASSERT_TRUE(sheet->state().pick.has_value());
    EXPECT_EQ(sheet->tag(kFiles), u"Added"_s);
    EXPECT_EQ(sheet->tag(kGithub), u"Remote"_s);
    sheet->select(kGit.name);
    settle();
    EXPECT_EQ(sheet->tag(kGit), u"On the machine"_s);
    // Row 1 is kGit, second in the recommended order, so the row's own text is compared with what
    // tag() says.
    EXPECT_EQ(sheet->rows()[1]->tagText(), u"On the machine"_s);
}

// The name derived from the package is its last part, “playwright-mcp” for “@acme/playwright-mcp”.
// A single listed command replaces it; among several the derived name is preferred and otherwise
// the first is taken; an empty list leaves it standing. A menu appears only when there is more
// than one to choose from.
TEST_F(ConnectionCatalogSheetTest, TheCommandFollowsWhatTheRegistryLists)
{
    struct Case
    {
        const char *what;
        QStringList listed;
        QString bin;
        bool menu;
    };
    const QList<Case> cases {
        { "one other command", { u"files-server"_s }, u"files-server"_s, false },
        { "several with the derived name", { u"alpha"_s, u"playwright-mcp"_s }, u"playwright-mcp"_s, true },
        { "several without it", { u"alpha"_s, u"beta"_s }, u"alpha"_s, true },
        { "none", {}, u"playwright-mcp"_s, false },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.what);
        delete sheet;
        held.shelf() = [] { return QList<McpCatalogEntry> { kFiles }; };
        // The list is captured by value, because the source keeps this function after the loop has
        // moved on.
        held.bins() = [listed = row.listed](QString, QString) { return listed; };
        open();
        settle();
        ASSERT_TRUE(sheet->state().pick.has_value());
        EXPECT_EQ(held.made(u"bins"_s).constLast(), u"bins(@acme/playwright-mcp|1.2.0)"_s);
        EXPECT_EQ(sheet->state().pick->bin, row.bin);
        EXPECT_EQ(byIdentifier(*sheet, u"catalog-command-menu"_s) != nullptr, row.menu);
    }
}

// The command list for kGit comes back after kFiles was chosen. It must not be offered for kFiles,
// nor may its first command be set there, since it belongs to another package.
TEST_F(ConnectionCatalogSheetTest, ALateCommandListChangesNeitherTheListNorTheNewPick)
{
    held.shelf() = [] { return QList<McpCatalogEntry> { kFiles, kGit }; };
    held.bins() = [](QString, QString) { return QStringList { u"late-one"_s, u"late-two"_s }; };
    held.setHold(true);
    open();
    settle();
    held.release(held.last(u"shelf"_s));
    held.release(held.last(u"page"_s));
    settle();
    held.release(held.last(u"server"_s));
    settle();
    // Taken before kFiles is chosen, because the record of kFiles leads to a command read of its
    // own and last() would then give that one.
    const qsizetype late = held.last(u"bins"_s);
    ASSERT_GE(late, 0);
    sheet->select(kFiles.name);
    settle();
    held.release(held.last(u"server"_s));
    settle();
    held.release(late);
    settle();
    ASSERT_TRUE(sheet->state().pick.has_value());
    EXPECT_EQ(sheet->state().pick->entry().name, kFiles.name);
    EXPECT_TRUE(sheet->state().bins.isEmpty());
    EXPECT_NE(sheet->state().pick->bin, u"late-one"_s);
}

// The package name becomes part of an address, where a “..” segment would change the path. Such
// names, and one with a space, get no command read and no package link. The pick itself still
// stands, and the repository link, which doesn't use the package name, is still shown.
TEST_F(ConnectionCatalogSheetTest, APackageNameThatCouldSteerTheAddressIsNeitherReadNorLinked)
{
    for (const QString &name : { u".."_s, u"@acme/../x"_s, u"a b"_s }) {
        SCOPED_TRACE(name.toStdString());
        delete sheet;
        npmName = name;
        held.shelf() = [] { return QList<McpCatalogEntry> { kFiles }; };
        held.bins() = [](QString, QString) { return QStringList { u"x"_s, u"y"_s }; };
        // The source outlives each sheet in the loop, so the count is compared with its value
        // before this opening and not with zero.
        const qsizetype before = held.made(u"bins"_s).size();
        open();
        settle();
        ASSERT_TRUE(sheet->state().pick.has_value());
        EXPECT_EQ(held.made(u"bins"_s).size(), before);
        EXPECT_EQ(sheet->packageLink(), std::nullopt);
        EXPECT_EQ(byIdentifier(*sheet, u"catalog-package-link"_s), nullptr);
        EXPECT_NE(byIdentifier(*sheet, u"catalog-repository-link"_s), nullptr);
    }
}

// One way leaves nothing to choose, so kGithub shows no segments. For kGit the switch to PyPI
// changes the way, the command and the link together, and the command is a text field to edit,
// filled in with the package name.
TEST_F(ConnectionCatalogSheetTest, HowItRunsShowsOneSegmentPerWayAndSwitchingToPypiAsksForTheCommand)
{
    held.shelf() = [] { return QList<McpCatalogEntry> { kGithub, kGit }; };
    open();
    settle();
    EXPECT_EQ(byIdentifier(*sheet, u"catalog-ways"_s), nullptr);
    sheet->select(kGit.name);
    settle();
    const KitSegmented *ways = byIdentifier<KitSegmented>(*sheet, u"catalog-ways"_s);
    ASSERT_NE(ways, nullptr);
    ASSERT_EQ(ways->props().segments.size(), 2);
    EXPECT_EQ(ways->props().segments[0].title, u"On the machine · npm"_s);
    EXPECT_EQ(ways->props().segments[1].title, u"On the machine · PyPI"_s);
    auto &pick = const_cast<std::optional<McpCatalogPick> &>(sheet->state().pick);
    pick->values[u"env:ROOT"_s] = u"/typed"_s;
    // Writes through the control's binding, as a click on the second segment would.
    ways->props().selection.write(QVariant(int(Way::pypi)));
    settle();
    ASSERT_TRUE(sheet->state().pick.has_value());
    EXPECT_EQ(sheet->state().pick->way, Way::pypi);
    EXPECT_EQ(sheet->state().pick->bin, u"acme-mcp"_s);
    // The PyPI package has no env inputs, so the value typed for the npm package isn't carried
    // over.
    EXPECT_FALSE(sheet->state().pick->values.contains(u"env:ROOT"_s));
    const KitField *command = byIdentifier<KitField>(*sheet, u"catalog-command-field"_s);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->props().text.value(), u"acme-mcp"_s);
    ASSERT_TRUE(sheet->packageLink().has_value());
    EXPECT_EQ(sheet->packageLink()->address.toString(), u"https://pypi.org/project/acme-mcp/1.2.0/"_s);
}

// An empty report from the form means going back to the catalog: the sheet stays and nothing is
// passed on. An id is passed to done and ends the sheet's reporting, so a second id and a later
// finish() are both ignored.
TEST_F(ConnectionCatalogSheetTest, TheOwnServerModeStartsAFreshFormAndReportsItsIdOnce)
{
    open();
    settle();
    sheet->setOwn(true);
    EXPECT_EQ(formsMade, 1);
    EXPECT_NE(byIdentifier(*sheet, u"own-form"_s), nullptr);
    ownReport(std::nullopt);
    EXPECT_FALSE(sheet->state().own);
    EXPECT_TRUE(reports.isEmpty());
    sheet->setOwn(true);
    EXPECT_EQ(formsMade, 2);
    ownReport(u"my-server"_s);
    ownReport(u"again"_s);
    sheet->finish(std::nullopt);
    EXPECT_EQ(reports, (QList<std::optional<QString>> { u"my-server"_s }));
}

// The form may keep its callback longer than the sheet is open. The list staying empty also shows
// that closing reports nothing by itself.
TEST_F(ConnectionCatalogSheetTest, AReportAfterTheSheetClosedIsIgnored)
{
    open();
    settle();
    sheet->setOwn(true);
    sheet->close();
    ownReport(u"late"_s);
    EXPECT_TRUE(reports.isEmpty());
}

// Without a profile only the library is named; with one, the profile comes first.
TEST_F(ConnectionCatalogSheetTest, TheFootLineNamesTheProfile)
{
    open();
    EXPECT_EQ(sheet->footLine(), u"Adds to your library"_s);
    // The second sheet is made without a parent, so the window won't delete it and the case has to
    // do so itself.
    delete sheet;
    sheet = new ConnectionCatalogSheet({ .platform = &platform, .source = held.source(), .profileName = u"Work"_s });
    EXPECT_EQ(sheet->footLine(), u"Adds to Work and your library"_s);
    delete sheet;
    sheet = nullptr;
}

} // namespace
} // namespace quenby::test
