/*
 * Drives AppShell, which moves one window between pages, through a fixture that hands it its
 * models, defaults store and clocks. A test sets the starting state on the fixture, calls make(),
 * then pushes changes through the platform model, the fake boards or the shell's own calls, and
 * reads back the section, the history and the request flags. State that the shell takes in while
 * it is built, such as thisMac and startBoards, has to be set before make(). The boards pointer is
 * filled in by make() itself and is usable only after it. Waits run on virtual time, so a test
 * moves the clock itself and then lets the event loop turn.
 */
#include "Shell/AppShell.h"

#include "AgentWorkspace.h"
#include "Agentd/PlatformDevice.h"
#include "Placement/PlatformPlacement.h"
#include "Platform/PlatformAgent.h"
#include "Platform/PlatformDocument.h"
#include "Platform/PlatformSupport.h"
#include "Presentation/SidebarRail.h"
#include "Shell/Models/CredentialsPageModel.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ProfilesModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/SidebarPeek.h"
#include "Support/ActionTimer.h"
#include "Support/JSONValue.h"

#include "Board/FakeBoardsModel.h"
#include "Support/MemoryDefaultsStore.h"
#include "Support/RunTask.h"
#include "Support/TestClock.h"
#include "Support/VirtualSleep.h"
#include "Support/VirtualTime.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using namespace quenby;
using namespace quenby::test;
using namespace Qt::Literals::StringLiterals;
using Page = AppSection::Page;

namespace {

// The name falls back to the id, so boardNamed(u"brd-a"_s) gives a board whose id and name are
// both "brd-a".
PlatformBoard boardNamed(const QString &id, const QString &name = {})
{
    return PlatformBoard(id, name.isEmpty() ? id : name);
}

// A window's shell over a platform model that is not seeded (so it lands), a fake boards
// model, an in-memory defaults store, and the new board's wait in virtual time.
class AppShellTest : public ::testing::Test
{
protected:
    // Services takes the platform, the credentials page and thisMac as plain pointers, so those
    // objects must outlive the returned shell. Tests keep the shell in a local variable, which
    // goes before the fixture's members do. The defaults store is shared instead, so a second
    // shell made in the same test sees what the first one wrote.
    std::unique_ptr<AppShell> make(bool remembers = false)
    {
        AppShell::Services services;
        services.platform = platform.get();
        services.defaults = defaults;
        services.remembersSidebar = remembers;
        // Besides returning the fake, the factory keeps a pointer to it so the test can steer it.
        // A second make() overwrites that pointer, and from then on boards means the newest
        // shell's model.
        services.boards = [this](PlatformModel &, QObject *parent) {
            boards = new FakeBoardsModel(parent);
            // The support is set before the fake is handed over, so the shell meets the model
            // already in its starting state.
            boards->setBoardsSupport(startBoards);
            return boards;
        };
        services.credentialsPage = &credentials;
        services.thisMac = thisMac;
        services.sleep = sleep.sleep();
        services.peek = [this](QObject *parent) {
            // The clock pointer uses shared_ptr's aliasing constructor with an empty owner: it
            // points at the fixture's clock but has no count and deletes nothing. An ordinary
            // shared_ptr here would try to delete a part of the time member.
            return new SidebarPeek(
                SidebarPeek::Services { .clock = std::shared_ptr<Clock>(std::shared_ptr<Clock>(), &time.clock()),
                    .timer = [this] { return time.timer(); } },
                parent);
        };
        return std::make_unique<AppShell>(workspace, std::move(services));
    }

    // Tests write to the platform model through its Context. A temporary one per call is enough,
    // because the state stays in the model.
    void publishSupport(PlatformSupport support) { PlatformModel::Context(*platform).setSupport(std::move(support)); }
    void publishAgents(QList<PlatformAgent> agents)
    {
        PlatformModel::Context(*platform).publishAgents(std::move(agents));
    }

