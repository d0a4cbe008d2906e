/*
 * Tests the Teams page as a person uses it: searching, sorting and filtering the list, opening a
 * team, renaming, deleting, and starting or ending its runs. Each test seeds a world of fakes, has
 * it build the page, then acts through the page, its widgets, the shell or the model and reads
 * back what they show. Time moves only when a test advances the world's clock, so a waiting save
 * can be looked at before and after it is sent. Layouts, board lines and the breadcrumb are shared
 * objects outside the world, so tests that depend on a layout or on board lines set or reset them
 * first.
 */
#include "Shell/Teams/TeamsPage.h"

#include "Agentd/FolderGrant.h"
#include "Agentd/ThisMacStatus.h"
#include "Placement/NewAgentLocation.h"
#include "Presentation/EmptyWords.h"
#include "Shell/AppSection.h"
#include "Shell/Kit/EditBuffer.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitDeleteDialog.h"
#include "Shell/Kit/KitEmptyPanel.h"
#include "Shell/Kit/KitRenameDialog.h"
#include "Shell/Kit/RowMenuButton.h"
#include "Shell/Library/LibraryCard.h"
#include "Shell/Library/LibraryExploreSoon.h"
#include "Shell/Library/LibraryGrid.h"
#include "Shell/Library/LibraryHeader.h"
#include "Shell/Library/LibraryItemPage.h"
#include "Shell/Library/LibraryPills.h"
#include "Shell/Library/LibraryTable.h"
#include "Shell/Library/LibraryTitleField.h"
#include "Shell/Library/LibraryTitleInput.h"
#include "Shell/Marketplace/Kit/MarketplaceCrumb.h"
#include "Shell/Teams/Lines/BoardLinesModel.h"
#include "Shell/Teams/TeamDetail.h"
#include "Shell/Teams/TeamRunCard.h"

#include "Quenby/Shell/Teams/TeamsPageWorld.h"
#include "Support/ScriptedAgentdOps.h"
#include "Support/WidgetProbe.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Keeps the order of the teams, so comparing the result checks the sorting as well as the
// selection.
QStringList teamNames(const QList<PlatformTeam> &teams)
{
    QStringList names;
    for (const PlatformTeam &team : teams)
        names.append(team.name);
    return names;
}

// GoogleTest builds a new fixture for each test, so no test sees the teams, agents or page of
// another.
class TeamsPageTest : public ::testing::Test
{
protected:
    TeamsPageWorld world;
};

} // namespace

TEST_F(TeamsPageTest, SearchKeepsTeamsHoldingEveryWordWhateverTheCaseAndAccents)
{
    world.seed();
    TeamsPage &page = world.make();
    // A team must match every word, but each word may match in a different place. The last search
    // holds only spaces, so it has no words and drops nothing.
    const struct
    {
        QString search;
        QStringList shown;
    } cases[] = {
        // One word in the name, the other in a member's name.
        { u"CAFE zoe"_s, { u"café night"_s } },
        { u"émile NIGHT"_s, { u"café night"_s } },
        // One word in the brief.
        { u"papers bo"_s, { u"Research crew"_s } },
        // A team missing either word is dropped.
        { u"cafe bo"_s, {} },
        { u"   "_s, { u"Alpha"_s, u"Research crew"_s, u"café night"_s, u"Builders"_s } },
    };
    for (const auto &item : cases) {
        SCOPED_TRACE(item.search.toStdString());
        page.setSearch(item.search);
        EXPECT_EQ(teamNames(page.shown()), item.shown);
        // The grid is checked next to the list, so a search that filtered the teams but left the
        // cards alone would fail here.
        EXPECT_EQ(page.grid()->items().size(), item.shown.size());
    }
}

