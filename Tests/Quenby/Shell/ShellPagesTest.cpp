/*
 * Builds pages with ShellPages::make over a ShellFixture's shell and checks the widget class and
 * name each section gets, and what the page does to the shared platform model. Visibility drives
 * the first checks: a shown page may add a watcher and put its agent in front, and hiding it takes
 * both back. The board tests go on to covers, sheets and the two ways to add an agent. Board,
 * lines and merge models sit in static caches, so the board tests destroy the page first and clear
 * the caches next, while the fixture's platform still exists.
 */
#include "Shell/ShellPages.h"

#include "Design/Appearance.h"
#include "Design/ScopedAppearance.h"
#include "Shell/Agent/PlatformAgentPage.h"
#include "Shell/Agents/PlatformAgentsPage.h"
#include "Shell/Board/BoardCanvasPage.h"
#include "Shell/Board/BoardAddButton.h"
#include "Shell/Board/BoardAddSlot.h"
#include "Shell/Board/BoardEmptyPanel.h"
#include "Shell/Board/BoardModel.h"
#include "Shell/Board/Canvas/CanvasSurface.h"
#include "Shell/Library/PageHead.h"
#include "Shell/NeedsYou/NeedsYouPage.h"
#include "Shell/Credentials/ConnectSheetHost.h"
#include "Shell/Merge/PlatformMergePage.h"
#include "Shell/Models/PlatformMergeModel.h"
#include "Shell/Profiles/ProfilesPage.h"
#include "Shell/Credentials/CredentialsPage.h"
#include "Shell/Credentials/ConnectPanel.h"
#include "Shell/ShellPlaceholderPage.h"
#include "Shell/Teams/Lines/BoardLinesModel.h"
#include "Shell/Teams/Lines/LinesLayer.h"
#include "Shell/Teams/TeamRunDialogs.h"
#include "Shell/ThisMac/ThisMacPage.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitEmptyPanel.h"
#include "Shell/Kit/KitMotion.h"

#include "Quenby/Shell/ShellFixture.h"
#include "Support/RenderSheet.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

using Page = AppSection::Page;

// Each case walks one page through build, show, hide, show and destruction, reading the watcher
// count along the way. For a watching page the count goes 0, 1, 0, and is 0 again after
// destruction; for the others it stays 0 throughout.
TEST(ShellPagesTest, PagesOfLiveAgentsWatchTheListWhileShownAndTheAgentPageIsInFront)
{
    struct Case
    {
        AppSection section;
        bool watches;
    };
    const Case cases[] = {
        { AppSection::agent(u"agt-1"_s), true },
        { AppSection::of(Page::platformAgents), true },
        { AppSection::boardOf(u"b1"_s), true },
        { AppSection::mergeOf(u"agt-1"_s, u"m1"_s), true },
        { AppSection::of(Page::profiles), false },
        { AppSection::of(Page::needsYou), false },
        { AppSection::of(Page::settings), false },
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.section.key().toStdString());
        // A new fixture for each case, so the watcher count starts from 0 whatever the case before
        // did.
        ShellFixture fixture(ShellFixture::Model::live);
        std::unique_ptr<QWidget> page(ShellPages::make(each.section, *fixture.shell, {}));
        // The class is checked by section, with settings falling through to the placeholder. The
        // gtest macros are written to sit in an unbraced if and else chain, so each else pairs
        // with the if it is lined up with.
        if (each.section.is(Page::platformAgents))
            ASSERT_NE(qobject_cast<PlatformAgentsPage *>(page.get()), nullptr);
        else if (each.section.is(Page::platformAgent))
            ASSERT_NE(qobject_cast<PlatformAgentPage *>(page.get()), nullptr);
        else if (each.section.is(Page::board))
            ASSERT_NE(qobject_cast<BoardCanvasPage *>(page.get()), nullptr);
        else if (each.section.is(Page::needsYou))
            ASSERT_NE(qobject_cast<NeedsYouPage *>(page.get()), nullptr);
        else if (each.section.is(Page::platformMerge))
            ASSERT_NE(qobject_cast<PlatformMergePage *>(page.get()), nullptr);
        else if (each.section.is(Page::profiles))
            ASSERT_NE(qobject_cast<ProfilesPage *>(page.get()), nullptr);
        else
            ASSERT_NE(qobject_cast<ShellPlaceholderPage *>(page.get()), nullptr);
        // A board's page is named after its board; the built pages have names of their own.
        const QString name = each.section.is(Page::board) ? u"board-"_s + each.section.id
            : each.section.is(Page::needsYou)             ? u"needs-you-page"_s
            : each.section.is(Page::platformMerge)        ? u"merge-page"_s
            : each.section.is(Page::profiles)             ? u"profiles-page"_s
                                                          : u"shell-page-"_s + each.section.key();
        EXPECT_EQ(page->objectName(), name);
        // Building a page must not start a watch; only showing it may.
        EXPECT_EQ(fixture.platform.watchers(), 0);

        // The widget still becomes visible and gets its show and hide events, but no window
        // appears on the desktop.
        page->setAttribute(Qt::WA_DontShowOnScreen);
        page->show();
        EXPECT_EQ(fixture.platform.watchers(), each.watches ? 1 : 0);
        const bool agentPage = each.section.is(Page::platformAgent);
        // The merge case names agt-1 too, yet nothing is expected in front for it: only the
        // agent's own page puts an agent there.
        EXPECT_EQ(fixture.platform.inFront(), agentPage ? std::optional(each.section.id) : std::nullopt);

        page->hide();
        EXPECT_EQ(fixture.platform.watchers(), 0);
        EXPECT_EQ(fixture.platform.inFront(), std::nullopt);
        // Shown again and then destroyed while on show: the watch still ends once.
        page->show();
        // When a visible widget is deleted, the derived part is gone before QWidget's destructor
        // hides it, so a hideEvent override in the page is not reached. A watch that ended only
        // there would leave the count at 1.
        page.reset();
        EXPECT_EQ(fixture.platform.watchers(), 0);
        // The caches outlast the fixture. Clearing them at the end of the pass keeps models made
        // over this platform from reaching the next case, which has another one.
        BoardModel::resetCache();
        PlatformMergeModel::forgetAll();
    }
}