    AgentWorkspace workspace;
    std::unique_ptr<PlatformModel> platform = std::make_unique<PlatformModel>(PlatformModel::Services {});
    std::shared_ptr<MemoryDefaultsStore> defaults = std::make_shared<MemoryDefaultsStore>();
    CredentialsPageModel credentials;
    VirtualSleep sleep;
    VirtualTime time;
    // Copied into the fake inside make(); changing it afterwards has no effect on a shell that
    // already exists.
    BoardsSupport startBoards;
    // Null until the first make(). The QObject parent given to the factory owns the fake, so the
    // pointer must not be used once that parent is gone.
    FakeBoardsModel *boards = nullptr;
    // None: the process's own.
    ThisMacModel *thisMac = nullptr;
};

// The key and the title name the kind of page and leave out the ids a section carries: agt-1,
// mrg-1 and brd-1 appear in neither.
TEST_F(AppShellTest, KeysAndTitlesNameThePagesWhateverTheirIds)
{
    struct Case
    {
        AppSection section;
        QString key;
        QString title;
    };
    const Case cases[] = {
        { AppSection::of(Page::settings), u"settings"_s, u"Settings"_s },
        { AppSection::of(Page::platformAgents), u"platform-agents"_s, u"Agents"_s },
        { AppSection::agent(u"agt-1"_s), u"platform-agent"_s, u"Agent"_s },
        { AppSection::mergeOf(u"agt-1"_s, u"mrg-1"_s), u"platform-merge"_s, u"Resolve conflicts"_s },
        { AppSection::of(Page::thisMac), u"this-mac"_s, u"Devices"_s },
        { AppSection::boardOf(u"brd-1"_s), u"board"_s, u"Board"_s },
        { AppSection::of(Page::needsYou), u"needs-you"_s, u"Needs you"_s },
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.key.toStdString());
        EXPECT_EQ(item.section.key(), item.key);
        EXPECT_EQ(item.section.title(), item.title);
    }
    // Equality does look at the id, which is why going from one agent to another counts as a visit
    // in the history.
    EXPECT_NE(AppSection::agent(u"agt-1"_s), AppSection::agent(u"agt-2"_s));
    EXPECT_TRUE(AppSection::newBoard().isNewBoard());
}

TEST_F(AppShellTest, HistoryGoesBackAndForwardAndDropsThePagesAheadOnANewVisit)
{
    const auto shell = make();
    EXPECT_EQ(shell->section(), AppSection::of(Page::platformAgents));
    shell->setSection(AppSection::of(Page::profiles));
    shell->setSection(AppSection::of(Page::teams));
    shell->setSection(AppSection::of(Page::teams)); // the same page twice adds nothing
    // The agents page the window starts on is no visit of the person's.
    EXPECT_EQ(shell->history().behind, QList<AppSection> { AppSection::of(Page::profiles) });

    // Behind holds profiles and the window shows teams. Going back shows profiles and puts teams
    // ahead. The later visit to skills from profiles empties the pages ahead, so the last
    // goForward has nowhere to go and skills stays.
    shell->goBack();
    EXPECT_EQ(shell->section(), AppSection::of(Page::profiles));
    shell->goForward();
    EXPECT_EQ(shell->section(), AppSection::of(Page::teams));
    shell->goBack();
    shell->setSection(AppSection::of(Page::skills));
    EXPECT_TRUE(shell->history().ahead.isEmpty());
    shell->goForward();
    EXPECT_EQ(shell->section(), AppSection::of(Page::skills));

    // Sixty different agents are sixty visits. With profiles and skills before them, an unlimited
    // list would hold 61 pages behind the last agent; the history keeps 49, which makes 50 with
    // the page being shown.
    for (int i = 0; i < 60; ++i)
        shell->setSection(AppSection::agent(QString::number(i)));
    EXPECT_EQ(shell->history().behind.size(), 49);
}

TEST_F(AppShellTest, BackAndForwardWithAnEmptyHistoryChangeNothing)
{
    const auto shell = make();
    // The spy shows more than an unchanged section: a move to the same page that still emitted the
    // signal would be caught too.
    QSignalSpy changes(shell.get(), &AppShell::sectionChanged);
    shell->goBack();
    shell->goForward();
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(shell->section(), AppSection::of(Page::platformAgents));
}

