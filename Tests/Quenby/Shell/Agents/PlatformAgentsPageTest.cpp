#include "Shell/Agents/PlatformAgentsPage.h"
#include "Presentation/ShellCrumb.h"
#include "Shell/Marketplace/Kit/MarketplaceCrumb.h"

#include "AgentWorkspace.h"
#include "Agentd/PlatformDevice.h"
#include "Board/PlatformBoard.h"
#include "Board/PlatformTeam.h"
#include "Platform/AgentPageTab.h"
#include "Presentation/AgentsTableRow.h"
#include "Design/ScopedAppearance.h"
#include "Shell/Agent/AgentInspectorActions.h"
#include "Shell/Agent/AgentInspectorHeader.h"
#include "Shell/Agent/AgentInspectorPanel.h"
#include "Shell/Agent/AgentsSheetHost.h"
#include "Shell/Agent/ForkSheet.h"
#include "Shell/AgentSettings/AgentSettingsSheet.h"
#include "Shell/Kit/KitField.h"
#include "Shell/Kit/KitKebab.h"
#include "Shell/Agents/AgentsAgentCell.h"
#include "Shell/Kit/SheetFrame.h"
#include "Shell/Agents/AgentsLayoutChoice.h"
#include "Shell/Agents/AgentsPanelSlot.h"
#include "Shell/Sheets/PlatformMoveSheet.h"
#include "Shell/Sheets/LaunchSheet.h"
#include "Shell/Sheets/CreditsBanner.h"
#include "Placement/MoveTracker.h"
#include "Placement/PlatformMove.h"
#include "Placement/PlatformMoveRequest.h"
#include "Platform/MoveEndpoints.h"
#include "Shell/Agents/AgentsRowMenu.h"
#include "Shell/AppShell.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitButton.h"
#include "Cloud/CloudWords.h"
#include "Shell/Kit/KitEmptyPanel.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitTable.h"
#include "Shell/Kit/KitTableRow.h"
#include "Shell/Library/LibraryCard.h"
#include "Shell/Library/LibraryGrid.h"
#include "Shell/Library/LibraryPills.h"
#include "Shell/Marketplace/Kit/FilterPill.h"
#include "Shell/Library/LibraryTools.h"
#include "Shell/Library/LibraryViewSwitch.h"
#include "Shell/Library/PageHead.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/SidebarPeek.h"
#include "Shell/Models/ThisMacModel.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include "Quenby/Shell/Agent/AgentInspectorFixture.h"
#include "Quenby/Shell/Board/FakeBoardsModel.h"
#include "Quenby/Shell/EveryStateAgents.h"
#include "Quenby/Shell/ManualPeek.h"
#include "Quenby/Shell/ShellFixture.h"
#include "Support/JsonText.h"
#include "Support/ManualActionTimer.h"
#include "Support/MemoryDefaultsStore.h"
#include "Support/RenderSheet.h"
#include "Support/RunTask.h"
#include "Support/TestClock.h"
#include "Support/WidgetProbe.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QPushButton>
#include <QScrollArea>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QCoroFuture>
#include <QFuture>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPromise>
#include <QTest>
#include <QTimeZone>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

PlatformAgent agentFrom(const QByteArray &text)
{
    return *PlatformAgent::fromJSON(json(text));
}

// A sample platform model with live and ended agents on two boards and one computer, a window
// shell over it, a defaults store of its own and an agents page over them.
struct AgentsPageWorld
{
    explicit AgentsPageWorld(bool withAgents = true)
    {
        WorkspaceFont::registerUnbundled();
        AppShell::Services services;
        services.platform = &model;
        services.thisMac = &thisMac;
        services.boards = FakeBoardsModel::into(boards);
        services.peek = manualPeek(clock, hide);
        shell = std::make_unique<AppShell>(workspace, std::move(services));
        clock->setNow(QDateTime(QDate(2026, 3, 12), QTime(15, 30), QTimeZone::utc()));

        PlatformBoard launch(u"brd-00000000a0b1"_s, u"Launch week"_s);
        PlatformBoard docs(u"brd-00000000a0b2"_s, u"Docs"_s);
        boards->setBoards({ launch, docs });
        const PlatformModel::Context context(model);
        context.setProfiles({ { u"prf-00000000a0p1"_s, u"Adapters"_s }, { u"prf-00000000a0p2"_s, u"Builder"_s } });
        context.setDevices({ *PlatformDevice::fromJSON(json(R"({"id": "dev-00000000a0d1", "name": "Studio",
            "online": true})")) });
        if (withAgents)
            context.publishAgents(sampleAgents());
    }

    static QList<PlatformAgent> sampleAgents()
    {
        return {
            agentFrom(R"({"id": "agt-00000000a001", "name": "Agent 10", "state": "running",
                "profile": {"id": "prf-00000000a0p2"}, "runtime": {"type": "claude-code", "version": "1"},
                "placement": {"target": "cloud"}, "board": "brd-00000000a0b1",
                "updatedAt": "2026-03-12T15:00:00Z"})"),
            agentFrom(R"({"id": "agt-00000000a002", "name": "Nevada sync", "state": "waiting-user",
                "profile": {"id": "prf-00000000a0p2"}, "runtime": {"type": "codex", "version": "1"},
                "placement": {"target": "local", "device": "dev-00000000a0d1"},
                "updatedAt": "2026-03-12T15:20:00Z"})"),
            agentFrom(R"({"id": "agt-00000000a003", "name": "Agent 2", "state": "idle",
                "profile": {"id": "prf-00000000a0p1"}, "runtime": {"type": "opencode", "version": "1"},
                "placement": {"target": "cloud"}, "board": "brd-00000000a0b2",
                "updatedAt": "2026-03-12T14:00:00Z"})"),
            // No profile the model lists.
            agentFrom(R"({"id": "agt-00000000a004", "name": "Orphan", "state": "idle",
                "profile": {"id": "prf-00000000dead"}, "runtime": {"type": "codex", "version": "1"},
                "placement": {"target": "cloud"}})"),
            agentFrom(R"({"id": "agt-00000000a005", "name": "Archivist", "state": "terminated",
                "profile": {"id": "prf-00000000a0p2"}, "runtime": {"type": "codex", "version": "1"},
                "placement": {"target": "cloud"}, "createdAt": "2026-02-20T10:00:00Z",
                "updatedAt": "2026-03-10T17:45:00Z"})"),
        };
    }

    PlatformAgentsPage &makePage(std::function<QCoro::Task<void>()> refresh = {})
    {
        page = std::make_unique<PlatformAgentsPage>(PlatformAgentsPage::Props { .model = &model,
            .shell = shell.get(),
            .defaults = defaults,
            .clock = clock,
            .refresh = std::move(refresh),
            .connectSheet = connectSheet });
        page->setAttribute(Qt::WA_DontShowOnScreen);
        return *page;
    }

    // The page shown and laid out at a desktop window's width, as the person first sees it.
    PlatformAgentsPage &shownPage()
    {
        PlatformAgentsPage &shown = makePage();
        shown.show();
        layOut(shown, 1280);
        return shown;
    }

    [[nodiscard]] QStringList names() const
    {
        QStringList shown;
        for (const AgentsTableRow &row : page->rows())
            shown.append(row.name);
        return shown;
    }

    void publish(QList<PlatformAgent> agents) { PlatformModel::Context(model).publishAgents(std::move(agents)); }

    AgentWorkspace workspace;
    std::shared_ptr<TestClock> clock = std::make_shared<TestClock>();
    std::shared_ptr<ManualActionWait> hide = std::make_shared<ManualActionWait>();
    std::shared_ptr<MemoryDefaultsStore> defaults = std::make_shared<MemoryDefaultsStore>();
    ThisMacModel thisMac;
    PlatformModel model;
    FakeBoardsModel *boards = nullptr;
    std::unique_ptr<AppShell> shell;
    // The connect sheet factory handed to the page; empty offers none.
    std::function<QWidget *(
        ConnectRuntime runtime, std::function<void()> connected, std::function<void()> close, QWidget *parent)>
        connectSheet;
    std::unique_ptr<PlatformAgentsPage> page;
};

QList<QWidget *> agentCells(const QWidget &root)
{
    return root.findChildren<QWidget *>(u"platform-agent-row"_s);
}

// A page made afresh in `page`'s state and laid out as the tests lay theirs out: what a kept
// page shows is held against it.
std::unique_ptr<PlatformAgentsPage> agentsFreshPage(AgentsPageWorld &world, const PlatformAgentsPage &page)
{
    auto fresh = std::make_unique<PlatformAgentsPage>(PlatformAgentsPage::Props {
        .model = &world.model, .shell = world.shell.get(), .defaults = world.defaults, .clock = world.clock });
    fresh->setAttribute(Qt::WA_DontShowOnScreen);
    fresh->setState(page.state());
    fresh->show();
    layOut(*fresh, 1280);
    return fresh;
}

} // namespace

TEST(PlatformAgentsPageTest, TabsCountTheirAgentsAndTheLiveTabCarriesTheNeedsYouDot)
{
    AgentsPageWorld world;
    PlatformAgentsPage &page = world.makePage();
    const PageHead::Props &head = page.head()->props();
    ASSERT_EQ(head.tabs.size(), 2);
    EXPECT_EQ(head.tabs[0].id, u"agents-tab-live"_s);
    EXPECT_EQ(head.tabs[1].id, u"agents-tab-ended"_s);
    EXPECT_EQ(head.tabs[0].count, 4);
    EXPECT_EQ(head.tabs[1].count, 1);
    EXPECT_TRUE(head.tabs[0].dot);
    EXPECT_FALSE(head.tabs[1].dot);
    ASSERT_NE(byIdentifier(page, u"agents-tab-ended"_s), nullptr);

    byIdentifier<QAbstractButton>(page, u"agents-tab-ended"_s)->click();
    EXPECT_EQ(page.state().tab, AgentsPage::Tab::ended);
    EXPECT_EQ(world.names(), QStringList { u"Archivist"_s });
    EXPECT_EQ(page.tools()->filters().size(), 1);
    page.setTab(AgentsPage::Tab::live);
    EXPECT_EQ(page.tools()->filters().size(), 3);
}

TEST(PlatformAgentsPageTest, PillsPlacesBoardsSearchAndSortReachTheLists)
{
    AgentsPageWorld world;
    PlatformAgentsPage &page = world.makePage();
    // Last active: newest first; the agent with no time last.
    EXPECT_EQ(world.names(), (QStringList { u"Nevada sync"_s, u"Agent 10"_s, u"Agent 2"_s, u"Orphan"_s }));

    page.setSort(AgentsPage::Sort::name);
    EXPECT_EQ(world.names(), (QStringList { u"Agent 2"_s, u"Agent 10"_s, u"Nevada sync"_s, u"Orphan"_s }));

    struct Case
    {
        const char *what;
        std::function<void(PlatformAgentsPage &)> set;
        QStringList names;
    };
    const Case cases[] = {
        { "needs you", [](PlatformAgentsPage &p) { p.setPill(AgentsPage::Pill::needsYou); }, { u"Nevada sync"_s } },
        { "cloud", [](PlatformAgentsPage &p) { p.setPlace(AgentsPage::Where::cloud); },
            { u"Agent 2"_s, u"Agent 10"_s, u"Orphan"_s } },
        { "not on a board", [](PlatformAgentsPage &p) { p.setBoardFilter(AgentsPage::BoardFilter::none()); },
            { u"Nevada sync"_s, u"Orphan"_s } },
        { "one board",
            [](PlatformAgentsPage &p) { p.setBoardFilter(AgentsPage::BoardFilter::board(u"brd-00000000a0b2"_s)); },
            { u"Agent 2"_s } },
        // A board that is gone stays in force: nothing is on it.
        { "unknown board",
            [](PlatformAgentsPage &p) { p.setBoardFilter(AgentsPage::BoardFilter::board(u"brd-gone"_s)); }, {} },
        // "ada" is in Nevada's name and in Agent 2's profile ("Adapters").
        { "search", [](PlatformAgentsPage &p) { p.setSearch(u"ada"_s); }, { u"Agent 2"_s, u"Nevada sync"_s } },
        { "blank search", [](PlatformAgentsPage &p) { p.setSearch(u"   "_s); },
            { u"Agent 2"_s, u"Agent 10"_s, u"Nevada sync"_s, u"Orphan"_s } },
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.what);
        AgentsPageState state = page.state();
        state.pill = AgentsPage::Pill::all;
        state.place = AgentsPage::Where::anywhere;
        state.boardFilter = AgentsPage::BoardFilter::any();
        state.search.clear();
        page.setState(state);
        each.set(page);
        EXPECT_EQ(world.names(), each.names);
    }
    // The filters of the Live tab do not touch the Ended tab and wait for it.
    page.setSearch({});
    page.setPlace(AgentsPage::Where::cloud);
    page.setTab(AgentsPage::Tab::ended);
    EXPECT_EQ(world.names(), QStringList { u"Archivist"_s });
    // The title bar's crumb names the tab on show.
    EXPECT_EQ(MarketplaceCrumb::shared().agents(), std::optional(u"Ended"_s));
    EXPECT_EQ(ShellCrumb::words(ShellCrumb::Page::agents, std::nullopt, std::nullopt, std::nullopt,
                  MarketplaceCrumb::shared().agents()),
        (ShellCrumb { { u"Agents"_s, u"Ended"_s }, 1 }));
    page.setTab(AgentsPage::Tab::live);
    EXPECT_EQ(MarketplaceCrumb::shared().agents(), std::optional(u"Live"_s));
    EXPECT_EQ(page.state().place, AgentsPage::Where::cloud);
    EXPECT_EQ(world.names(), (QStringList { u"Agent 2"_s, u"Agent 10"_s, u"Orphan"_s }));
}