// The object name follows the section's key, this-mac, while the head's title reads Devices, so
// the two can change independently.
TEST(ShellPagesTest, TheThisComputerSectionShowsItsPageOverTheShellsModels)
{
    ShellFixture fixture(ShellFixture::Model::live);
    std::unique_ptr<QWidget> page(ShellPages::make(AppSection::of(Page::thisMac), *fixture.shell, {}));
    auto *thisMac = qobject_cast<ThisMacPage *>(page.get());
    ASSERT_NE(thisMac, nullptr);
    EXPECT_EQ(page->objectName(), u"shell-page-this-mac"_s);
    EXPECT_EQ(thisMac->head()->props().title, u"Devices"_s);
}

TEST(ShellPagesTest, TheCredentialsSectionShowsItsPageWithTheConnectSheet)
{
    ShellFixture fixture(ShellFixture::Model::live);
    std::unique_ptr<QWidget> page(ShellPages::make(AppSection::of(Page::credentials), *fixture.shell, {}));
    auto *credentials = qobject_cast<CredentialsPage *>(page.get());
    ASSERT_NE(credentials, nullptr);
    EXPECT_EQ(page->objectName(), u"shell-page-credentials"_s);
    EXPECT_EQ(credentials->head()->props().title, u"Credentials"_s);
    // A runtime chosen in the panel is presented over the page by the shell's presenter.
    credentials->connectRuntime(ConnectRuntime::claude);
    ASSERT_TRUE(credentials->connectSheet());
    // isAncestorOf() holds only within one window, so a sheet opened as a window of its own would
    // fail here.
    EXPECT_TRUE(page->isAncestorOf(credentials->connectSheet()));
}

TEST(ShellPagesTest, TheAgentPagesOfferTheConnectSheetOverTheShellsModels)
{
    ShellFixture fixture(ShellFixture::Model::live);
    std::unique_ptr<QWidget> list(ShellPages::make(AppSection::of(Page::platformAgents), *fixture.shell, {}));
    auto *agents = qobject_cast<PlatformAgentsPage *>(list.get());
    ASSERT_NE(agents, nullptr);
    ASSERT_TRUE(bool(agents->props().connectSheet));
    // Declared before the layer, so on an early return the layer is deleted first. If it is a
    // child of this widget it then takes itself off the parent, and is not deleted twice.
    QWidget over;
    over.resize(900, 700);
    int closes = 0;
    std::unique_ptr<QWidget> layer(
        agents->props().connectSheet(ConnectRuntime::opencode, [] {}, [&closes] { ++closes; }, &over));
    ASSERT_NE(layer, nullptr);
    auto *host = layer->findChild<ConnectSheetHost *>();
    ASSERT_NE(host, nullptr);
    // Addresses are compared, not contents: the sheet has to work on the very models the shell
    // holds, or a change made in it would not show elsewhere.
    EXPECT_EQ(&host->model().platform(), &fixture.shell->platform());
    EXPECT_EQ(&host->model().thisMac(), &fixture.shell->thisMac());
    layer.reset();
    // Deleting the layer is not the same as closing the sheet, so the close callback must not have
    // run.
    EXPECT_EQ(closes, 0);

    std::unique_ptr<QWidget> agent(
        ShellPages::make(AppSection::agent(u"agt-000000000001"_s), *fixture.shell, {}));
    auto *page = qobject_cast<PlatformAgentPage *>(agent.get());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(bool(page->props().deps.chat.connectSheet));
}

