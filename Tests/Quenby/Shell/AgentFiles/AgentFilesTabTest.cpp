/*
 * Drives an agent's Files tab through its rows, pills and buttons, and compares the widgets, the
 * session's state and the requests that reached a fake platform. A test fills the fake files area,
 * builds the tab, waits for its first reads, and only then clicks. Pauses come from the fixture's
 * sleeps, so a toast or a typing delay ends when the test advances them. Some tests give the tab a
 * model over a scripted or refusing reader in place of the platform. Tabs drawn on a render sheet
 * are never shown, so those tests start the first read themselves.
 */
#include "Shell/AgentFiles/AgentFilesTab.h"

#include "Agentd/ThisMacStatus.h"
#include "Cloud/CloudFailure.h"
#include "Cloud/CloudWords.h"
#include "Files/FilesRefusingReader.h"
#include "Files/FilesRow.h"
#include "Files/FilesWords.h"
#include "Shell/AgentFiles/FilePreview.h"
#include "Shell/AgentFiles/FilesBar.h"
#include "Shell/AgentFiles/FilesImage.h"
#include "Shell/AgentFiles/FilesMessage.h"
#include "Shell/AgentFiles/FilesModel.h"
#include "Shell/AgentFiles/FilesRangePicker.h"
#include "Shell/AgentFiles/FilesPaneHead.h"
#include "Shell/AgentFiles/FilesPaneSentence.h"
#include "Shell/AgentFiles/FilesTreeView.h"
#include "Shell/Kit/CodeView.h"
#include "Shell/Kit/FileTreeRow.h"
#include "Shell/Kit/KitAnchoredLayer.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitEmptyPanel.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitPopover.h"
#include "Shell/Kit/KitToast.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Kit/MenuRow.h"
#include "Shell/Marketplace/Kit/FilterPill.h"
#include "Shell/Models/ThisMacModel.h"

