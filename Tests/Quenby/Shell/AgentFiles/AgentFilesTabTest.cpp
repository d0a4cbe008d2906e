#include "Shell/AgentFiles/AgentFilesTab.h"

#include "Agentd/ThisMacStatus.h"
#include "Cloud/CloudFailure.h"
#include "Cloud/CloudWords.h"
#include "Files/FilesRow.h"
#include "Files/FilesWords.h"
#include "Shell/AgentFiles/FilePreview.h"
#include "Shell/AgentFiles/FilesImage.h"
#include "Shell/AgentFiles/FilesModel.h"
#include "Shell/AgentFiles/FilesTreeView.h"
#include "Shell/Kit/CodeView.h"
#include "Shell/Kit/FileTreeRow.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitEmptyPanel.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitToast.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Models/ThisMacModel.h"

#include "Fakes/Files/ScriptedFilesReader.h"
#include "Fakes/Platform/FakeFilesArea.h"
#include "Quenby/Shell/PlatformModelFixture.h"
#include "Support/RenderSheet.h"
#include "Support/TempDir.h"
#include "Support/WidgetProbe.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QScrollArea>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using namespace quenby;
using namespace quenby::test;

namespace {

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
    const KitMotion::Pin still { false };
    FakeFilesArea &files = fake.area<FakeFilesArea>();
    const QString agent = agentID(0xf1);
    ThisMacModel thisMac;

    void SetUp() override
    {
        files.serve(agent);
        agents.addAgent(agent, u"idle"_s, u"Builder"_s);
    }

    void putWorkspace()
    {
        files.putFile(agent, u"README.md"_s, "# Builder\n\nIt builds *things*.\n", u"text/markdown"_s);
        files.putFile(agent, u"src/main.cpp"_s, "int main()\n{\n    return 0;\n}\n", u"text/x-c++src"_s);
        files.putFile(agent, u"src/util/strings.cpp"_s, "// strings\n", u"text/x-c++src"_s);
        files.putFile(agent, u"logo.png"_s, filesTabPicture(), u"image/png"_s, QSize(40, 30));
        files.putFile(agent, u"blob.bin"_s, QByteArray(64, '\x01'), u"application/octet-stream"_s);
    }

    std::unique_ptr<AgentFilesTab> tab(QList<FolderGrant> grants = {})
    {
        auto made = std::make_unique<AgentFilesTab>(AgentFilesTab::Props { .agent = agent,
            .platform = model.get(),
            .thisMac = &thisMac,
            .grants = std::move(grants),
            .model = {},
            .sleep = sleeps.sleep() });
        layOut(*made, 1000);
        made->resize(1000, 640);
        return made;
    }

    // Shown, the tab reads its root; waits for that read and the redraw after it.
    static bool loaded(AgentFilesTab &shown)
    {
        const bool read = spinFor(
            [&] { return !shown.model().session().root().isIdle() && !shown.model().session().root().isLoading(); });
        QCoreApplication::processEvents();
        return read;
    }

    static QStringList rowNames(const AgentFilesTab &shown)
    {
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
        FileTreeRow *row = rowNamed(shown, name);
        if (!row)
            return false;
        row->click();
        const bool done = spinFor(settled);
        QCoreApplication::processEvents();
        return done;
    }

    static KitEmptyPanel *messagePanel(const AgentFilesTab &shown)
    {
        auto *page = qobject_cast<KitEmptyPage *>(shown.message());
        return page ? page->panel() : nullptr;
    }
};