TEST(ShellPagesTest, AnAgentPageLeavingDoesNotTakeAnotherAgentOutOfFront)
{
    ShellFixture fixture(ShellFixture::Model::live);
    std::unique_ptr<QWidget> first(ShellPages::make(AppSection::agent(u"a"_s), *fixture.shell, {}));
    std::unique_ptr<QWidget> second(ShellPages::make(AppSection::agent(u"b"_s), *fixture.shell, {}));
    // The order matters: a is shown first and b second, so b is in front while a is still visible.
    for (QWidget *page : { first.get(), second.get() }) {
        page->setAttribute(Qt::WA_DontShowOnScreen);
        page->show();
    }
    EXPECT_EQ(fixture.platform.inFront(), u"b"_s);
    // The page of a goes while it is on show. Its cleanup may end its own watch, but must leave
    // the front alone, since that now holds b; the one watcher left is b's.
    first.reset();
    EXPECT_EQ(fixture.platform.inFront(), u"b"_s);
    EXPECT_EQ(fixture.platform.watchers(), 1);
}

// The loop casts each number from settings to needsYou back to a page, so it relies on the enum's
// values running without gaps. A page declared outside that range would not be checked.
TEST(ShellPagesTest, EveryPageSaysWhatItWillShow)
{
    for (int page = int(Page::settings); page <= int(Page::needsYou); ++page) {
        SCOPED_TRACE(page);
        EXPECT_FALSE(ShellPages::line(Page(page)).isEmpty());
    }
}

TEST(ShellPagesTest, TheBoardPageAsksItsTeamRunQuestionsAndSheetsOverTheCanvasWhileTheBoardIsCovered)
{
    ShellFixture fixture(ShellFixture::Model::live);
    std::unique_ptr<QWidget> page(ShellPages::make(AppSection::boardOf(u"b1"_s), *fixture.shell, {}));
    auto *board = qobject_cast<BoardCanvasPage *>(page.get());
    ASSERT_NE(board, nullptr);
    page->setAttribute(Qt::WA_DontShowOnScreen);
    page->resize(900, 600);
    page->show();
    ASSERT_NE(board->runDialogs(), nullptr);

    LinesLayer::RunAsks asks;
    // The values go in by position, so their order has to follow TeamRun's members. The run names
    // board b1, the one this page was built for.
    asks.ending = TeamRun { u"trn-00000000c0de"_s, std::nullopt, u"b1"_s, u"Crew"_s, { u"agt-000000000001"_s },
        std::nullopt, std::nullopt, std::nullopt };
    // Setting an ask is enough to bring up the question and cover the board; the empty set further
    // down takes both away again.
    board->lines()->setAsks(asks);
    QWidget *question = board->runDialogs()->shown(TeamRunDialogs::Ask::ending);
    ASSERT_NE(question, nullptr);
    // The question has to lie inside the canvas surface, not merely somewhere on the page.
    EXPECT_TRUE(board->surface().isAncestorOf(question));
    EXPECT_TRUE(board->board()->covered());

    board->lines()->setAsks({});
    EXPECT_EQ(board->runDialogs()->shown(TeamRunDialogs::Ask::ending), nullptr);
    EXPECT_FALSE(board->board()->covered());

    // The team sheets cover it too, while the lines model asks for one.
    BoardLinesModel &lines = BoardLinesModel::model(u"b1"_s, fixture.shell->platform());
    // The model is fetched by the same board id and platform as the page's, so a flag set here
    // reaches the page without any call on it.
    lines.setSavingTeam(true);
    EXPECT_TRUE(board->board()->covered());
    lines.setSavingTeam(false);
    EXPECT_FALSE(board->board()->covered());
    page.reset();
    BoardModel::resetCache();
    BoardLinesModel::resetForTests();
}