#include "Fakes/Files/ScriptedFilesReader.h"
#include "Fakes/Platform/FakeFilesArea.h"
#include "Quenby/Shell/PlatformModelFixture.h"
#include "Support/RenderSheet.h"
#include "Support/TempDir.h"
#include "Support/TextRules.h"
#include "Support/WidgetProbe.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Encodes the PNG afresh at each call. The size must stay 40 by 30, as putWorkspace states those
// dimensions beside the bytes, and the test of the image's facts calls this again to learn the
// byte count it expects.
QByteArray filesTabPicture()
{
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(QColor::fromRgb(200, 120, 80));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// An agent whose workspace the fake platform serves, shown in its Files tab.
class AgentFilesTabTest : public PlatformModelFixture
{
protected:
    // A member and not a local, so the pin holds from before the first tab is built until the test
    // is over.
    const KitMotion::Pin still { false };
    // A reference into the base fixture's fake platform, which exists before this class's members
    // are made. Faults set here and requests read from here are those of every tab that reads
    // through the platform.
    FakeFilesArea &files = fake.area<FakeFilesArea>();
    const QString agent = agentID(0xf1);
    ThisMacModel thisMac;

    void SetUp() override
    {
        // The files area and the agent list are separate: this line makes the workspace readable,
        // the next gives the agent its name. An agent missing from the list goes by its id, as a
        // later test shows.
        files.serve(agent);
        agents.addAgent(agent, u"idle"_s, u"Builder"_s);
    }

    void putWorkspace()
    {
        // Folders are never put by themselves: src and src/util exist because files have paths
        // under them. This is kept out of SetUp because some tests need the workspace empty or
        // differently filled.
        files.putFile(agent, u"README.md"_s, "# Builder\n\nIt builds *things*.\n", u"text/markdown"_s);
        files.putFile(agent, u"src/main.cpp"_s, "int main()\n{\n    return 0;\n}\n", u"text/x-c++src"_s);
        files.putFile(agent, u"src/util/strings.cpp"_s, "// strings\n", u"text/x-c++src"_s);
        files.putFile(agent, u"logo.png"_s, filesTabPicture(), u"image/png"_s, QSize(40, 30));
        files.putFile(agent, u"blob.bin"_s, QByteArray(64, '\x01'), u"application/octet-stream"_s);
    }

    std::unique_ptr<AgentFilesTab> tab(QList<FolderGrant> grants = {})
    {
        // The grants go in before the tab is built, so its first look at where the files live
        // already counts them. With no argument this also clears whatever was set before.
        thisMac.setGrants(std::move(grants));
        auto made = std::make_unique<AgentFilesTab>(AgentFilesTab::Props { .agent = agent,
            .platform = model.get(),
            .thisMac = &thisMac,
            .model = {},
            .sleep = sleeps.sleep() });
        // Positions in the tests build on this size: in a tab 1000 wide and 640 high, a centred
        // toast has its middle at 500 and the pane beside the 360-wide tree has at most 640.
        layOut(*made, 1000);
        made->resize(1000, 640);
        return made;
    }

    // Shown, the tab reads its root, its change list and its saved versions side by side;
    // waits for the root and the change list (the versions have no state of their own to
    // wait for) and the redraw after them.
    static bool allRead(AgentFilesTab &shown)
    {
        // Idle means a read has not begun, so waiting only for "not loading" could end before the
        // first request went out. A refused read ends the wait as well as a loaded one, which lets
        // tests of failures use this too; they look at the content afterwards.
        const FilesSession &session = shown.model().session();
        const bool read = spinFor([&] {
            return !session.root().isIdle() && !session.root().isLoading() && !session.changed().isIdle()
                && !session.changed().isLoading();
        });
        QCoreApplication::processEvents();
        return read;
    }

    // Shown, the tab reads its root; waits for that read and the redraw after it.
    static bool loaded(AgentFilesTab &shown)
    {
        // The change list may still be under way when this returns. Tests that count requests or
        // click Changed wait with allRead instead, so that a late first read is not taken for an
        // answer to their click.
        const bool read = spinFor(
            [&] { return !shown.model().session().root().isIdle() && !shown.model().session().root().isLoading(); });
        QCoreApplication::processEvents();
        return read;
    }

    static QStringList rowNames(const AgentFilesTab &shown)
    {
        // Each level of depth adds two spaces, so src/main.cpp under an open src reads "
        // main.cpp" and a file in src/util would have four. A folder's paging row has no file to
        // name and becomes "[more]".
        QStringList names;
        for (const FilesRow &row : shown.tree()->listed()) {
            if (std::holds_alternative<FilesRow::Kind::More>(row.kind.value))
                names.append(u"[more]"_s);
            else
                names.append(u"  "_s.repeated(row.depth) + row.name);
        }
        return names;
    }

    // The row's widget, scrolled into view: the tree builds only the rows near its viewport.
    static FileTreeRow *rowNamed(const AgentFilesTab &shown, const QString &name)
    {
        // The position in this list is also the index that row() takes, so both must come from the
        // same state of the tree. The first row with the name wins, at any depth, so a test needs
        // names that differ among the rows it has open.
        const QList<FilesRow> listed = shown.tree()->listed();
        for (qsizetype i = 0; i < listed.size(); ++i) {
            if (listed.at(i).name == name && !std::holds_alternative<FilesRow::Kind::More>(listed.at(i).kind.value))
                return qobject_cast<FileTreeRow *>(shown.tree()->row(i));
        }
        return nullptr;
    }

    // Clicks the row and waits until the session has answered and the panes have redrawn.
    template<typename Settled> static bool click(AgentFilesTab &shown, const QString &name, Settled settled)
    {
        // Looked up at each click and not kept, since the redraw that follows may leave the tree
        // with other row widgets. A name that is not listed gives false, so the caller's assertion
        // fails instead of a null row being clicked.
        FileTreeRow *row = rowNamed(shown, name);
        if (!row)
            return false;
        row->click();
        // The condition is the caller's because a click may list a folder, fill the preview or
        // raise a notice. It must not hold already before the click, or the wait ends at once and
        // proves nothing about this click.
        const bool done = spinFor(settled);
        QCoreApplication::processEvents();
        return done;
    }

    static KitEmptyPanel *messagePanel(const AgentFilesTab &shown)
    {
        // Only the page for an empty workspace is a KitEmptyPage. A failure's FilesMessage, or no
        // message at all, gives null here, so a non-null panel also tells which kind of message is
        // up.
        auto *page = qobject_cast<KitEmptyPage *>(shown.message());
        return page ? page->panel() : nullptr;
    }
};

TEST_F(AgentFilesTabTest, TheFolderTreeOpensInPlaceAndTheChosenFileIsPreviewed)
{
    putWorkspace();
    live();
    const std::unique_ptr<AgentFilesTab> shown = tab();
    // Asked before any wait: the placeholder stands in the tree while the root is being read, and
    // must be gone once the answer is in.
    EXPECT_TRUE(shown->tree()->showsPlaceholder());
    ASSERT_TRUE(loaded(*shown));
    EXPECT_EQ(shown->content(), AgentFilesTab::Content::panes);
    EXPECT_FALSE(shown->tree()->showsPlaceholder());
    // The tree keeps 360 points at every width of the tab; the preview beside it takes the
    // rest, the tree and the pane always side by side.
    for (const int width : { 1200, 984, 900, 766, 626, 396, 300 }) {
        SCOPED_TRACE(width);
        shown->resize(width, 640);
        QCoreApplication::processEvents();
        EXPECT_EQ(shown->tree()->width(), AgentFilesTab::treeWidth);
        EXPECT_TRUE(shownIn(*shown, shown->tree()));
        // isVisibleTo asks whether the pane is hidden, not whether any of it falls inside the tab.
        // A tab 300 wide is narrower than the 360-wide tree, so there the pane begins past the
        // tab's right edge and still counts as visible.
        EXPECT_EQ(shown->preview()->isVisibleTo(shown.get()), true);
        EXPECT_EQ(frameIn(*shown, *shown->tree()).left(), 0);
        EXPECT_GT(frameIn(*shown, *shown->preview()).left(), frameIn(*shown, *shown->tree()).right());
    }
    shown->resize(1000, 640);
    QCoreApplication::processEvents();
    // In the order the platform lists them.
    EXPECT_EQ(rowNames(*shown), (QStringList { u"README.md"_s, u"blob.bin"_s, u"logo.png"_s, u"src"_s }));
    // Nothing chosen yet: the preview is empty.
    EXPECT_EQ(shown->preview()->content(), FilePreview::Content::nothing);
    EXPECT_FALSE(shownIn(*shown, shown->preview()->head()));
    // The platform's copy of the workspace: no note under the tree.
    EXPECT_EQ(byIdentifier(*shown->tree(), u"files-tree-note"_s), nullptr);

    // Opening a folder reads it and lists it under its row; a second click closes it.
    ASSERT_TRUE(click(*shown, u"src"_s, [&] { return rowNamed(*shown, u"main.cpp"_s) != nullptr; }));
    // The folder's children follow directly under its row, one level deeper. util is listed as a
    // closed folder, so strings.cpp inside it does not appear until util is opened as well.
    EXPECT_EQ(rowNames(*shown),
        (QStringList { u"README.md"_s, u"blob.bin"_s, u"logo.png"_s, u"src"_s, u"  main.cpp"_s, u"  util"_s }));
    EXPECT_TRUE(rowNamed(*shown, u"src"_s)->props().kind.open);

    // A file is chosen and previewed as numbered code, under its path and facts.
    ASSERT_TRUE(
        click(*shown, u"main.cpp"_s, [&] { return shown->preview()->content() == FilePreview::Content::code; }));
    EXPECT_TRUE(rowNamed(*shown, u"main.cpp"_s)->props().selected);
    EXPECT_FALSE(rowNamed(*shown, u"src"_s)->props().selected);
    EXPECT_TRUE(shownIn(*shown, shown->preview()->head()));
    EXPECT_EQ(shown->preview()->pathLabel()->accessibleName(), u"src/main.cpp"_s);
    // The file's four lines with their line ends are 11, 2, 14 and 2 bytes, 29 together; a change
    // to the text in putWorkspace changes this number.
    EXPECT_EQ(shown->preview()->metaLabel()->text(), u"29 B"_s);
    auto *code = shown->preview()->contentWidget()->findChild<CodeView *>();
    ASSERT_NE(code, nullptr);
    // The text ends in a newline, and that newline closes the fourth line without starting an
    // empty fifth. Index 2 below is therefore the line numbered 3, with its indent kept.
    ASSERT_EQ(code->props().lines.size(), 4);
    EXPECT_TRUE(code->props().gutter);
    EXPECT_EQ(code->props().lines.first().number, 1);
    EXPECT_EQ(CodeView::text(code->props().lines.at(2)), u"    return 0;"_s);

    // A path too long for the pane gives way at its front: the file's name stays.
    files.putFile(agent, u"src/a-folder-with-a-rather-long-name/and-another-one-inside-it/strings.cpp"_s, "x\n");
    // 560 less the tree's 360 leaves 200 points for the whole pane, far less than the path needs
    // beside the file's facts.
    shown->resize(560, 640);
    QCoreApplication::processEvents();
    // The file was put after src had been read, so no row lists it; the session is asked directly.
    // This also shows that a preview does not depend on a row in the tree.
    QCoro::Task<void> choosing = shown->model().session().select(
        u"src/a-folder-with-a-rather-long-name/and-another-one-inside-it/strings.cpp"_s);
    ASSERT_TRUE(spinFor([&] { return shown->model().session().preview().isLoaded(); }));
    QCoreApplication::processEvents();
    const QLabel *path = shown->preview()->pathLabel();
    EXPECT_TRUE(path->text().startsWith(u"…"_s));
    EXPECT_TRUE(path->text().endsWith(u"/strings.cpp"_s));
    // The shortened path has to end before the facts begin, and the facts must stay at least 18
    // points inside the tab's right edge; a path that kept its full width would break the first of
    // these.
    EXPECT_LE(frameIn(*shown, *path).right(), frameIn(*shown, *shown->preview()->metaLabel()).left());
    EXPECT_LE(frameIn(*shown, *shown->preview()->metaLabel()).right(), shown->width() - 18);

    ASSERT_TRUE(click(*shown, u"src"_s, [&] { return rowNamed(*shown, u"main.cpp"_s) == nullptr; }));
    EXPECT_FALSE(rowNamed(*shown, u"src"_s)->props().kind.open);

    const QStringList paths = [&] {
        QStringList read;
        for (const RecordedRequest &request : files.requests())
            read.append(request.path);
        return read;
    }();
    // Only the route is compared, without its query: what matters here is that the preview has its
    // own address under the agent, apart from the listing's.
    EXPECT_TRUE(paths.contains(u"/v1/platform/agents/"_s + agent + u"/files/preview"_s));
}

TEST_F(AgentFilesTabTest, EachKindOfFileHasItsPreview)
{
    putWorkspace();
    live();
    const std::unique_ptr<AgentFilesTab> shown = tab();
    ASSERT_TRUE(loaded(*shown));
    const struct
    {
        const char *name;
        QString file;
        FilePreview::Content content;
    } cases[] = {
        { "markdown rendered", u"README.md"_s, FilePreview::Content::markdown },
        { "an image", u"logo.png"_s, FilePreview::Content::image },
        { "a file the platform does not preview", u"blob.bin"_s, FilePreview::Content::noPreview },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Neighbouring cases expect different kinds of content, so what the last file left in the
        // pane cannot satisfy the wait for the next. The two clicks after the loop keep to this:
        // the image follows the file without a preview, and the reverse.
        ASSERT_TRUE(click(*shown, c.file, [&] { return shown->preview()->content() == c.content; }));
    }
    // The image at its own size at most, in the middle of the pane.
    ASSERT_TRUE(
        click(*shown, u"logo.png"_s, [&] { return shown->preview()->content() == FilePreview::Content::image; }));
    auto *image = qobject_cast<FilesImage *>(shown->preview()->contentWidget());
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->decodes());
    // The pane is about 640 wide, much more than the picture's 40 by 30, so an image stretched to
    // fill its pane would fail here.
    EXPECT_EQ(image->pictureRect().size(), QSizeF(40, 30));
    EXPECT_EQ(shown->preview()->metaLabel()->text(), u"40 × 30 · "_s + FilesWords::size(filesTabPicture().size()));
    ASSERT_TRUE(
        click(*shown, u"blob.bin"_s, [&] { return shown->preview()->content() == FilePreview::Content::noPreview; }));
    auto *none = qobject_cast<FilesMessage *>(shown->preview()->contentWidget());
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->title()->text(), u"No preview"_s);
    // The platform's copy: it can still be downloaded.
    ASSERT_NE(none->button(), nullptr);
    EXPECT_EQ(none->button()->props().title, u"Download"_s);

    // A refused preview reads as its code's sentence, or the code itself when it has none.
    EXPECT_EQ(FilesPaneSentence::sentence(u"file_not_found"_s), *CloudWords::ownSentence(u"file_not_found"_s));
    EXPECT_EQ(FilesPaneSentence::sentence(u"files_exploded"_s), u"files_exploded"_s);
    EXPECT_EQ(FilesPaneSentence::sentence(u"app_translocated"_s), u"app_translocated"_s);
}