TEST_F(TeamsPageTest, SortsByLastUseByNameAndBySize)
{
    world.seed();
    TeamsPage &page = world.make();
    // Alpha started today, Research crew was saved from a board last week, the rest follow in
    // list order.
    EXPECT_EQ(
        teamNames(page.shown()), (QStringList { u"Alpha"_s, u"Research crew"_s, u"café night"_s, u"Builders"_s }));
    page.setSort(LibraryViews::Sort::name);
    // A lower-case name sorts among the capitalised ones by its letters.
    EXPECT_EQ(
        teamNames(page.shown()), (QStringList { u"Alpha"_s, u"Builders"_s, u"café night"_s, u"Research crew"_s }));
    page.setSort(LibraryViews::Sort::mostAgents);
    // Only the first place is checked, since Builders has the most agents; the order of the rest
    // is left open.
    EXPECT_EQ(teamNames(page.shown()).first(), u"Builders"_s);
}

TEST_F(TeamsPageTest, PillsCountEverySavedTeamAndTheAwakeOnes)
{
    world.seed();
    TeamsPage &page = world.make();
    // The search leaves one team on the page, yet the All pill still has to say 4: the counts come
    // from the saved teams, not from the teams shown.
    page.setSearch(u"builders"_s);
    const QList<LibraryPills::Item> pills = page.pills()->props().pills;
    ASSERT_EQ(pills.size(), 2);
    EXPECT_EQ(pills[0].title, u"All"_s);
    EXPECT_EQ(pills[0].count, 4);
    EXPECT_EQ(pills[1].title, u"Running"_s);
    EXPECT_EQ(pills[1].count, 1);
    page.setSearch(QString());
    page.setPill(LibraryViews::TeamPill::running);
    EXPECT_EQ(teamNames(page.shown()), QStringList { u"Alpha"_s });

    // Once every member of the copy sleeps, the team no longer counts as running.
    QList<PlatformAgent> agents = world.shell.platform.agents();
    for (PlatformAgent &agent : agents)
        agent.state = PlatformAgentState::fromRaw(u"suspended"_s);
    // The list was a copy, so the changed states reach the page only once they are published. The
    // page follows within that call, as the next line reads it without an event loop turn.
    PlatformModel::Context(world.shell.platform).publishAgents(agents);
    EXPECT_TRUE(page.shown().isEmpty());
    EXPECT_EQ(page.pills()->props().pills[1].count, 0);
}

TEST_F(TeamsPageTest, RowsAndCardsCarryTheirWordsAndAreMadeAgainOnlyWhenTheyChange)
{
    world.seed();
    // Set before the page is built, so that it starts with a table. The layout is shared, and an
    // earlier test may have left it on cards.
    LibraryLayouts::shared().set(LibraryViews::Layout::list, LibraryViews::Section::teams);
    TeamsPage &page = world.make();
    ASSERT_NE(page.table(), nullptr);
    EXPECT_EQ(page.grid(), nullptr);
    EXPECT_NE(byIdentifier(page, u"team-row-alpha"_s), nullptr);
    EXPECT_EQ(page.objectName(), u"teams-page"_s);
    // The number of items built so far, one for each of the four teams. Comparing it later tells
    // an item that was kept from one that was built again, which the words on screen could not
    // show.
    const int made = page.itemsMade();
    EXPECT_EQ(made, 4);

    // A change to the agents that leaves every row's words as they were makes no row.
    QList<PlatformAgent> agents = world.shell.platform.agents();
    agents.first().name = u"Scout II"_s;
    PlatformModel::Context(world.shell.platform).publishAgents(agents);
    EXPECT_EQ(page.itemsMade(), made);

    // A renamed team makes only its own row again.
    QList<PlatformTeam> teams = world.shell.platform.teams();
    teams[2].name = u"Late café"_s;
    PlatformModel::Context(world.shell.platform).setTeams(teams);
    // One name changed, so the count goes from 4 to 5. Building the whole table again would give
    // 8.
    EXPECT_EQ(page.itemsMade(), made + 1);

    LibraryLayouts::shared().set(LibraryViews::Layout::cards, LibraryViews::Section::teams);
    ASSERT_NE(page.grid(), nullptr);
    EXPECT_EQ(page.table(), nullptr);
    EXPECT_NE(page.grid()->card(u"builders"_s), nullptr);
    // A card carries the same "team-row-" name as a table row, so a team is found by one
    // identifier in either layout.
    EXPECT_EQ(page.grid()->card(u"builders"_s)->objectName(), u"team-row-builders"_s);
}

