/*
 * Checks the sheets a board page shows for saving agents as a team and for adding a team. The
 * board's lines model drives them: setting its saving flag or its team to add opens a sheet in the
 * matching host, and the sheet's done callback writes the outcome back to that model. Tests read
 * the props a sheet was given, call done themselves in place of a real start, and then look at the
 * lines, runs, notice and cards. The last test renders the page under both sheets to images.
 */
#include "Shell/Teams/BoardTeamSheets.h"

#include "Board/AddTeam.h"
#include "Board/BoardCard.h"
#include "Board/LinePermission.h"
#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Agent/AgentsSheetHost.h"
#include "Shell/Board/BoardCanvasPage.h"
#include "Shell/Board/BoardModel.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Models/PlatformModel.h"
#include "Agentd/FolderGrant.h"
#include "Agentd/ThisMacStatus.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/Teams/AddTeamSheet.h"
#include "Shell/Teams/Lines/BoardLinesModel.h"
#include "Shell/Teams/SaveAsTeamSheet.h"
#include "Shell/Teams/TeamSheetFrame.h"
#include "Shell/Teams/TeamStarts.h"

#include "Quenby/Shell/ShellFixture.h"
#include "Support/RenderSheet.h"
#include "Support/ScriptedAgentdOps.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

const QString kSheetsBoard = u"brd-0000000000b1"_s;

PlatformAgent sheetsAgent(const QString &id, const QString &name)
{
    PlatformAgent made;
    made.id = id;
    made.name = name;
    made.profileID = u"coder"_s;
    made.state = PlatformAgentState::running;
    made.board = kSheetsBoard;
    return made;
}

// A board page's canvas over a sample platform model with three agents on the board, and the
// board's lines model, both forgotten after each test.
class BoardTeamSheetsTest : public ::testing::Test
{
protected:
    // Shared caches are cleared before the page is built, so it can't pick up models from an
    // earlier test. Four agents are placed on the board but only three are published; agt-unknown
    // gives a card without a known agent.
    BoardTeamSheetsTest()
    {
        WorkspaceFont::registerUnbundled();
        BoardModel::resetCache();
        BoardLinesModel::resetForTests();
        TeamStarts::resetForTests();
        PlatformModel::Context(fixture.platform)
            .publishAgents({ sheetsAgent(u"agt-a"_s, u"Ada"_s), sheetsAgent(u"agt-b"_s, u"Bo"_s),
                sheetsAgent(u"agt-c"_s, u"Cy"_s) });
        fixture.boards->setBoards({ PlatformBoard(kSheetsBoard, u"Launch"_s) });
        page = std::make_unique<BoardCanvasPage>(kSheetsBoard, *fixture.shell);
        page->setAttribute(Qt::WA_DontShowOnScreen);
        page->resize(1280, 800);
        page->show();
        for (const QString &agent : { u"agt-a"_s, u"agt-b"_s, u"agt-c"_s, u"agt-unknown"_s })
            page->board()->placed(agent);
        lines = &BoardLinesModel::model(kSheetsBoard, fixture.platform);
    }

    // The page goes first, while the board and lines models it works with still exist; only then
    // are the shared caches emptied.
    ~BoardTeamSheetsTest() override
    {
        page.reset();
        BoardModel::resetCache();
        BoardLinesModel::resetForTests();
        TeamStarts::resetForTests();
    }

    // Found among the page's children, so it is valid only while the page exists.
    [[nodiscard]] BoardTeamSheets &sheets() const { return *page->findChild<BoardTeamSheets *>(); }

    // The node names repeat those of agents already on the board, which makes the add sheet choose
    // new ones. The empty last list gives the team no lines.
    [[nodiscard]] static PlatformTeam pair()
    {
        return PlatformTeam(u"pair"_s, u"Pair"_s, std::nullopt,
            { TeamNode { .key = u"a"_s, .profile = u"coder"_s, .name = u"Ada"_s, .lead = true },
                TeamNode { .key = u"b"_s, .profile = u"coder"_s, .name = u"Bo"_s } },
            {});
    }

    // Seeded and empty: no device of the account, no folders.
    ThisMacModel thisMac;
    // One grant in place and one whose folder went: only the first is offered, then the copy.
    [[nodiscard]] static QList<FolderGrant> sampleGrants()
    {
        return { ScriptedAgentdOps::grant(u"fld-0000000000a1"_s, QDir::homePath() + u"/Projects/site"_s, false),
            ScriptedAgentdOps::grant(u"fld-0000000000a2"_s, QDir::homePath() + u"/Old"_s, false, u"missing"_s) };
    }