// This computer's summary counts its agents by the groups its Devices row does: the account's
// live agents placed on this computer, once the platform's list is read.
TEST_F(AppShellTest, ThisComputersCountOfItsAgentsIsTheAccountsLiveAgentsThere)
{
    ThisMacModel here;
    PlatformDevice device;
    device.id = u"dev-00000000d001"_s;
    device.name = u"Desk"_s;
    here.setDevice(device);
    // The pointer is handed over inside make(), so it has to be set first. The model is declared
    // ahead of the shell and is therefore destroyed after it.
    thisMac = &here;
    const std::unique_ptr<AppShell> shell = make();
    EXPECT_EQ(here.agentsHere(), std::nullopt) << "before the agents are read";

    const auto agentOf = [](QString id, PlatformAgentState state, PlatformPlacement placement) {
        PlatformAgent agent;
        agent.id = std::move(id);
        agent.name = agent.id;
        agent.state = state;
        agent.placement = std::move(placement);
        return agent;
    };
    // Two of the five count: a1 is running here and a2 is idle here. a3 is here but terminated, a4
    // is in the cloud, and a5 runs on another device.
    QList<PlatformAgent> agents { agentOf(u"agt-0000000000a1"_s, PlatformAgentState::running,
                                      PlatformPlacement::local(device.id)),
        agentOf(u"agt-0000000000a2"_s, PlatformAgentState::idle, PlatformPlacement::local(device.id)),
        agentOf(u"agt-0000000000a3"_s, PlatformAgentState::terminated, PlatformPlacement::local(device.id)),
        agentOf(u"agt-0000000000a4"_s, PlatformAgentState::running, PlatformPlacement::cloud()),
        agentOf(u"agt-0000000000a5"_s, PlatformAgentState::running, PlatformPlacement::local(u"dev-00000000d002"_s)) };
    publishSupport(PlatformSupport::present({}));
    QSet<QString> ids;
    for (const PlatformAgent &agent : agents)
        ids.insert(agent.id);
    PlatformModel::Context(*platform).setListedAgentIDs(ids);
    publishAgents(agents);
    EXPECT_EQ(here.agentsHere(), 2);

    // The model received its own copy of the list, so this edit reaches it only with the next
    // publish. Moving a4 from the cloud to this device takes the count from 2 to 3.
    agents[3].placement = PlatformPlacement::local(device.id);
    publishAgents(agents);
    EXPECT_EQ(here.agentsHere(), 3);
}

TEST_F(AppShellTest, LandsOnTheLastBoardElseTheFirstElseTheAgentsPage)
{
    struct Case
    {
        const char *name;
        QList<PlatformBoard> boards;
        std::optional<QString> last;
        AppSection expected;
    };
    const Case cases[] = {
        { "last board still there", { boardNamed(u"brd-a"_s), boardNamed(u"brd-b"_s) }, u"brd-b"_s,
            AppSection::boardOf(u"brd-b"_s) },
        { "last board deleted", { boardNamed(u"brd-a"_s), boardNamed(u"brd-b"_s) }, u"brd-gone"_s,
            AppSection::boardOf(u"brd-a"_s) },
        { "no boards", {}, std::nullopt, AppSection::of(Page::platformAgents) },
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        // Each case needs a platform whose support is still unknown, and the previous case has
        // already published one. Replacing the model here is possible because the last round's
        // shell was destroyed at the end of its iteration, and the new shell is given the new
        // pointer.
        platform = std::make_unique<PlatformModel>(PlatformModel::Services {});
        const auto shell = make();
        boards->setBoards(item.boards);
        // The remembered board is put in the list, opened so the model records it, and then the
        // list is set back. For "brd-gone" this leaves a remembered id that matches no board, and
        // landing falls back to brd-a, the first one.
        if (item.last) {
            // The remembered board as the boards model read it at start.
            boards->setBoards(item.boards + QList<PlatformBoard> { boardNamed(*item.last) });
            boards->opened(*item.last);
            boards->setBoards(item.boards);
        }
        EXPECT_FALSE(shell->landed()); // the platform's support is not known yet
        // Standing on teams makes the "no boards" case mean something: the agents page is also
        // where a shell starts, so without this move the check would pass even if landing did
        // nothing.
        shell->setSection(AppSection::of(Page::teams));
        shell->setChosen(false); // a page set in code, not picked by the person
        publishSupport(PlatformSupport::present({}));
        shell->settle(platform->support(), boards->support());
        EXPECT_TRUE(shell->landed());
        EXPECT_EQ(shell->section(), item.expected);
    }
}

// With the platform's support known beforehand, the arrival of the boards is enough to land,
// without a call to settle(). Landing replaces the starting page instead of visiting it, so
// nothing goes behind and goBack() stays on brd-a.
TEST_F(AppShellTest, TheFirstLandedPageLeavesNothingBehindIt)
{
    publishSupport(PlatformSupport::present({}));
    const auto shell = make();
    boards->setBoards({ boardNamed(u"brd-a"_s) });
    EXPECT_EQ(shell->section(), AppSection::boardOf(u"brd-a"_s));
    EXPECT_TRUE(shell->history().behind.isEmpty());
    shell->goBack();
    // The agents page the window stood on before landing is no page the person saw.
    EXPECT_EQ(shell->section(), AppSection::boardOf(u"brd-a"_s));
}