TEST_F(AgentFilesTabTest, ALongFolderIsReadAPageAtATime)
{
    // One more file than a page holds.
    for (int i = 0; i < 501; ++i)
        files.putFile(agent, u"logs/%1.txt"_s.arg(i, 3, 10, QLatin1Char('0')), "line\n");
    live();
    const std::unique_ptr<AgentFilesTab> shown = tab();
    ASSERT_TRUE(loaded(*shown));
    ASSERT_TRUE(click(*shown, u"logs"_s, [&] { return rowNamed(*shown, u"000.txt"_s) != nullptr; }));
    QStringList names = rowNames(*shown);
    // The logs row, one full page of 500 files, and the paging row. The names are padded to three
    // digits, so their order by name is their order by number and 500.txt alone is left for the
    // second page.
    EXPECT_EQ(names.size(), 1 + 500 + 1);
    EXPECT_EQ(names.last(), u"[more]"_s);
    EXPECT_EQ(rowNamed(*shown, u"500.txt"_s), nullptr);
    // Fetched by its index because rowNamed passes over paging rows. It is the last row, as logs
    // is the only folder in the root and its page is what ends the list.
    QWidget *paging = shown->tree()->row(names.size() - 1);
    ASSERT_NE(paging, nullptr);
    EXPECT_EQ(paging->objectName(), u"files-tree-more-logs"_s);
    EXPECT_EQ(paging->height(), 28);
    auto *words = paging->findChild<KitWrapText *>();
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(words->text(), FilesWords::folderMore(500, 501));

    auto *more = byIdentifier<KitButton>(*shown->tree(), u"files-tree-show-more-logs"_s);
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->props().title, u"Show more"_s);
    more->click();
    ASSERT_TRUE(spinFor([&] { return rowNamed(*shown, u"500.txt"_s) != nullptr; }));
    QCoreApplication::processEvents();
    names = rowNames(*shown);
    // The second page holds the one remaining file, and with nothing left to read the paging row
    // goes: one folder and 501 files, where there were 502 rows before with the paging row among
    // them.
    EXPECT_EQ(names.size(), 1 + 501);
    EXPECT_FALSE(names.contains(u"[more]"_s));
}

TEST_F(AgentFilesTabTest, AWorkspaceThatCannotBeReadSaysWhyAndMayBeTriedAgain)
{
    putWorkspace();
    live();
    const struct
    {
        const char *name;
        QString code;
        QString title;
        bool retry;
    } cases[] = {
        { "deleted for good", u"files_deleted"_s, u"Its files were deleted"_s, false },
        { "any other refusal", u"unavailable"_s, u"Couldn’t read its files"_s, true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases answer with the same status, 503, and differ only in the body, such as
        // {"error":"files_deleted"}. The title and the retry button must therefore follow from the
        // code and not from the status. The fault is set before the tab is built, so its very
        // first read meets it.
        files.setFault(FakeFilesArea::Fault::refuse(503, R"({"error":")" + c.code.toUtf8() + R"("})"));
        const std::unique_ptr<AgentFilesTab> shown = tab();
        ASSERT_TRUE(loaded(*shown));
        EXPECT_EQ(shown->content(), AgentFilesTab::Content::failure);
        EXPECT_FALSE(shownIn(*shown, shown->tree()));
        // The bar stays above the message.
        EXPECT_TRUE(shownIn(*shown, shown->bar()));
        // The cast doubles as a check: a failure uses FilesMessage, while an empty workspace has a
        // page of another type and would give null here.
        auto *message = qobject_cast<FilesMessage *>(shown->message());
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->title()->text(), c.title);
        ASSERT_NE(message->text(), nullptr);
        EXPECT_EQ(message->text()->text(), FilesWords::failure(c.code).text);
        EXPECT_EQ(message->button() != nullptr, c.retry);
        // Files deleted for good offer no button, so there is nothing more to press in this case.
        // The fault stays set, and the next round replaces it with its own.
        if (!c.retry)
            continue;
        EXPECT_EQ(message->button()->props().title, u"Try again"_s);
        EXPECT_EQ(message->button()->props().style, KitButton::Style::outline);
        EXPECT_EQ(message->button()->props().size, KitButton::Size::sm);
        // Once the platform answers again, "Try again" brings the panes.
        files.setFault(std::nullopt);
        message->button()->click();
        // Waits for loaded and not merely for the end of loading: the first read's failure is a
        // finished state too, and would let a looser wait pass before the retry was answered.
        ASSERT_TRUE(spinFor([&] { return shown->model().session().root().isLoaded(); }));
        QCoreApplication::processEvents();
        EXPECT_EQ(shown->content(), AgentFilesTab::Content::panes);
        EXPECT_EQ(shown->message(), nullptr);
        EXPECT_TRUE(shownIn(*shown, shown->tree()));
    }
}