TEST(PlatformAgentsPageTest, EveryPillShowsTheCountOfTheAgentsItListsAndNoOthers)
{
    AgentsPageWorld world(false);
    const PlatformModel::Context context(world.model);
    context.setDevices(EveryStateAgents::devices());
    context.publishAgents(EveryStateAgents::agents());
    PlatformAgentsPage &page = world.makePage();
    const struct
    {
        AgentsPage::Pill pill;
        QString drawn;
        QStringList names;
    } cases[] = {
        { AgentsPage::Pill::needsYou, u"Needs you 3"_s, EveryStateAgents::needsYou },
        { AgentsPage::Pill::running, u"Running 4"_s, EveryStateAgents::running },
        { AgentsPage::Pill::moving, u"Moving 1"_s, EveryStateAgents::moving },
        { AgentsPage::Pill::paused, u"Paused 5"_s, EveryStateAgents::paused },
    };
    const QList<FilterPill *> &drawn = page.pills()->pills();
    ASSERT_EQ(drawn.size(), 5);
    EXPECT_EQ(drawn.at(0)->accessibleName(), u"All 13"_s);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.drawn.toStdString());
        EXPECT_EQ(drawn.at(qsizetype(c.pill))->accessibleName(), c.drawn);
        page.setPill(c.pill);
        EXPECT_EQ(EveryStateAgents::sorted(world.names()), EveryStateAgents::sorted(c.names));
    }
}

// The page keeps the order a filter gave for when it comes back, but only while the computers
// it read stand: once a computer answers again, the Paused pill lists what a page made afresh
// lists.
TEST(PlatformAgentsPageTest, AnOrderKeptForAFilterGoesWhenTheComputersChange)
{
    AgentsPageWorld world(false);
    const PlatformModel::Context context(world.model);
    context.setDevices(EveryStateAgents::devices());
    context.publishAgents(EveryStateAgents::agents());
    PlatformAgentsPage &page = world.shownPage();
    const auto shownIDs = [](const PlatformAgentsPage &shown) {
        return shown.table() ? shown.table()->props().rows : QStringList {};
    };
    page.setPill(AgentsPage::Pill::paused);
    const QStringList pausedBefore = shownIDs(page);
    ASSERT_FALSE(pausedBefore.isEmpty());
    page.setPill(AgentsPage::Pill::all);
    QList<PlatformDevice> devices = EveryStateAgents::devices();
    for (PlatformDevice &device : devices)
        device.online = true;
    context.setDevices(devices);
    page.setPill(AgentsPage::Pill::paused);
    const std::unique_ptr<PlatformAgentsPage> fresh = agentsFreshPage(world, page);
    EXPECT_EQ(shownIDs(page), shownIDs(*fresh));
    EXPECT_NE(shownIDs(page), pausedBefore);
    // Back to a filter whose order was kept under the same computers: the same again.
    page.setPill(AgentsPage::Pill::all);
    const std::unique_ptr<PlatformAgentsPage> freshAll = agentsFreshPage(world, page);
    EXPECT_EQ(shownIDs(page), shownIDs(*freshAll));
}

TEST(PlatformAgentsPageTest, TheTableListsRowsWithTheirIdentifiersAndSelectionMovesTheSidePanel)
{
    AgentsPageWorld world;
    PlatformAgentsPage &page = world.shownPage();
    KitTable *table = page.table();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->props().columns.size(), 5);
    EXPECT_EQ(table->rowCount(), 4);
    EXPECT_EQ(agentCells(*table).size(), 4);

    // With no click yet the first row is the chosen one.
    ASSERT_TRUE(page.inspector()->isVisible());
    EXPECT_EQ(page.inspector()->props().agent.id, u"agt-00000000a002"_s);
    EXPECT_EQ(table->props().selected, u"agt-00000000a002"_s);

    table->props().onSelect(2);
    EXPECT_EQ(page.state().selected, u"agt-00000000a003"_s);
    EXPECT_EQ(page.inspector()->props().agent.id, u"agt-00000000a003"_s);
    // The click moved only the selection: the same table holds it.
    EXPECT_EQ(page.table(), table);
    EXPECT_TRUE(table->row(2)->props().selected);

    // The Ended tab: its three columns and its own first agent.
    page.setTab(AgentsPage::Tab::ended);
    ASSERT_NE(page.table(), nullptr);
    EXPECT_EQ(page.table()->props().columns.size(), 3);
    EXPECT_EQ(agentCells(*page.table()).size(), 1);
    EXPECT_EQ(page.inspector()->props().agent.id, u"agt-00000000a005"_s);

    // A search that matches nothing: no rows, no side panel.
    page.setSearch(u"zzz"_s);
    EXPECT_FALSE(page.inspector()->isVisible());
    EXPECT_EQ(page.areaContent()->objectName(), u"agents-nothing"_s);
}

TEST(PlatformAgentsPageTest, ADoubleClickOpensALiveAgentsPageAndAnEndedOneOpensNothing)
{
    AgentsPageWorld world;
    PlatformAgentsPage &page = world.makePage();
    page.table()->props().onOpen(1);
    EXPECT_EQ(world.shell->section(), AppSection::agent(u"agt-00000000a001"_s));

    world.shell->setSection(AppSection::of(AppSection::Page::platformAgents));
    page.setTab(AgentsPage::Tab::ended);
    page.table()->props().onOpen(0);
    EXPECT_EQ(world.shell->section(), AppSection::of(AppSection::Page::platformAgents));
}

TEST(PlatformAgentsPageTest, TheLayoutSwitchIsRememberedAndTheEndedTabKeepsTheTable)
{
    AgentsPageWorld world;
    world.defaults->set(AgentsLayoutChoice::key.toString(), JSONValue(u"grid"_s));
    PlatformAgentsPage &page = world.makePage();
    // A stored text other than "cards" is the list.
    EXPECT_EQ(page.layout(), LibraryViews::Layout::list);
    EXPECT_NE(page.table(), nullptr);

    // The switch in the head shows the layout chosen, however it was chosen.
    const auto switched = [&page](LibraryViews::Layout layout) {
        const auto *views = page.head()->findChild<LibraryViewSwitch *>();
        return views && views->button(layout)->isChecked();
    };
    EXPECT_TRUE(switched(LibraryViews::Layout::list));
    page.setLayout(LibraryViews::Layout::cards);
    EXPECT_EQ(world.defaults->string(u"agentsLayout"_s), u"cards"_s);
    EXPECT_TRUE(switched(LibraryViews::Layout::cards));
    EXPECT_FALSE(switched(LibraryViews::Layout::list));
    ASSERT_NE(page.grid(), nullptr);
    EXPECT_EQ(page.grid()->items().size(), 4);
    // Cards do not carry the table's row identifier.
    EXPECT_TRUE(agentCells(*page.grid()).isEmpty());

    page.setTab(AgentsPage::Tab::ended);
    EXPECT_NE(page.table(), nullptr);
    page.setTab(AgentsPage::Tab::live);
    EXPECT_NE(page.grid(), nullptr);

    // A second page reads the stored choice.
    PlatformAgentsPage second({ .model = &world.model, .shell = world.shell.get(), .defaults = world.defaults });
    EXPECT_EQ(second.layout(), LibraryViews::Layout::cards);
    page.setLayout(LibraryViews::Layout::list);
    EXPECT_EQ(world.defaults->string(u"agentsLayout"_s), u"list"_s);
    EXPECT_TRUE(switched(LibraryViews::Layout::list));
}

TEST(PlatformAgentsPageTest, EmptyStatesOfTheAccountAndOfTheEndedTab)
{
    {
        AgentsPageWorld world(false);
        PlatformAgentsPage &page = world.makePage();
        page.show();
        EXPECT_TRUE(page.emptyPage()->isVisible());
        EXPECT_EQ(page.emptyPage()->panel()->props().words, EmptyWords::agents());
        EXPECT_EQ(page.tools(), nullptr);
        EXPECT_EQ(page.head()->props().tabs[0].count, 0);
        EXPECT_FALSE(page.head()->props().trailing);
        page.emptyPage()->panel()->primaryButton()->click();
        // The request is taken by the page while shown.
        EXPECT_FALSE(world.shell->launchRequested());
        EXPECT_TRUE(page.launching());
    }
    {
        AgentsPageWorld world(false);
        world.publish({ AgentsPageWorld::sampleAgents()[0] });
        PlatformAgentsPage &page = world.makePage();
        page.setTab(AgentsPage::Tab::ended);
        ASSERT_EQ(page.areaContent()->objectName(), u"agents-ended-empty"_s);
        auto *panel = page.areaContent()->findChild<KitEmptyPanel *>();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->props().words, EmptyWords::endedAgents());
        // A search of only spaces counts as entered.
        page.setSearch(u"  "_s);
        EXPECT_EQ(page.areaContent()->objectName(), u"agents-nothing"_s);
        page.setSearch({});
        page.areaContent()->findChild<KitEmptyPanel *>()->primaryButton()->click();
        EXPECT_EQ(page.state().tab, AgentsPage::Tab::live);
        EXPECT_NE(page.table(), nullptr);
    }
}

TEST(PlatformAgentsPageTest, RowsHoldStillUnderThePointerUntilItLeavesButFollowAChangeOfSort)
{
    AgentsPageWorld world;
    PlatformAgentsPage &page = world.makePage();
    page.setPointerInside(true);
    QList<PlatformAgent> agents = AgentsPageWorld::sampleAgents();
    agents[2].updatedAt = QDateTime(QDate(2026, 3, 12), QTime(15, 29), QTimeZone::utc());
    world.publish(agents);
    EXPECT_EQ(world.names(), (QStringList { u"Nevada sync"_s, u"Agent 10"_s, u"Agent 2"_s, u"Orphan"_s }));

    page.setSort(AgentsPage::Sort::name);
    EXPECT_EQ(world.names(), (QStringList { u"Agent 2"_s, u"Agent 10"_s, u"Nevada sync"_s, u"Orphan"_s }));
    page.setSort(AgentsPage::Sort::lastActive);
    page.setPointerInside(false);
    EXPECT_EQ(world.names(), (QStringList { u"Agent 2"_s, u"Nevada sync"_s, u"Agent 10"_s, u"Orphan"_s }));
}

TEST(PlatformAgentsPageTest, AnAgentWithNoListedProfileStillMakesARow)
{
    AgentsPageWorld world;
    PlatformAgentsPage &page = world.makePage();
    const QList<AgentsTableRow> rows = page.rows();
    const auto orphan
        = std::find_if(rows.begin(), rows.end(), [](const AgentsTableRow &row) { return row.name == u"Orphan"_s; });
    ASSERT_NE(orphan, rows.end());
    EXPECT_FALSE(page.profileName(world.model.agents()[3]).has_value());
    EXPECT_FALSE(orphan->meta.isEmpty());
    // No profile name to search in: "Builder" does not find it.
    page.setSearch(u"Builder"_s);
    EXPECT_FALSE(world.names().contains(u"Orphan"_s));
}

TEST(PlatformAgentsPageTest, ThePageWatchesAfterItsRefreshAndGivesBackOnlyTheWatchItTook)
{
    ShellFixture fixture(ShellFixture::Model::live);
    auto gate = std::make_shared<QPromise<void>>();
    const auto held = [&gate]() -> QCoro::Task<void> {
        const QFuture<void> opened = gate->future();
        co_await opened;
    };
    const auto open = [&gate] {
        gate->start();
        gate->finish();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        gate = std::make_shared<QPromise<void>>();
    };
    PlatformAgentsPage page({ .model = &fixture.platform, .shell = fixture.shell.get(), .refresh = held });
    page.setAttribute(Qt::WA_DontShowOnScreen);

    // Another page holds the watch meanwhile.
    fixture.platform.watch();
    page.show();
    EXPECT_EQ(fixture.platform.watchers(), 1);
    // It leaves before its refresh ended: the other page's watch stays.
    page.hide();
    EXPECT_EQ(fixture.platform.watchers(), 1);
    open();
    EXPECT_EQ(fixture.platform.watchers(), 1);
    EXPECT_FALSE(page.watched());

    page.show();
    open();
    EXPECT_TRUE(page.watched());
    EXPECT_EQ(fixture.platform.watchers(), 2);
    page.hide();
    EXPECT_EQ(fixture.platform.watchers(), 1);
    fixture.platform.unwatch();
}

TEST(PlatformAgentsPageTest, TheEndAndDeleteDialogsShowForTheirAgent)
{
    AgentsPageWorld world;
    PlatformAgentsPage &page = world.shownPage();
    EXPECT_EQ(page.endHost()->sheet(), nullptr);
    AgentsPageState state = page.state();
    state.ending = world.model.agents()[0];
    page.setState(state);
    ASSERT_NE(page.endHost()->sheet(), nullptr);
    EXPECT_EQ(page.endHost()->sheet()->property("agentID").toString(), world.model.agents()[0].id);
    state.ending = world.model.agents()[1];
    page.setState(state);
    ASSERT_NE(page.endHost()->sheet(), nullptr);
    EXPECT_EQ(page.endHost()->sheet()->property("agentID").toString(), world.model.agents()[1].id);
    state.ending.reset();
    state.deleting = world.model.agents()[4];
    page.setState(state);
    EXPECT_EQ(page.endHost()->sheet(), nullptr);
    ASSERT_NE(page.deleteHost()->sheet(), nullptr);
}

namespace {

QStringList titlesOf(const QList<AgentsRowMenu::Entry> &entries)
{
    QStringList titles;
    for (const AgentsRowMenu::Entry &entry : entries)
        titles.append(entry.title);
    return titles;
}

AgentsTableRow rowOf(PlatformAgentsPage &page, const QString &id)
{
    for (const AgentsTableRow &row : page.rows()) {
        if (row.id == id)
            return row;
    }
    AgentsTableRow missing;
    missing.id = id;
    return missing;
}

} // namespace