TEST_F(AppShellTest, APagePickedBeforeTheBoardsAreKnownIsNeverOverridden)
{
    publishSupport(PlatformSupport::present({}));
    // The boards must start out unknown so that the command below comes before any landing. Once a
    // page has been picked, the boards' arrival moves nothing, and landed() stays false even
    // though both supports are now known.
    startBoards = BoardsSupport::unknown();
    const auto shell = make();
    shell->run(ShellCommand::skills);
    boards->setBoards({ boardNamed(u"brd-a"_s) });
    EXPECT_EQ(shell->section(), AppSection::of(Page::skills));
    EXPECT_FALSE(shell->landed());
}

TEST_F(AppShellTest, ASeededModelNeverLands)
{
    // The default constructor gives a seeded model, unlike the explicit empty Services in the
    // fixture. Everything else landing needs is supplied here, so the seeding alone holds it back.
    platform = std::make_unique<PlatformModel>();
    publishSupport(PlatformSupport::present({}));
    const auto shell = make();
    boards->setBoards({ boardNamed(u"brd-a"_s) });
    EXPECT_EQ(shell->section(), AppSection::of(Page::platformAgents));
    EXPECT_FALSE(shell->landed());
}

TEST_F(AppShellTest, OpeningABoardSetsOrClearsTheFocusAndRemembersTheBoard)
{
    const auto shell = make();
    boards->setBoards({ boardNamed(u"brd-a"_s), boardNamed(u"brd-b"_s) });
    shell->openBoard(u"brd-a"_s, u"agt-1"_s, true);
    EXPECT_TRUE(shell->chosen());
    EXPECT_EQ(shell->boardFocus(), (BoardFocus { u"brd-a"_s, u"agt-1"_s, true }));
    EXPECT_EQ(boards->last(), u"brd-a"_s);
    // Opening a board without an agent has to clear the focus. Otherwise the one for agt-1 on
    // brd-a would still be set while brd-b is shown.
    shell->openBoard(u"brd-b"_s, std::nullopt, false);
    EXPECT_FALSE(shell->boardFocus());
    EXPECT_EQ(boards->last(), u"brd-b"_s);
}

TEST_F(AppShellTest, RevealAndShowLaunchedGoWhereTheAgentLives)
{
    const auto shell = make();
    boards->setBoards({ boardNamed(u"brd-a"_s) });
    publishAgents({ PlatformAgent { .id = u"agt-on"_s, .name = u"On a board"_s, .board = u"brd-a"_s },
        PlatformAgent { .id = u"agt-off"_s, .name = u"Loose"_s } });

    shell->reveal(u"agt-on"_s);
    EXPECT_EQ(shell->section(), AppSection::boardOf(u"brd-a"_s));
    EXPECT_EQ(shell->boardFocus(), (BoardFocus { u"brd-a"_s, u"agt-on"_s, false }));
    // An id the platform doesn't list has no board to be found on, so reveal() falls back to that
    // agent's own page instead of staying where it was.
    shell->reveal(u"agt-unknown"_s);
    EXPECT_EQ(shell->section(), AppSection::agent(u"agt-unknown"_s));

    // showLaunched() takes the agent record where reveal() takes an id, and it sets the last field
    // of the focus to true where reveal() leaves it false. For an agent without a board, both go
    // to the agent's page.
    shell->showLaunched(platform->agents().at(0));
    EXPECT_EQ(shell->boardFocus(), (BoardFocus { u"brd-a"_s, u"agt-on"_s, true }));
    shell->showLaunched(platform->agents().at(1));
    EXPECT_EQ(shell->section(), AppSection::agent(u"agt-off"_s));
}

TEST_F(AppShellTest, OpenAgentTeamAndProfileSetTheirRequests)
{
    // Sample data holds the profile, so it opens without a platform.
    platform = std::make_unique<PlatformModel>(PlatformModel::Services { .seeded = true });
    PlatformModel::Context(*platform).setProfileDocuments({ PlatformDocument::profile(u"prf-1"_s, u"One"_s) });
    const auto shell = make();
    shell->openAgent(u"agt-1"_s, AgentPageTab::files);
    EXPECT_EQ(shell->section(), AppSection::agent(u"agt-1"_s));
    // Tabs are kept by agent id. The fallback passed here is chat, so a missing entry would fail
    // the check instead of passing as files.
    EXPECT_EQ(shell->agentTab().value(u"agt-1"_s, AgentPageTab::chat), AgentPageTab::files);
    // openAgent() leaves the page unmarked as chosen, while openTeam() below marks it.
    EXPECT_FALSE(shell->chosen());

    shell->openTeam(u"review"_s);
    EXPECT_EQ(shell->openingTeam(), u"review"_s);
    EXPECT_EQ(shell->section(), AppSection::of(Page::teams));
    EXPECT_TRUE(shell->chosen());

    shell->openProfile(u"prf-1"_s, u"skills"_s);
    EXPECT_EQ(shell->section(), AppSection::of(Page::profiles));
    // The section changes at once, but the profile to reveal arrives after some turns of the event
    // loop. The wait is an ASSERT because the checks after it read that result.
    ASSERT_TRUE(spinFor([&] { return shell->profiles().reveal().has_value(); }));
    EXPECT_EQ(shell->profiles().selected(), u"prf-1"_s);
    EXPECT_EQ(shell->profiles().reveal(), u"skills"_s);
}