TEST_F(AgentFilesTabTest, AnEmptyWorkspaceSaysSo)
{
    live();
    const std::unique_ptr<AgentFilesTab> shown = tab();
    ASSERT_TRUE(loaded(*shown));
    // The agent is served but has no files, so the root read succeeds with nothing in it. That has
    // to be told apart from a failed read, which shows a message with a reason.
    EXPECT_EQ(shown->content(), AgentFilesTab::Content::empty);
    KitEmptyPanel *panel = messagePanel(*shown);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->title()->text(), u"No files yet"_s);
    EXPECT_EQ(panel->message()->text(), u"This agent’s folder is empty. Files appear here as it works."_s);
    EXPECT_EQ(panel->primaryButton(), nullptr);
}

TEST_F(AgentFilesTabTest, AFolderThatCannotBeReadShowsAToastForFourSeconds)
{
    putWorkspace();
    live();
    const std::unique_ptr<AgentFilesTab> shown = tab();
    ASSERT_TRUE(loaded(*shown));
    EXPECT_FALSE(shownIn(*shown, shown->toast()));
    // Set only after the root has loaded, so just the folder's read is refused. A root that cannot
    // be read replaces the panes with a message; a folder that cannot be read leaves them and
    // raises a notice.
    files.setFault(FakeFilesArea::Fault::refuse(503, R"({"error":"unavailable"})"));
    ASSERT_TRUE(click(*shown, u"src"_s, [&] { return shown->model().session().notice().has_value(); }));
    ASSERT_TRUE(shownIn(*shown, shown->toast()));
    EXPECT_EQ(shown->toast()->props().text, CloudWords::sentence(u"unavailable"_s));
    EXPECT_EQ(shown->toast()->props().glyph, KitGlyph::x);
    // At the bottom, in the middle, at most 420 wide.
    const QRect frame = frameIn(*shown, *shown->toast());
    EXPECT_LE(frame.width(), 420);
    // QRect's bottom() is the last row inside the rectangle, one less than top plus height. With a
    // tab 640 high and 16 points below the toast, the value is 623.
    EXPECT_EQ(frame.bottom(), shown->height() - 16 - 1);
    EXPECT_NEAR(frame.center().x(), 500, 1);
    // The folder stays closed, and its other rows stay.
    EXPECT_FALSE(rowNamed(*shown, u"src"_s)->props().kind.open);
    EXPECT_NE(rowNamed(*shown, u"README.md"_s), nullptr);

    // Each notice starts a pause that is neither kept nor cancelled: the first one's end clears
    // a newer notice before the newer one's own four seconds have passed.
    sleeps.advance(3s);
    // A pause that had run out would do its clearing while events are handled, so without this
    // step the toast could look present only because nothing had run yet.
    QCoreApplication::processEvents();
    EXPECT_TRUE(shownIn(*shown, shown->toast()));
    shown->model().session().setNotice(u"files_not_a_file"_s);
    EXPECT_EQ(shown->toast()->props().text, *CloudWords::ownSentence(u"files_not_a_file"_s));
    sleeps.advance(1s);
    ASSERT_TRUE(spinFor([&] { return !shown->model().session().notice().has_value(); }));
    EXPECT_FALSE(shownIn(*shown, shown->toast()));

    // A code without a sentence shows as it came.
    shown->model().session().setNotice(u"files_exploded"_s);
    EXPECT_EQ(shown->toast()->props().text, u"files_exploded"_s);
}

TEST_F(AgentFilesTabTest, WhereTheFilesLiveDecidesTheNoteAndTheName)
{
    putWorkspace();
    const QString device = u"dev-00000000f0d1"_s;
    QJsonObject local = agents.addAgent(agentID(0xf2), u"idle"_s, u"Local"_s);
    local.insert(u"placement"_s,
        QJsonObject { { u"target"_s, u"local"_s }, { u"device"_s, device },
            { u"folder"_s, QJsonObject { { u"id"_s, u"fld-0123456789ab"_s } } } });
    // The object from addAgent is a value, so inserting the placement changes this copy alone.
    // Putting it back is what makes the list carry the device and the folder.
    agents.putAgent(local);
    live();
    ThisMacStatus status;
    // The same id as in the agent's placement, which is what makes the folder one of this
    // computer's. The folder's path is still unknown until a grant with the placement's folder id
    // supplies it.
    status.device = device;
    thisMac.setStatus(status);

    // An agent the account does not list: the platform's copy, under its id.
    AgentFilesTab unlisted(AgentFilesTab::Props { .agent = agentID(0xf9),
        .platform = model.get(),
        .thisMac = &thisMac,
        .model = {},
        .sleep = sleeps.sleep() });
    // Neither the list nor a placement says anything about this agent, so the place falls back to
    // the platform's copy and the name to the id itself. The tab is not laid out: both answers are
    // there before any read.
    EXPECT_EQ(unlisted.place(), FilesRules::Place::copy());
    EXPECT_EQ(unlisted.agentName(), agentID(0xf9));

    // An agent in a folder of this computer: a note that there is nothing to download.
    files.serve(agentID(0xf2));
    // A tree with a row in it is needed for the note: in an empty workspace the tab shows a
    // message in place of its panes.
    files.putFile(agentID(0xf2), u"notes.txt"_s, "hello\n");
    FolderGrant grant;
    grant.id = u"fld-0123456789ab"_s;
    grant.path = u"/home/person/local"_s;
    AgentFilesTab here(AgentFilesTab::Props { .agent = agentID(0xf2),
        .platform = model.get(),
        .thisMac = &thisMac,
        .model = {},
        .sleep = sleeps.sleep() });
    // The place follows this computer's grants as its model lists them.
    EXPECT_NE(here.place(), FilesRules::Place::folderHere(u"/home/person/local"_s));
    // Only now can the placement's folder id be matched to a path. The next line asks at once,
    // with no events run between, so the place has to follow the model's change directly and not
    // on a later redraw.
    thisMac.setGrants({ grant });
    EXPECT_EQ(here.place(), FilesRules::Place::folderHere(u"/home/person/local"_s));
    EXPECT_EQ(here.agentName(), u"Local"_s);
    layOut(here, 1000);
    ASSERT_TRUE(loaded(here));
    auto *note = byIdentifier<KitWrapText>(*here.tree(), u"files-tree-note"_s);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), FilesWords::localNote.toString());

    // Once this computer has no device id, the same folder is another computer's.
    thisMac.setStatus({});
    // With an empty status no device id matches the placement's, even though the grant is still
    // there. The computer's name is not known either, which gives the general wording.
    EXPECT_EQ(here.place(), FilesRules::Place::folderElsewhere(u"another computer"_s));
}

TEST_F(AgentFilesTabTest, Renders)
{
    putWorkspace();
    live();
    // Beside the 360-wide tree these widths leave about 400 and 740 points for the preview, so the
    // same content is drawn once tight and once with room.
    for (const int width : { 760, 1100 }) {
        RenderSheet sheet(u"agent-files-tab-"_s + QString::number(width));
        auto *shown = new AgentFilesTab(AgentFilesTab::Props { .agent = agent,
            .platform = model.get(),
            .thisMac = &thisMac,
            .model = {},
            .sleep = sleeps.sleep() });
        shown->setFixedSize(width, 420);
        sheet.add(u"files: a folder open, a file previewed"_s, shown);
        // On a sheet that is never shown: read as the tab would on showing.
        shown->loadOnce();
        ASSERT_TRUE(loaded(*shown));
        // main.cpp has no row until src has been listed, so the folder's click has to settle
        // before the file can be clicked.
        ASSERT_TRUE(click(*shown, u"src"_s, [&] { return rowNamed(*shown, u"main.cpp"_s) != nullptr; }));
        ASSERT_TRUE(
            click(*shown, u"main.cpp"_s, [&] { return shown->preview()->content() == FilePreview::Content::code; }));
        auto *markdown = new AgentFilesTab(AgentFilesTab::Props { .agent = agent,
            .platform = model.get(),
            .thisMac = &thisMac,
            .model = {},
            .sleep = sleeps.sleep() });
        markdown->setFixedSize(width, 300);
        sheet.add(u"files: markdown"_s, markdown);
        markdown->loadOnce();
        ASSERT_TRUE(loaded(*markdown));
        ASSERT_TRUE(click(*markdown, u"README.md"_s,
            [&] { return markdown->preview()->content() == FilePreview::Content::markdown; }));
        EXPECT_FALSE(sheet.renderAll().isNull());
    }
}

} // namespace