TEST_F(TeamsPageTest, AnEmptyListShowsTheEmptyPageAndExploreGoesBack)
{
    // Seeds no teams, which is what makes the page show its empty panel.
    world.seed(false, false);
    TeamsPage &page = world.make();
    auto *empty = byIdentifier<KitEmptyPage>(page, u"teams-empty"_s);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->panel()->title()->text(), EmptyWords::teams().title);
    // Neither the New team button nor the cards and list switch.
    EXPECT_TRUE(page.header()->head()->trailingSlot()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).isEmpty());

    empty->panel()->primaryButton()->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(world.page->model().creating());
    // A team being made shows its detail, not the empty page.
    EXPECT_NE(page.detail(), nullptr);

    // The tab changes while a team is still being made, and the explore content has to replace the
    // detail all the same.
    page.setTab(Marketplace::Tab::explore);
    auto *soon = qobject_cast<LibraryExploreSoon *>(page.content());
    ASSERT_NE(soon, nullptr);
    EXPECT_NE(byIdentifier(page, u"publish-soon"_s), nullptr);
    soon->props().back();
    EXPECT_EQ(page.tab(), Marketplace::Tab::library);
}

TEST_F(TeamsPageTest, TheDeleteDialogNamesEachRunningCopyByItsBoard)
{
    world.seed();
    TeamsPage &page = world.make();
    // No copy of this team is running, so the dialog gives the plain message and lists no
    // dependents.
    page.act(u"research"_s, RowAction::delete_);
    ASSERT_NE(page.deleteDialog(), nullptr);
    EXPECT_EQ(page.deleteDialog()->props().words.title, u"Delete Research crew?"_s);
    EXPECT_EQ(page.deleteDialog()->props().words.message, u"The team’s profiles and their agents aren’t affected."_s);
    EXPECT_TRUE(page.deleteDialog()->props().words.dependents.isEmpty());
    page.deleteDialog()->props().cancel();
    QCoreApplication::processEvents();
    EXPECT_EQ(page.deleteDialog(), nullptr);

    // Alpha runs twice; the board one copy names is not listed.
    PlatformBoard launch = *world.shell.boards->board(u"brd-00000000b001"_s);
    launch.runs.append(TeamsPageWorld::alphaRun(u"trn-00000000a0r9"_s, u"brd-00000000b0ff"_s));
    world.shell.boards->setBoards({ launch });
    page.act(u"alpha"_s, RowAction::delete_);
    ASSERT_NE(page.deleteDialog(), nullptr);
    const DeleteWords words = page.deleteDialog()->props().words;
    // The count covers both runs, including the one whose board cannot be named: a copy with an
    // unknown board is still a running copy.
    EXPECT_EQ(words.message, u"Its 2 running teams keep running, unlinked from it."_s);
    ASSERT_EQ(words.dependents.size(), 2);
    EXPECT_EQ(words.dependents[0].line(),
        DeleteWords::Dependent({ u"Launch week"_s, u"running team"_s, u"2 agents"_s }).line());
    EXPECT_EQ(words.dependents[1].name, u"A board"_s);
    EXPECT_EQ(words.button, u"Delete team"_s);
    EXPECT_TRUE(words.permanent);
}