// Both links start outside the shell: one in the workspace, the other in a callback taken from the
// platform model. They lead to its pages once the shell exists, so make() comes first. The mcps
// list opens the connections page.
TEST_F(AppShellTest, TheWorkspaceAndTheLibraryLinksOpenTheirPages)
{
    const auto shell = make();
    workspace.openSettings();
    EXPECT_EQ(shell->section(), AppSection::of(Page::settings));
    platform->openLibrary()(ProfileLists::LibraryList::mcps);
    EXPECT_EQ(shell->section(), AppSection::of(Page::connections));
    EXPECT_TRUE(shell->chosen());
}

TEST_F(AppShellTest, CommandsGoToTheirPagesWithTheirRequests)
{
    struct Case
    {
        ShellCommand command;
        AppSection section;
    };
    const Case cases[] = {
        { ShellCommand::newAgent, AppSection::of(Page::platformAgents) },
        { ShellCommand::newProfile, AppSection::of(Page::profiles) },
        { ShellCommand::newTeam, AppSection::of(Page::teams) },
        { ShellCommand::newBoard, AppSection::newBoard() },
        { ShellCommand::addCredential, AppSection::of(Page::credentials) },
        { ShellCommand::agents, AppSection::of(Page::platformAgents) },
        { ShellCommand::profiles, AppSection::of(Page::profiles) },
        { ShellCommand::teams, AppSection::of(Page::teams) },
        { ShellCommand::skills, AppSection::of(Page::skills) },
        { ShellCommand::connections, AppSection::of(Page::connections) },
        { ShellCommand::credentials, AppSection::of(Page::credentials) },
        { ShellCommand::thisMac, AppSection::of(Page::thisMac) },
        { ShellCommand::settings, AppSection::of(Page::settings) },
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.command.raw().toStdString());
        const auto shell = make();
        // None of the commands leads to "needs you", so each one has to move the window for its
        // check to pass, even those that end on the page a shell starts on.
        shell->setSection(AppSection::of(Page::needsYou));
        // The credentials model belongs to the fixture and carries over between rounds, so it is
        // put back each time. An open credential with creating off is the state addCredential must
        // turn round, and the other commands must leave both values as they are.
        credentials.setOpened(u"cred-1"_s);
        credentials.setCreating(false);
        shell->run(item.command);
        EXPECT_EQ(shell->section(), item.section);
        EXPECT_TRUE(shell->chosen());
        // newAgent and agents end on the same page; the launch request is what tells them apart.
        // The same goes for the profile and team pairs.
        EXPECT_EQ(shell->launchRequested(), item.command == ShellCommand::newAgent);
        EXPECT_EQ(shell->newProfileRequested(), item.command == ShellCommand::newProfile);
        EXPECT_EQ(shell->newTeamRequested(), item.command == ShellCommand::newTeam);
        const bool adding = item.command == ShellCommand::addCredential;
        EXPECT_EQ(credentials.creating(), adding);
        EXPECT_EQ(credentials.opened().has_value(), !adding);
    }

    const auto shell = make();
    // Toggling the sidebar is no navigation, so it must not mark the current page as chosen.
    shell->run(ShellCommand::toggleSidebar);
    EXPECT_TRUE(shell->sidebarCollapsed());
    EXPECT_FALSE(shell->chosen());
}

TEST_F(AppShellTest, FitSidebarCountsExactly1000AsWide)
{
    const auto shell = make();
    QSignalSpy collapses(shell.get(), &AppShell::sidebarCollapsedChanged);
    shell->fitSidebar(1000);
    EXPECT_FALSE(shell->sidebarCollapsed());
    // Widths are compared as fractions: 999.5 is narrow, and rounding it to 1000 would make it
    // wide. The two signals counted below come from 999.5, which collapses the sidebar, and 1200,
    // which expands it; 1000 and 900 each stay on the side the window was already on.
    shell->fitSidebar(999.5);
    EXPECT_TRUE(shell->sidebarCollapsed());
    EXPECT_TRUE(shell->sidebarNarrow());
    shell->fitSidebar(900); // the same side of the line changes nothing
    shell->fitSidebar(1200);
    EXPECT_FALSE(shell->sidebarCollapsed());
    EXPECT_EQ(collapses.count(), 2);
}