TEST(PlatformAgentsPageTest, RowMenusOfLiveAndEndedAgentsAndOfAnAgentThatIsGone)
{
    AgentsPageWorld world;
    PlatformAgentsPage &page = world.makePage();
    // Running, on a listed board.
    EXPECT_EQ(titlesOf(page.menuItems(rowOf(page, u"agt-00000000a001"_s))),
        (QStringList { u"Open"_s, u"Restart"_s, u"Move…"_s, u"Move to another board"_s, u"Settings…"_s, u"Fork…"_s,
            u"Show on board"_s, u"End…"_s }));
    // Waiting for the person, on no board.
    EXPECT_EQ(titlesOf(page.menuItems(rowOf(page, u"agt-00000000a002"_s))),
        (QStringList { u"Open"_s, u"Restart"_s, u"Move…"_s, u"Add to a board"_s, u"Settings…"_s, u"Fork…"_s, u"End…"_s }));
    page.setTab(AgentsPage::Tab::ended);
    const QList<AgentsRowMenu::Entry> ended = page.menuItems(rowOf(page, u"agt-00000000a005"_s));
    EXPECT_EQ(titlesOf(ended), (QStringList { u"Start"_s, u"Browse files"_s, u"Delete…"_s }));
    EXPECT_TRUE(ended[2].destructive);
    EXPECT_TRUE(ended[2].dividerBefore);
    EXPECT_TRUE(page.menuItems(rowOf(page, u"agt-00000000gone"_s)).isEmpty());

    ended[1].action();
    EXPECT_EQ(world.shell->section(), AppSection::agent(u"agt-00000000a005"_s));
    EXPECT_EQ(world.shell->agentTab().value(u"agt-00000000a005"_s, AgentPageTab::chat), AgentPageTab::files);
    ended[2].action();
    ASSERT_TRUE(page.state().deleting.has_value());
    EXPECT_EQ(page.state().deleting->id, u"agt-00000000a005"_s);

    // Every table row carries its ••• button.
    page.setTab(AgentsPage::Tab::live);
    EXPECT_EQ(page.table()->findChildren<AgentsRowMenu *>(u"platform-agent-more"_s).size(), 4);
    AgentsRowMenu *more = page.table()->findChildren<AgentsRowMenu *>(u"platform-agent-more"_s).first();
    QMenu *menu = more->open(false);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->actions().first()->text(), u"Open"_s);
}

TEST(PlatformAgentsPageTest, RestartAsksForARunningAgentAndReturnCancels)
{
    AgentsPageWorld world;
    PlatformAgentsPage &page = world.makePage();
    page.show();
    const PlatformAgent running = world.model.agents()[0];
    page.askRestart(running);
    QMessageBox *alert = page.restartAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->defaultButton(), alert->escapeButton());
    QTest::keyClick(alert, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(world.model.restartsUnderWay().isEmpty());
    EXPECT_FALSE(page.state().failure.has_value());

    // A restart under way shows its entry disabled.
    PlatformModel::Context(world.model).setRestartsUnderWay({ running.id });
    const QList<AgentsRowMenu::Entry> entries = page.menuItems(rowOf(page, running.id));
    ASSERT_GE(entries.size(), 2);
    EXPECT_EQ(entries[1].title, u"Restarting…"_s);
    EXPECT_FALSE(entries[1].enabled);
}