TEST_F(TeamsPageTest, RenamingFromARowOpensTheTeamAndKeepsSixtyCharacters)
{
    world.seed();
    TeamsPage &page = world.make();
    // The rename dialog edits the open team's draft, so choosing Rename on a row has to open the
    // team as well.
    page.act(u"builders"_s, RowAction::rename);
    ASSERT_NE(page.detail(), nullptr);
    ASSERT_NE(page.renameDialog(), nullptr);
    EXPECT_EQ(page.renameDialog()->props().initial, u"Builders"_s);
    // Ten characters over the limit. The cut happens when the dialog saves, so the draft already
    // holds 60 letters before anything is sent.
    const QString seventy = QString(70, u'n');
    page.renameDialog()->props().save(seventy);
    QCoreApplication::processEvents();
    EXPECT_EQ(page.renameDialog(), nullptr);
    EXPECT_EQ(world.page->model().draft()->team.name, QString(60, u'n'));
    // The model saves the new name by itself after its wait.
    world.time.advance(TeamsModel::saveDelay);
    QCoreApplication::processEvents();
    // received holds what reached the fake platform. Its last entry shows that the cut name was
    // sent, not just kept in the draft.
    ASSERT_FALSE(world.fake.received.isEmpty());
    EXPECT_EQ(world.fake.received.last().team.name, QString(60, u'n'));
}

TEST_F(TeamsPageTest, OpeningRequestsAreServedWhenShownAndAnUnknownIdIsDropped)
{
    world.seed();
    // Both requests are made before the page exists. Building the page must not serve them, which
    // the creating check below proves; showing it does.
    world.shell.shell->setOpeningTeam(u"nobody"_s);
    world.shell.shell->setNewTeamRequested(true);
    TeamsPage &page = world.make();
    EXPECT_FALSE(page.model().creating());
    page.resize(1200, 800);
    page.show();
    QCoreApplication::processEvents();
    // A served request is cleared even when its id matches no team, so it cannot come back the
    // next time the page is shown.
    EXPECT_EQ(world.shell.shell->openingTeam(), std::nullopt);
    EXPECT_FALSE(world.shell.shell->newTeamRequested());
    // The unknown id opened nothing; the request made before the page showed started a team.
    EXPECT_TRUE(page.model().creating());

    page.model().close();
    // With the page already on screen the request is served inside this call, so the draft is read
    // with no event loop turn between.
    world.shell.shell->setOpeningTeam(u"research"_s);
    ASSERT_TRUE(page.model().draft());
    EXPECT_EQ(page.model().draft()->team.id, u"research"_s);
    EXPECT_EQ(MarketplaceCrumb::shared().teams().parts.last().text(), u"Research crew"_s);
}

TEST_F(TeamsPageTest, TheDetailListsLiveRunsWithTheirWaitingMembersAndBoards)
{
    world.seed();
    TeamsPage &page = world.make(u"alpha"_s);
    ASSERT_NE(page.detail(), nullptr);
    TeamDetail &detail = *page.detail();
    ASSERT_EQ(detail.runs().size(), 2);
    // The two runs differ on purpose: the first matches the saved team, so it has no add button,
    // while the second is one member short and has one too many.
    TeamRunCard *today = detail.runCard(u"trn-00000000a0r1"_s);
    TeamRunCard *waiting = detail.runCard(u"trn-00000000a0r2"_s);
    ASSERT_TRUE(today && waiting);
    EXPECT_EQ(today->objectName(), u"team-run-trn-00000000a0r1"_s);
    EXPECT_EQ(today->props().board, u"Launch week"_s);
    EXPECT_EQ(today->props().started, u"started today 09:05"_s);
    EXPECT_EQ(today->addButton(), nullptr);
    // The differences appear twice, in the line under the board and in the button titles, and the
    // numbers must agree.
    EXPECT_EQ(waiting->props().started, u"started Tue 10 Mar · 1 to add · 1 to remove"_s);
    ASSERT_NE(waiting->addButton(), nullptr);
    EXPECT_EQ(waiting->addButton()->props().title, u"Add 1 new member…"_s);
    EXPECT_EQ(waiting->removeButton()->props().title, u"Remove 1 member…"_s);
    // A member waits on the person: the now line says so, and Stop all is offered.
    ASSERT_TRUE(today->props().now);
    EXPECT_TRUE(today->props().now->contains(u"need"_s));
    EXPECT_EQ(today->props().menu, (QList<RowAction> { RowAction::stopAll, RowAction::endAll }));

    waiting->addButton()->click();
    ASSERT_TRUE(page.model().addingMembers());
    // The model keeps the run the members go to, not just the team, because one team can have
    // several runs.
    EXPECT_EQ(page.model().addingMembers()->id, u"trn-00000000a0r2"_s);

    // "Show on board" focuses the run's first agent.
    today->showButton()->click();
    EXPECT_EQ(world.shell.shell->section(), AppSection::boardOf(u"brd-00000000b001"_s));
}