// The shell does remember choices here, so an automatic collapse at 800 would show up in the store
// if it were treated as one. Leaving the key unset also keeps "never chosen" distinct from "chose
// expanded".
TEST_F(AppShellTest, NarrowingWithTheExpandedChoiceWritesNoDefaults)
{
    const auto shell = make(true);
    shell->fitSidebar(1200);
    shell->fitSidebar(800);
    shell->fitSidebar(1200);
    EXPECT_FALSE(defaults->value(SidebarRail::defaultsKey.toString()));
    EXPECT_FALSE(shell->sidebarCollapsed());
}

TEST_F(AppShellTest, ExpandingANarrowWindowWidensItOrPinsThePeek)
{
    {
        const auto shell = make(true);
        shell->fitSidebar(800);
        int widened = 0;
        // Returning true says the window will grow, so the shell pins nothing and waits for the
        // new width, which arrives through fitSidebar(1000). Returning false, as the second
        // shell's callback does, makes it pin the peek instead.
        shell->setWidenWindow([&] {
            ++widened;
            return true;
        });
        shell->toggleSidebar();
        EXPECT_EQ(widened, 1);
        EXPECT_FALSE(shell->sidebarPeek().pinned);
        shell->fitSidebar(1000); // the window grew
        EXPECT_FALSE(shell->sidebarCollapsed());
    }
    const auto shell = make(true);
    shell->fitSidebar(800);
    shell->setWidenWindow([] { return false; });
    shell->toggleSidebar();
    EXPECT_TRUE(shell->sidebarPeek().pinned);
    EXPECT_TRUE(shell->sidebarPeek().shown());
    // A pinned peek shows the sidebar without docking it, so the sidebar still counts as
    // collapsed. The next toggle relies on this: it closes the panel instead of trying to expand
    // again.
    EXPECT_TRUE(shell->sidebarCollapsed());

    // Toggling again closes the panel and remembers the collapsed choice.
    shell->toggleSidebar();
    EXPECT_FALSE(shell->sidebarPeek().pinned);
    EXPECT_FALSE(shell->sidebarPeek().shown());
    EXPECT_TRUE(shell->sidebarChosen());
    // The stored value means collapsed: true for a collapsed sidebar, false for an expanded one.
    EXPECT_EQ(defaults->boolean(SidebarRail::defaultsKey.toString()), true);
}

// Expanding while the panel peeks (the pointer still on the toggle) docks the sidebar for good:
// the peek ends, and collapsing later does not float the sidebar straight back over the page.
TEST_F(AppShellTest, ExpandingAPeekingSidebarEndsThePeek)
{
    for (const bool onPanel : { false, true }) {
        SCOPED_TRACE(onPanel ? "pointer on the panel" : "pointer on the toggle");
        const auto shell = make(true);
        shell->fitSidebar(1280);
        shell->setSidebar(true);
        SidebarPeek &peek = shell->sidebarPeek();
        (onPanel ? peek.onPanel : peek.onButton) = true;
        // The flags are set by hand, with no pointer event behind them, so settle() is called to
        // bring the peek in line with them.
        peek.settle();
        ASSERT_TRUE(peek.shown());

        shell->toggleSidebar();
        EXPECT_FALSE(shell->sidebarCollapsed());
        EXPECT_FALSE(peek.shown());
        EXPECT_FALSE(peek.onButton);
        EXPECT_FALSE(peek.onPanel);

        // Collapsing and settling again would bring the panel straight back if either pointer flag
        // had survived the toggle. It stays hidden because expanding cleared both.
        shell->setSidebar(true);
        peek.settle();
        EXPECT_TRUE(shell->sidebarCollapsed());
        EXPECT_FALSE(peek.shown());
    }
}