TEST(PlatformAgentsPageTest, BannersStandInOrderAboveTheToolsAndARefusedStartShowsItsBanner)
{
    AgentsPageWorld world;
    PlatformAgentsPage &page = world.makePage();
    page.show();
    EXPECT_FALSE(page.banners()->isVisible());

    // A sample model has no platform to start with: the refusal, never the failure text.
    runTask(page.startEnded(world.model.agents()[4], false));
    ASSERT_TRUE(page.state().reopenRefusal.has_value());
    EXPECT_FALSE(page.state().failure.has_value());
    ASSERT_NE(byIdentifier(page, u"reopen-refused"_s), nullptr);

    AgentsPageState state = page.state();
    state.failure = u"That didn’t work."_s;
    page.setState(state);
    // Banners replaced by the redraw go at the next turn of the loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    layOut(page, 1280);
    QStringList order;
    for (QWidget *banner : page.banners()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        order.append(banner->objectName());
    EXPECT_EQ(order, (QStringList { u"reopen-refused"_s, u"agents-failure"_s }));
    EXPECT_LT(frameIn(page, *page.banners()).bottom(), frameIn(page, *page.tools()).top());
}

TEST(PlatformAgentsPageTest, AnAgentInAStateTheApplicationDoesNotKnowListsUnderAllOnly)
{
    AgentsPageWorld world;
    QList<PlatformAgent> agents = AgentsPageWorld::sampleAgents();
    agents.append(agentFrom(R"({"id": "agt-00000000a006", "name": "Stranger", "state": "hibernating",
        "profile": {"id": "prf-00000000a0p1"}, "runtime": {"type": "codex", "version": "1"},
        "placement": {"target": "cloud"}})"));
    world.publish(agents);
    PlatformAgentsPage &page = world.makePage();
    EXPECT_TRUE(world.names().contains(u"Stranger"_s));
    for (const AgentsPage::Pill pill :
        { AgentsPage::Pill::needsYou, AgentsPage::Pill::running, AgentsPage::Pill::moving, AgentsPage::Pill::paused }) {
        SCOPED_TRACE(AgentsPage::raw(pill).toStdString());
        page.setPill(pill);
        EXPECT_FALSE(world.names().contains(u"Stranger"_s));
    }
    // Its menu offers no restart.
    page.setPill(AgentsPage::Pill::all);
    EXPECT_FALSE(titlesOf(page.menuItems(rowOf(page, u"agt-00000000a006"_s))).contains(u"Restart"_s));
}

TEST(PlatformAgentsPageTest, ClicksOnATableRowSelectAndADoubleClickOpensThroughTheShell)
{
    AgentsPageWorld world;
    PlatformAgentsPage &page = world.shownPage();
    KitTableRow *third = page.table()->row(2);
    ASSERT_NE(third, nullptr);
    const QPoint inside(40, third->height() / 2);
    QTest::mouseClick(third, Qt::LeftButton, {}, inside);
    EXPECT_EQ(page.state().selected, u"agt-00000000a003"_s);
    EXPECT_EQ(page.inspector()->props().agent.id, u"agt-00000000a003"_s);
    QTest::mouseDClick(page.table()->row(1), Qt::LeftButton, {}, inside);
    EXPECT_EQ(world.shell->section(), AppSection::agent(u"agt-00000000a001"_s));
}

namespace {

const AgentsRowMenu::Entry *entryTitled(const QList<AgentsRowMenu::Entry> &entries, const QString &title)
{
    for (const AgentsRowMenu::Entry &entry : entries) {
        if (entry.title == title)
            return &entry;
    }
    return nullptr;
}

} // namespace

TEST(PlatformAgentsPageTest, SettingsAndForkAreOfferedForEveryLiveAgentAndNeverForAnEndedOne)
{
    AgentsPageWorld world;
    QList<PlatformAgent> agents = AgentsPageWorld::sampleAgents();
    // A live agent with no restart, and one with a merge to resolve: both still offer them.
    agents.append(agentFrom(R"({"id": "agt-00000000a007", "name": "Starter", "state": "starting",
        "profile": {"id": "prf-00000000a0p1"}, "runtime": {"type": "codex", "version": "1"},
        "placement": {"target": "cloud"}, "unresolvedMerge": "mrg-00000000a0m1"})"));
    world.publish(agents);
    PlatformAgentsPage &page = world.makePage();
    struct Case
    {
        QString id;
        QStringList titles;
    };
    const QList<Case> cases {
        { u"agt-00000000a001"_s,
            { u"Open"_s, u"Restart"_s, u"Move…"_s, u"Move to another board"_s, u"Settings…"_s, u"Fork…"_s,
                u"Show on board"_s, u"End…"_s } },
        { u"agt-00000000a003"_s,
            { u"Open"_s, u"Restart"_s, u"Move…"_s, u"Move to another board"_s, u"Settings…"_s, u"Fork…"_s,
                u"Show on board"_s, u"End…"_s } },
        { u"agt-00000000a007"_s,
            { u"Open"_s, u"Move…"_s, u"Add to a board"_s, u"Settings…"_s, u"Fork…"_s, u"Resolve conflicts…"_s,
                u"End…"_s } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        const QList<AgentsRowMenu::Entry> entries = page.menuItems(rowOf(page, c.id));
        EXPECT_EQ(titlesOf(entries), c.titles);
        const AgentsRowMenu::Entry *settings = entryTitled(entries, u"Settings…"_s);
        const AgentsRowMenu::Entry *fork = entryTitled(entries, u"Fork…"_s);
        ASSERT_TRUE(settings && fork);
        EXPECT_EQ(settings->glyph, KitGlyph::gear);
        EXPECT_EQ(fork->glyph, KitGlyph::split);
        for (const AgentsRowMenu::Entry *entry : { settings, fork }) {
            EXPECT_TRUE(entry->enabled);
            EXPECT_FALSE(entry->destructive);
            EXPECT_FALSE(entry->dividerBefore);
        }
    }
    page.setTab(AgentsPage::Tab::ended);
    const QStringList ended = titlesOf(page.menuItems(rowOf(page, u"agt-00000000a005"_s)));
    EXPECT_FALSE(ended.contains(u"Settings…"_s));
    EXPECT_FALSE(ended.contains(u"Fork…"_s));

    // The ••• menu, the table's context menu and the grid card's come from the same entries.
    page.setTab(AgentsPage::Tab::live);
    AgentsRowMenu *more = page.table()->findChildren<AgentsRowMenu *>(u"platform-agent-more"_s).first();
    QStringList shown;
    for (QAction *action : more->open(false)->actions()) {
        if (!action->isSeparator())
            shown.append(action->text());
    }
    EXPECT_TRUE(shown.contains(u"Settings…"_s));
    EXPECT_TRUE(shown.contains(u"Fork…"_s));
}

// Each sheet opens over the page from its menu entry, for the menu's agent, and closing it by
// Cancel or Escape leaves the page as it was: same tab, selection, failure text, no other sheet.
TEST(PlatformAgentsPageTest, SettingsAndForkOpenTheirSheetOverThePageAndClosingLeavesThePageAsItWas)
{
    AgentsPageWorld world;
    PlatformAgentsPage &page = world.makePage();
    page.setAttribute(Qt::WA_DontShowOnScreen, false);
    page.resize(1280, 800);
    page.show();
    page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    const QString agent = u"agt-00000000a003"_s;
    AgentsPageState before = page.state();
    before.selected = u"agt-00000000a002"_s;
    before.failure = u"That didn’t work."_s;
    page.setState(before);
    const AppSection section = world.shell->section();

    for (const QString &entry : { u"Settings…"_s, u"Fork…"_s }) {
        for (const bool escape : { false, true }) {
            SCOPED_TRACE(QString(entry + (escape ? u" escape"_s : u" cancel"_s)).toStdString());
            AgentsRowMenu *more = nullptr;
            for (AgentsRowMenu *button : page.table()->findChildren<AgentsRowMenu *>(u"platform-agent-more"_s)) {
                if (button->kebab()->props().label.contains(u"Agent 2"_s))
                    more = button;
            }
            ASSERT_NE(more, nullptr);
            QAction *chosen = nullptr;
            for (QAction *action : more->open(false)->actions()) {
                if (action->text() == entry)
                    chosen = action;
            }
            ASSERT_NE(chosen, nullptr);
            chosen->trigger();
            QCoreApplication::processEvents();

            const bool settings = entry == u"Settings…"_s;
            QWidget *frame = nullptr;
            if (settings && page.settingsSheet())
                frame = page.settingsSheet()->frame();
            if (!settings && qobject_cast<ForkSheet *>(page.forkHost()->sheet()))
                frame = qobject_cast<ForkSheet *>(page.forkHost()->sheet())->frame();
            ASSERT_NE(frame, nullptr);
            EXPECT_EQ(frame->objectName(), settings ? u"agent-settings-sheet"_s : u"fork-sheet-frame"_s);
            EXPECT_TRUE(frame->isVisibleTo(&page));
            // It hangs near the top of the page, across its middle, above the agents.
            const QRect placed = frameIn(page, *frame);
            EXPECT_LE(placed.top(), 30);
            EXPECT_GE(placed.bottom(), 30);
            EXPECT_NEAR(placed.center().x(), page.width() / 2, 2);
            if (settings) {
                ASSERT_NE(page.settingsSheet(), nullptr);
                EXPECT_EQ(page.settingsSheet()->props().agent.id, agent);
                // Its failed reading redraws the page: that must not make a second sheet.
                int shownSheets = 0;
                for (AgentSettingsSheet *made : page.findChildren<AgentSettingsSheet *>())
                    shownSheets += shownIn(page, made) ? 1 : 0;
                EXPECT_EQ(shownSheets, 1);
                ASSERT_TRUE(page.state().settingsFor.has_value());
                EXPECT_EQ(page.state().settingsFor->id, agent);
                EXPECT_EQ(page.forkHost()->sheet(), nullptr);
                if (escape)
                    QTest::keyClick(page.settingsSheet()->cancelButton(), Qt::Key_Escape);
                else
                    page.settingsSheet()->cancelButton()->click();
            } else {
                auto *fork = qobject_cast<ForkSheet *>(page.forkHost()->sheet());
                ASSERT_NE(fork, nullptr);
                EXPECT_EQ(fork->props().source.id, agent);
                ASSERT_TRUE(page.state().forking.has_value());
                EXPECT_EQ(page.settingsSheet(), nullptr);
                if (escape) {
                    fork->nameField()->editor()->setFocus();
                    QTest::keyClick(fork->nameField()->editor(), Qt::Key_Escape);
                } else {
                    fork->cancelButton()->click();
                }
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();

            EXPECT_FALSE(page.state().settingsFor.has_value());
            EXPECT_FALSE(page.state().forking.has_value());
            EXPECT_EQ(page.settingsSheet(), nullptr);
            EXPECT_EQ(page.forkHost()->sheet(), nullptr);
            EXPECT_FALSE(page.forkHost()->isVisible());
            // A closed sheet may wait for the loop to delete it; none is on show.
            for (const QString &identifier : { u"agent-settings-sheet"_s, u"fork-sheet-frame"_s }) {
                for (QWidget *left : page.findChildren<QWidget *>(identifier))
                    EXPECT_FALSE(shownIn(page, left)) << identifier.toStdString();
            }
            EXPECT_EQ(page.state().selected, before.selected);
            EXPECT_EQ(page.state().failure, before.failure);
            EXPECT_EQ(page.state().tab, before.tab);
            EXPECT_EQ(world.shell->section(), section);
        }
    }
}

TEST(PlatformAgentsPageTest, TheBoardSubmenuListsTheOtherBoardsUnderItsTitle)
{
    AgentsPageWorld world;
    PlatformAgentsPage &page = world.makePage();
    const PlatformBoard a(u"brd-00000000b0a1"_s, u"A"_s);
    const PlatformBoard b(u"brd-00000000b0a2"_s, u"B"_s);
    const PlatformBoard c(u"brd-00000000b0a3"_s, u"C"_s);
    const auto onBoard = [](std::optional<QString> board) {
        PlatformAgent agent = AgentsPageWorld::sampleAgents()[2];
        agent.board = std::move(board);
        return agent;
    };
    struct Case
    {
        const char *name;
        BoardsSupport boards;
        std::optional<QString> board;
        // None: no submenu at all.
        std::optional<QString> title;
        QStringList listed;
        bool showOnBoard = false;
    };
    const QList<Case> cases {
        { "on no board", BoardsSupport::present({ a, b, c }), std::nullopt, u"Add to a board"_s,
            { u"A"_s, u"B"_s, u"C"_s } },
        { "on B", BoardsSupport::present({ a, b, c }), b.id, u"Move to another board"_s, { u"A"_s, u"C"_s }, true },
        { "on the only board", BoardsSupport::present({ b }), b.id, std::nullopt, {}, true },
        { "on a board no longer listed", BoardsSupport::present({ a, b }), u"brd-00000000dead"_s,
            u"Move to another board"_s, { u"A"_s, u"B"_s } },
        { "boards not offered", BoardsSupport::absent(), b.id, std::nullopt, {} },
        { "boards not known yet", BoardsSupport::unknown(), std::nullopt, std::nullopt, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        world.boards->setBoardsSupport(c.boards);
        world.publish({ onBoard(c.board) });
        const QList<AgentsRowMenu::Entry> entries = page.menuItems(rowOf(page, u"agt-00000000a003"_s));
        const QStringList titles = titlesOf(entries);
        // Move… is always offered, right after the restart entry.
        ASSERT_GE(titles.size(), 3);
        EXPECT_EQ(titles[2], u"Move…"_s);
        EXPECT_EQ(entries[2].glyph, KitGlyph::swap);
        EXPECT_EQ(titles.contains(u"Show on board"_s), c.showOnBoard);
        const AgentsRowMenu::Entry *submenu = nullptr;
        for (const AgentsRowMenu::Entry &entry : entries) {
            if (!entry.submenu.isEmpty())
                submenu = &entry;
        }
        if (!c.title) {
            EXPECT_EQ(submenu, nullptr);
            continue;
        }
        ASSERT_NE(submenu, nullptr);
        EXPECT_EQ(submenu->title, *c.title);
        EXPECT_EQ(submenu->glyph, KitGlyph::board);
        EXPECT_EQ(titles.indexOf(submenu->title), 3);
        EXPECT_EQ(titlesOf(submenu->submenu), c.listed);
        for (const AgentsRowMenu::Entry &entry : submenu->submenu)
            EXPECT_EQ(entry.glyph, KitGlyph::board);

        // The drawn menu carries it as a submenu of the same boards.
        QWidget parent;
        QMenu *menu = AgentsRowMenu::menu(entries, &parent);
        QMenu *drawn = nullptr;
        for (QAction *action : menu->actions()) {
            if (action->menu())
                drawn = action->menu();
        }
        ASSERT_NE(drawn, nullptr);
        EXPECT_EQ(drawn->title(), *c.title);
        EXPECT_EQ(drawn->actions().size(), c.listed.size());
    }
}

TEST(PlatformAgentsPageTest, ChoosingABoardHandsTheMoveToTheBoardsModelAndShowsItsSentence)
{
    AgentsPageWorld world;
    PlatformAgentsPage &page = world.makePage();
    // Nevada sync is on no board.
    const auto chooseDocs = [&] {
        const QList<AgentsRowMenu::Entry> entries = page.menuItems(rowOf(page, u"agt-00000000a002"_s));
        const AgentsRowMenu::Entry *submenu = entryTitled(entries, u"Add to a board"_s);
        ASSERT_NE(submenu, nullptr);
        ASSERT_EQ(submenu->submenu.size(), 2);
        submenu->submenu[1].action();
    };
    chooseDocs();
    ASSERT_TRUE(spinFor([&] { return !world.boards->movedAgents.isEmpty(); }));
    EXPECT_EQ(world.boards->movedAgents, QStringList { u"agt-00000000a002>brd-00000000a0b2"_s });
    EXPECT_FALSE(page.state().failure.has_value());

    world.boards->setBoardFailure = u"That board is gone."_s;
    chooseDocs();
    ASSERT_TRUE(spinFor([&] { return page.state().failure.has_value(); }));
    EXPECT_EQ(page.state().failure, u"That board is gone."_s);
    EXPECT_EQ(world.boards->movedAgents.size(), 2);
}

TEST(PlatformAgentsPageTest, MoveOpensTheMoveSheetForItsAgentAndClosingForgetsAnEndedMove)
{
    AgentsPageWorld world;
    PlatformAgentsPage &page = world.shownPage();
    const PlatformAgent agent = world.model.agents()[2];
    // A move that ended: closing the sheet forgets it.
    PlatformMove ended;
    ended.id = u"mv-00000000a0m1"_s;
    ended.state = PlatformMove::State(u"done"_s);
    ended.to = PlatformPlacement::local(u"dev-00000000a0d1"_s);
    PlatformModel::Context(world.model).setFollowing({ { agent.id, ended } });

    const QList<AgentsRowMenu::Entry> entries = page.menuItems(rowOf(page, agent.id));
    const AgentsRowMenu::Entry *move = entryTitled(entries, u"Move…"_s);
    ASSERT_NE(move, nullptr);
    move->action();
    ASSERT_TRUE(page.state().moving.has_value());
    EXPECT_EQ(page.state().moving->id, agent.id);
    PlatformMoveSheet *sheet = page.moveSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->props().agent.id, agent.id);
    EXPECT_FALSE(sheet->props().preselected.has_value());
    EXPECT_TRUE(page.moveHost()->props().centred);
    EXPECT_EQ(page.moveHost()->props().top, 30);
    // It opens on the followed move, which has ended.
    EXPECT_FALSE(sheet->choosing());
    ASSERT_NE(sheet->button(u"Close"_s), nullptr);

    sheet->button(u"Close"_s)->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(page.state().moving.has_value());
    EXPECT_EQ(page.moveSheet(), nullptr);
    EXPECT_FALSE(world.model.following().contains(agent.id));

    // The side panel's Move goes through the same state, for the panel's agent.
    page.inspector()->props().move();
    ASSERT_TRUE(page.state().moving.has_value());
    EXPECT_EQ(page.state().moving->id, page.inspector()->props().agent.id);
    ASSERT_NE(page.moveSheet(), nullptr);
    // A resolved merge's page opens through the shell.
    page.moveSheet()->props().openMerge(u"mrg-00000000a0m9"_s);
    EXPECT_EQ(world.shell->section(), AppSection::mergeOf(page.state().moving->id, u"mrg-00000000a0m9"_s));
}

TEST(PlatformAgentsPageTest, TheSidePanelEasesInAndOutAndMovesAtOnceUnderReducedMotion)
{
    {
        const KitMotion::Pin still(false);
        AgentsPageWorld world;
        PlatformAgentsPage &page = world.makePage();
        page.show();
        layOut(page, 1280);
        AgentsPanelSlot *slot = page.panelSlot();
        EXPECT_FALSE(slot->animating());
        EXPECT_EQ(slot->reveal(), 1);
        EXPECT_EQ(slot->width(), page.inspector()->width());
        page.setSearch(u"zzz"_s);
        EXPECT_FALSE(slot->animating());
        EXPECT_EQ(slot->reveal(), 0);
        EXPECT_FALSE(slot->isVisible());
        page.setSearch(QString());
        EXPECT_FALSE(slot->animating());
        EXPECT_EQ(slot->reveal(), 1);
        EXPECT_TRUE(page.inspector()->isVisible());
    }
    const KitMotion::Pin moving(true);
    AgentsPageWorld world;
    PlatformAgentsPage &page = world.shownPage();
    AgentsPanelSlot *slot = page.panelSlot();
    ASSERT_TRUE(spinFor([&] { return !slot->animating(); }));
    EXPECT_EQ(slot->reveal(), 1);

    // Going: the panel is gone at once, its place narrows over about the spring's response.
    page.setSearch(u"zzz"_s);
    EXPECT_FALSE(page.inspector()->isVisible());
    ASSERT_TRUE(slot->animating());
    EXPECT_TRUE(slot->isVisible());
    EXPECT_EQ(slot->animation()->duration(), AgentsPanelSlot::springMs);
    EXPECT_EQ(slot->animation()->easingCurve(), KitMotion::easeOut());
    ASSERT_TRUE(spinFor([&] { return !slot->animating(); }));
    EXPECT_EQ(slot->reveal(), 0);
    EXPECT_FALSE(slot->isVisible());

    // Coming: shown at once, widening from nothing.
    page.setSearch(QString());
    EXPECT_TRUE(page.inspector()->isVisible());
    ASSERT_TRUE(slot->animating());
    EXPECT_LT(slot->reveal(), 1);
    ASSERT_TRUE(spinFor([&] { return !slot->animating(); }));
    EXPECT_EQ(slot->reveal(), 1);
    EXPECT_EQ(slot->width(), page.inspector()->width());
}

namespace {

// The agents page over the fake platform: a probed model and a window shell around it.
class PlatformAgentsPageLiveTest : public AgentInspectorFixture
{
protected:
    PlatformAgentsPage &makePage()
    {
        page = std::make_unique<PlatformAgentsPage>(PlatformAgentsPage::Props { .model = model.get(),
            .shell = shell.get(),
            .defaults = defaults,
            .clock = clock,
            .refresh = []() -> QCoro::Task<void> { co_return; } });
        page->setAttribute(Qt::WA_DontShowOnScreen);
        return *page;
    }

    std::unique_ptr<PlatformAgentsPage> page;
};

} // namespace

TEST_F(PlatformAgentsPageLiveTest, AFailedBoardMoveShowsItsSentenceAndASuccessLeavesIt)
{
    const QString id = u"agt-00000000b001"_s;
    addAgent(id, u"idle"_s, u"Scout"_s);
    const QString board = boardsArea.addBoard(u"Launch"_s);
    platformBoards = true;
    liveShell();
    runTask(platformBoardsModel->read(model->client()));
    PlatformAgentsPage &shown = makePage();
    boardsArea.refuse(FakeBoardsArea::Route::agentBoard, 404, u"board_not_found"_s);

    const auto chooseLaunch = [&] {
        const QList<AgentsRowMenu::Entry> entries = shown.menuItems(rowOf(shown, id));
        const AgentsRowMenu::Entry *submenu = entryTitled(entries, u"Add to a board"_s);
        ASSERT_NE(submenu, nullptr);
        ASSERT_EQ(submenu->submenu.size(), 1);
        submenu->submenu.first().action();
    };
    chooseLaunch();
    ASSERT_TRUE(spinFor([&] { return shown.state().failure.has_value(); }));
    EXPECT_TRUE(shown.state().failure->startsWith(CloudWords::sentence(u"board_not_found"_s)));
    settle();
    auto *banner = byIdentifier<KitBanner>(shown, u"agents-failure"_s);
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->props().text, *shown.state().failure);
    EXPECT_EQ(banner->props().tone, KitTone::bad);
    EXPECT_EQ(sentCount(u"POST /v1/platform/agents/"_s + id + u"/board"_s), 1);
    EXPECT_FALSE(listedAgent(id)->board.has_value());

    // Served again: the agent goes on the board and the earlier sentence stays.
    const std::optional<QString> before = shown.state().failure;
    boardsArea.force(FakeBoardsArea::Route::agentBoard, std::nullopt);
    chooseLaunch();
    ASSERT_TRUE(spinFor([&] { return listedAgent(id) && listedAgent(id)->board == board; }));
    EXPECT_EQ(shown.state().failure, before);
}

TEST_F(PlatformAgentsPageLiveTest, AMoveStartedElsewhereShowsItsStepsInTheMoveSheetAndThenHowItEnded)
{
    const QString id = u"agt-00000000b002"_s;
    addAgent(id, u"idle"_s, u"Fix the sign-in flow"_s);
    // The agent's record says it is moving while its move runs, as the platform lists it.
    movesArea.setOnChanged([this](const QString &agent, const QJsonObject &move) {
        std::optional<QJsonObject> record = agents.agent(agent);
        if (!record)
            return;
        if (move.value(u"state"_s) == u"running"_s)
            record->insert(u"move"_s, QJsonObject { { u"id"_s, move.value(u"id"_s) }, { u"to"_s, move.value(u"to"_s) },
                                          { u"state"_s, move.value(u"state"_s) } });
        else
            record->remove(u"move"_s);
        agents.putAgent(*record);
    });
    liveShell();
    PlatformAgentsPage &shown = makePage();
    shown.resize(1280, 800);
    shown.show();
    // Started by the command line while the agent's row is chosen.
    const PlatformMove started = runTask(MoveEndpoints::requestMove(
        model->client(), id, PlatformMoveRequest { PlatformPlacement::local(u"dev-00000000d003"_s), false, false }));
    runTask(model->refresh());
    ASSERT_TRUE(listedAgent(id) && listedAgent(id)->move);
    ASSERT_TRUE(spinFor([&] { return shown.inspector()->props().agent.id == id; }));

    // Move, beside Cancel move: the sheet shows the move under way, not a request still asking.
    ASSERT_TRUE(shown.inspector()->props().move);
    shown.inspector()->props().move();
    QPointer<PlatformMoveSheet> sheet = shown.moveSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(spinFor([&] { return sheet->move() && sheet->move()->id == started.id; }));
    settle();
    EXPECT_FALSE(sheet->choosing());
    // A part drawn before the last redraw may still wait to be deleted: what shows is asked.
    const auto showing = [&](const QString &identifier) {
        const QList<QWidget *> parts = sheet->findChildren<QWidget *>(identifier);
        return std::any_of(parts.cbegin(), parts.cend(), [&](QWidget *part) { return shownIn(*sheet, part); });
    };
    // Laid-in parts show once the events after the redraw have run.
    EXPECT_TRUE(spinFor([&] { return showing(u"move-sheet-steps"_s); }));
    EXPECT_FALSE(showing(u"move-sheet-asking"_s));
    // For a person to look at, with LARKWELL_RENDER_DIR set, once its layouts have settled.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    RenderSheet::save(sheet->grab().toImage(), u"agents-page-move-started-elsewhere"_s);

    // It ends: the sheet says how, rather than offering the move back.
    for (qsizetype step = 0; step < FakeMovesArea::steps().size(); ++step)
        movesArea.advance(started.id);
    ASSERT_TRUE(spinFor([&] {
        if (sleeps.sleeping() > 0)
            sleeps.advance(MoveTracker::interval);
        return sheet->move() && sheet->move()->isEnded() && !listedAgent(id)->move;
    }));
    settle();
    EXPECT_FALSE(sheet->choosing());
    EXPECT_TRUE(spinFor([&] { return showing(u"move-sheet-ended"_s); }));
    EXPECT_FALSE(showing(u"move-destination"_s));
    RenderSheet::save(sheet->grab().toImage(), u"agents-page-move-started-elsewhere-ended"_s);
}

TEST(PlatformAgentsPageTest, TheLaunchSheetsConnectSheetGoesOverTheWindowAndGoesWithIt)
{
    // Made first, so it goes last: the page in it goes with its world.
    QWidget window;
    AgentsPageWorld world;
    QList<QWidget *> parents;
    world.connectSheet = [&parents](ConnectRuntime, std::function<void()>, std::function<void()>, QWidget *parent) {
        parents.append(parent);
        return new QWidget(parent);
    };
    window.setAttribute(Qt::WA_DontShowOnScreen);
    PlatformAgentsPage &page = world.makePage();
    page.setParent(&window);
    window.show();
    layOut(page, 1280);
    world.shell->setLaunchRequested(true);
    LaunchSheet *sheet = page.launchSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(bool(sheet->props().connectSheet));
    QPointer<QWidget> made = sheet->props().connectSheet(ConnectRuntime::claude, [] {}, [] {}, sheet);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(parents, QList<QWidget *> { &window });
    sheet->cancelButton()->click();
    // The launch sheet goes later, and its connect sheet after it.
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(page.launchSheet(), nullptr);
    EXPECT_TRUE(made.isNull());
}

TEST(PlatformAgentsPageTest, ALaunchRequestOpensTheLaunchSheetAndItsCloseLeavesNoRequest)
{
    AgentsPageWorld world;
    PlatformAgentsPage &page = world.makePage();
    // A request made while the page is not shown waits in the shell.
    world.shell->setLaunchRequested(true);
    EXPECT_FALSE(page.launching());
    EXPECT_EQ(page.launchSheet(), nullptr);
    page.show();
    layOut(page, 1280);
    EXPECT_FALSE(world.shell->launchRequested());
    EXPECT_TRUE(page.launching());
    LaunchSheet *sheet = page.launchSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_FALSE(page.launchHost()->props().centred);
    EXPECT_EQ(page.launchHost()->props().top, 30);
    EXPECT_EQ(sheet->props().model, &world.model);
    EXPECT_EQ(sheet->props().shell, world.shell.get());

    sheet->cancelButton()->click();
    EXPECT_FALSE(page.launching());
    EXPECT_EQ(page.launchSheet(), nullptr);
    EXPECT_FALSE(world.shell->launchRequested());

    // The head's "New agent" asks through the shell; the page takes it at once.
    world.shell->setLaunchRequested(true);
    EXPECT_FALSE(world.shell->launchRequested());
    ASSERT_NE(page.launchSheet(), nullptr);

    // The credits banner leads the page list, above the other banners; without a plan it
    // takes no room.
    CreditsBanner *credits = page.creditsBanner();
    ASSERT_NE(credits, nullptr);
    EXPECT_FALSE(credits->shown());
    EXPECT_FALSE(credits->isVisible());
    EXPECT_EQ(credits->parentWidget(), page.banners()->parentWidget());
    auto *column = qobject_cast<QBoxLayout *>(credits->parentWidget()->layout());
    ASSERT_NE(column, nullptr);
    EXPECT_LT(column->indexOf(credits), column->indexOf(page.banners()));
}

// The side panel stands beside the list at every width: the list keeps the width left beside
// it, a table wider than that scrolls sideways, and Escape on the list leaves the panel shown.
TEST(PlatformAgentsPageTest, BesideThePanelTheListKeepsTheWidthLeftAndItsTableScrollsSideways)
{
    const KitMotion::Pin still(false);
    const struct
    {
        int width;
        bool scrolls;
    } widths[] = { { 1440, false }, { 792, true } };
    for (const auto &each : widths) {
        SCOPED_TRACE(each.width);
        AgentsPageWorld world;
        world.publish(AgentsPageWorld::sampleAgents());
        PlatformAgentsPage &page = world.makePage();
        page.show();
        page.resize(each.width, 900);
        layOut(page, each.width);
        page.resize(each.width, 900);
        QCoreApplication::processEvents();
        KitTable *table = page.table();
        ASSERT_NE(table, nullptr);
        ASSERT_TRUE(page.inspector()->isVisible());
        const QRect panel = page.panelSlot()->geometry();
        const QWidget *body = page.panelSlot()->parentWidget();
        EXPECT_EQ(panel.right(), body->width() - 1);
        const int listRight = table->mapTo(body, QPoint(table->width(), 0)).x();
        EXPECT_LE(listRight, panel.left());
        EXPECT_EQ(table->scrolls(), each.scrolls);

        QTest::keyClick(table, Qt::Key_Escape);
        QCoreApplication::processEvents();
        EXPECT_TRUE(page.panelSlot()->shown());
        EXPECT_TRUE(page.inspector()->isVisible());
        EXPECT_EQ(page.panelSlot()->geometry(), panel);
    }
}

TEST(PlatformAgentsPageTest, EveryColumnShowsAtEveryWidthThePageAllows)
{
    const KitMotion::Pin still(false);
    // The window's content from its narrowest to 1,440 wide (1,024 and 1,282 among them),
    // with the sidebar docked (232 less) and without; the side panel shows the chosen agent
    // at every width.
    const int widths[] = { 792, 824, 900, 968, 1024, 1050, 1200, 1208, 1282, 1440 };
    for (const AgentsPage::Tab tab : { AgentsPage::Tab::live, AgentsPage::Tab::ended }) {
        for (const int width : widths) {
            SCOPED_TRACE(QString(AgentsPage::raw(tab) + u" at "_s + QString::number(width)).toStdString());
            AgentsPageWorld world;
            QList<PlatformAgent> agents = AgentsPageWorld::sampleAgents();
            // A long state line: restarted, with settings to apply and a merge to resolve.
            agents.append(agentFrom(R"({"id": "agt-00000000a006", "name": "Lighthouse keeper of the docs",
                "state": "waiting-user", "profile": {"id": "prf-00000000a0p1"},
                "runtime": {"type": "claude-code", "version": "1"}, "placement": {"target": "cloud"},
                "board": "brd-00000000a0b1", "restartToApply": true, "lostAt": "2026-03-12T15:29:00Z",
                "unresolvedMerge": "mrg-00000000a0m1", "updatedAt": "2026-03-12T14:49:00Z"})"));
            world.publish(agents);
            PlatformAgentsPage &page = world.makePage();
            page.setTab(tab);
            page.resize(width, 900);
            layOut(page, width);
            page.resize(width, 900);
            QCoreApplication::processEvents();
            KitTable *table = page.table();
            ASSERT_NE(table, nullptr);
            ASSERT_TRUE(page.inspector()->isVisible());
            // Beside the list at every width; a table given less than its narrowest scrolls
            // sideways rather than being drawn narrower.
            const int besideNeeds = table->minimumTableWidth() + PlatformAgentsPage::listMargins.left()
                + PlatformAgentsPage::listMargins.right() + page.inspector()->width();
            EXPECT_EQ(table->scrolls(), width < besideNeeds);
            const QRect panel = page.panelSlot()->geometry();
            EXPECT_EQ(panel.right(), page.panelSlot()->parentWidget()->width() - 1);
            EXPECT_EQ(panel.width(), page.inspector()->width());
            const int listRight = table->mapTo(page.panelSlot()->parentWidget(), QPoint(table->width(), 0)).x();
            EXPECT_LE(listRight, panel.left());

            // Every column shows at every width, on the kit table's width rule: none is left
            // out and none is held wider than that rule gives it.
            EXPECT_FALSE(table->shownColumns().contains(false));
            const QList<QWidget *> labels = table->header()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
            ASSERT_EQ(labels.size(), table->props().columns.size());
            for (const QWidget *label : labels) {
                EXPECT_TRUE(label->isVisibleTo(table)) << label->accessibleName().toStdString();
            }
            ASSERT_GT(table->builtRowCount(), 0);
            for (int index = 0; index < table->rowCount(); ++index) {
                const KitTableRow *row = table->row(index);
                ASSERT_NE(row, nullptr);
                EXPECT_EQ(row->columns().resolved(row->width()),
                    KitColumnsLayout::resolved(table->widths(), std::max(table->width(), table->minimumTableWidth())));
                for (int column = 0; column < row->columns().count(); ++column) {
                    SCOPED_TRACE(column);
                    const QWidget *cell = row->columns().itemAt(column)->widget();
                    ASSERT_NE(cell, nullptr);
                    EXPECT_TRUE(cell->isVisibleTo(row));
                }
            }
        }
    }
}

namespace {

// The table's row widgets by the record each shows.
QHash<QString, KitTableRow *> rowsByRecord(const KitTable &table)
{
    QHash<QString, KitTableRow *> rows;
    for (int index = 0; index < table.rowCount(); ++index)
        rows.insert(table.props().rows.at(index), table.row(index));
    return rows;
}

} // namespace

TEST(PlatformAgentsPageTest, ARedrawRebuildsOnlyTheRowsWhoseValuesChanged)
{
    AgentsPageWorld world;
    PlatformAgentsPage &page = world.shownPage();
    KitTable *table = page.table();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rowCount(), 4);
    const QHash<QString, KitTableRow *> before = rowsByRecord(*table);

    // The same list again, and a redraw asked for from outside: no row is made again.
    page.refresh();
    for (int index = 0; index < table->rowCount(); ++index)
        EXPECT_EQ(table->row(index), before.value(table->props().rows.at(index)));

    // Agent 2 is renamed, Orphan goes and a new agent comes: only Agent 2's row and the new
    // agent's are new, and the others keep their rows at their new places.
    QList<PlatformAgent> agents = AgentsPageWorld::sampleAgents();
    agents[2].name = u"Agent 2b"_s;
    agents.removeAt(3);
    agents.append(agentFrom(R"({"id": "agt-00000000a007", "name": "Newcomer", "state": "running",
        "profile": {"id": "prf-00000000a0p1"}, "runtime": {"type": "codex", "version": "1"},
        "placement": {"target": "cloud"}, "updatedAt": "2026-03-12T15:25:00Z"})"));
    world.publish(agents);
    ASSERT_EQ(page.table(), table);
    EXPECT_EQ(table->props().rows,
        (QStringList { u"agt-00000000a007"_s, u"agt-00000000a002"_s, u"agt-00000000a001"_s, u"agt-00000000a003"_s }));
    EXPECT_FALSE(before.values().contains(table->row(0)));
    EXPECT_EQ(table->row(1), before.value(u"agt-00000000a002"_s));
    EXPECT_EQ(table->row(2), before.value(u"agt-00000000a001"_s));
    EXPECT_NE(table->row(3), before.value(u"agt-00000000a003"_s));
    EXPECT_EQ(agentCells(*table).size(), 4);
    const QStringList names { table->row(3)->findChild<QWidget *>(u"platform-agent-row"_s)->accessibleName() };
    EXPECT_EQ(names, QStringList { u"Agent 2b"_s });
    // Kept rows sit at their new places, one under the other.
    for (int index = 0; index < table->rowCount(); ++index)
        EXPECT_EQ(table->row(index)->mapTo(table, QPoint(0, 0)).y(), table->rowRect(index).top());
    // A kept row's click selects the agent it shows now, at its new place.
    QTest::mouseClick(table->row(2), Qt::LeftButton, {}, QPoint(40, table->row(2)->height() / 2));
    EXPECT_EQ(page.state().selected, u"agt-00000000a001"_s);

    // A change of the record a cell reads beyond the row (a merge to resolve) makes that row again.
    KitTableRow *sweeper = table->row(3);
    agents[2].unresolvedMerge = u"mrg-00000000a0m9"_s;
    world.publish(agents);
    EXPECT_NE(table->row(3), sweeper);
    EXPECT_NE(table->row(3)->findChild<QWidget *>(u"agents-conflicts"_s), nullptr);
    EXPECT_EQ(table->row(1), before.value(u"agt-00000000a002"_s));
}

namespace {

// The table or the grid the page keeps from redraw to redraw, touching only the agents whose
// records changed, always shows what a redraw from nothing would: random changes of a few
// records (states, names, times, boards), agents come anywhere in the list or gone (the chosen
// one among them) and changes of the chosen agent, each followed by the table's rows or the
// grid's cards, their names and the side panel's agent checked against the page's rows worked
// out afresh; a card whose row reads as before is the same card. The seed is printed so a
// failure can be run again.
void agentsPageRandomRedraws(LibraryViews::Layout layout)
{
    const bool cards = layout == LibraryViews::Layout::cards;
    const unsigned seed = std::random_device {}();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    const auto pick = [&random](int count) { return int(std::uniform_int_distribution<int>(0, count - 1)(random)); };
    AgentsPageWorld world;
    QList<PlatformAgent> agents = AgentsPageWorld::sampleAgents();
    for (int i = 0; i < 12; ++i) {
        PlatformAgent more = agents.at(i % 4);
        more.id = u"agt-0000000b%1"_s.arg(i, 4, 10, QLatin1Char('0'));
        more.name = u"Helper %1"_s.arg(i);
        agents.append(more);
    }
    world.publish(agents);
    PlatformAgentsPage &page = world.makePage();
    page.setLayout(layout);
    page.show();
    layOut(page, 1280);
    // Each card drawn last, by agent id, with the row it showed.
    struct DrawnCard
    {
        AgentsTableRow row;
        QPointer<QWidget> card;
    };
    QHash<QString, DrawnCard> drawnCards;
    const PlatformAgentState states[]
        = { PlatformAgentState::running, PlatformAgentState::idle, PlatformAgentState::waitingUser,
              PlatformAgentState::suspended, PlatformAgentState::terminated };
    const QStringList names { u"Agent 2"_s, u"Agent 10"_s, u"Nevada sync"_s, u"zeta"_s };
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        for (int n = 1 + pick(2); n > 0; --n) {
            PlatformAgent &agent = agents[pick(int(agents.size()))];
            switch (pick(6)) {
            case 0:
                agent.state = states[pick(5)];
                break;
            case 1:
                agent.name = names[pick(int(names.size()))];
                break;
            case 2:
                agent.updatedAt = QDateTime(QDate(2026, 3, 12), QTime(14, 10 * pick(6)), QTimeZone::utc());
                break;
            case 3:
                agent.board = pick(2) ? std::optional(u"brd-00000000a0b1"_s) : std::nullopt;
                break;
            case 4:
                // A row with conflicts to resolve is of another shape, and so of another height.
                agent.unresolvedMerge = pick(2) ? std::optional(u"mrg-00000000a0m1"_s) : std::nullopt;
                break;
            default:
                agent.reason = u"reason %1"_s.arg(round);
                break;
            }
        }
        // Now and then an agent comes, anywhere in the list, or one goes; the chosen one too.
        switch (pick(4)) {
        case 0: {
            PlatformAgent more = agents.at(pick(int(agents.size())));
            more.id = u"agt-0000000c%1"_s.arg(round, 4, 10, QLatin1Char('0'));
            more.name = names[pick(int(names.size()))];
            more.state = states[pick(5)];
            more.updatedAt = QDateTime(QDate(2026, 3, 12), QTime(14, 10 * pick(6)), QTimeZone::utc());
            agents.insert(pick(int(agents.size()) + 1), more);
            break;
        }
        case 1: {
            if (agents.size() <= 6)
                break;
            qsizetype gone = pick(int(agents.size()));
            if (const std::optional<PlatformAgent> chosen = page.chosen(); chosen && pick(2)) {
                gone = std::find_if(agents.cbegin(), agents.cend(),
                           [&chosen](const PlatformAgent &agent) { return agent.id == chosen->id; })
                    - agents.cbegin();
            }
            agents.removeAt(gone);
            break;
        }
        default:
            break;
        }
        world.publish(agents);
        if (pick(4) == 0)
            page.select(agents.at(pick(int(agents.size()))).id);
        if (pick(6) == 0)
            page.setSort(AgentsPage::allSorts[size_t(pick(int(AgentsPage::allSorts.size())))]);

        const QList<AgentsTableRow> rows = page.rows();
        QStringList ids;
        for (const AgentsTableRow &row : rows)
            ids.append(row.id);
        const std::optional<PlatformAgent> chosen = page.chosen();
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ(page.inspector()->props().agent.id, chosen->id);
        EXPECT_EQ(page.inspector()->currentAgent(), chosen);
        if (cards) {
            LibraryGrid *grid = page.grid();
            ASSERT_NE(grid, nullptr);
            EXPECT_EQ(grid->items(), ids);
            QHash<QString, DrawnCard> now;
            for (const AgentsTableRow &row : rows) {
                auto *card = qobject_cast<LibraryCard *>(grid->card(row.id));
                ASSERT_NE(card, nullptr) << row.id.toStdString();
                EXPECT_EQ(card->props().item.title, row.name) << row.id.toStdString();
                EXPECT_EQ(card->props().item.attention, row.needsYou) << row.id.toStdString();
                EXPECT_EQ(card->props().item.selected, row.id == chosen->id) << row.id.toStdString();
                if (const auto was = drawnCards.constFind(row.id); was != drawnCards.cend()) {
                    if (was->row == row) {
                        EXPECT_EQ(card, was->card.data()) << "made again: " << row.id.toStdString();
                    } else {
                        EXPECT_NE(card, was->card.data()) << "kept: " << row.id.toStdString();
                    }
                }
                now.insert(row.id, { row, card });
            }
            drawnCards = std::move(now);
            const std::unique_ptr<PlatformAgentsPage> fresh = agentsFreshPage(world, page);
            ASSERT_NE(fresh->grid(), nullptr);
            EXPECT_EQ(fresh->grid()->items(), ids);
            // The heights measured of cards kept match those of cards all made afresh.
            EXPECT_EQ(grid->heightForWidth(grid->width()), fresh->grid()->heightForWidth(grid->width()));
            continue;
        }

        KitTable *table = page.table();
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->props().rows, ids);
        for (int index = 0; index < table->rowCount(); ++index) {
            KitTableRow *built = table->row(index);
            if (!built)
                continue;
            const QWidget *cell = built->findChild<QWidget *>(u"platform-agent-row"_s);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->accessibleName(), rows.at(index).name) << rows.at(index).id.toStdString();
            EXPECT_EQ(built->props().attention, rows.at(index).needsYou);
        }
        EXPECT_EQ(table->props().selected, chosen->id);

        // What the kept table measured as it went, against a table made afresh: its columns
        // and the height its rows' shapes add up to.
        const std::unique_ptr<PlatformAgentsPage> fresh = agentsFreshPage(world, page);
        ASSERT_NE(fresh->table(), nullptr);
        ASSERT_EQ(fresh->table()->props().columns.size(), table->props().columns.size());
        for (qsizetype column = 0; column < table->props().columns.size(); ++column) {
            EXPECT_EQ(table->props().columns.at(column).title, fresh->table()->props().columns.at(column).title)
                << "column " << column;
        }
        EXPECT_EQ(table->heightForWidth(table->width()), fresh->table()->heightForWidth(table->width()));
    }
}

} // namespace