TEST_F(TeamsPageTest, ARunWithoutATeamOffersOnlyShowOnBoardAndEndAllConfirmsFirst)
{
    world.seed();
    TeamsPage &page = world.make(u"alpha"_s);
    ASSERT_EQ(page.detail()->runs().size(), 2);
    // A copy of a live run with its team link removed, put on a card of its own outside the page.
    // With no team to compare against, there are no members to add or remove.
    TeamRun unlinked = page.detail()->runs()[1];
    unlinked.team.reset();
    TeamRunCard loose({ .run = unlinked, .board = u"Docs"_s });
    EXPECT_EQ(loose.addButton(), nullptr);
    EXPECT_EQ(loose.removeButton(), nullptr);
    EXPECT_NE(loose.showButton(), nullptr);

    TeamRunCard *today = page.detail()->runCard(u"trn-00000000a0r1"_s);
    // The action only opens the dialog. Nothing ends until confirm is called, so after cancel the
    // model must no longer be ending a run.
    today->props().act(RowAction::endAll);
    QCoreApplication::processEvents();
    ASSERT_NE(page.endDialog(), nullptr);
    EXPECT_EQ(page.endDialog()->props().words.title, u"End the 2 agents of Alpha on Launch week?"_s);
    EXPECT_EQ(page.endDialog()->props().words.button, u"End 2 agents"_s);
    page.endDialog()->props().cancel();
    QCoreApplication::processEvents();
    EXPECT_EQ(page.endDialog(), nullptr);
    EXPECT_FALSE(page.model().ending());
}

TEST_F(TeamsPageTest, FinishingTheAddTeamSheetFillsTheBoardsLinesAndOpensIt)
{
    world.seed();
    // Board lines models are kept in a shared registry. Clearing it here and at the end means that
    // the model found below can only come from this test.
    BoardLinesModel::resetForTests();
    std::optional<TeamsPage::AddTeamInputs> given;
    // Takes the place of the real sheet: it keeps the inputs, including the done callback, and
    // returns a bare widget. The test can then finish the sheet itself by calling done.
    world.hooks.addTeam = [&given](TeamsPage::AddTeamInputs inputs) -> QWidget * {
        given = inputs;
        return new QWidget;
    };
    TeamsPage &page = world.make(u"alpha"_s);
    EXPECT_EQ(page.addTeamSheet(), nullptr);
    // The sheet is made inside this call, so the inputs are there to read on the next lines.
    page.model().setAdding(true);
    ASSERT_NE(page.addTeamSheet(), nullptr);
    ASSERT_TRUE(given);
    EXPECT_EQ(given->team.id, u"alpha"_s);
    // This computer is not one of the account's devices here: no folders to offer.
    EXPECT_EQ(given->mac, std::nullopt);
    EXPECT_TRUE(given->folders.isEmpty());
    PlatformBoard board(u"brd-00000000b002"_s, u"Docs"_s);
    board.edges = { BoardEdge { u"agt-00000000a001"_s, u"agt-00000000a002"_s, { LinePermission::sendMessage } } };
    board.edgesVersion = 7;
    TeamRun run = TeamsPageWorld::alphaRun(u"trn-00000000a0r5"_s, board.id);
    // The notice expected below names the agent given here as the folder's writer, Scout.
    run.folderWriter = u"agt-00000000a001"_s;
    board.runs = { run };
    // Finishing with a board and a run does three things: it closes the sheet, fills the lines
    // model with the board's edges and version, and moves the shell to that board.
    given->done(board.id, TeamsPage::Started { {}, board, run });
    EXPECT_FALSE(page.model().adding());
    // A deferred delete is not carried out by processEvents when no event loop is running, so the
    // waiting ones are sent by hand before the sheet is looked for.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(page.addTeamSheet(), nullptr);
    BoardLinesModel *lines = BoardLinesModel::existing(board.id);
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->version(), 7);
    EXPECT_EQ(lines->edges(), board.edges);
    EXPECT_EQ(lines->notice(), u"Scout edits the folder; the others can read it."_s);
    EXPECT_EQ(world.shell.shell->section(), AppSection::boardOf(board.id));

    // A sheet that ends without a run only closes.
    page.model().setAdding(true);
    page.addTeamDone(std::nullopt, std::nullopt);
    EXPECT_FALSE(page.model().adding());
    BoardLinesModel::resetForTests();
}

