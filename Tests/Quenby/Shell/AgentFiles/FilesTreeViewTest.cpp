/*
 * Drives the files tree pane against a fake platform and checks what it lists, draws and asks for.
 * A test puts files and changes in the fake, makes the platform model, builds a pane, and then
 * steers it through its session: load, set the mode, type a search, select. After each step it
 * lets the task finish and drains events before reading the pane's body, rows and frames. Recorded
 * requests show what reached the service. One test scripts the reader by hand, and the last two
 * draw sheets of pictures.
 */
#include "Shell/AgentFiles/FilesTreeView.h"

#include "Cloud/CloudFailure.h"
#include "Cloud/CloudWords.h"
#include "Design/WorkspaceTheme.h"
#include "Files/FilesRow.h"
#include "Files/FilesWords.h"
#include "Shell/AgentFiles/AgentFilesTab.h"
#include "Shell/AgentFiles/FilesModel.h"
#include "Shell/AgentFiles/FilesSkeleton.h"
#include "Shell/Kit/FileMark.h"
#include "Shell/Kit/FileTreeRow.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Kit/Skeleton.h"
#include "Shell/Models/ThisMacModel.h"

#include "Fakes/Files/ScriptedFilesReader.h"
#include "Fakes/Platform/FakeAuthArea.h"
#include "Fakes/Platform/FakeFilesArea.h"
#include "Fakes/Platform/FakePlatformWorld.h"
#include "Quenby/Shell/PlatformModelFixture.h"
#include "Support/HostileNames.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"

#include <QAccessible>
#include <QLabel>
#include <QScrollBar>
#include <QTimeZone>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using namespace quenby;
using namespace quenby::test;

namespace {

// An agent's files on the fake platform, shown in the Files tab's left pane alone.
class FilesTreeViewTest : public PlatformModelFixture
{
protected:
    // A member, so the motion setting is pinned from before SetUp until after the test body.
    const KitMotion::Pin still { false };
    FakeFilesArea &files = fake.area<FakeFilesArea>();
    const QString agent = agentID(0xe1);
    // An hour ago, read once, so that changes can be placed before or after this moment without
    // racing the real clock.
    const QDateTime lastMessage = QDateTime::currentDateTimeUtc().addSecs(-3600);

    // The three files give a tree with one root file and two nested folders. No change is
    // recorded, so the changed list starts empty.
    void SetUp() override
    {
        files.serve(agent);
        agents.addAgent(agent, u"idle"_s, u"Builder"_s);
        files.putFile(agent, u"README.md"_s, "# Builder\n", u"text/markdown"_s);
        files.putFile(agent, u"src/main.cpp"_s, "int main() {}\n", u"text/x-c++src"_s);
        files.putFile(agent, u"src/util/strings.cpp"_s, "// strings\n", u"text/x-c++src"_s);
        files.setLastMessage(agent, lastMessage);
    }

    // Four changes a minute after the last message, one for each way a row can look: counted,
    // binary, deleted, and modified with neither count above zero.
    void putChanges()
    {
        const QDateTime after = lastMessage.addSecs(60);
        files.putChange(agent, { u"src/main.cpp"_s, u"M"_s, after, 12, 3, {}, false });
        files.putChange(agent, { u"logo.png"_s, u"A"_s, after, 0, 0, {}, true });
        files.putChange(agent, { u"old.txt"_s, u"D"_s, after, 0, 4, {}, false });
        files.putChange(agent, { u"notes.md"_s, u"M"_s, after, 0, 0, {}, false });
    }

    struct Pane
    {
        // Declared before the view, so it is destroyed after it; the view's props hold only a raw
        // pointer to this model.
        std::shared_ptr<FilesModel> model;
        std::unique_ptr<FilesTreeView> view;
        FilesSession &session() const { return model->session(); }
    };

    // Needs live() or make() to have run, since it dereferences the fixture's platform model. It
    // doesn't load anything, so a new pane still shows its placeholder.
    Pane pane(FilesRules::Place place = FilesRules::Place::copy(), int width = 360, int height = 600)
    {
        Pane made;
        // The sleep is the fixture's own, which a test moves on by hand; a search delay passes
        // only when advance() is called.
        made.model = FilesModel::make(agent, *model, sleeps.sleep());
        made.view = std::make_unique<FilesTreeView>(FilesTreeView::Props { .model = made.model.get(), .place = place });
        layOut(*made.view, width);
        made.view->resize(width, height);
        QCoreApplication::processEvents();
        return made;
    }

    // Runs one session call to its end and lets the pane redraw.
    static void settle(QCoro::Task<void> task)
    {
        // Ends when the call itself does. Work the call leaves running elsewhere has to be waited
        // for with spinFor.
        runTask(std::move(task));
        QCoreApplication::processEvents();
    }

    // Shows depth as two spaces a level, so a flat list of strings also checks the nesting:
    // main.cpp inside src reads as "  main.cpp".
    static QStringList names(const FilesTreeView &view)
    {
        QStringList shown;
        for (const FilesRow &row : view.listed())
            shown.append(u"  "_s.repeated(row.depth) + row.name);
        return shown;
    }