TEST(PlatformAgentsPageTest, ATableKeptAcrossRedrawsShowsWhatAFreshRedrawWould)
{
    agentsPageRandomRedraws(LibraryViews::Layout::list);
}

TEST(PlatformAgentsPageTest, AGridKeptAcrossRedrawsShowsWhatAFreshRedrawWould)
{
    agentsPageRandomRedraws(LibraryViews::Layout::cards);
}

// The grid keeps each card by its agent: a change of one agent makes that card again and no
// other, an agent come or gone adds or takes away its card alone, a new order moves the cards
// it has, and the choice going from card to card makes none again.
TEST(PlatformAgentsPageTest, TheGridMakesAgainOnlyTheCardsOfAgentsThatChanged)
{
    // The side panel slides in on the wall clock when a card is chosen: held still, the page
    // and a fresh one are laid out alike however long the steps between take.
    const KitMotion::Pin still(false);
    AgentsPageWorld world;
    PlatformAgentsPage &page = world.makePage();
    page.setLayout(LibraryViews::Layout::cards);
    page.show();
    layOut(page, 1280);
    LibraryGrid *grid = page.grid();
    ASSERT_NE(grid, nullptr);
    const auto cardsNow = [grid] {
        QHash<QString, QPointer<QWidget>> cards;
        for (const QString &id : grid->items())
            cards.insert(id, grid->card(id));
        return cards;
    };
    const auto titleOf = [grid](const QString &id) {
        auto *card = qobject_cast<LibraryCard *>(grid->card(id));
        return card ? card->props().item.title : QString();
    };
    // Every card but `except` is the one of `before`.
    const auto keptBut = [grid](const QHash<QString, QPointer<QWidget>> &before, const QString &except) {
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            if (it.key() != except) {
                EXPECT_EQ(grid->card(it.key()), it.value().data()) << it.key().toStdString();
            }
        }
    };
    const QHash<QString, QPointer<QWidget>> first = cardsNow();
    ASSERT_EQ(first.size(), 4);
    QList<PlatformAgent> agents = AgentsPageWorld::sampleAgents();

    agents[2].name = u"Agent 2 renamed"_s;
    world.publish(agents);
    EXPECT_EQ(page.grid(), grid);
    keptBut(first, u"agt-00000000a003"_s);
    EXPECT_NE(grid->card(u"agt-00000000a003"_s), first.value(u"agt-00000000a003"_s).data());
    EXPECT_EQ(titleOf(u"agt-00000000a003"_s), u"Agent 2 renamed"_s);
    // The card it replaced goes once the redraw returns.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.value(u"agt-00000000a003"_s).isNull());

    // The same records again: no card is made again.
    const QHash<QString, QPointer<QWidget>> second = cardsNow();
    world.publish(agents);
    page.refresh();
    keptBut(second, {});

    PlatformAgent newcomer = agents.at(0);
    newcomer.id = u"agt-00000000a009"_s;
    newcomer.name = u"Newcomer"_s;
    agents.append(newcomer);
    world.publish(agents);
    keptBut(second, {});
    EXPECT_EQ(titleOf(u"agt-00000000a009"_s), u"Newcomer"_s);
    EXPECT_EQ(grid->items().size(), 5);

    const QHash<QString, QPointer<QWidget>> third = cardsNow();
    agents.removeIf([](const PlatformAgent &agent) { return agent.id == u"agt-00000000a002"_s; });
    world.publish(agents);
    keptBut(third, u"agt-00000000a002"_s);
    EXPECT_EQ(grid->card(u"agt-00000000a002"_s), nullptr);
    EXPECT_FALSE(grid->items().contains(u"agt-00000000a002"_s));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(third.value(u"agt-00000000a002"_s).isNull());

    // A new order moves the cards it has.
    const QHash<QString, QPointer<QWidget>> fourth = cardsNow();
    const QStringList byActivity = grid->items();
    page.setSort(AgentsPage::Sort::name);
    QStringList byName;
    for (const AgentsTableRow &row : page.rows())
        byName.append(row.id);
    ASSERT_NE(byName, byActivity);
    EXPECT_EQ(grid->items(), byName);
    keptBut(fourth, {});

    // The choice moves from one card to another.
    const QString was = page.chosen()->id;
    const QString next = byName.last();
    ASSERT_NE(was, next);
    const auto selected = [grid](const QString &id) {
        auto *card = qobject_cast<LibraryCard *>(grid->card(id));
        return card && card->props().item.selected;
    };
    EXPECT_TRUE(selected(was));
    page.select(next);
    keptBut(fourth, {});
    EXPECT_FALSE(selected(was));
    EXPECT_TRUE(selected(next));
    for (const QString &id : byName) {
        if (id != next) {
            EXPECT_FALSE(selected(id)) << id.toStdString();
        }
    }

    // Drawn, the grid kept through all this is, pixel for pixel, the grid a page makes afresh.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const std::unique_ptr<PlatformAgentsPage> fresh = agentsFreshPage(world, page);
    layOut(page, 1280);
    ASSERT_NE(fresh->grid(), nullptr);
    ASSERT_EQ(fresh->grid()->size(), grid->size());
    const auto drawn = [](QWidget &widget) {
        QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    EXPECT_TRUE(drawn(*grid) == drawn(*fresh->grid()));
}