TEST_F(TeamsPageTest, AddToBoardOnATeamsCardOpensThatTeamWithItsAddTeamSheet)
{
    world.seed();
    std::optional<TeamsPage::AddTeamInputs> given;
    world.hooks.addTeam = [&given](TeamsPage::AddTeamInputs inputs) -> QWidget * {
        given = inputs;
        return new QWidget;
    };
    LibraryLayouts::shared().set(LibraryViews::Layout::cards, LibraryViews::Section::teams);
    TeamsPage &page = world.make();
    ASSERT_NE(page.grid(), nullptr);
    auto *card = qobject_cast<LibraryCard *>(page.grid()->card(u"builders"_s));
    ASSERT_NE(card, nullptr);
    const QList<RowAction> menu = card->props().item.menu;
    // The order is checked too, since the menu shows its actions in list order.
    EXPECT_EQ(menu,
        (QList<RowAction> {
            RowAction::open, RowAction::rename, RowAction::duplicate, RowAction::addToBoard, RowAction::delete_ }));
    EXPECT_EQ(page.addTeamSheet(), nullptr);

    // One action has to do two things in turn, open the team and then ask for the sheet, because
    // the sheet works on the open team.
    card->props().item.runMenu(RowAction::addToBoard);
    QCoreApplication::processEvents();
    // The chosen team opens and the sheet starts it, with no board fixed: the person picks one.
    ASSERT_NE(page.detail(), nullptr);
    EXPECT_EQ(page.model().draft()->team.id, u"builders"_s);
    EXPECT_TRUE(page.model().adding());
    ASSERT_NE(page.addTeamSheet(), nullptr);
    ASSERT_TRUE(given);
    EXPECT_EQ(given->team.id, u"builders"_s);
    EXPECT_EQ(given->team.name, u"Builders"_s);

    // Closing the sheet leaves the team open and starts nothing.
    given->done(std::nullopt, std::nullopt);
    EXPECT_FALSE(page.model().adding());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(page.addTeamSheet(), nullptr);
    EXPECT_NE(page.detail(), nullptr);
}

TEST_F(TeamsPageTest, TheOpenTeamsMoreMenuAddsItToABoardAsItsRowDoes)
{
    world.seed();
    std::optional<TeamsPage::AddTeamInputs> given;
    world.hooks.addTeam = [&given](TeamsPage::AddTeamInputs inputs) -> QWidget * {
        given = inputs;
        return new QWidget;
    };
    TeamsPage &page = world.make();
    page.model().setSelected(u"builders"_s);
    QCoreApplication::processEvents();
    ASSERT_NE(page.detail(), nullptr);
    RowMenuButton *more = nullptr;
    // The detail can hold other menu buttons, so this one is picked by its label together with its
    // Delete action.
    for (RowMenuButton *button : page.detail()->findChildren<RowMenuButton *>()) {
        if (button->props().label == u"More"_s && button->props().actions.contains(RowAction::delete_))
            more = button;
    }
    ASSERT_NE(more, nullptr);
    // Open and Rename, which the card's menu has, are not offered here: the team is already open
    // and its name is edited in place.
    EXPECT_EQ(more->props().actions,
        (QList<RowAction> { RowAction::duplicate, RowAction::addToBoard, RowAction::delete_ }));

    more->props().run(RowAction::addToBoard);
    QCoreApplication::processEvents();
    EXPECT_TRUE(page.model().adding());
    // Guards against the menu running a neighbouring action: choosing Add to board must not start
    // a delete.
    EXPECT_FALSE(page.model().deleting());
    ASSERT_NE(page.addTeamSheet(), nullptr);
    ASSERT_TRUE(given);
    EXPECT_EQ(given->team.id, u"builders"_s);
    given->done(std::nullopt, std::nullopt);
}