TEST_F(AgentFilesTabTest, TheFolderTreeOpensInPlaceAndTheChosenFileIsPreviewed)
{
    putWorkspace();
    live();
    const std::unique_ptr<AgentFilesTab> shown = tab();
    EXPECT_TRUE(shown->tree()->showsPlaceholder());
    ASSERT_TRUE(loaded(*shown));
    EXPECT_EQ(shown->content(), AgentFilesTab::Content::panes);
    EXPECT_FALSE(shown->tree()->showsPlaceholder());
    EXPECT_EQ(shown->tree()->width(), 360);
    // In the order the platform lists them.
    EXPECT_EQ(rowNames(*shown), (QStringList { u"README.md"_s, u"blob.bin"_s, u"logo.png"_s, u"src"_s }));
    // Nothing chosen yet: the preview is empty.
    EXPECT_EQ(shown->preview()->content(), FilePreview::Content::nothing);
    EXPECT_FALSE(shownIn(*shown, shown->preview()->head()));
    // The platform's copy of the workspace: no note under the tree.
    EXPECT_EQ(byIdentifier(*shown->tree(), u"files-tree-note"_s), nullptr);

    // Opening a folder reads it and lists it under its row; a second click closes it.
    ASSERT_TRUE(click(*shown, u"src"_s, [&] { return rowNamed(*shown, u"main.cpp"_s) != nullptr; }));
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
    EXPECT_EQ(shown->preview()->metaLabel()->text(), u"29 B"_s);
    auto *code = shown->preview()->contentWidget()->findChild<CodeView *>();
    ASSERT_NE(code, nullptr);
    ASSERT_EQ(code->props().lines.size(), 4);
    EXPECT_TRUE(code->props().gutter);
    EXPECT_EQ(code->props().lines.first().number, 1);
    EXPECT_EQ(CodeView::text(code->props().lines.at(2)), u"    return 0;"_s);

    // A path too long for the pane gives way at its front: the file's name stays.
    files.putFile(agent, u"src/a-folder-with-a-rather-long-name/and-another-one-inside-it/strings.cpp"_s, "x\n");
    shown->resize(560, 640);
    QCoreApplication::processEvents();
    QCoro::Task<void> choosing = shown->model().session().select(
        u"src/a-folder-with-a-rather-long-name/and-another-one-inside-it/strings.cpp"_s);
    ASSERT_TRUE(spinFor([&] { return shown->model().session().preview().isLoaded(); }));
    QCoreApplication::processEvents();
    const QLabel *path = shown->preview()->pathLabel();
    EXPECT_TRUE(path->text().startsWith(u"…"_s));
    EXPECT_TRUE(path->text().endsWith(u"/strings.cpp"_s));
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
        ASSERT_TRUE(click(*shown, c.file, [&] { return shown->preview()->content() == c.content; }));
    }
    // The image at its own size at most, in the middle of the pane.
    ASSERT_TRUE(
        click(*shown, u"logo.png"_s, [&] { return shown->preview()->content() == FilePreview::Content::image; }));
    auto *image = qobject_cast<FilesImage *>(shown->preview()->contentWidget());
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->decodes());
    EXPECT_EQ(image->pictureRect().size(), QSizeF(40, 30));
    EXPECT_EQ(shown->preview()->metaLabel()->text(), u"40 × 30 · "_s + FilesWords::size(filesTabPicture().size()));
    ASSERT_TRUE(
        click(*shown, u"blob.bin"_s, [&] { return shown->preview()->content() == FilePreview::Content::noPreview; }));
    auto *none = qobject_cast<KitEmptyPage *>(shown->preview()->contentWidget());
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->panel()->title()->text(), u"No preview"_s);
    // The platform's copy: it can still be downloaded.
    ASSERT_NE(none->panel()->primaryButton(), nullptr);
    EXPECT_EQ(none->panel()->primaryButton()->props().title, u"Download"_s);

    // A refused preview reads as its code's sentence, or the code itself when it has none.
    EXPECT_EQ(FilePreview::refusalSentence(u"file_not_found"_s), *CloudWords::ownSentence(u"file_not_found"_s));
    EXPECT_EQ(FilePreview::refusalSentence(u"files_exploded"_s), u"files_exploded"_s);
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
    EXPECT_EQ(names.size(), 1 + 500 + 1);
    EXPECT_EQ(names.last(), u"[more]"_s);
    EXPECT_EQ(rowNamed(*shown, u"500.txt"_s), nullptr);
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
        QByteArray body;
        QString title;
        bool retry;
    } cases[] = {
        { "deleted for good", R"({"error":"files_deleted"})", u"Its files were deleted"_s, false },
        { "any other refusal", R"({"error":"unavailable"})", u"Couldn’t read its files"_s, true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        files.setFault(FakeFilesArea::Fault::refuse(503, c.body));
        const std::unique_ptr<AgentFilesTab> shown = tab();
        ASSERT_TRUE(loaded(*shown));
        EXPECT_EQ(shown->content(), AgentFilesTab::Content::failure);
        EXPECT_FALSE(shownIn(*shown, shown->tree()));
        KitEmptyPanel *panel = messagePanel(*shown);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->title()->text(), c.title);
        EXPECT_EQ(panel->primaryButton() != nullptr, c.retry);
        if (!c.retry)
            continue;
        EXPECT_EQ(panel->primaryButton()->props().title, u"Try again"_s);
        // Once the platform answers again, "Try again" brings the panes.
        files.setFault(std::nullopt);
        panel->primaryButton()->click();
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
    files.setFault(FakeFilesArea::Fault::refuse(503, R"({"error":"unavailable"})"));
    ASSERT_TRUE(click(*shown, u"src"_s, [&] { return shown->model().session().notice().has_value(); }));
    ASSERT_TRUE(shownIn(*shown, shown->toast()));
    EXPECT_EQ(shown->toast()->props().text, CloudWords::sentence(u"unavailable"_s));
    EXPECT_EQ(shown->toast()->props().glyph, KitGlyph::x);
    // At the bottom, in the middle, at most 420 wide.
    const QRect frame = frameIn(*shown, *shown->toast());
    EXPECT_LE(frame.width(), 420);
    EXPECT_EQ(frame.bottom(), shown->height() - 16 - 1);
    EXPECT_NEAR(frame.center().x(), 500, 1);
    // The folder stays closed, and its other rows stay.
    EXPECT_FALSE(rowNamed(*shown, u"src"_s)->props().kind.open);
    EXPECT_NE(rowNamed(*shown, u"README.md"_s), nullptr);

    // A newer notice keeps its own four seconds.
    sleeps.advance(3s);
    QCoreApplication::processEvents();
    EXPECT_TRUE(shownIn(*shown, shown->toast()));
    shown->model().session().setNotice(u"files_not_a_file"_s);
    EXPECT_EQ(shown->toast()->props().text, *CloudWords::ownSentence(u"files_not_a_file"_s));
    sleeps.advance(1s);
    QCoreApplication::processEvents();
    EXPECT_TRUE(shownIn(*shown, shown->toast()));
    sleeps.advance(3s);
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
    agents.putAgent(local);
    live();
    ThisMacStatus status;
    status.device = device;
    thisMac.setStatus(status);

    // An agent the account does not list: the platform's copy, under its id.
    AgentFilesTab unlisted(AgentFilesTab::Props { .agent = agentID(0xf9),
        .platform = model.get(),
        .thisMac = &thisMac,
        .grants = {},
        .model = {},
        .sleep = sleeps.sleep() });
    EXPECT_EQ(unlisted.place(), FilesRules::Place::copy());
    EXPECT_EQ(unlisted.agentName(), agentID(0xf9));

    // An agent in a folder of this computer: a note that there is nothing to download.
    files.serve(agentID(0xf2));
    files.putFile(agentID(0xf2), u"notes.txt"_s, "hello\n");
    FolderGrant grant;
    grant.id = u"fld-0123456789ab"_s;
    grant.path = u"/home/person/local"_s;
    AgentFilesTab here(AgentFilesTab::Props { .agent = agentID(0xf2),
        .platform = model.get(),
        .thisMac = &thisMac,
        .grants = { grant },
        .model = {},
        .sleep = sleeps.sleep() });
    EXPECT_EQ(here.place(), FilesRules::Place::folderHere(u"/home/person/local"_s));
    EXPECT_EQ(here.agentName(), u"Local"_s);
    layOut(here, 1000);
    ASSERT_TRUE(loaded(here));
    auto *note = byIdentifier<KitWrapText>(*here.tree(), u"files-tree-note"_s);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), FilesWords::localNote.toString());

    // Once this computer has no device id, the same folder is another computer's.
    thisMac.setStatus({});
    EXPECT_EQ(here.place(), FilesRules::Place::folderElsewhere(u"another computer"_s));
}