// A change of one agent's record paints its row and leaves the other rows alone, and the side
// panel too unless the agent is the chosen one.
TEST(PlatformAgentsPageTest, AChangedAgentPaintsItsRowAndTheSidePanelOnlyWhenChosen)
{
    struct Painted : QObject
    {
        QList<QPointer<QWidget>> widgets;
        // The identifiers of the widgets shown meanwhile.
        QStringList shown;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Paint && watched->isWidgetType())
                widgets.append(static_cast<QWidget *>(watched));
            if (event->type() == QEvent::Show)
                shown.append(watched->objectName());
            return false;
        }
        [[nodiscard]] QList<QWidget *> within(const QWidget *root, const char *type) const
        {
            QList<QWidget *> found;
            for (const QPointer<QWidget> &widget : widgets) {
                if (widget && (widget == root || root->isAncestorOf(widget)) && widget->inherits(type)
                    && !found.contains(widget.data()))
                    found.append(widget.data());
            }
            return found;
        }
    };
    const auto settle = [] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    KitMotion::Pin still { false };
    AgentsPageWorld world;
    PlatformAgentsPage &page = world.makePage();
    page.resize(1280, 800);
    page.show();
    // What showing posts (the side panel's parts placing themselves) is done with first.
    settle();
    settle();
    KitTable *table = page.table();
    ASSERT_NE(table, nullptr);
    ASSERT_GE(table->rowCount(), 3);
    const QString chosen = table->props().rows.at(0);
    const QString other = table->props().rows.at(2);
    ASSERT_EQ(page.chosen()->id, chosen);

    QList<PlatformAgent> agents = AgentsPageWorld::sampleAgents();
    const auto rename = [&](const QString &id, const QString &name) {
        for (PlatformAgent &agent : agents) {
            if (agent.id == id)
                agent.name = name;
        }
        world.publish(agents);
    };
    Painted painted;
    qApp->installEventFilter(&painted);
    rename(other, u"Renamed one"_s);
    settle();
    EXPECT_EQ(painted.within(table, "quenby::KitTableRow"), QList<QWidget *> { table->row(2) });
    EXPECT_TRUE(painted.within(page.inspector(), "QWidget").isEmpty());
    EXPECT_TRUE(painted.within(page.head(), "QWidget").isEmpty());

    painted.widgets.clear();
    rename(chosen, u"Renamed chosen"_s);
    settle();
    EXPECT_EQ(painted.within(table, "quenby::KitTableRow"), QList<QWidget *> { table->row(0) });
    EXPECT_FALSE(painted.within(page.inspector(), "QWidget").isEmpty());
    EXPECT_EQ(page.inspector()->header()->props().name, u"Renamed chosen"_s);

    // The chosen agent goes and the next row's agent, with the same facts and actions, is
    // chosen in its place: the panel draws it at once, never the gone agent's empty card, and
    // repaints its header and what lies under it, not its buttons, rules or fact labels.
    const QString next = table->props().rows.at(1);
    PlatformAgent twin;
    for (const PlatformAgent &agent : std::as_const(agents)) {
        if (agent.id == chosen)
            twin = agent;
    }
    twin.id = next;
    twin.name = u"The twin"_s;
    for (PlatformAgent &agent : agents) {
        if (agent.id == next) {
            // Where it was in the order, behind the chosen agent.
            twin.updatedAt = agent.updatedAt;
            agent = twin;
        }
    }
    world.publish(agents);
    settle();
    ASSERT_EQ(table->props().rows.mid(0, 2), (QStringList { chosen, next }));
    ASSERT_EQ(page.chosen()->id, chosen);
    const QList<KitButton *> buttons = page.inspector()->actions()->buttons();
    ASSERT_FALSE(buttons.isEmpty());
    painted.widgets.clear();
    painted.shown.clear();
    agents.removeIf([&](const PlatformAgent &agent) { return agent.id == chosen; });
    world.publish(agents);
    settle();
    qApp->removeEventFilter(&painted);
    ASSERT_EQ(page.chosen()->id, next);
    EXPECT_EQ(page.inspector()->header()->props().name, u"The twin"_s);
    EXPECT_FALSE(painted.shown.contains(u"agent-unlisted"_s));
    EXPECT_EQ(page.inspector()->actions()->buttons(), buttons);
    for (const char *kept : { "quenby::KitButton", "quenby::KitRule", "QLabel" })
        EXPECT_TRUE(painted.within(page.inspector(), kept).isEmpty()) << kept;
    EXPECT_FALSE(painted.within(page.inspector()->header(), "QWidget").isEmpty());
}