TEST_F(TeamsPageTest, OnThisComputerTheAddTeamSheetIsOfferedItsFolderGrantsInPlace)
{
    world.seed();
    ThisMacStatus status;
    status.device = u"dev-00000000d001"_s;
    world.thisMac.setStatus(status);
    const QString site = QDir::homePath() + u"/Projects/site"_s;
    // Two grants for the same folder, the first in the state "replaced". Only the other may be
    // offered, so the folder appears once in the choices.
    world.thisMac.setGrants({ ScriptedAgentdOps::grant(u"fld-00000000f002"_s, site, true, u"replaced"_s),
        ScriptedAgentdOps::grant(u"fld-00000000f001"_s, site, true) });
    std::optional<TeamsPage::AddTeamInputs> given;
    world.hooks.addTeam = [&given](TeamsPage::AddTeamInputs inputs) -> QWidget * {
        given = inputs;
        return new QWidget;
    };
    TeamsPage &page = world.make(u"alpha"_s);
    page.model().setAdding(true);
    ASSERT_TRUE(given);
    // With a device set in the status, the sheet is given this computer's id, where the earlier
    // test without one got nothing.
    EXPECT_EQ(given->mac, u"dev-00000000d001"_s);
    // The path under the home directory is shortened to start with "~", and the choice to work on
    // a copy follows the grant.
    const QList<NewAgentLocation::FolderOption> expected {
        { NewAgentLocation::FolderChoice::grant(u"fld-00000000f001"_s), u"~/Projects/site"_s, true },
        { NewAgentLocation::FolderChoice::copy(), NewAgentLocation::copyTitle.toString(), false },
    };
    EXPECT_EQ(given->folders, expected);
}

TEST_F(TeamsPageTest, NameTypedJustBeforeAnotherTeamOpensStaysWithItsOwnTeam)
{
    world.seed();
    TeamsPage &page = world.make(u"alpha"_s);
    // The page has to be shown for its name field to take the focus and the typed keys.
    page.resize(1200, 800);
    page.show();
    QCoreApplication::processEvents();
    ASSERT_NE(page.detail(), nullptr);
    LibraryTitleInput *input = page.detail()->page()->nameField()->input();
    input->setFocus();
    // With the old name selected, the first key replaces it, so the draft reads "A" and not
    // "AlphaA".
    input->selectAll();
    QTest::keyClicks(input, u"Alpha two"_s);
    // The first key is written at once; the rest is held back for the field's quiet wait.
    EXPECT_FALSE(page.model().typing().isEmpty());
    EXPECT_EQ(page.model().draft()->team.name, u"A"_s);

    // Another page asks to open another team before the wait is over.
    world.shell.shell->setOpeningTeam(u"research"_s);
    QCoreApplication::processEvents();
    ASSERT_TRUE(page.model().draft());
    EXPECT_EQ(page.model().draft()->team.id, u"research"_s);
    EXPECT_EQ(page.model().draft()->team.name, u"Research crew"_s);
    EXPECT_TRUE(page.model().typing().isEmpty());

    // The typed name went to Alpha, which saves it after its own wait.
    world.time.advance(TeamsModel::saveDelay);
    QCoreApplication::processEvents();
    ASSERT_FALSE(world.fake.received.isEmpty());
    // The id matters as much as the name: the save must go to Alpha although Research crew is the
    // open team by now.
    EXPECT_EQ(world.fake.received.last().id, u"alpha"_s);
    EXPECT_EQ(world.fake.received.last().team.name, u"Alpha two"_s);
}