    // Finds the first listed row with this raw name. The result is null when no row has it, or
    // when the row's widget isn't a FileTreeRow, such as a paging row.
    static FileTreeRow *rowNamed(const FilesTreeView &view, const QString &name)
    {
        const QList<FilesRow> listed = view.listed();
        // Searches the listed rows and not the widgets, because a row far from the viewport has no
        // widget until row() is asked for it.
        for (qsizetype i = 0; i < listed.size(); ++i) {
            if (listed.at(i).name == name)
                return qobject_cast<FileTreeRow *>(view.row(i));
        }
        return nullptr;
    }

    // The values of the "q" or "since" of each request to `path` under the agent's files.
    QStringList asked(const QString &suffix, const QString &item) const
    {
        QStringList values;
        for (const RecordedRequest &request : files.requests()) {
            if (request.path == u"/v1/platform/agents/"_s + agent + u"/files"_s + suffix)
                values.append(QUrlQuery(QString::fromUtf8(request.query)).queryItemValue(item, QUrl::FullyDecoded));
        }
        return values;
    }
};

TEST_F(FilesTreeViewTest, TheHeadAndTheListFollowTheModeAndTheSearch)
{
    putChanges();
    live();
    Pane shown = pane();
    // Before load() there is no answer to show, so the pane starts on its placeholder.
    EXPECT_EQ(shown.view->body(), FilesTreeView::Body::placeholder);
    settle(shown.session().load());

    const struct
    {
        const char *name;
        FilesSession::Mode mode;
        QString query;
        FilesTreeView::Body body;
        bool columns;
    } cases[] = {
        { "all files", FilesSession::Mode::all, QString(), FilesTreeView::Body::tree, true },
        { "the changed list names only", FilesSession::Mode::changed, QString(), FilesTreeView::Body::changed, false },
        { "blanks are no search", FilesSession::Mode::changed, u"   "_s, FilesTreeView::Body::changed, false },
        { "a search in the changed mode", FilesSession::Mode::changed, u"strings"_s, FilesTreeView::Body::search,
            true },
        { "a search of all files", FilesSession::Mode::all, u" strings "_s, FilesTreeView::Body::search, true },
        { "blanks in all files", FilesSession::Mode::all, u"\t "_s, FilesTreeView::Body::tree, true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        settle(shown.session().setMode(c.mode));
        // type() alone would wait for the search delay; searchNow() right after it asks at once,
        // so the hand-run clock needn't move.
        shown.session().type(c.query);
        settle(shown.session().searchNow());
        EXPECT_EQ(shown.view->body(), c.body);
        // The head follows the mode and the search alone, at every width of the pane.
        for (const int width : { 360, 300, 240, 180 }) {
            SCOPED_TRACE(width);
            shown.view->resize(width, shown.view->height());
            QCoreApplication::processEvents();
            EXPECT_EQ(shownIn(*shown.view, shown.view->sizeHead()), c.columns);
            EXPECT_EQ(shownIn(*shown.view, shown.view->changedHead()), c.columns);
            EXPECT_TRUE(shownIn(*shown.view, shown.view->head()));
            // Every row keeps both of its columns, under their heads or not.
            int rows = 0;
            for (const FileTreeRow *row : shown.view->findChildren<FileTreeRow *>()) {
                // Rows that are hidden inside the pane have no meaningful frames and are passed
                // over.
                if (!row->isVisibleTo(shown.view.get()))
                    continue;
                ++rows;
                EXPECT_EQ(row->frames().size.width(), FileTreeRow::sizeColumn) << row->props().name.text().toStdString();
                EXPECT_EQ(row->frames().time.width(), FileTreeRow::timeColumn) << row->props().name.text().toStdString();
            }
            // Keeps the loop above honest: with no visible row its checks would pass without
            // having looked at anything.
            EXPECT_GT(rows, 0);
            if (c.columns) {
                EXPECT_EQ(shown.view->sizeHead()->width(), FileTreeRow::sizeColumn);
                EXPECT_EQ(shown.view->changedHead()->width(), FileTreeRow::timeColumn);
            }
        }
        // Puts back the starting width, so the next case doesn't begin at 180.
        shown.view->resize(360, shown.view->height());
        QCoreApplication::processEvents();
    }
    // Blanks never reach the platform; the two searches went as trimmed.
    EXPECT_EQ(asked(u"/search"_s, u"q"_s), (QStringList { u"strings"_s, u"strings"_s }));
    // Typing alone waits for the pause before it asks.
    shown.session().type(u"main"_s);
    // Events are drained but the clock stands still, so the count of requests must stay at 2.
    QCoreApplication::processEvents();
    EXPECT_EQ(asked(u"/search"_s, u"q"_s).size(), 2);
    // Moves the clock on by exactly the delay, which releases the waiting search as the third
    // request.
    sleeps.advance(FilesSession::searchDelay);
    ASSERT_TRUE(spinFor([&] { return asked(u"/search"_s, u"q"_s).size() == 3; }));
    // The request being recorded doesn't mean that its answer has arrived; the names are read only
    // once the results are loaded.
    ASSERT_TRUE(spinFor([&] { return shown.session().results().isLoaded(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(names(*shown.view), QStringList { u"src/main.cpp"_s });
}

TEST_F(FilesTreeViewTest, AnAgentsFileNamesAreDrawnAsTheTextRuleShowsANames)
{
    const struct
    {
        const char *name;
        QString given;
        QString drawn;
    } names[] = {
        { "an override turns the extension around", u"invoice-2026-\u202Efdp.exe"_s, u"invoice-2026-fdp.exe"_s },
        { "isolates", u"report\u2067gpj.\u2069.txt"_s, u"reportgpj..txt"_s },
        { "marks split by zero-width spaces", marksBetween(u'a', u"\u200B", 200) + u".txt"_s,
            marksBetween(u'a', u"\u200B", 8) + u"\uFFFD.txt"_s },
    };
    // The files are put in before live() and the first load, so the root listing already has them.
    for (const auto &n : names)
        files.putFile(agent, n.given, "x\n");
    live();
    Pane shown = pane(FilesRules::Place::copy(), 900);
    settle(shown.session().load());
    for (const auto &n : names) {
        SCOPED_TRACE(n.name);
        // Looked up by the raw name: listed() keeps what the service sent, and only the drawn form
        // differs.
        FileTreeRow *row = rowNamed(*shown.view, n.given);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->shownName(), n.drawn);
        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(row);
        ASSERT_NE(read, nullptr);
        // The accessible name must match the drawn one, or a screen reader would speak characters
        // that the row doesn't show.
        EXPECT_EQ(read->text(QAccessible::Name), n.drawn);
    }
}

TEST_F(FilesTreeViewTest, TheChangedListShowsCountsInPlaceOfSizes)
{
    putChanges();
    live();
    Pane shown = pane(FilesRules::Place::folderHere(u"/home/person/builder"_s));
    settle(shown.session().load());
    settle(shown.session().setMode(FilesSession::Mode::changed));
    ASSERT_EQ(shown.view->body(), FilesTreeView::Body::changed);
    // The mode change sends one request, asking for changes since the last message.
    EXPECT_EQ(asked(u"/changed"_s, u"since"_s), QStringList { u"last-message"_s });
    // A tree of open folders, folders first.
    EXPECT_EQ(
        names(*shown.view), (QStringList { u"src"_s, u"  main.cpp"_s, u"logo.png"_s, u"notes.md"_s, u"old.txt"_s }));
    // The expected size column for each row. The folder and notes.md have none, and a count of
    // zero is dropped, so 0 added and 4 removed reads as −4.
    const struct
    {
        QString name;
        QString size;
        std::optional<FileMark::Kind> mark;
        bool gone;
    } rows[] = {
        { u"src"_s, QString(), std::nullopt, false },
        { u"main.cpp"_s, u"+12 −3"_s, FileMark::Kind::modified, false },
        { u"logo.png"_s, u"binary"_s, FileMark::Kind::added, false },
        // Neither count above zero: nothing, never its size.
        { u"notes.md"_s, QString(), FileMark::Kind::modified, false },
        { u"old.txt"_s, u"−4"_s, FileMark::Kind::deleted, true },
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name.toStdString());
        FileTreeRow *row = rowNamed(*shown.view, r.name);
        ASSERT_NE(row, nullptr);
        // Treats an absent size and an empty one alike, since both draw nothing.
        EXPECT_EQ(row->props().size.value_or(QString()), r.size);
        EXPECT_EQ(row->props().mark, r.mark);
        EXPECT_EQ(row->props().gone, r.gone);
    }
    EXPECT_EQ(rowNamed(*shown.view, u"main.cpp"_s)->markWidget()->accessibleName(), u"Changed"_s);
    // The note of files on this computer ends the list; a whole list has no shown-of line.
    ASSERT_NE(shown.view->list()->note(), nullptr);
    auto *note = shown.view->list()->note()->findChild<KitWrapText *>();
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), FilesWords::localNote.toString());
    EXPECT_FALSE(shownIn(*shown.view, shown.view->shownLine()));

    // A chosen file is drawn selected, and only it.
    rowNamed(*shown.view, u"main.cpp"_s)->click();
    // The click starts a read of the file's diff; the selection and the recorded request are
    // checked after it has landed.
    ASSERT_TRUE(spinFor([&] { return shown.session().diff().isLoaded(); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(rowNamed(*shown.view, u"main.cpp"_s)->props().selected);
    EXPECT_FALSE(rowNamed(*shown.view, u"src"_s)->props().selected);
    EXPECT_FALSE(rowNamed(*shown.view, u"notes.md"_s)->props().selected);
    EXPECT_EQ(asked(u"/diff"_s, u"path"_s), QStringList { u"src/main.cpp"_s });
    // Its fill is the selection's, where the pane draws it.
    FileTreeRow *selected = rowNamed(*shown.view, u"main.cpp"_s);
    const QImage drawn = picture(*shown.view, WorkspaceTheme::background());
    // A point 4 in from the right edge and halfway down, given in the pane's coordinates because
    // the picture is of the whole pane.
    const QPoint inside = selected->mapTo(shown.view.get(), QPoint(selected->width() - 4, selected->height() / 2));
    // The selection colour is laid over the background before comparing, as the drawn pixel is the
    // blend of the two. A difference of 3 is let through.
    EXPECT_TRUE(sameColor(drawn.pixelColor(inside), over(WorkspaceTheme::selected(), WorkspaceTheme::background()), 3));

    // The service cut the list short: the line under it says how much shows.
    files.setChangedLimit(2);
    // Sets the same starting point again so that the list is read anew; the new limit affects only
    // later answers.
    settle(shown.session().setSince(FilesSince { FilesSince::LastMessage {} }));
    // Two changes but three rows: src/main.cpp brings its folder row with it. The line below
    // counts changes, so it says 2 of 4.
    EXPECT_EQ(shown.view->listed().size(), 3);
    ASSERT_TRUE(shownIn(*shown.view, shown.view->shownLine()));
    EXPECT_EQ(shown.view->shownLine()->text(), u"Showing 2 of 4"_s);
    EXPECT_GE(frameIn(*shown.view, *shown.view->shownLine()).top(), frameIn(*shown.view, *shown.view->list()).bottom());
}

TEST_F(FilesTreeViewTest, AFolderRowIsNeverDrawnSelected)
{
    // A folder the workspace no longer has: only the changed list knows it is one.
    files.putChange(agent, { u"gone/old.txt"_s, u"D"_s, lastMessage.addSecs(60), 0, 2, {}, false });
    live();
    Pane shown = pane();
    settle(shown.session().load());
    settle(shown.session().setMode(FilesSession::Mode::changed));
    ASSERT_EQ(names(*shown.view), (QStringList { u"gone"_s, u"  old.txt"_s }));
    // Selects the folder's path through the session directly, as a click on the row wouldn't test
    // this state.
    settle(shown.session().select(u"gone"_s));
    ASSERT_EQ(shown.session().selected(), u"gone"_s);
    // The session does hold the folder as selected; the row is what declines to draw it.
    EXPECT_FALSE(rowNamed(*shown.view, u"gone"_s)->props().selected);
    EXPECT_FALSE(rowNamed(*shown.view, u"old.txt"_s)->props().selected);
    settle(shown.session().select(u"gone/old.txt"_s));
    EXPECT_TRUE(rowNamed(*shown.view, u"old.txt"_s)->props().selected);
    EXPECT_FALSE(rowNamed(*shown.view, u"gone"_s)->props().selected);
}

TEST_F(FilesTreeViewTest, NothingChangedSaysSinceWhen)
{
    // Without putChanges() the service has no change to report, which is what leads to this body.
    live();
    Pane shown = pane();
    settle(shown.session().load());
    settle(shown.session().setMode(FilesSession::Mode::changed));
    ASSERT_EQ(shown.view->body(), FilesTreeView::Body::nothingChanged);
    ASSERT_TRUE(shownIn(*shown.view, shown.view->messageText()));
    EXPECT_EQ(shown.view->messageText()->text(), u"Nothing changed since your last message."_s);
    EXPECT_FALSE(shownIn(*shown.view, shown.view->list()));
    EXPECT_FALSE(shownIn(*shown.view, shown.view->banner()));
    // In the middle of the pane under the head.
    const QRect title = frameIn(*shown.view, *shown.view->messageText());
    const int below = frameIn(*shown.view, *shown.view->head()).bottom();
    // The middle of the space between the head and the pane's lower edge. A head ending at 40 in a
    // pane 600 high puts it at 320, with 30 either way allowed for the message's other parts.
    EXPECT_NEAR(title.center().y(), (below + shown.view->height()) / 2, 30);
    EXPECT_NEAR(title.center().x(), shown.view->width() / 2, 2);
}

TEST_F(FilesTreeViewTest, SearchResultsShowTheirWholePathsAndABannerWhenCutShort)
{
    // With src/util/strings.cpp from SetUp, these two make three matches for the search.
    files.putFile(agent, u"docs/strings.md"_s, "strings\n");
    files.putFile(agent, u"tests/strings_test.cpp"_s, "test\n");
    live();
    Pane shown = pane();
    settle(shown.session().load());

    const struct
    {
        const char *name;
        int pageSize;
        // Set when the service stopped before looking at everything, so the total is a lower bound
        // and the banner says "more than".
        bool partial;
        QString query;
        FilesTreeView::Body body;
        int rows;
        std::optional<QString> banner;
    } cases[] = {
        { "all of it", 100, false, u"strings"_s, FilesTreeView::Body::search, 3, std::nullopt },
        { "a first page", 2, false, u"strings"_s, FilesTreeView::Body::search, 2,
            u"Showing 2 of 3. Refine with search."_s },
        { "partial though all show", 100, true, u"strings"_s, FilesTreeView::Body::search, 3,
            u"Showing 3 of more than 3. Refine with search."_s },
        { "no match", 100, false, u"zzz"_s, FilesTreeView::Body::noMatches, 0, std::nullopt },
        { "no match, partial", 100, true, u"zzz"_s, FilesTreeView::Body::noMatches, 0,
            u"Showing 0 of more than 0. Refine with search."_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both settings must be in place before searchNow() sends the request whose answer they
        // shape.
        files.setPageSize(c.pageSize);
        files.setSearchPartial(c.partial);
        shown.session().type(c.query);
        settle(shown.session().searchNow());
        ASSERT_EQ(shown.view->body(), c.body);
        EXPECT_EQ(shown.view->listed().size(), c.rows);
        EXPECT_EQ(shownIn(*shown.view, shown.view->banner()), c.banner.has_value());
        if (c.banner) {
            EXPECT_EQ(shown.view->banner()->props().text, *c.banner);
        }
        if (c.body == FilesTreeView::Body::noMatches) {
            ASSERT_TRUE(shownIn(*shown.view, shown.view->messageText()));
            EXPECT_EQ(shown.view->messageText()->text(), u"No file or folder has that in its name."_s);
            // The checks after this measure rows, and an empty result has none.
            continue;
        }
        // Rows as tall as they are, the banner right under them.
        const QRect list = frameIn(*shown.view, *shown.view->list());
        // The list takes the height of its content and not of the pane, so three rows give 28 * 3
        // + 8 = 92.
        EXPECT_EQ(list.height(), 28 * c.rows + 8);
        if (c.banner) {
            // bottom() is the last row inside the list, so 1 more is the first below it, and then
            // a gap of 8.
            EXPECT_EQ(frameIn(*shown.view, *shown.view->banner()).top(), list.bottom() + 1 + 8);
        }
    }
    // Whole paths at the top level, each with its size.
    files.setPageSize(100);
    files.setSearchPartial(false);
    shown.session().type(u"strings"_s);
    settle(shown.session().searchNow());
    // mid(1) drops README.md from the expected names and leaves the three matches in path order.
    EXPECT_EQ(names(*shown.view),
        (QStringList { u"README.md"_s, u"docs/strings.md"_s, u"src/util/strings.cpp"_s, u"tests/strings_test.cpp"_s }
                .mid(1)));
    FileTreeRow *match = rowNamed(*shown.view, u"src/util/strings.cpp"_s);
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(match->props().depth, 0);
    // The content "// strings" and its newline come to 11 bytes.
    EXPECT_EQ(match->props().size, FilesWords::size(11));
    // The search's own rows stay even in the changed mode: sizes, not counts.
    settle(shown.session().setMode(FilesSession::Mode::changed));
    EXPECT_EQ(shown.view->body(), FilesTreeView::Body::search);
    EXPECT_EQ(rowNamed(*shown.view, u"src/util/strings.cpp"_s)->props().size, FilesWords::size(11));
}

TEST_F(FilesTreeViewTest, ARefusedListShowsItsCodesSentenceUnderTheHead)
{
    live();
    Pane shown = pane();
    settle(shown.session().load());
    const struct
    {
        const char *name;
        QByteArray body;
        QString words;
    } cases[] = {
        { "a code with a sentence", R"({"error":"unavailable"})", *CloudWords::ownSentence(u"unavailable"_s) },
        // A code without a sentence is shown itself, its markup as written.
        { "a code without one", R"({"error":"files_exploded"})", u"files_exploded"_s },
        { "a code with markup, as written", R"({"error":"<b>odd</b>"})", u"<b>odd</b>"_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Set after the root has loaded, so the refusal falls on the changed list and the search,
        // not on the tree.
        files.setFault(FakeFilesArea::Fault::refuse(503, c.body));
        // Asks for the changed list afresh; otherwise a case could be judged on the answer of the
        // one before it.
        settle(shown.session().setSince(FilesSince { FilesSince::LastMessage {} }));
        settle(shown.session().setMode(FilesSession::Mode::changed));
        ASSERT_EQ(shown.view->body(), FilesTreeView::Body::refused);
        ASSERT_TRUE(shownIn(*shown.view, shown.view->messageText()));
        EXPECT_EQ(shown.view->messageText()->text(), c.words);
        // The code comes from the service, so it must not be read as rich text; the third case
        // would otherwise lose its tags.
        EXPECT_EQ(shown.view->messageText()->textFormat(), Qt::PlainText);
        EXPECT_LE(shown.view->messageText()->width(), 280);
        EXPECT_TRUE(shownIn(*shown.view, shown.view->head()));

        // The fault still stands, so the search is refused too and shows the same words in place
        // of results.
        shown.session().type(u"main"_s);
        settle(shown.session().searchNow());
        EXPECT_EQ(shown.view->body(), FilesTreeView::Body::refused);
        EXPECT_EQ(shown.view->messageText()->text(), c.words);
        // Clears the search and leaves the changed mode before the fault is lifted, so the next
        // case starts from the tree.
        shown.session().type(QString());
        settle(shown.session().setMode(FilesSession::Mode::all));
        files.setFault(std::nullopt);
    }
    // Back to the tree once the search is cleared.
    QCoreApplication::processEvents();
    EXPECT_EQ(shown.view->body(), FilesTreeView::Body::tree);
    // The message widget is gone, not just hidden, once the tree is back.
    EXPECT_EQ(shown.view->message(), nullptr);
}

TEST_F(FilesTreeViewTest, APlaceholderStandsInWhileAListIsRead)
{
    live();
    // Never loaded in this test, so the placeholder stays for as long as it is measured.
    Pane shown = pane();
    ASSERT_EQ(shown.view->body(), FilesTreeView::Body::placeholder);
    ASSERT_TRUE(shownIn(*shown.view, shown.view->placeholder()));
    // Each bar a share of the whole width, stepped in by depth.
    const QList<Skeleton *> bars = shown.view->placeholder()->bars();
    ASSERT_EQ(bars.size(), 6);
    // Shares of the 360 wide pane: 40, 55, 35, 60, 48 and 30 percent. The fifth is 172.8, which
    // comes out as 173.
    const int expected[] = { 144, 198, 126, 216, 173, 108 };
    const int indents[] = { 0, 16, 16, 32, 32, 0 };
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bars.at(i)->width(), expected[i]);
        // The edge, the step for the depth, and then 14 and 8 more before the bar. The first bar
        // starts at 38 and one at the first depth at 54.
        EXPECT_EQ(bars.at(i)->x(), 16 + indents[i] + 14 + 8);
    }
    shown.view->resize(600, 600);
    QCoreApplication::processEvents();
    // 40 percent of 600, so the bars follow a resize instead of keeping their first width.
    EXPECT_EQ(bars.first()->width(), 240);
    // Out of the accessibility tree.
    for (QObject *node : accessibleTree(*shown.view))
        EXPECT_EQ(qobject_cast<Skeleton *>(node), nullptr);
}

TEST_F(FilesTreeViewTest, APagingRowStartsWhereItsDepthsGlyphsDo)
{
    // One more than the 500 a page holds, so exactly one file is left for the paging row to speak
    // of. Padded numbers keep the names in order.
    for (int i = 0; i < 501; ++i)
        files.putFile(agent, u"a/b/%1.txt"_s.arg(i, 3, 10, QLatin1Char('0')), "line\n");
    live();
    Pane shown = pane();
    settle(shown.session().load());
    // The outer folder is opened first, because a/b has no row until a's listing has been read.
    settle(shown.session().toggle(u"a"_s));
    settle(shown.session().toggle(u"a/b"_s));
    const QList<FilesRow> listed = shown.view->listed();
    // README.md, a, b, a page of b, its paging row, then src.
    ASSERT_EQ(listed.size(), 3 + 500 + 1 + 1);
    // Indices 0 to 2 are README.md, a and b, and 3 to 502 the page, which puts the paging row at
    // 503 and src at 504.
    ASSERT_TRUE(std::holds_alternative<FilesRow::Kind::More>(listed.at(503).kind.value));
    EXPECT_EQ(listed.at(503).depth, 2);
    QWidget *paging = shown.view->row(503);
    ASSERT_NE(paging, nullptr);
    EXPECT_EQ(paging->height(), 28);
    auto *words = paging->findChild<KitWrapText *>();
    ASSERT_NE(words, nullptr);
    // Two depths of 16 and then 27, which makes 59.
    EXPECT_EQ(words->x(), 16 * 2 + 27);
    EXPECT_EQ(words->text(), u"Showing 500 of 501"_s);
    // Scrolled down to it, the rows far above have given their widgets back.
    EXPECT_TRUE(shown.view->rows().contains(paging));
    // Far fewer than the 505 listed rows.
    EXPECT_LT(shown.view->rows().size(), 80);
    EXPECT_EQ(rowNamed(*shown.view, u"a"_s)->props().kind, FileTreeRow::Kind::folder(true));
}

TEST_F(FilesTreeViewTest, LinksAndOtherEntriesAreShownAndChosenAsFiles)
{
    // Answers nothing by itself: each read waits until the test answers it or fails it, which lets
    // the steps be checked one at a time.
    const auto reader = std::make_shared<ScriptedFilesReader>();
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'780'000'000, QTimeZone::utc());
    const auto scripted = std::make_shared<FilesModel>(agent, reader, [now] { return now; });
    // Declared after the model it points to, so it is destroyed first.
    FilesTreeView view({ .model = scripted.get(), .place = FilesRules::Place::copy() });
    layOut(view, 360);
    // Not run to its end here, as it can't finish before the reader is answered below. The task is
    // held while it waits.
    QCoro::Task<void> loading = scripted->session().load();
    // Loading starts three reads. Only the browse of the root is answered; failing the others must
    // not keep the tree from showing.
    ASSERT_TRUE(spinFor([&] { return reader->count() == 3; }));
    reader->answer(reader->pending(ScriptedFilesReader::Operation::browse),
        FilesListing { .source = FilesSource::live,
            .path = QString(),
            .total = 5,
            .next = std::nullopt,
            .entries = {
                FilesEntry { u"src"_s, FilesEntryKind(u"folder"_s), std::nullopt, std::nullopt },
                FilesEntry { u"current"_s, FilesEntryKind(u"link"_s), 7, now.addSecs(-5 * 60) },
                FilesEntry { u"events"_s, FilesEntryKind(u"fifo"_s), std::nullopt, std::nullopt },
                FilesEntry { u"shot.PNG"_s, FilesEntryKind(u"file"_s), 2048, std::nullopt },
                FilesEntry { u"<b>bold</b>.txt"_s, FilesEntryKind(u"file"_s), 1, std::nullopt },
            } });
    reader->failWaiting(std::make_exception_ptr(CloudFailure(u"unavailable"_s, std::nullopt)));
    ASSERT_TRUE(spinFor([&] { return scripted->session().root().isLoaded(); }));
    QCoreApplication::processEvents();
    ASSERT_EQ(view.body(), FilesTreeView::Body::tree);
    // Links and unknown kinds fall back to a plain file, and the upper-case .PNG still counts as
    // an image.
    const struct
    {
        QString name;
        FileTreeRow::Kind kind;
    } rows[] = {
        { u"src"_s, FileTreeRow::Kind::folder(false) },
        { u"current"_s, FileTreeRow::Kind::file() },
        { u"events"_s, FileTreeRow::Kind::file() },
        { u"shot.PNG"_s, FileTreeRow::Kind::image() },
        { u"<b>bold</b>.txt"_s, FileTreeRow::Kind::file() },
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name.toStdString());
        FileTreeRow *row = rowNamed(view, r.name);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->props().kind, r.kind);
    }
    // A name with markup is drawn as written.
    EXPECT_EQ(rowNamed(view, u"<b>bold</b>.txt"_s)->shownName(), u"<b>bold</b>.txt"_s);
    // Ages are read from the model's clock.
    EXPECT_EQ(rowNamed(view, u"current"_s)->props().time, u"5 min"_s);
    // A link is chosen like a file: its preview is asked for and it draws selected.
    rowNamed(view, u"current"_s)->click();
    // The fourth call, after the three of the load, and it must be the preview of the link.
    ASSERT_TRUE(spinFor([&] { return reader->count() == 4; }));
    EXPECT_EQ(reader->calls().last().operation, ScriptedFilesReader::Operation::preview);
    EXPECT_EQ(reader->calls().last().path, u"current"_s);
    QCoreApplication::processEvents();
    EXPECT_TRUE(rowNamed(view, u"current"_s)->props().selected);
    // A folder opens instead: the selection stays on the link.
    rowNamed(view, u"src"_s)->click();
    // The fifth call browses the folder, so the click opened it and asked for no preview.
    ASSERT_TRUE(spinFor([&] { return reader->count() == 5; }));
    EXPECT_EQ(reader->calls().last().operation, ScriptedFilesReader::Operation::browse);
    EXPECT_EQ(reader->calls().last().path, u"src"_s);
    QCoreApplication::processEvents();
    EXPECT_FALSE(rowNamed(view, u"src"_s)->props().selected);
    EXPECT_TRUE(rowNamed(view, u"current"_s)->props().selected);
    // The reads still waiting are failed and then settled, so none is left hanging when the view
    // and the model go away.
    reader->failWaiting(std::make_exception_ptr(CloudFailure(u"unavailable"_s, std::nullopt)));
    ASSERT_TRUE(spinFor([&] { return reader->settled(); }));
}

TEST_F(FilesTreeViewTest, Renders)
{
    putChanges();
    files.putChange(agent,
        { u"src/a-folder-with-a-longer-name/deep/config.yaml"_s, u"A"_s, lastMessage.addSecs(90), 40, 0, {}, false });
    // With src/util/strings.cpp these make 13 matches, enough for the page of 6 further down to be
    // cut short.
    for (int i = 0; i < 12; ++i)
        files.putFile(agent, u"docs/strings-%1.md"_s.arg(i), "strings\n");
    live();
    RenderSheet sheet(u"files-tree-pane"_s, 4);
    // Builds a pane, lets `set` bring it to the state to draw, and hands the view over to the
    // sheet. `set` may be empty, which leaves the pane on its placeholder.
    const auto add = [&](const QString &caption, FilesRules::Place place, const std::function<void(Pane &)> &set) {
        Pane made = pane(std::move(place), 360, 420);
        if (set)
            set(made);
        // Fixed so the sheet's own layout can't stretch the pane.
        made.view->setFixedSize(360, 420);
        sheet.add(caption, made.view.release());
        // The model lives as long as the sheet: kept with the pane it draws.
        auto *keep = new QObject(sheet.page().findChildren<FilesTreeView *>().last());
        // The connection's function holds a share of the model, and goes when `keep`, a child of
        // the view, is destroyed. The child goes after the view's own destructor has run, so the
        // view never outlives its model.
        QObject::connect(keep, &QObject::destroyed, [held = made.model] { (void)held; });
    };
    add(u"reading"_s, FilesRules::Place::copy(), {});
    add(u"the tree, on this computer"_s, FilesRules::Place::folderHere(u"/home/person/builder"_s), [&](Pane &p) {
        settle(p.session().load());
        settle(p.session().toggle(u"src"_s));
        settle(p.session().select(u"src/main.cpp"_s));
    });
    add(u"changed, cut short"_s, FilesRules::Place::copy(), [&](Pane &p) {
        // The fake is shared by all the panes, so each setting is made for one pane's reads and
        // then put back.
        files.setChangedLimit(4);
        settle(p.session().load());
        settle(p.session().setMode(FilesSession::Mode::changed));
        settle(p.session().select(u"src/main.cpp"_s));
        files.setChangedLimit(std::nullopt);
    });
    add(u"nothing changed"_s, FilesRules::Place::copy(), [&](Pane &p) {
        // Moves the last message to now, which leaves the changes, nearly an hour old, before it
        // and the list empty. It is restored for the panes that follow.
        files.setLastMessage(agent, QDateTime::currentDateTimeUtc());
        settle(p.session().load());
        settle(p.session().setMode(FilesSession::Mode::changed));
        files.setLastMessage(agent, lastMessage);
    });
    add(u"search, a first page"_s, FilesRules::Place::copy(), [&](Pane &p) {
        files.setPageSize(6);
        settle(p.session().load());
        p.session().type(u"strings"_s);
        settle(p.session().searchNow());
        files.setPageSize(100);
    });
    add(u"search, no match, partial"_s, FilesRules::Place::copy(), [&](Pane &p) {
        files.setSearchPartial(true);
        settle(p.session().load());
        p.session().type(u"zzz"_s);
        settle(p.session().searchNow());
        files.setSearchPartial(false);
    });
    add(u"changed list refused"_s, FilesRules::Place::copy(), [&](Pane &p) {
        settle(p.session().load());
        // Comes after load(), so the tree was read and only the changed list is refused.
        files.setFault(FakeFilesArea::Fault::refuse(503, R"({"error":"unavailable"})"));
        settle(p.session().setSince(FilesSince { FilesSince::LastMessage {} }));
        settle(p.session().setMode(FilesSession::Mode::changed));
        files.setFault(std::nullopt);
    });
    // Checks only that a picture was made; the drawing is not compared with a kept one.
    EXPECT_FALSE(sheet.renderAll().isNull());

    // The pane in its tab, narrow and wide.
    ThisMacModel thisMac;
    for (const int width : { 820, 1280 }) {
        RenderSheet tabs(u"files-tree-in-tab-"_s + QString::number(width));
        for (const bool searching : { false, true }) {
            auto *tab = new AgentFilesTab(AgentFilesTab::Props { .agent = agent,
                .platform = model.get(),
                .thisMac = &thisMac,
                .model = {},
                .sleep = sleeps.sleep() });
            tab->setFixedSize(width, 460);
            tabs.add(searching ? u"a search"_s : u"changed files"_s, tab);
            // The tab starts its own load and returns at once, hence the wait for the root that
            // follows.
            tab->loadOnce();
            ASSERT_TRUE(spinFor([&] { return tab->model().session().root().isLoaded(); }));
            if (searching) {
                tab->model().session().type(u"strings"_s);
                settle(tab->model().session().searchNow());
            } else {
                settle(tab->model().session().setMode(FilesSession::Mode::changed));
                // The tab may already be reading this list by itself, so the end of setMode()
                // isn't taken as proof that it has loaded.
                ASSERT_TRUE(spinFor([&] { return tab->model().session().changed().isLoaded(); }));
            }
            QCoreApplication::processEvents();
        }
        EXPECT_FALSE(tabs.renderAll().isNull());
    }
}

TEST_F(FilesTreeViewTest, TheStandInWorldsAgentShowsWhatItChanged)
{
    // The account a person tries the application with, seeded as its program seeds it.
    FakePlatform world;
    FakePlatformWorld::seed(world);
    world.area<FakeAuthArea>().plantAccessToken(u"test-token"_s);
    PlatformModel::Services services = this->services();
    // Sends the requests to the seeded world instead of the fixture's own fake, which has none of
    // this agent's files.
    services.origin = [&world] { return world.origin(); };
    make(std::move(services));
    // Runs to its end before any tab is made from the platform model.
    runTask(model->probe());
    ThisMacModel thisMac;
    for (const int width : { 820, 1280 }) {
        RenderSheet sheet(u"files-tree-stand-in-"_s + QString::number(width));
        auto *tab = new AgentFilesTab(AgentFilesTab::Props { .agent = FakePlatformWorld::conversingAgent.toString(),
            .platform = model.get(),
            .thisMac = &thisMac,
            .model = {},
            .sleep = sleeps.sleep() });
        tab->setFixedSize(width, 420);
        sheet.add(u"the conversing agent's changed files"_s, tab);
        tab->loadOnce();
        ASSERT_TRUE(spinFor([&] { return tab->model().session().root().isLoaded(); }));
        settle(tab->model().session().setMode(FilesSession::Mode::changed));
        // The list read with the root may still be on its way.
        ASSERT_TRUE(spinFor([&] { return tab->model().session().changed().isLoaded(); }));
        QCoreApplication::processEvents();
        ASSERT_EQ(tab->tree()->body(), FilesTreeView::Body::changed);
        // The service's flat paths become a tree: one folder row for each part of the path, with
        // folders and files in name order.
        EXPECT_EQ(names(*tab->tree()),
            (QStringList { u"assets"_s, u"  logo.bin"_s, u"src"_s, u"  auth"_s, u"    old-login.ts"_s, u"    session.ts"_s,
                u"    state.ts"_s }));
        FileTreeRow *changed = rowNamed(*tab->tree(), u"session.ts"_s);
        ASSERT_NE(changed, nullptr);
        EXPECT_EQ(changed->props().size, u"+3 −1"_s);
        // A changed row keeps both columns under a head that names only the files: the counts
        // in the size column, the age in the time column at the row's end.
        EXPECT_EQ(changed->frames().time.width(), FileTreeRow::timeColumn);
        EXPECT_EQ(changed->frames().time.right(), changed->width() - FileTreeRow::trailingPadding);
        // The columns are placed from the right edge inward: the time ends at the trailing
        // padding, and the size ends one gap before the time starts.
        EXPECT_EQ(changed->frames().size.right(), changed->frames().time.left() - FileTreeRow::columnGap);
        changed->click();
        // The diff has arrived before the sheet is drawn, so the picture shows the tab with its
        // chosen file loaded.
        ASSERT_TRUE(spinFor([&] { return tab->model().session().diff().isLoaded(); }));
        QCoreApplication::processEvents();
        EXPECT_FALSE(sheet.renderAll().isNull());
    }
}

} // namespace