TEST_F(AppShellTest, APinnedPanelBecomesTheDockedSidebarWhenTheWindowWidens)
{
    const auto shell = make(true);
    shell->fitSidebar(800);
    // Asking for an expanded sidebar at 800, with no widen callback set, pins the peek. Widening
    // to 1280 docks it and leaves false in the store, because this time the person did ask for it,
    // unlike a plain resize.
    shell->setSidebar(false);
    ASSERT_TRUE(shell->sidebarPeek().pinned);
    shell->fitSidebar(1280);
    EXPECT_FALSE(shell->sidebarPeek().pinned);
    EXPECT_FALSE(shell->sidebarCollapsed());
    EXPECT_EQ(defaults->boolean(SidebarRail::defaultsKey.toString()), false);
}

TEST_F(AppShellTest, TheSidebarChoiceIsRememberedOnlyWhenAskedFor)
{
    defaults->set(SidebarRail::defaultsKey.toString(), JSONValue(true));
    {
        const auto shell = make(true);
        EXPECT_TRUE(shell->sidebarCollapsed());
        EXPECT_TRUE(shell->remembersSidebar());
        shell->setSidebar(false);
        EXPECT_EQ(defaults->boolean(SidebarRail::defaultsKey.toString()), false);
    }
    // The first shell has just stored false, so the collapsed value is put back. The next shell,
    // told not to remember, must start expanded in spite of it.
    defaults->set(SidebarRail::defaultsKey.toString(), JSONValue(true));
    const auto shell = make(false);
    EXPECT_FALSE(shell->sidebarCollapsed());
    shell->setSidebar(false);
    shell->setSidebar(true);
    EXPECT_EQ(defaults->boolean(SidebarRail::defaultsKey.toString()), true);
}

TEST_F(AppShellTest, NewBoardRemembersThePageBeforeAndCancelGoesBack)
{
    const auto shell = make();
    shell->setSection(AppSection::of(Page::teams));
    shell->newBoard();
    EXPECT_EQ(shell->section(), AppSection::newBoard());
    // naming() is optional: an empty string means a board is being named with nothing typed yet,
    // and no value means no naming is going on.
    EXPECT_EQ(boards->naming(), QString());
    const qsizetype behind = shell->history().behind.size();
    // Asking again while the new board is shown must not add a visit, or the page to return to
    // would become the new board itself.
    shell->newBoard(); // already shown
    EXPECT_EQ(shell->history().behind.size(), behind);
    shell->cancelNewBoard();
    EXPECT_EQ(shell->section(), AppSection::of(Page::teams));
    EXPECT_FALSE(boards->naming());

    // This shell has visited nothing before the new board, so cancelling returns to the agents
    // page it started on.
    const auto fresh = make();
    fresh->newBoard();
    fresh->cancelNewBoard();
    EXPECT_EQ(fresh->section(), AppSection::of(Page::platformAgents));
}

TEST_F(AppShellTest, LeavingABlankNewBoardDropsItAndANamedOneStays)
{
    const auto shell = make();
    shell->newBoard();
    // A typed name survives leaving the page and is still there on return. A name of spaces counts
    // as blank: leaving then drops the naming, along with the page remembered for cancelling.
    boards->setNaming(u"Plans"_s);
    shell->setSection(AppSection::of(Page::skills));
    EXPECT_EQ(boards->naming(), u"Plans"_s);
    shell->setSection(AppSection::newBoard());
    boards->setNaming(u"   "_s);
    shell->setSection(AppSection::of(Page::skills));
    EXPECT_FALSE(boards->naming());
    EXPECT_FALSE(shell->beforeNaming());
}

TEST_F(AppShellTest, ABlankNameLeftInTheFieldIsDroppedAfterTheWait)
{
    const auto shell = make();
    shell->setSection(AppSection::of(Page::teams));
    shell->newBoard();
    boards->setNaming(u"  "_s);
    shell->leaveNewBoard();
    // Lets the wait begin before the virtual clock moves. It then ends at exactly 400 ms: after
    // 399 the new board is still shown, and the last millisecond sends the window back to teams.
    // That step needs turns of the event loop, hence spinFor.
    QCoreApplication::processEvents();
    sleep.advance(std::chrono::milliseconds(399));
    QCoreApplication::processEvents();
    EXPECT_EQ(shell->section(), AppSection::newBoard());
    sleep.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(spinFor([&] { return shell->section() != AppSection::newBoard(); }));
    EXPECT_EQ(shell->section(), AppSection::of(Page::teams));
    EXPECT_FALSE(boards->naming());
}