TEST_F(TeamsPageTest, LeavingThePageKeepsTheLastKeysAndTheWaitingSave)
{
    world.seed();
    TeamsPage &page = world.make(u"alpha"_s);
    page.resize(1200, 800);
    page.show();
    QCoreApplication::processEvents();
    LibraryTitleInput *input = page.detail()->page()->nameField()->input();
    input->setFocus();
    input->selectAll();
    QTest::keyClicks(input, u"Alpha three"_s);
    // A QPointer becomes null when its object is destroyed, so it can tell whether the model
    // outlives the page without keeping it alive.
    const QPointer<TeamsModel> model(&page.model());

    // The window moves to another page before the field's wait and the save's wait are over.
    world.page.reset();
    ASSERT_FALSE(model.isNull());
    EXPECT_TRUE(model->autosaving());
    world.time.advance(TeamsModel::saveDelay);
    QCoreApplication::processEvents();
    ASSERT_FALSE(world.fake.parked.isEmpty());
    EXPECT_EQ(world.fake.parked.last()->team.name, u"Alpha three"_s);
    // The fake holds the request until it is released by its index. The last one is let through as
    // a success, which leaves the model nothing to wait for.
    world.fake.release(world.fake.parked.size() - 1, FakeTeamsPlatform::Answer::ok);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Nothing is left to save: the model has gone with its page.
    EXPECT_TRUE(model.isNull());
    EXPECT_EQ(world.fake.team(u"alpha"_s)->name, u"Alpha three"_s);
}

TEST_F(TeamsPageTest, CardsAndRowsASearchHidesComeBackWithoutBeingMadeAgain)
{
    world.seed();
    // Both passes use the same world, so each one has to end with its page gone and the teams as
    // they were.
    for (const LibraryViews::Layout layout : { LibraryViews::Layout::cards, LibraryViews::Layout::list }) {
        SCOPED_TRACE(int(layout));
        LibraryLayouts::shared().set(layout, LibraryViews::Section::teams);
        TeamsPage &page = world.make();
        const int made = page.itemsMade();
        EXPECT_EQ(made, 4);
        page.setSearch(u"alpha"_s);
        EXPECT_EQ(page.shown().size(), 1);
        page.setSearch(QString());
        // The search hid three of the four items. Had they been thrown away, clearing it would
        // have raised the count to 7.
        EXPECT_EQ(page.itemsMade(), made);
        const QWidget *builders = layout == LibraryViews::Layout::cards ? page.grid()->card(u"builders"_s)
                                                                        : byIdentifier(page, u"team-row-builders"_s);
        ASSERT_NE(builders, nullptr);
        // The page itself is never shown, so isVisible would be false for everything in it.
        // isVisibleTo asks whether the item would appear if the page did.
        EXPECT_TRUE(builders->isVisibleTo(&page));

        // A team renamed while hidden gets a new card or row when it shows again.
        page.setSearch(u"alpha"_s);
        QList<PlatformTeam> teams = world.shell.platform.teams();
        teams[3].name = u"Builders two"_s;
        PlatformModel::Context(world.shell.platform).setTeams(teams);
        // A hidden item is not rebuilt at the moment its team changes. The count stays at 4 here
        // and reaches 5 only when the search is cleared.
        EXPECT_EQ(page.itemsMade(), made);
        page.setSearch(QString());
        EXPECT_EQ(page.itemsMade(), made + 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The page goes before the old name is put back, so it does not react to that change and
        // the next pass starts from the seeded names.
        world.page.reset();
        QList<PlatformTeam> back = world.shell.platform.teams();
        back[3].name = u"Builders"_s;
        PlatformModel::Context(world.shell.platform).setTeams(back);
    }
}