    // The home folder is shortened to ~ in the title, and the copy comes after the grants. The
    // missing folder has no entry.
    [[nodiscard]] static QList<NewAgentLocation::FolderOption> expectedFolders()
    {
        return { NewAgentLocation::FolderOption { NewAgentLocation::FolderChoice::grant(u"fld-0000000000a1"_s),
                     u"~/Projects/site"_s, false },
            NewAgentLocation::FolderOption { NewAgentLocation::FolderChoice::copy(),
                NewAgentLocation::copyTitle.toString(), false } };
    }

    // Declared after thisMac, whose address it takes, and before the page, which is built on its
    // shell. Members are destroyed in reverse order, so each outlives what uses it.
    ShellFixture fixture { ShellFixture::Model::sample, &thisMac };
    std::unique_ptr<BoardCanvasPage> page;
    BoardLinesModel *lines = nullptr;
};

} // namespace

TEST_F(BoardTeamSheetsTest, TheSaveSheetShowsWhileAskedWithTheBoardsKnownAgentsAndTheSelection)
{
    EXPECT_EQ(sheets().saveHost()->sheet(), nullptr);
    // Two agents selected on the board are ticked at opening.
    QSet<QUuid> chosen;
    // Cards have ids of their own, so the selection is made of card ids and the sheet later gets
    // the agent ids behind them. The card of agt-unknown is selected as well, yet it does not
    // reach the preselected set.
    for (const BoardCard &card : page->board()->layout().cards) {
        if (card.agent != u"agt-c"_s)
            chosen.insert(card.id);
    }
    page->board()->setSelection(chosen);
    lines->setSavingTeam(true);

    // The sheet is there as soon as the flag is set; no events need to be processed first.
    auto *sheet = qobject_cast<SaveAsTeamSheet *>(sheets().saveHost()->sheet());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->findChild<TeamSheetFrame *>()->objectName(), u"board-save-team"_s);
    EXPECT_EQ(sheet->props().board, kSheetsBoard);
    QStringList ids;
    for (const PlatformAgent &agent : sheet->props().agents)
        ids.append(agent.id);
    // The card whose agent the platform does not know is left out.
    EXPECT_EQ(ids, (QStringList { u"agt-a"_s, u"agt-b"_s, u"agt-c"_s }));
    EXPECT_EQ(sheet->props().preselected, (QSet<QString> { u"agt-a"_s, u"agt-b"_s }));
    EXPECT_EQ(sheet->state().ticked, (QSet<QString> { u"agt-a"_s, u"agt-b"_s }));
    EXPECT_EQ(sheet->geometry().top(), 40);

    // Cancel clears the flag; a second report (a save that ended later) is taken quietly.
    sheet->frame()->cancelButton()->click();
    EXPECT_FALSE(lines->savingTeam());
    EXPECT_FALSE(sheets().saveHost()->isVisible());
    sheet->props().done(std::nullopt);
    EXPECT_FALSE(lines->savingTeam());

    // One agent selected: every agent opens ticked.
    page->board()->setSelection({ page->board()->layout().cards.first().id });
    // A selection of one card is handed on as an empty preselection, and the sheet then ticks all
    // three known agents.
    lines->setSavingTeam(true);
    auto *again = qobject_cast<SaveAsTeamSheet *>(sheets().saveHost()->sheet());
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->props().preselected.isEmpty());
    EXPECT_EQ(again->state().ticked.size(), 3);
}