TEST(ShellPagesTest, TheBoardBeingNamedIsAnEmptyBoardWhoseAddCreatesItAndOpensItsPanel)
{
    // Both ways to add: the empty board's own call to action and the add button at its corner.
    for (const bool fromCorner : { false, true }) {
        SCOPED_TRACE(fromCorner ? "the add button" : "the empty board's Add agent");
        ShellFixture fixture(ShellFixture::Model::live);
        // Starts with no boards, so the single board found after the click is the one just made.
        fixture.boards->setBoards({});
        fixture.shell->newBoard();
        ASSERT_TRUE(fixture.shell->section().isNewBoard());
        std::unique_ptr<QWidget> page(ShellPages::make(fixture.shell->section(), *fixture.shell, {}));
        auto *board = qobject_cast<BoardCanvasPage *>(page.get());
        ASSERT_NE(board, nullptr) << "a board page, not a placeholder";
        EXPECT_EQ(page->objectName(), u"board-new"_s);
        page->setAttribute(Qt::WA_DontShowOnScreen);
        page->resize(1000, 700);
        page->show();
        // Lets pending layout and show work finish, since the visibility checks and the click both
        // need the widgets in place.
        QApplication::processEvents();
        EXPECT_TRUE(board->board()->layout().cards.isEmpty());
        ASSERT_TRUE(board->emptyPanel()->isVisible()) << "the empty board says how to fill it";
        ASSERT_NE(board->addSlot(), nullptr);

        // Fetched for both passes but checked for null only where it is clicked.
        KitButton *add = board->emptyPanel()->panel()->primaryButton();
        if (fromCorner) {
            ASSERT_NE(board->addSlot()->button(), nullptr);
            ASSERT_TRUE(board->addSlot()->button()->isVisible());
            QTest::mouseClick(board->addSlot()->button(), Qt::LeftButton, {},
                board->addSlot()->button()->rect().center());
        } else {
            ASSERT_NE(add, nullptr);
            QTest::mouseClick(add, Qt::LeftButton, {}, add->rect().center());
        }
        // Several turns of the event loop, so that work which one turn puts off to the next is
        // done before the results are read.
        for (int turn = 0; turn < 4; ++turn)
            QApplication::processEvents();

        // The total for the whole path, opening the naming section and clicking: a second create
        // from either step would make it 2.
        EXPECT_EQ(fixture.boards->creates, 1);
        // An assertion rather than an expectation, because first() on an empty list is not
        // allowed.
        ASSERT_EQ(fixture.boards->support().boards().size(), 1);
        const QString made = fixture.boards->support().boards().first().id;
        EXPECT_EQ(fixture.shell->section(), AppSection::boardOf(made)) << "the new board opens";
        EXPECT_EQ(fixture.shell->addOnOpen(), made) << "with its add panel";
        page.reset();
        BoardModel::resetCache();
        BoardLinesModel::resetForTests();
    }
}

TEST(ShellPagesTest, TheBoardBeingNamedRendersAsAnEmptyBoardWithItsAddButtonInBothLooks)
{
    // Held outside both loops, so all four pictures are taken under one motion setting.
    const KitMotion::Pin still { false };
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        for (const int width : { 720, 1280 }) {
            SCOPED_TRACE(testing::Message() << (appearance == Appearance::light ? "light " : "dark ") << width);
            // Set before the fixture and page are built, and undone after they are gone, as locals
            // are destroyed in reverse order.
            const ScopedAppearance pinned(appearance);
            ShellFixture fixture(ShellFixture::Model::live);
            fixture.boards->setBoards({});
            fixture.shell->newBoard();
            std::unique_ptr<QWidget> page(ShellPages::make(fixture.shell->section(), *fixture.shell, {}));
            auto *board = qobject_cast<BoardCanvasPage *>(page.get());
            ASSERT_NE(board, nullptr);
            page->setAttribute(Qt::WA_DontShowOnScreen);
            page->resize(width, 760);
            page->show();
            for (int turn = 0; turn < 4; ++turn)
                QApplication::processEvents();
            // The looks and widths give four names. A width of 720 is below 900 and so narrow,
            // 1280 is wide; the first pass saves shell-pages-new-board-light-narrow.
            RenderSheet::save(RenderSheet::grab(*page, 1),
                u"shell-pages-new-board-%1-%2"_s.arg(appearance == Appearance::light ? u"light"_s : u"dark"_s,
                    width < 900 ? u"narrow"_s : u"wide"_s));
            // Both rectangles are mapped into the page's coordinates. Each widget's own position
            // is relative to its parent, so without this they could not be compared with each
            // other or with the page.
            const QRect empty(board->emptyPanel()->mapTo(page.get(), QPoint()), board->emptyPanel()->size());
            // For the narrow pass the page's rectangle is 720 by 760, and a panel reaching even
            // one pixel past it fails.
            EXPECT_TRUE(page->rect().contains(empty)) << "the whole call to action shows";
            ASSERT_NE(board->addSlot()->button(), nullptr);
            const QRect add(board->addSlot()->mapTo(page.get(), QPoint()), board->addSlot()->size());
            EXPECT_TRUE(board->addSlot()->button()->isVisible());
            EXPECT_FALSE(add.intersects(empty)) << "the add button keeps clear of it";
            page.reset();
            BoardModel::resetCache();
            BoardLinesModel::resetForTests();
        }
    }
}

} // namespace
} // namespace quenby::test