namespace {

TEST_F(AgentFilesTabTest, RendersItsMessages)
{
    live();
    RenderSheet sheet(u"agent-files-tab-messages"_s);
    // Each tab finishes its root read before add returns, so it keeps the workspace as it stood at
    // that moment. The order of the calls is what gives three different pictures: empty first,
    // then refused, then with the fault cleared and a file put.
    const auto add = [&](const QString &caption) {
        auto *shown = new AgentFilesTab(AgentFilesTab::Props { .agent = agent,
            .platform = model.get(),
            .thisMac = &thisMac,
            .model = {},
            .sleep = sleeps.sleep() });
        shown->setFixedSize(760, 360);
        sheet.add(caption, shown);
        shown->loadOnce();
        // EXPECT and not ASSERT, because GoogleTest's fatal assertions return without a value and
        // cannot be used in a lambda that returns the tab.
        EXPECT_TRUE(loaded(*shown));
        return shown;
    };
    add(u"files: an empty workspace"_s);
    files.setFault(FakeFilesArea::Fault::refuse(503, R"({"error":"unavailable"})"));
    add(u"files: a refused workspace"_s);
    files.setFault(std::nullopt);
    files.putFile(agent, u"notes.txt"_s, "hello\n");
    AgentFilesTab *toasted = add(u"files: a folder read refused"_s);
    // The notice is set by hand, which gives the look of a refused folder read without a folder to
    // click. The panes stay behind the toast because the root itself was read.
    toasted->model().session().setNotice(u"unavailable"_s);
    EXPECT_FALSE(sheet.renderAll().isNull());
}

} // namespace

namespace {

TEST_F(AgentFilesTabTest, ASavedVersionIsNamedAboveThePanes)
{
    live();
    // A fixed time, given to the model as its clock as well, so the version's age is 300 seconds
    // in every run and the wording does not depend on when the test runs.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'780'000'000, QTimeZone::utc());
    const FilesListing listing { .source = FilesSource { FilesSource::Kind(u"version"_s),
                                     FilesVersion { u"v-1"_s, u"turn-ended"_s, now.addSecs(-300) } },
        .path = QString(),
        .total = 1,
        .next = std::nullopt,
        .entries = { FilesEntry { u"notes.txt"_s, FilesEntryKind(u"file"_s), 6, std::nullopt } } };
    for (const bool saved : { true, false }) {
        SCOPED_TRACE(saved ? "a saved version" : "the live workspace");
        // A new reader for each round, since its count and its waiting reads belong to one tab.
        // Nothing is answered until the test does so, which lets it choose the source that the
        // root's listing names.
        const auto reader = std::make_shared<ScriptedFilesReader>();
        AgentFilesTab shown(AgentFilesTab::Props { .agent = agent,
            .platform = model.get(),
            .thisMac = &thisMac,
            .model = std::make_shared<FilesModel>(agent, reader, [now] { return now; }),
            .sleep = sleeps.sleep() });
        layOut(shown, 900);
        // The root, the change list and the versions must all be waiting before the answers start:
        // failWaiting fails what is waiting at that moment, and a read that came later would be
        // left without an answer.
        ASSERT_TRUE(spinFor([&] { return reader->count() == 3; }));
        FilesListing answered = listing;
        if (!saved)
            answered.source = FilesSource::live;
        reader->answer(reader->pending(ScriptedFilesReader::Operation::browse), answered);
        // The two other reads fail on purpose. The root's listing and its source line must show
        // even so, because the tab's content here depends on the root alone.
        reader->failWaiting(std::make_exception_ptr(CloudFailure(u"unavailable"_s, std::nullopt)));
        ASSERT_TRUE(loaded(shown));
        // The expected text comes from the same wording function with the same clock and the
        // system's time zone. For the live workspace it gives nothing, and the line above the
        // panes must then be hidden.
        const std::optional<QString> line
            = FilesWords::sourceLine(shown.model().session().source(), now, QTimeZone::systemTimeZone());
        EXPECT_EQ(line.has_value(), saved);
        EXPECT_EQ(shownIn(shown, shown.sourceLine()), saved);
        if (saved) {
            EXPECT_EQ(shown.sourceLine()->text(), *line);
            // Above the panes.
            EXPECT_LT(frameIn(shown, *shown.sourceLine()).bottom(), frameIn(shown, *shown.tree()).top());
        }
        EXPECT_NE(rowNamed(shown, u"notes.txt"_s), nullptr);
    }
}

} // namespace

namespace {

TEST_F(AgentFilesTabTest, AFileOfThePlatformsCopyIsDownloadedWhereThePersonChooses)
{
    putWorkspace();
    live();
    const TempDir saved;
    const std::unique_ptr<AgentFilesTab> shown = tab();
    ASSERT_TRUE(loaded(*shown));
    QStringList offered;
    // The callback reads this variable by reference at each click, so the test changes the
    // person's reply between downloads by assigning to it. Empty, as it starts, it stands for a
    // cancelled choice.
    std::optional<QUrl> answer;
    shown->model().setAskWhere([&](const QString &suggested) {
        offered.append(suggested);
        return answer;
    });
    ASSERT_TRUE(click(*shown, u"src"_s, [&] { return rowNamed(*shown, u"main.cpp"_s) != nullptr; }));
    ASSERT_TRUE(
        click(*shown, u"main.cpp"_s, [&] { return shown->preview()->content() == FilePreview::Content::code; }));
    KitButton *download = shown->preview()->downloadButton();
    ASSERT_TRUE(shownIn(*shown, download));
    EXPECT_EQ(download->props().title, u"Download"_s);

    // Cancelled: nothing is read and nothing said.
    download->click();
    // The suggestion is the file's bare name, not its path src/main.cpp. The checks follow the
    // click with no wait, so a cancelled download must be over by the time click() returns.
    EXPECT_EQ(offered, QStringList { u"main.cpp"_s });
    EXPECT_FALSE(shown->model().downloading());
    EXPECT_FALSE(shown->model().toast());

    // Saved: the file is where it was asked to be, and the toast says so until its time ends,
    // before the notice of a failed read.
    answer = QUrl::fromLocalFile(saved.filePath(u"copy.cpp"_s));
    download->click();
    // Checked before the wait below: if the download began only later, "not downloading" would
    // hold at once and the file would be read too early.
    EXPECT_TRUE(shown->model().downloading());
    ASSERT_TRUE(spinFor([&] { return !shown->model().downloading(); }));
    EXPECT_EQ(saved.read(u"copy.cpp"_s), "int main()\n{\n    return 0;\n}\n");
    EXPECT_EQ(shown->model().toast(), u"Saved copy.cpp"_s);
    shown->model().session().setNotice(u"unavailable"_s);
    // Both a report and a notice are now set, and the toast has room for one. The report of the
    // download wins, and the notice stays in the session with its own time running.
    ASSERT_TRUE(shownIn(*shown, shown->toast()));
    EXPECT_EQ(shown->toast()->props().text, u"Saved copy.cpp"_s);
    EXPECT_EQ(shown->toast()->props().glyph, KitGlyph::check);
    sleeps.advance(3s);
    QCoreApplication::processEvents();
    EXPECT_TRUE(shown->model().toast().has_value());
    // A second report takes its own four seconds.
    shown->model().say(u"Saved copy.cpp again"_s);
    // Counted from the first report, this is second 5. That report's four seconds ended at second
    // 4, yet the text set at second 3 is still up, so an old pause does not clear a newer report.
    // The advance below reaches second 7, where the second report's own time ends.
    sleeps.advance(2s);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown->model().toast(), u"Saved copy.cpp again"_s);
    // The notice's own time ran out meanwhile; the report's ends after its four seconds.
    EXPECT_TRUE(spinFor([&] { return !shown->model().session().notice(); }));
    EXPECT_TRUE(shown->model().toast().has_value());
    sleeps.advance(2s);
    ASSERT_TRUE(spinFor([&] { return !shown->model().toast(); }));
    EXPECT_FALSE(shownIn(*shown, shown->toast()));