TEST_F(AgentFilesTabTest, Renders)
{
    putWorkspace();
    live();
    for (const int width : { 760, 1100 }) {
        RenderSheet sheet(u"agent-files-tab-"_s + QString::number(width));
        auto *shown = new AgentFilesTab(AgentFilesTab::Props { .agent = agent,
            .platform = model.get(),
            .thisMac = &thisMac,
            .grants = {},
            .model = {},
            .sleep = sleeps.sleep() });
        shown->setFixedSize(width, 420);
        sheet.add(u"files: a folder open, a file previewed"_s, shown);
        // On a sheet that is never shown: read as the tab would on showing.
        shown->loadOnce();
        ASSERT_TRUE(loaded(*shown));
        ASSERT_TRUE(click(*shown, u"src"_s, [&] { return rowNamed(*shown, u"main.cpp"_s) != nullptr; }));
        ASSERT_TRUE(
            click(*shown, u"main.cpp"_s, [&] { return shown->preview()->content() == FilePreview::Content::code; }));
        auto *markdown = new AgentFilesTab(AgentFilesTab::Props { .agent = agent,
            .platform = model.get(),
            .thisMac = &thisMac,
            .grants = {},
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
    const auto add = [&](const QString &caption) {
        auto *shown = new AgentFilesTab(AgentFilesTab::Props { .agent = agent,
            .platform = model.get(),
            .thisMac = &thisMac,
            .grants = {},
            .model = {},
            .sleep = sleeps.sleep() });
        shown->setFixedSize(760, 360);
        sheet.add(caption, shown);
        shown->loadOnce();
        EXPECT_TRUE(loaded(*shown));
        return shown;
    };
    add(u"files: an empty workspace"_s);
    files.setFault(FakeFilesArea::Fault::refuse(503, R"({"error":"unavailable"})"));
    add(u"files: a refused workspace"_s);
    files.setFault(std::nullopt);
    files.putFile(agent, u"notes.txt"_s, "hello\n");
    AgentFilesTab *toasted = add(u"files: a folder read refused"_s);
    toasted->model().session().setNotice(u"unavailable"_s);
    EXPECT_FALSE(sheet.renderAll().isNull());
}

} // namespace

namespace {

TEST_F(AgentFilesTabTest, ASavedVersionIsNamedAboveThePanes)
{
    live();
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'780'000'000, QTimeZone::utc());
    const FilesListing listing { .source = FilesSource { FilesSource::Kind(u"version"_s),
                                     FilesVersion { u"v-1"_s, u"turn-ended"_s, now.addSecs(-300) } },
        .path = QString(),
        .total = 1,
        .next = std::nullopt,
        .entries = { FilesEntry { u"notes.txt"_s, FilesEntryKind(u"file"_s), 6, std::nullopt } } };
    for (const bool saved : { true, false }) {
        SCOPED_TRACE(saved ? "a saved version" : "the live workspace");
        const auto reader = std::make_shared<ScriptedFilesReader>();
        AgentFilesTab shown(AgentFilesTab::Props { .agent = agent,
            .platform = model.get(),
            .thisMac = &thisMac,
            .grants = {},
            .model = std::make_shared<FilesModel>(agent, reader, [now] { return now; }),
            .sleep = sleeps.sleep() });
        layOut(shown, 900);
        ASSERT_TRUE(spinFor([&] { return reader->count() == 3; }));
        FilesListing answered = listing;
        if (!saved)
            answered.source = FilesSource::live;
        reader->answer(reader->pending(ScriptedFilesReader::Operation::browse), answered);
        reader->failWaiting(std::make_exception_ptr(CloudFailure(u"unavailable"_s, std::nullopt)));
        ASSERT_TRUE(loaded(shown));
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
    EXPECT_EQ(offered, QStringList { u"main.cpp"_s });
    EXPECT_FALSE(shown->model().downloading());
    EXPECT_FALSE(shown->model().toast());

    // Saved: the file is where it was asked to be, and the toast says so until its time ends,
    // before the notice of a failed read.
    answer = QUrl::fromLocalFile(saved.filePath(u"copy.cpp"_s));
    download->click();
    EXPECT_TRUE(shown->model().downloading());
    ASSERT_TRUE(spinFor([&] { return !shown->model().downloading(); }));
    EXPECT_EQ(saved.read(u"copy.cpp"_s), "int main()\n{\n    return 0;\n}\n");
    EXPECT_EQ(shown->model().toast(), u"Saved copy.cpp"_s);
    shown->model().session().setNotice(u"unavailable"_s);
    ASSERT_TRUE(shownIn(*shown, shown->toast()));
    EXPECT_EQ(shown->toast()->props().text, u"Saved copy.cpp"_s);
    EXPECT_EQ(shown->toast()->props().glyph, KitGlyph::check);
    sleeps.advance(3s);
    QCoreApplication::processEvents();
    EXPECT_TRUE(shown->model().toast().has_value());
    // A second report takes its own four seconds.
    shown->model().say(u"Saved copy.cpp again"_s);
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
    ASSERT_TRUE(spinFor([&] { return !shown->model().downloading(); }));
    EXPECT_EQ(shown->model().toast(), *CloudWords::ownSentence(u"file_not_found"_s));
    EXPECT_FALSE(QFileInfo::exists(saved.filePath(u"again.cpp"_s)));
}

TEST_F(AgentFilesTabTest, FilesOnAComputerAreNotOfferedForDownload)
{
    putWorkspace();
    const QString device = u"dev-00000000f0d1"_s;
    QJsonObject local = agents.agent(agent).value();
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
    auto *none = qobject_cast<KitEmptyPage *>(shown->preview()->contentWidget());
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->panel()->primaryButton(), nullptr);
}

} // namespace