TEST_F(AppShellTest, AddingRightAfterLeavingTheFieldMakesAnUntitledBoardToRename)
{
    const auto shell = make();
    shell->newBoard();
    boards->setNaming(u"  "_s);
    shell->leaveNewBoard();
    // Holding the creation open lets the leave wait run out while the board is still being made.
    // The wait must not drop the naming or move the window away then, or the add would have lost
    // its page.
    boards->holdCreate = true;
    // The coroutine runs up to its first suspension as soon as it is called, so the adding flag
    // can be checked on the next line. The task is kept and finished by runTask once the creation
    // is released.
    QCoro::Task<void> adding = shell->addToNewBoard();
    EXPECT_TRUE(shell->addingToNewBoard());
    sleep.advance(AppShell::leaveWait);
    QCoreApplication::processEvents();
    boards->finishCreate();
    runTask(std::move(adding));
    ASSERT_EQ(boards->createdNames, QStringList { u"Untitled board"_s });
    const QString made = boards->support().boards().constLast().id;
    EXPECT_EQ(shell->section(), AppSection::boardOf(made));
    // The new board's id is left as a request to add on opening. It is also put up for renaming,
    // because "Untitled board" was made up for a blank name.
    EXPECT_EQ(shell->addOnOpen(), made);
    EXPECT_EQ(boards->renaming(), made);
    EXPECT_FALSE(shell->addingToNewBoard());
}

TEST_F(AppShellTest, AddingWithATypedNameStartsNoRenaming)
{
    const auto shell = make();
    shell->newBoard();
    // The name is trimmed before it is used, so "  Launch plan " creates "Launch plan". As the
    // person typed it, no renaming follows.
    boards->setNaming(u"  Launch plan "_s);
    runTask(shell->addToNewBoard());
    EXPECT_EQ(boards->support().boards().constLast().name, u"Launch plan"_s);
    EXPECT_FALSE(boards->renaming());
}

TEST_F(AppShellTest, ARefusedCreationKeepsTheNameFieldWithItsFailure)
{
    const auto shell = make();
    shell->newBoard();
    boards->setNaming(u"Plans"_s);
    boards->createFailure = u"The platform is unavailable."_s;
    runTask(shell->createBoard());
    EXPECT_EQ(shell->section(), AppSection::newBoard());
    EXPECT_EQ(boards->naming(), u"Plans"_s);
    // The board has no id yet, so its failure is filed under "new".
    EXPECT_EQ(boards->failures().value(u"new"_s), u"The platform is unavailable."_s);

    boards->createFailure.reset();
    // The second try sets no name again: it succeeds with the "Plans" kept from the refused one.
    // Only success clears the page remembered for cancelling.
    runTask(shell->createBoard());
    EXPECT_EQ(shell->section(), AppSection::boardOf(boards->support().boards().constLast().id));
    EXPECT_FALSE(shell->beforeNaming());
}

TEST_F(AppShellTest, DeletingTheOpenBoardOpensItsNeighbour)
{
    struct Case
    {
        const char *name;
        QString deleted;
        std::optional<QString> open;
        AppSection expected;
    };
    const QList<PlatformBoard> five { boardNamed(u"brd-1"_s), boardNamed(u"brd-2"_s), boardNamed(u"brd-3"_s),
        boardNamed(u"brd-4"_s), boardNamed(u"brd-5"_s) };
    // The board after the deleted one opens, or the one before it when there is none after:
    // deleting brd-3 opens brd-4, and deleting brd-5 opens brd-4 as well. Deleting a board that
    // isn't open leaves the window alone.
    const Case cases[] = {
        { "middle", u"brd-3"_s, u"brd-3"_s, AppSection::boardOf(u"brd-4"_s) },
        { "last", u"brd-5"_s, u"brd-5"_s, AppSection::boardOf(u"brd-4"_s) },
        { "not open", u"brd-2"_s, u"brd-4"_s, AppSection::boardOf(u"brd-4"_s) },
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        const auto shell = make();
        boards->setBoards(five);
        shell->setSection(AppSection::boardOf(*item.open));
        runTask(shell->deleteBoard(item.deleted));
        EXPECT_EQ(shell->section(), item.expected);
    }

    const auto shell = make();
    boards->setBoards({ boardNamed(u"brd-only"_s) });
    shell->setSection(AppSection::boardOf(u"brd-only"_s));
    // The page must not move until the removal has succeeded, so a failed one leaves brd-only
    // open. When it does go through there is no neighbour left, and the agents page takes its
    // place.
    boards->removeFails = true;
    runTask(shell->deleteBoard(u"brd-only"_s));
    EXPECT_EQ(shell->section(), AppSection::boardOf(u"brd-only"_s));
    boards->removeFails = false;
    runTask(shell->deleteBoard(u"brd-only"_s));
    EXPECT_EQ(shell->section(), AppSection::of(Page::platformAgents));
}

} // namespace