TEST_F(BoardTeamSheetsTest, AStartedTeamPutsTheBoardsLinesAndRunsInTheLinesModelAndShowsItsFirstAgent)
{
    lines->setAdding(pair());
    auto *sheet = qobject_cast<AddTeamSheet *>(sheets().addHost()->sheet());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->findChild<TeamSheetFrame *>()->objectName(), u"teams-add-to-board"_s);
    EXPECT_EQ(sheet->props().fixedBoard, kSheetsBoard);
    EXPECT_EQ(sheet->boardPicker(), nullptr);
    EXPECT_EQ(sheet->geometry().top(), 40);
    // Ada and Bo are on the board already.
    EXPECT_EQ(sheet->state().rows.first().name, u"Ada 2"_s);

    // Asked for another team meanwhile: that one's sheet replaces it.
    PlatformTeam trio = pair();
    trio.id = u"trio"_s;
    lines->setAdding(trio);
    auto *swapped = qobject_cast<AddTeamSheet *>(sheets().addHost()->sheet());
    ASSERT_NE(swapped, nullptr);
    EXPECT_EQ(swapped->props().team.id, u"trio"_s);

    // Stands in for a start's answer: a board with one line at version 7 and a run of two new
    // agents. The lines model must take the lines, their version and the runs from it.
    AddTeam::Started started;
    started.board = PlatformBoard(kSheetsBoard, u"Main"_s);
    started.board.edges = { BoardEdge { u"agt-n1"_s, u"agt-n2"_s, { LinePermission::sendMessage } } };
    started.board.edgesVersion = 7;
    started.run.id = u"trn-1"_s;
    started.run.board = kSheetsBoard;
    started.run.agents = { u"agt-n1"_s, u"agt-n2"_s };
    started.board.runs = { started.run };
    lines->setNotice(u"Earlier"_s);
    // Closed first, then the start's answer: both are taken.
    const AddTeamSheet::Done done = swapped->props().done;
    // Called through a copy, because closing clears the team to add and hides the host, and the
    // same callback is needed once more for the answer that follows.
    done(std::nullopt, std::nullopt);
    EXPECT_EQ(lines->adding(), std::nullopt);
    EXPECT_FALSE(sheets().addHost()->isVisible());
    done(kSheetsBoard, started);
    EXPECT_EQ(lines->edges(), started.board.edges);
    EXPECT_EQ(lines->version(), 7);
    EXPECT_EQ(lines->runs(), started.board.runs);
    // The run names no folder writer: no notice, and the earlier one is gone.
    EXPECT_EQ(lines->notice(), std::nullopt);
    // The run's first agent was never placed by the test, so its card can only come from the
    // start's answer.
    const QList<BoardCard> &cards = page->board()->layout().cards;
    EXPECT_TRUE(
        std::any_of(cards.cbegin(), cards.cend(), [](const BoardCard &card) { return card.agent == u"agt-n1"_s; }));
}

TEST_F(BoardTeamSheetsTest, OnThisComputerTheSheetOffersItsGrantsAndTheBoardSaysWhoEditsTheFolder)
{
    // Without a device of the account nothing is offered, not even the copy.
    lines->setAdding(pair());
    auto *bare = qobject_cast<AddTeamSheet *>(sheets().addHost()->sheet());
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->props().mac, std::nullopt);
    EXPECT_TRUE(bare->props().folders.isEmpty());
    // The first sheet is closed before the device is set, so the next request opens a new sheet
    // with the device and its folders in its props.
    lines->setAdding(std::nullopt);

    ThisMacStatus status;
    status.device = u"dev-0000000000d1"_s;
    thisMac.setStatus(status);
    thisMac.setGrants(sampleGrants());
    lines->setAdding(pair());
    auto *sheet = qobject_cast<AddTeamSheet *>(sheets().addHost()->sheet());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->props().mac, u"dev-0000000000d1"_s);
    EXPECT_EQ(sheet->props().folders, expectedFolders());

    AddTeam::Started started;
    started.board = PlatformBoard(kSheetsBoard, u"Main"_s);
    started.run.id = u"trn-2"_s;
    started.run.board = kSheetsBoard;
    started.run.agents = { u"agt-b"_s };
    // The run holds only an id; the notice looks up the agent's published name, so agt-b appears
    // as Bo.
    started.run.folderWriter = u"agt-b"_s;
    sheet->props().done(kSheetsBoard, started);
    EXPECT_EQ(lines->notice(), u"Bo edits the folder; the others can read it."_s);
}

TEST_F(BoardTeamSheetsTest, RendersTheBoardPageUnderEachSheetWideAndNarrow)
{
    const KitMotion::Pin still(false);
    const struct
    {
        const char *stem;
        QSize size;
        bool save;
    } cases[] = {
        { "board-page-save-team-wide", { 1280, 800 }, true },
        { "board-page-add-team-narrow", { 760, 640 }, false },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.stem);
        page->resize(each.size);
        if (each.save)
            lines->setSavingTeam(true);
        else
            lines->setAdding(pair());
        // A second round handles events that were posted while the first one ran.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
            const ScopedAppearance pinned(appearance);
            QImage image(each.size, QImage::Format_ARGB32_Premultiplied);
            // DrawChildren leaves out the page's own background, so the image is filled with the
            // board colour first. It is read inside the pinned appearance, so light and dark each
            // get their own. At y 10 the pixel lies above the sheet, whose top is at 40, so a
            // colour other than the board's shows that the scrim was drawn.
            image.fill(WorkspaceTheme::board());
            page->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            RenderSheet::save(
                image, QString::fromLatin1(each.stem) + (appearance == Appearance::light ? u"-light"_s : u"-dark"_s));
            // The scrim dims the page above the sheet.
            EXPECT_NE(image.pixelColor(each.size.width() / 2, 10), WorkspaceTheme::board());
        }
        // Both are cleared whichever one was set, so the next case opens its sheet alone.
        lines->setSavingTeam(false);
        lines->setAdding(std::nullopt);
    }
}