TEST(PlatformAgentsPageTest, RowsKeptFromBeforeFollowTheClockAndTheRecordsAroundThem)
{
    AgentsPageWorld world;
    PlatformAgentsPage &page = world.shownPage();
    ASSERT_EQ(page.rows().first().id, u"agt-00000000a002"_s);
    EXPECT_EQ(page.rows().first().last, u"10 min"_s);
    KitTableRow *first = page.table()->row(0);

    // Fifteen minutes on, with no record changed: the ages read on, and their rows are new.
    world.clock->setNow(world.clock->now().addSecs(15 * 60));
    page.refresh();
    EXPECT_EQ(page.rows().first().last, u"25 min"_s);
    EXPECT_NE(page.table()->row(0), first);

    // A profile renamed reaches the rows that name it, though no agent changed.
    PlatformModel::Context(world.model)
        .setProfiles({ { u"prf-00000000a0p1"_s, u"Adapters"_s }, { u"prf-00000000a0p2"_s, u"Builders"_s } });
    EXPECT_TRUE(page.rows().first().meta.endsWith(u"Builders"_s)) << page.rows().first().meta.toStdString();
    // And a clock set back makes the rows again rather than keep words from ahead.
    world.clock->setNow(world.clock->now().addSecs(-15 * 60));
    EXPECT_EQ(page.rows().first().last, u"10 min"_s);
}

namespace {

// What each built row of the table reads, row by row.
QList<QStringList> agentsTableTexts(const KitTable &table)
{
    QList<QStringList> read;
    for (int index = 0; index < table.rowCount(); ++index) {
        QStringList texts;
        if (const KitTableRow *built = table.row(index)) {
            for (const QLabel *label : built->findChildren<QLabel *>())
                texts.append(label->text());
        }
        read.append(texts);
    }
    return read;
}

// The row built for each agent, by agent id.
QHash<QString, const KitTableRow *> agentsTableBuilt(const KitTable &table)
{
    QHash<QString, const KitTableRow *> built;
    for (int index = 0; index < table.rowCount(); ++index)
        built.insert(table.props().rows.at(index), table.row(index));
    return built;
}

// Checks that `page`'s table lists and reads what a page made afresh in its state would.
void agentsTableAsFresh(AgentsPageWorld &world, const PlatformAgentsPage &page)
{
    const std::unique_ptr<PlatformAgentsPage> fresh = agentsFreshPage(world, page);
    ASSERT_NE(page.table(), nullptr);
    ASSERT_NE(fresh->table(), nullptr);
    EXPECT_EQ(page.table()->props().rows, fresh->table()->props().rows);
    EXPECT_EQ(agentsTableTexts(*page.table()), agentsTableTexts(*fresh->table()));
}

} // namespace

TEST(PlatformAgentsPageTest, ASortChangeMovesTheBuiltRowsAndTheirWordsReadOnAsAFreshTablesWould)
{
    AgentsPageWorld world;
    PlatformAgentsPage &page = world.shownPage();
    ASSERT_NE(page.table(), nullptr);
    KitTable &table = *page.table();
    const QHash<QString, const KitTableRow *> built = agentsTableBuilt(table);

    const auto sameAsFresh = [&world, &page] { agentsTableAsFresh(world, page); };

    // A new order of the same rows: each row is the one built before, in its new place.
    page.setSort(AgentsPage::Sort::name);
    QApplication::processEvents();
    EXPECT_EQ(page.table(), &table);
    for (int index = 0; index < table.rowCount(); ++index) {
        SCOPED_TRACE(table.props().rows.at(index).toStdString());
        EXPECT_EQ(table.row(index), built.value(table.props().rows.at(index)));
    }
    sameAsFresh();

    // Hours later the rows' time words read otherwise: a sort change then draws them anew.
    world.clock->advance(std::chrono::hours(30));
    page.setSort(AgentsPage::Sort::lastActive);
    QApplication::processEvents();
    sameAsFresh();
    // And a record changed meanwhile shows as it is now.
    QList<PlatformAgent> agents = AgentsPageWorld::sampleAgents();
    agents[0].name = u"Agent 11"_s;
    world.publish(agents);
    page.setSort(AgentsPage::Sort::name);
    QApplication::processEvents();
    sameAsFresh();
}

TEST(PlatformAgentsPageTest, SwitchingTabsBackShowsTheTableDrawnBeforeAndItsWordsReadAsAFreshTablesWould)
{
    AgentsPageWorld world;
    PlatformAgentsPage &page = world.shownPage();
    ASSERT_NE(page.table(), nullptr);
    KitTable *live = page.table();
    const auto builtOf = agentsTableBuilt;
    const QHash<QString, const KitTableRow *> liveBuilt = builtOf(*live);
    const auto sameAsFresh = [&world, &page] { agentsTableAsFresh(world, page); };

    page.setTab(AgentsPage::Tab::ended);
    layOut(page, 1280);
    ASSERT_NE(page.table(), nullptr);
    KitTable *ended = page.table();
    EXPECT_NE(ended, live);
    EXPECT_FALSE(live->isVisible());
    EXPECT_EQ(page.table()->props().rows, QStringList { u"agt-00000000a005"_s });
    sameAsFresh();
    const QHash<QString, const KitTableRow *> endedBuilt = builtOf(*ended);

    // Back on Live: the table drawn before, every row the one it built.
    page.setTab(AgentsPage::Tab::live);
    layOut(page, 1280);
    ASSERT_EQ(page.table(), live);
    EXPECT_TRUE(live->isVisible());
    EXPECT_FALSE(ended->isVisible());
    EXPECT_EQ(builtOf(*live), liveBuilt);
    sameAsFresh();

    // And Ended shows its own again, untouched while Live was on show.
    page.setTab(AgentsPage::Tab::ended);
    layOut(page, 1280);
    ASSERT_EQ(page.table(), ended);
    EXPECT_EQ(builtOf(*ended), endedBuilt);
    sameAsFresh();

    // A record changed while Ended is on show reads as it is now on Live, and only its row is
    // built again.
    QList<PlatformAgent> agents = AgentsPageWorld::sampleAgents();
    agents[2].name = u"Agent 22"_s;
    world.publish(agents);
    page.setTab(AgentsPage::Tab::live);
    layOut(page, 1280);
    ASSERT_EQ(page.table(), live);
    const QHash<QString, const KitTableRow *> rebuilt = builtOf(*live);
    for (auto it = liveBuilt.cbegin(); it != liveBuilt.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        if (it.key() == agents[2].id)
            EXPECT_NE(rebuilt.value(it.key()), it.value());
        else
            EXPECT_EQ(rebuilt.value(it.key()), it.value());
    }
    sameAsFresh();

    // Days later both tables' words read on at the next switch.
    world.clock->advance(std::chrono::hours(50));
    page.setTab(AgentsPage::Tab::ended);
    layOut(page, 1280);
    sameAsFresh();
    page.setTab(AgentsPage::Tab::live);
    layOut(page, 1280);
    sameAsFresh();

    // A search that leaves Ended without rows shows its words, then the table again.
    page.setTab(AgentsPage::Tab::ended);
    page.setSearch(u"zzz"_s);
    layOut(page, 1280);
    EXPECT_EQ(page.table(), nullptr);
    page.setSearch({});
    layOut(page, 1280);
    sameAsFresh();
    page.setTab(AgentsPage::Tab::live);
    layOut(page, 1280);
    sameAsFresh();
}

namespace {

// The tabs' counts and dots, then each pill's title and count, as the page draws them.
QStringList agentsPageCounts(const PlatformAgentsPage &page)
{
    QStringList counts;
    for (const PageHead::Tab &tab : page.head()->props().tabs)
        counts << tab.title << QString::number(tab.count.value_or(-1)) << (tab.dot ? u"dot"_s : u"-"_s);
    for (const LibraryPills::Item &pill : page.pills()->props().pills)
        counts << pill.title << QString::number(pill.count);
    return counts;
}

} // namespace

// Rows a search hid keep their widgets aside while their records stay: taking the search back
// shows them again. An agent whose record changed meanwhile is shown as it is now, in its place
// by the sort, and the counts the page kept from list to list are those counted afresh.
TEST(PlatformAgentsPageTest, ASearchTakenBackAfterAChangeShowsTheRowsOfNowAndCountsAfresh)
{
    AgentsPageWorld world;
    PlatformAgentsPage &page = world.shownPage();
    KitTable *table = page.table();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rowCount(), 4);
    const QHash<QString, KitTableRow *> before = rowsByRecord(*table);
    for (const KitTableRow *row : before)
        ASSERT_NE(row, nullptr);

    page.setSearch(u"agent"_s);
    ASSERT_EQ(page.table(), table);
    EXPECT_EQ(table->props().rows, (QStringList { u"agt-00000000a001"_s, u"agt-00000000a003"_s }));
    // What the table holds is what it shows.
    EXPECT_EQ(agentCells(*table).size(), 2);

    // Behind the search, Nevada sync is renamed and becomes the latest active, and Orphan
    // needs the person now.
    QList<PlatformAgent> agents = AgentsPageWorld::sampleAgents();
    agents[1].name = u"Nevada sync 2"_s;
    agents[1].updatedAt = QDateTime(QDate(2026, 3, 12), QTime(15, 25), QTimeZone::utc());
    agents[3].state = PlatformAgentState::waitingUser;
    world.publish(agents);
    {
        const std::unique_ptr<PlatformAgentsPage> fresh = agentsFreshPage(world, page);
        EXPECT_EQ(agentsPageCounts(page), agentsPageCounts(*fresh));
    }

    page.setSearch(QString());
    ASSERT_EQ(page.table(), table);
    const std::unique_ptr<PlatformAgentsPage> fresh = agentsFreshPage(world, page);
    ASSERT_NE(fresh->table(), nullptr);
    EXPECT_EQ(table->props().rows, fresh->table()->props().rows);
    EXPECT_EQ(table->props().rows.first(), u"agt-00000000a002"_s);
    EXPECT_EQ(agentCells(*table).size(), 4);
    for (int index = 0; index < table->rowCount(); ++index) {
        const QString id = table->props().rows.at(index);
        SCOPED_TRACE(id.toStdString());
        KitTableRow *row = table->row(index);
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(row->isVisible());
        EXPECT_EQ(row->mapTo(table, QPoint(0, 0)).y(), table->rowRect(index).top());
        const QWidget *cell = row->findChild<QWidget *>(u"platform-agent-row"_s);
        ASSERT_NE(cell, nullptr);
        const QWidget *freshCell = fresh->table()->row(index)->findChild<QWidget *>(u"platform-agent-row"_s);
        ASSERT_NE(freshCell, nullptr);
        EXPECT_EQ(cell->accessibleName(), freshCell->accessibleName());
        EXPECT_EQ(row->props().attention, fresh->table()->row(index)->props().attention);
    }
    // The agents shown all along keep their rows; the two that changed have new ones.
    EXPECT_EQ(table->row(table->props().rows.indexOf(u"agt-00000000a001"_s)), before.value(u"agt-00000000a001"_s));
    EXPECT_NE(table->row(0), before.value(u"agt-00000000a002"_s));
    EXPECT_NE(table->row(table->props().rows.indexOf(u"agt-00000000a004"_s)), before.value(u"agt-00000000a004"_s));
    EXPECT_EQ(agentsPageCounts(page), agentsPageCounts(*fresh));
}

// A row hidden by a search and shown again unchanged is the very row it was.
TEST(PlatformAgentsPageTest, ASearchTakenBackShowsTheRowsItHidAgain)
{
    AgentsPageWorld world;
    PlatformAgentsPage &page = world.shownPage();
    KitTable *table = page.table();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rowCount(), 4);
    const QHash<QString, KitTableRow *> before = rowsByRecord(*table);
    page.setSearch(u"agent 1"_s);
    EXPECT_EQ(table->props().rows, QStringList { u"agt-00000000a001"_s });
    page.setSearch(QString());
    ASSERT_EQ(table->rowCount(), 4);
    for (int index = 0; index < table->rowCount(); ++index) {
        SCOPED_TRACE(table->props().rows.at(index).toStdString());
        ASSERT_NE(table->row(index), nullptr);
        EXPECT_EQ(table->row(index), before.value(table->props().rows.at(index)));
        EXPECT_TRUE(table->row(index)->isVisible());
        EXPECT_EQ(table->row(index)->mapTo(table, QPoint(0, 0)).y(), table->rowRect(index).top());
    }
    EXPECT_EQ(agentCells(*table).size(), 4);
}