    // Refused: the code's sentence, never the failure's detail.
    files.setFault(FakeFilesArea::Fault::refuse(404, R"({"error":"file_not_found","detail":"gone from disk"})"));
    answer = QUrl::fromLocalFile(saved.filePath(u"again.cpp"_s));
    download->click();
    // The click has already set the downloading state when it returns, as the saved download above
    // showed, so this wait really ends with the refusal.
    ASSERT_TRUE(spinFor([&] { return !shown->model().downloading(); }));
    EXPECT_EQ(shown->model().toast(), *CloudWords::ownSentence(u"file_not_found"_s));
    // A refused read must leave nothing at the chosen place, not even an empty file.
    EXPECT_FALSE(QFileInfo::exists(saved.filePath(u"again.cpp"_s)));
}

TEST_F(AgentFilesTabTest, FilesOnAComputerAreNotOfferedForDownload)
{
    putWorkspace();
    const QString device = u"dev-00000000f0d1"_s;
    QJsonObject local = agents.agent(agent).value();
    // The agent from SetUp is given a placement on a device, while this computer's status has no
    // device id. The two do not match, so the folder counts as another computer's, although the
    // fake platform still answers reads for it.
    local.insert(u"placement"_s,
        QJsonObject { { u"target"_s, u"local"_s }, { u"device"_s, device },
            { u"folder"_s, QJsonObject { { u"id"_s, u"fld-0123456789ab"_s } } } });
    agents.putAgent(local);
    live();
    const std::unique_ptr<AgentFilesTab> shown = tab();
    ASSERT_TRUE(loaded(*shown));
    EXPECT_EQ(shown->place(), FilesRules::Place::folderElsewhere(u"another computer"_s));
    ASSERT_TRUE(
        click(*shown, u"blob.bin"_s, [&] { return shown->preview()->content() == FilePreview::Content::noPreview; }));
    EXPECT_FALSE(shownIn(*shown, shown->preview()->downloadButton()));
    auto *none = qobject_cast<FilesMessage *>(shown->preview()->contentWidget());
    ASSERT_NE(none, nullptr);
    // The same file and the same "No preview" message offer a Download button when the files are
    // the platform's copy; here both that button and the one in the head are missing.
    EXPECT_EQ(none->button(), nullptr);
}

} // namespace