namespace {

// What a table row shows, as pixels, with the painted lines of its Agent cell.
QImage agentsRowShot(KitTableRow &row)
{
    QImage image(row.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(WorkspaceTheme::surface());
    row.render(&image);
    return image;
}

} // namespace

// The Agent cell paints its agent's name and the line under it, and the other cells their
// values, in rows kept through a search that narrows and widens again: each row reads and
// looks as the row of a page made afresh.
TEST(PlatformAgentsPageTest, PaintedRowsReadAsAFreshPagesAfterASearchNarrowsAndWidens)
{
    const KitMotion::Pin still(false);
    AgentsPageWorld world;
    PlatformAgentsPage &page = world.shownPage();
    KitTable *table = page.table();
    ASSERT_NE(table, nullptr);
    page.setSearch(u"agent"_s);
    ASSERT_EQ(table->rowCount(), 2);
    page.setSearch(u"agent 1"_s);
    ASSERT_EQ(table->rowCount(), 1);
    page.setSearch(QString());
    layOut(page, 1280);
    ASSERT_EQ(page.table(), table);
    const std::unique_ptr<PlatformAgentsPage> fresh = agentsFreshPage(world, page);
    ASSERT_NE(fresh->table(), nullptr);
    ASSERT_EQ(table->props().rows, fresh->table()->props().rows);
    const QList<AgentsTableRow> rows = page.rows();
    ASSERT_EQ(rows.size(), table->rowCount());
    for (int index = 0; index < table->rowCount(); ++index) {
        SCOPED_TRACE(rows.at(index).name.toStdString());
        KitTableRow *row = table->row(index);
        KitTableRow *freshRow = fresh->table()->row(index);
        ASSERT_NE(row, nullptr);
        ASSERT_NE(freshRow, nullptr);
        const auto *cell = row->findChild<AgentsAgentCell *>(u"platform-agent-row"_s);
        const auto *freshCell = freshRow->findChild<AgentsAgentCell *>(u"platform-agent-row"_s);
        ASSERT_NE(cell, nullptr);
        ASSERT_NE(freshCell, nullptr);
        EXPECT_EQ(cell->shownName(), rows.at(index).name);
        EXPECT_EQ(cell->shownMeta(), rows.at(index).meta);
        EXPECT_EQ(cell->shownName(), freshCell->shownName());
        EXPECT_EQ(cell->nameRect(), freshCell->nameRect());
        ASSERT_EQ(row->size(), freshRow->size());
        EXPECT_EQ(agentsRowShot(*row), agentsRowShot(*freshRow));
    }
}

// A press anywhere on the painted lines reaches the row: a click there selects the row's agent
// and a double click opens it; the row reads as one element naming the agent and its state.
TEST(PlatformAgentsPageTest, APaintedRowTakesClicksOnItsLinesAndReadsAsItsAgent)
{
    AgentsPageWorld world;
    PlatformAgentsPage &page = world.shownPage();
    KitTable *table = page.table();
    ASSERT_NE(table, nullptr);
    page.setSearch(u"agent"_s);
    page.setSearch(QString());
    layOut(page, 1280);
    const QList<AgentsTableRow> rows = page.rows();
    const int third = 2;
    ASSERT_GT(rows.size(), third);
    KitTableRow *row = table->row(third);
    ASSERT_NE(row, nullptr);
    auto *cell = row->findChild<AgentsAgentCell *>(u"platform-agent-row"_s);
    ASSERT_NE(cell, nullptr);
    for (const QRect &line : { cell->nameRect(), cell->metaRect() }) {
        // Nothing but the cell lies under its lines: the press is the cell's, and goes on to the
        // row.
        const QPoint inRow = cell->mapTo(row, line.center());
        EXPECT_EQ(row->childAt(inRow), cell);
    }
    page.select(rows.at(0).id);
    ASSERT_EQ(page.state().selected, rows.at(0).id);
    QTest::mouseClick(cell, Qt::LeftButton, {}, cell->nameRect().center());
    EXPECT_EQ(page.state().selected, rows.at(third).id);
    EXPECT_EQ(page.inspector()->props().agent.id, rows.at(third).id);
    cell = table->row(third)->findChild<AgentsAgentCell *>(u"platform-agent-row"_s);
    ASSERT_NE(cell, nullptr);
    QTest::mouseDClick(cell, Qt::LeftButton, {}, cell->metaRect().center());
    EXPECT_EQ(world.shell->section(), AppSection::agent(rows.at(third).id));

    QAccessibleInterface *readable = QAccessible::queryAccessibleInterface(table->row(third));
    ASSERT_NE(readable, nullptr);
    const QString said = readable->text(QAccessible::Name);
    EXPECT_TRUE(said.startsWith(rows.at(third).name + u", "_s)) << said.toStdString();
    EXPECT_TRUE(said.contains(u", "_s + rows.at(third).word + u", "_s)) << said.toStdString();
    EXPECT_TRUE(said.endsWith(u", "_s + rows.at(third).last)) << said.toStdString();
    EXPECT_TRUE(readable->state().selected);
}

namespace {

// Sixty agents, "Agent 0" to "Agent 59", each a minute apart, one in seven needing the person:
// a search for "Agent 1" keeps eleven, "Agent 12" one, "Agent 2" eleven others.
QList<PlatformAgent> agentsSearchList()
{
    QList<PlatformAgent> agents;
    for (int i = 0; i < 60; ++i) {
        PlatformAgent agent;
        agent.id = u"agt-0000000%1"_s.arg(i, 5, 10, QLatin1Char('0'));
        agent.name = u"Agent %1"_s.arg(i);
        agent.state = i % 7 == 3 ? PlatformAgentState::waitingUser
                                 : (i % 2 ? PlatformAgentState::running : PlatformAgentState::idle);
        agent.profileID = u"prf-00000000a0p1"_s;
        agent.runtimeType = u"codex"_s;
        agent.runtimeVersion = u"1"_s;
        agent.updatedAt = QDateTime(QDate(2026, 3, 12), QTime(14, 0), QTimeZone::utc()).addSecs(60 * ((i * 37) % 60));
        agents.append(agent);
    }
    return agents;
}

// The page at a window's size: the table in its scroll area, taller than the viewport.
void agentsSearchShow(PlatformAgentsPage &page)
{
    page.setAttribute(Qt::WA_DontShowOnScreen);
    page.resize(1280, 720);
    page.show();
    QApplication::processEvents();
}

// A page made afresh in `page`'s state, shown at the window's size: what a page kept through
// keystrokes shows is held against it.
std::unique_ptr<PlatformAgentsPage> agentsSearchFresh(AgentsPageWorld &world, const PlatformAgentsPage &page)
{
    auto fresh = std::make_unique<PlatformAgentsPage>(PlatformAgentsPage::Props {
        .model = &world.model, .shell = world.shell.get(), .defaults = world.defaults, .clock = world.clock });
    fresh->setState(page.state());
    agentsSearchShow(*fresh);
    return fresh;
}

// The part of the table its scroll area shows.
QRect agentsSearchSeen(const KitTable &table)
{
    for (QWidget *up = table.parentWidget(); up; up = up->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(up))
            return QRect(table.mapFrom(area->viewport(), QPoint(0, 0)), area->viewport()->size());
    }
    return table.rect();
}

// Every row the table has built shows the record listed at its place, where it lies; `inView`
// asks also that every row the viewport shows is built.
void agentsSearchRowsRead(const PlatformAgentsPage &page, bool inView)
{
    const KitTable &table = *page.table();
    const QList<AgentsTableRow> rows = page.rows();
    ASSERT_EQ(table.rowCount(), rows.size());
    const QRect seen = agentsSearchSeen(table);
    for (int index = 0; index < table.rowCount(); ++index) {
        SCOPED_TRACE(rows.at(index).name.toStdString());
        const KitTableRow *built = table.row(index);
        if (inView && table.rowRect(index).intersects(seen)) {
            EXPECT_NE(built, nullptr) << "a row in view is not built";
        }
        if (!built)
            continue;
        const QWidget *cell = built->findChild<QWidget *>(u"platform-agent-row"_s);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->accessibleName(), rows.at(index).name);
        EXPECT_EQ(built->props().attention, rows.at(index).needsYou);
        EXPECT_EQ(built->props().selected, table.props().selected == rows.at(index).id);
        EXPECT_TRUE(built->isVisible());
        EXPECT_EQ(built->mapTo(&table, QPoint(0, 0)).y(), table.rowRect(index).top());
    }
    // What the table holds is what it shows.
    EXPECT_EQ(table.findChildren<KitTableRow *>().size(), table.builtRowCount());
}

} // namespace

// A keystroke that narrows the matches, narrows them further, widens them back, replaces them
// with others and clears the search: each time the rows, their order, the chosen agent, the
// widths and the rows in view are those of a page made afresh for the same text, and the rows
// shown before and after keep their widgets.
TEST(PlatformAgentsPageTest, AKeystrokeThatNarrowsWidensOrReplacesTheMatchesShowsWhatAFreshPageWould)
{
    AgentsPageWorld world(false);
    world.publish(agentsSearchList());
    PlatformAgentsPage &page = world.makePage();
    agentsSearchShow(page);
    ASSERT_NE(page.table(), nullptr);
    KitTable *table = page.table();
    // Agent 12 is chosen: every search but one still lists it.
    const QString chosen = u"agt-000000000012"_s;
    page.select(chosen);

    struct Keystroke
    {
        const char *what;
        QString search;
        int rows;
    };
    const Keystroke keystrokes[] = {
        { "narrows", u"Agent 1"_s, 11 },
        { "narrows further", u"Agent 12"_s, 1 },
        { "widens back", u"Agent 1"_s, 11 },
        { "replaces the matches", u"Agent 2"_s, 11 },
        { "replaces them again", u"Agent 1"_s, 11 },
        { "clears", QString(), 60 },
    };
    for (const Keystroke &keystroke : keystrokes) {
        SCOPED_TRACE(keystroke.what);
        const QHash<QString, KitTableRow *> before = rowsByRecord(*table);
        page.setSearch(keystroke.search);
        ASSERT_EQ(page.table(), table);
        ASSERT_EQ(table->rowCount(), keystroke.rows);
        // The frame the keystroke paints: the rows in view are built and read right.
        agentsSearchRowsRead(page, true);
        // A row shown before and after is the very row it was.
        for (int index = 0; index < table->rowCount(); ++index) {
            const KitTableRow *was = before.value(table->props().rows.at(index));
            if (was && table->row(index)) {
                EXPECT_EQ(table->row(index), was) << table->props().rows.at(index).toStdString();
            }
        }
        QApplication::processEvents();
        agentsSearchRowsRead(page, true);

        // The choice holds while its agent is listed; otherwise the first row is chosen.
        EXPECT_EQ(page.state().selected, chosen);
        const QString expected = table->props().rows.contains(chosen) ? chosen : table->props().rows.first();
        EXPECT_EQ(table->props().selected, expected);

        const std::unique_ptr<PlatformAgentsPage> fresh = agentsSearchFresh(world, page);
        ASSERT_NE(fresh->table(), nullptr);
        EXPECT_EQ(table->props().rows, fresh->table()->props().rows);
        EXPECT_EQ(table->props().selected, fresh->table()->props().selected);
        ASSERT_EQ(table->props().columns.size(), fresh->table()->props().columns.size());
        for (qsizetype column = 0; column < table->props().columns.size(); ++column) {
            EXPECT_EQ(table->props().columns.at(column).title, fresh->table()->props().columns.at(column).title)
                << "column " << column;
        }
        EXPECT_EQ(table->heightForWidth(table->width()), fresh->table()->heightForWidth(table->width()));
        EXPECT_EQ(agentsTableTexts(*table), agentsTableTexts(*fresh->table()));
        EXPECT_EQ(page.inspector()->props().agent.id, fresh->inspector()->props().agent.id);
    }
}

// A keystroke between two records' changes: a record that changed while the search hid it
// shows as it is now when the search lists it again, and one listed twice in the model's list
// still gives the rows a page made afresh would.
TEST(PlatformAgentsPageTest, AKeystrokeAfterARecordChangedShowsItAsItIsNow)
{
    AgentsPageWorld world(false);
    QList<PlatformAgent> agents = agentsSearchList();
    world.publish(agents);
    PlatformAgentsPage &page = world.makePage();
    agentsSearchShow(page);
    page.setSearch(u"Agent 1"_s);
    QApplication::processEvents();
    // The first row of the search, built and in view, is renamed while the next keystroke
    // hides it, and Agent 10 comes to need the person.
    const QString first = page.table()->props().rows.first();
    ASSERT_NE(page.table()->row(0), nullptr);
    const auto renamed = std::ranges::find(agents, first, &PlatformAgent::id);
    ASSERT_NE(renamed, agents.end());
    ASSERT_NE(renamed->name, u"Agent 12"_s);
    page.setSearch(u"Agent 12"_s);
    renamed->name += u" renamed"_s;
    agents[10].state = PlatformAgentState::waitingUser;
    world.publish(agents);
    page.setSearch(u"Agent 1"_s);
    QApplication::processEvents();
    agentsSearchRowsRead(page, true);
    {
        const std::unique_ptr<PlatformAgentsPage> fresh = agentsSearchFresh(world, page);
        EXPECT_EQ(page.table()->props().rows, fresh->table()->props().rows);
        EXPECT_EQ(agentsTableTexts(*page.table()), agentsTableTexts(*fresh->table()));
        ASSERT_EQ(page.table()->props().rows.first(), first);
        const QWidget *cell = page.table()->row(0)->findChild<QWidget *>(u"platform-agent-row"_s);
        ASSERT_NE(cell, nullptr);
        EXPECT_TRUE(cell->accessibleName().endsWith(u" renamed"_s)) << cell->accessibleName().toStdString();
    }

    // The same agent at two places of the list.
    agents.append(agents[12]);
    world.publish(agents);
    page.setSearch(u"Agent 12"_s);
    page.setSearch(u"Agent 1"_s);
    QApplication::processEvents();
    const std::unique_ptr<PlatformAgentsPage> fresh = agentsSearchFresh(world, page);
    EXPECT_EQ(page.table()->props().rows, fresh->table()->props().rows);
    EXPECT_EQ(agentsTableTexts(*page.table()), agentsTableTexts(*fresh->table()));
}