namespace {

// What the files service was asked from the `from`th request on: the route after the
// agent's files address, then "?" and the decoded query when there is one.
QStringList filesAsked(const FakeFilesArea &files, const QString &agent, qsizetype from = 0)
{
    // Cutting this prefix leaves the part that tells requests apart. A path ending in
    // /files/search with the query q=mai becomes "search?q=mai", and the root's listing, with
    // nothing after the prefix, becomes "?path=&limit=500".
    const QString base = u"/v1/platform/agents/"_s + agent + u"/files"_s;
    QStringList asked;
    const QList<RecordedRequest> requests = files.requests();
    for (qsizetype index = from; index < requests.size(); ++index) {
        const RecordedRequest &request = requests[index];
        QString line = request.path.mid(base.size());
        if (line.startsWith(u'/'))
            line.remove(0, 1);
        // Decoded in full so that tests can write slashes and colons plainly, as in
        // "diff?path=src/main.cpp&since=time:", whatever escapes the request carried.
        if (!request.query.isEmpty())
            line += u'?' + QUrlQuery(QString::fromLatin1(request.query)).toString(QUrl::FullyDecoded);
        asked.append(line);
    }
    return asked;
}

TEST_F(AgentFilesTabTest, TheBarsModeRangeAndSearchReachThePlatformInTurn)
{
    putWorkspace();
    files.putChange(agent,
        { .path = u"src/main.cpp"_s,
            .status = u"M"_s,
            .at = QDateTime::currentDateTimeUtc(),
            .added = 1,
            .removed = 1,
            .diff = u"@@ -1,2 +1,2 @@\n-int main()\n+int main(void)\n {\n"_s });
    live();
    const std::unique_ptr<AgentFilesTab> shown = tab();
    ASSERT_TRUE(allRead(*shown));
    FilesBar *bar = shown->bar();
    FilesSession &session = shown->model().session();
    // The first read asks for the root, the change list since the last message and the
    // saved versions, side by side.
    QStringList first = filesAsked(files, agent);
    // The three reads go out side by side and may arrive in any order; sorting makes the
    // comparison independent of it. "?" sorts before the letters, so the root's listing comes
    // first.
    first.sort();
    EXPECT_EQ(first, (QStringList { u"?path=&limit=500"_s, u"changed?since=last-message"_s, u"versions"_s }))
        << lines(first);
    // From here on only later requests are looked at, so the final list holds exactly what the
    // clicks and keys below caused.
    const qsizetype read = files.requests().size();

    // All files: no range button. Changed: the list is already read, so nothing is asked.
    EXPECT_FALSE(shownIn(*shown, bar->rangeButton()));
    EXPECT_TRUE(bar->allPill()->props().on);
    bar->changedPill()->click();
    ASSERT_TRUE(spinFor([&] { return session.mode() == FilesSession::Mode::changed; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(bar->changedPill()->props().on);
    EXPECT_FALSE(bar->allPill()->props().on);
    ASSERT_TRUE(shownIn(*shown, bar->rangeButton()));
    EXPECT_EQ(bar->rangeTitle(), u"since my last message"_s);
    EXPECT_EQ(filesAsked(files, agent, read), QStringList());

    // The range: its popover, then "Today", which closes it and reads the list again.
    bar->rangeButton()->click();
    EXPECT_TRUE(shown->model().rangeOpen());
    ASSERT_NE(bar->rangeLayer(), nullptr);
    auto *picker = bar->rangeLayer()->findChild<FilesRangePicker *>();
    ASSERT_NE(picker, nullptr);
    // 36 points under the button's top, from its leading edge.
    const QPoint button = bar->rangeButton()->mapTo(shown.get(), KitOutsetItem::body(*bar->rangeButton()).topLeft());
    const QRect card = bar->rangeLayer()->placement().frame.toRect();
    EXPECT_EQ(card.top() - button.y(), 36);
    EXPECT_EQ(card.left(), button.x());
    EXPECT_EQ(card.width(), 250);
    const QList<MenuRow *> rows = picker->rows();
    ASSERT_GE(rows.size(), 2);
    EXPECT_EQ(rows[1]->props().title, u"Today"_s);
    rows[1]->click();
    EXPECT_FALSE(shown->model().rangeOpen());
    ASSERT_TRUE(spinFor([&] { return std::holds_alternative<FilesSince::Time>(session.since().value); }));
    // The list for the former range was loaded already, so this wait means something only after
    // the one for the new range. Asked alone, it could be met by the old list.
    ASSERT_TRUE(spinFor([&] { return session.changed().isLoaded(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->rangeLayer(), nullptr);
    EXPECT_EQ(bar->rangeTitle(), u"today"_s);

    // Typing waits a quarter of a second after the last key; Return searches at once.
    const qsizetype beforeSearch = files.requests().size();
    QTest::keyClicks(bar->findField(), u"mai"_s);
    EXPECT_EQ(session.query(), u"mai"_s);
    QCoreApplication::processEvents();
    // 200 of the 250 milliseconds: no search may have gone out. The 50 that follow complete the
    // pause, and only then is "mai" asked for, once and not per key.
    sleeps.advance(200ms);
    QCoreApplication::processEvents();
    EXPECT_EQ(filesAsked(files, agent, beforeSearch), QStringList());
    sleeps.advance(50ms);
    ASSERT_TRUE(spinFor([&] { return files.requests().size() > beforeSearch; }));
    QTest::keyClicks(bar->findField(), u"n"_s);
    QTest::keyClick(bar->findField(), Qt::Key_Return);
    // The sleeps are not advanced after the "n", so the typing pause for "main" cannot have ended.
    // A second request can come only from Return.
    ASSERT_TRUE(spinFor([&] { return files.requests().size() > beforeSearch + 1; }));
    ASSERT_TRUE(spinFor([&] { return session.results().isLoaded(); }));

    // A file chosen while changed files show reads its diff for the range.
    QCoro::Task<void> choosing = session.select(u"src/main.cpp"_s);
    ASSERT_TRUE(spinFor([&] { return session.diff().isLoaded(); }));

    const QStringList asked = filesAsked(files, agent, read);
    // The list for today, two searches and one diff. A fifth entry would mean that Return left the
    // typing pause to search again, or that choosing a file in changed mode also read its plain
    // preview.
    ASSERT_EQ(asked.size(), 4) << lines(asked);
    EXPECT_TRUE(asked[0].startsWith(u"changed?since=time:"_s)) << lines(asked);
    EXPECT_EQ(asked[1], u"search?q=mai"_s);
    EXPECT_EQ(asked[2], u"search?q=main"_s);
    EXPECT_TRUE(asked[3].startsWith(u"diff?path=src/main.cpp&since=time:"_s)) << lines(asked);
    // The text from "since=" on must be the same in both requests. The diff then covers the very
    // range the list was read for, and not one worked out anew from a later clock.
    EXPECT_EQ(asked[3].mid(asked[3].indexOf(u"since="_s)), asked[0].mid(asked[0].indexOf(u"since="_s)));
}

TEST_F(AgentFilesTabTest, AllClosesAnOpenRangePopoverBeforeTheModeChanges)
{
    putWorkspace();
    live();
    const std::unique_ptr<AgentFilesTab> shown = tab();
    ASSERT_TRUE(allRead(*shown));
    FilesBar *bar = shown->bar();
    FilesModel &model = shown->model();
    bar->changedPill()->click();
    ASSERT_TRUE(spinFor([&] { return model.session().mode() == FilesSession::Mode::changed; }));
    QCoreApplication::processEvents();
    bar->rangeButton()->click();
    ASSERT_NE(bar->rangeLayer(), nullptr);
    // A second press on the button closes it again, and a third opens it.
    bar->rangeButton()->click();
    EXPECT_FALSE(model.rangeOpen());
    bar->rangeButton()->click();
    ASSERT_TRUE(model.rangeOpen());

    // Taken inside the signal, because by the time the wait below ends the popover would be closed
    // in either order. Still empty would mean the signal never came, so the comparison is with an
    // explicit false.
    std::optional<bool> openWhenSwitched;
    QObject::connect(
        &model.session(), &FilesSession::modeChanged, shown.get(), [&] { openWhenSwitched = model.rangeOpen(); });
    bar->allPill()->click();
    ASSERT_TRUE(spinFor([&] { return model.session().mode() == FilesSession::Mode::all; }));
    EXPECT_EQ(openWhenSwitched, std::optional<bool>(false));
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->rangeLayer(), nullptr);
    EXPECT_FALSE(shownIn(*shown, bar->rangeButton()));

    // Escape closes the popover too, and clears the flag.
    bar->changedPill()->click();
    ASSERT_TRUE(spinFor([&] { return model.session().mode() == FilesSession::Mode::changed; }));
    QCoreApplication::processEvents();
    bar->rangeButton()->click();
    ASSERT_NE(bar->rangeLayer(), nullptr);
    // Sent to the layer itself. The flag in the model has to be cleared along with it, or the next
    // press on the range button would count as closing a popover that is not there.
    QTest::keyClick(bar->rangeLayer(), Qt::Key_Escape);
    EXPECT_FALSE(model.rangeOpen());
}

TEST_F(AgentFilesTabTest, ARefusingReaderShowsItsCodesSentence)
{
    putWorkspace();
    // The account is dropped before the model is made again, so a tab built on that model gets a
    // reader that refuses each read with the sign-in reason. Order matters: a model made earlier
    // would still have its user.
    user.reset();
    make();
    const std::unique_ptr<AgentFilesTab> shown = tab();
    ASSERT_TRUE(allRead(*shown));
    EXPECT_EQ(shown->content(), AgentFilesTab::Content::failure);
    auto *message = qobject_cast<FilesMessage *>(shown->message());
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->title()->text(), u"Couldn’t read its files"_s);
    ASSERT_NE(message->text(), nullptr);
    EXPECT_EQ(message->text()->text(), u"Sign in to Larkwell to use your agents."_s);
    // Trying again asks the same reader, which refuses the same way, and nothing is sent.
    ASSERT_NE(message->button(), nullptr);
    message->button()->click();
    ASSERT_TRUE(spinFor([&] { return shown->model().session().root().failure().has_value(); }));
    QCoreApplication::processEvents();
    // Fetched again because the retry may have replaced the message; the pointer from before the
    // click is not relied on.
    message = qobject_cast<FilesMessage *>(shown->message());
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text()->text(), u"Sign in to Larkwell to use your agents."_s);
    // Changed files show the same message, not the panes.
    shown->bar()->changedPill()->click();
    ASSERT_TRUE(spinFor([&] { return shown->model().session().mode() == FilesSession::Mode::changed; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(shown->content(), AgentFilesTab::Content::failure);
    EXPECT_FALSE(shownIn(*shown, shown->tree()));
    // Covers the whole test: the first reads, the retry and the switch to Changed were all refused
    // before anything reached the fake platform.
    EXPECT_TRUE(files.requests().isEmpty());
}

} // namespace

namespace {

// One colour over another, as a painter lays a translucent fill on a ground.
QColor filesOver(const QColor &top, const QColor &ground)
{
    // Each channel is the top's share plus the ground's remainder: white at alpha 0.1 over black
    // gives 0.1, about 26 of 255. The ground's own alpha is ignored and the result is opaque, so
    // the ground has to be opaque too.
    const qreal a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + ground.redF() * (1 - a)),
        float(top.greenF() * a + ground.greenF() * (1 - a)), float(top.blueF() * a + ground.blueF() * (1 - a)));
}

TEST_F(AgentFilesTabTest, RendersTheBarAndTheRangePopover)
{
    putWorkspace();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString reasons[] = { u"turn-ended"_s, u"waiting"_s, u"periodic"_s, u"merge"_s, u"github"_s };
    // Counts down so that the oldest version is put first and the newest last. v-4 lies 5 hours
    // and 10 minutes back (5 × 3600 + 600 seconds), v-0 only 70 minutes.
    for (int index = 4; index >= 0; --index)
        files.putVersion(agent, u"v-%1"_s.arg(index), reasons[index], now.addSecs(-3600 * (index + 1) - 600));
    files.putChange(agent, { .path = u"src/main.cpp"_s, .status = u"M"_s, .at = now, .added = 3, .removed = 1 });
    files.putChange(agent, { .path = u"docs/notes.md"_s, .status = u"A"_s, .at = now, .added = 12 });
    live();

    for (const int width : { 820, 1240 }) {
        RenderSheet sheet(u"agent-files-bar-"_s + QString::number(width));
        AgentFilesTab *changed = tab().release();
        changed->setFixedSize(width, 260);
        sheet.add(u"files: changed since the last message, a search typed"_s, changed);
        ASSERT_TRUE(allRead(*changed));
        changed->bar()->changedPill()->click();
        ASSERT_TRUE(spinFor([&] { return changed->model().session().mode() == FilesSession::Mode::changed; }));
        QTest::keyClicks(changed->bar()->findField(), u"main"_s);
        QCoreApplication::processEvents();
        // The pill counts the changed files in the range, not the matches of the search: "main"
        // fits one of the two changed paths and the count stays 2.
        EXPECT_EQ(changed->bar()->changedPill()->props().count, std::optional<int>(2));

        FilesModel &shared = changed->model();
        // The bars share the first tab's model and differ only in their place, so any difference
        // between the pictures comes from where the files live.
        const auto bar = [&](FilesRules::Place place) {
            auto *made = new FilesBar({ .model = &shared,
                .place = std::move(place),
                .agentName = u"Builder"_s,
                .home = u"/home/person"_s,
                .reveal = [](const QString &) {} });
            made->setFixedWidth(width);
            return made;
        };
        sheet.add(u"bar: a folder on this computer"_s,
            bar(FilesRules::Place::folderHere(u"/home/person/projects/larkwell-site/packages/web-frontend"_s)));
        sheet.add(u"bar: a folder on another computer"_s, bar(FilesRules::Place::folderElsewhere(u"Studio"_s)));
        auto *downloading = bar(FilesRules::Place::copy());
        sheet.add(u"bar: the platform's copy"_s, downloading);

        // Signed out: every read refused with that reason, and the page says so.
        auto *refused = new AgentFilesTab(AgentFilesTab::Props { .agent = agent,
            .platform = model.get(),
            .thisMac = &thisMac,
            .model = std::make_shared<FilesModel>(agent, std::make_shared<FilesRefusingReader>(u"sign_in_required"_s)),
            .sleep = sleeps.sleep() });
        refused->setFixedSize(width, 260);
        sheet.add(u"files: signed out"_s, refused);
        refused->loadOnce();
        ASSERT_TRUE(loaded(*refused));
        EXPECT_EQ(refused->content(), AgentFilesTab::Content::failure);
        // A download's report over the panes.
        changed->model().say(u"Saved Builder.zip"_s);
        QCoreApplication::processEvents();
        EXPECT_FALSE(sheet.renderAll().isNull());
        delete changed;
    }

    RenderSheet popovers(u"agent-files-range-popover"_s, 3);
    const std::unique_ptr<AgentFilesTab> shown = tab();
    ASSERT_TRUE(allRead(*shown));
    FilesModel &model = shown->model();
    // allRead does not cover the versions, so they are waited for here. A popover built too early
    // would list fewer than the three rows counted below.
    ASSERT_TRUE(spinFor([&] { return model.session().versions().size() == 5; }));
    auto *three = FilesRangePicker::popover(model);
    popovers.add(u"range: three of five versions"_s, three);
    // The two ranges at the top, three of the five versions, and one further row. Opened with
    // every version listed, the picker has its versions in a list of their own instead.
    EXPECT_EQ(three->findChild<FilesRangePicker *>()->rows().size(), 2 + 1 + 3);
    // A model without saved versions: the two first rows alone.
    FilesModel bare(agent, std::make_shared<FilesRefusingReader>());
    auto *none = FilesRangePicker::popover(bare);
    popovers.add(u"range: no saved versions"_s, none);
    // Another tab of the same agent, every version listed.
    const std::unique_ptr<AgentFilesTab> other = tab();
    ASSERT_TRUE(allRead(*other));
    ASSERT_TRUE(spinFor([&] { return other->model().session().versions().size() == 5; }));
    // The switch belongs to the model. Setting it on the second tab's model leaves the popover
    // built from the first with its three versions, so both forms can stand on one sheet.
    other->model().setAllVersions(true);
    auto *all = FilesRangePicker::popover(other->model());
    popovers.add(u"range: every version"_s, all);
    ASSERT_NE(all->findChild<FilesRangePicker *>()->versionList(), nullptr);
    EXPECT_EQ(all->findChild<FilesRangePicker *>()->versionList()->height(), 150);
    EXPECT_FALSE(popovers.renderAll().isNull());

    // The chosen row sits on the selected fill over the popover's own.
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        const ScopedAppearance pinned(appearance);
        MenuRow *chosen = three->findChild<FilesRangePicker *>()->rows().first();
        // No range was ever chosen in this model, so the first row, since the last message, is the
        // selected one.
        ASSERT_TRUE(chosen->props().selected);
        const QImage row = picture(*chosen, WorkspaceTheme::overlay());
        // The point lies 4 in from the row's left edge at mid height, on the fill and not on the
        // text. The expected colour is read under the same pinned appearance as the picture, and
        // the tolerance of 3 leaves room for rounding in the blend.
        EXPECT_TRUE(sameColor(
            row.pixelColor(4, row.height() / 2), filesOver(WorkspaceTheme::selected(), WorkspaceTheme::overlay()), 3))
            << row.pixelColor(4, row.height() / 2).name().toStdString();
    }
}

} // namespace

TEST(AgentFilesTabWidthTest, NamesANestedRowHoldsFitTheTree)
{
    // The tree's rows sit inside 8 points of padding on each side.
    const int tree = AgentFilesTab::treeWidth;
    const struct
    {
        QString name;
        int depth;
    } rows[] = { { u"prices.test.ts"_s, 1 }, { u"sessions.ts"_s, 2 }, { u"catalog.ts"_s, 2 } };
    for (const auto &each : rows) {
        SCOPED_TRACE(each.name.toStdString());
        FileTreeRow row({ .name = TextRules::shownName(each.name),
            .depth = each.depth,
            .kind = FileTreeRow::Kind::file(),
            .mark = FileMark::Kind::added,
            .size = u"+24 -3"_s,
            .time = u"4 min"_s });
        // 360 less 8 on each side is 344. Mark, size and time are all filled in, since they take
        // their room from the name; a name that had to be shortened would make shownName() differ
        // from the original.
        row.resize(tree - 16, FileTreeRow::rowHeight);
        EXPECT_EQ(row.shownName(), each.name);
    }
}
