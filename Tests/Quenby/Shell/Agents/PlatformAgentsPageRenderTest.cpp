/*
 * Draws the whole agents page off screen and saves pictures of it, scene by scene, in the light
 * and dark looks and at several sizes. A Scene names the data, layout, tab and sheet; renderScene
 * builds a new world and page from it for each look, then settles the layout and grabs the image.
 * The clock is set by hand and motion is pinned, so neither depends on when the tests run. The
 * pictures are not compared with stored ones: the checks cover that an image came out, that the
 * inspector shows beside agents and, on request, that no column is hidden.
 */
#include "Shell/Agents/PlatformAgentsPage.h"

#include "AgentWorkspace.h"
#include "Agentd/PlatformDevice.h"
#include "Board/PlatformBoard.h"
#include "Board/PlatformTeam.h"
#include "Placement/MoveCapability.h"
#include "Placement/PlatformMove.h"
#include "Design/ScopedAppearance.h"
#include "Shell/Agent/AgentInspectorPanel.h"
#include "Shell/AppShell.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitTable.h"
#include "Shell/Kit/KitTableRow.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/SidebarPeek.h"
#include "Shell/Models/ThisMacModel.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include "Quenby/Shell/Board/FakeBoardsModel.h"
#include "Quenby/Shell/ManualPeek.h"
#include "Support/JsonText.h"
#include "Support/ManualActionTimer.h"
#include "Support/MemoryDefaultsStore.h"
#include "Support/RenderSheet.h"
#include "Support/TestClock.h"
#include "Support/WidgetProbe.h"

#include <QCoreApplication>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// The text has to be one that fromJSON accepts, as the result is dereferenced at once.
PlatformAgent renderedAgent(const QByteArray &text)
{
    return *PlatformAgent::fromJSON(json(text));
}

// The agents of the renders: a team on a board, agents in the cloud and on this computer, one
// needing the person, one with changed settings and conflicts, and ended ones.
struct AgentsRenderWorld
{
    explicit AgentsRenderWorld(bool withAgents)
    {
        WorkspaceFont::registerUnbundled();
        AppShell::Services services;
        services.platform = &model;
        services.thisMac = &thisMac;
        // The member pointer is handed over for into() to fill, and is first used after the shell
        // has been built from these services. This struct keeps only the raw pointer.
        services.boards = FakeBoardsModel::into(boards);
        services.peek = manualPeek(clock, hide);
        shell = std::make_unique<AppShell>(workspace, std::move(services));
        // At 15:30 the updatedAt stamps below have known ages: Scout's 15:28 is two minutes old,
        // Lighthouse keeper's 15:10 twenty minutes, and the other three are more than a day old.
        clock->setNow(QDateTime(QDate(2026, 3, 12), QTime(15, 30), QTimeZone::utc()));

        PlatformBoard board(u"brd-00000000e0b1"_s, u"Launch week"_s);
        TeamRun run;
        run.id = u"trn-00000000e0r1"_s;
        run.team = u"tea-00000000e0t1"_s;
        run.board = board.id;
        run.name = u"Reviewers"_s;
        // These ids have to match the agents published below, whose teamRun points back at this
        // run; the first of them is also its lead.
        run.agents = QStringList { u"agt-00000000e001"_s, u"agt-00000000e002"_s };
        run.lead = u"agt-00000000e001"_s;
        board.runs = { run };
        boards->setBoards({ board, PlatformBoard(u"brd-00000000e0b2"_s, u"Docs"_s) });
        // The empty page still has its boards; teams, profiles, devices and agents are what it
        // lacks.
        if (!withAgents)
            return;
        const PlatformModel::Context context(model);
        PlatformTeam team;
        team.id = u"tea-00000000e0t1"_s;
        team.name = u"Reviewers"_s;
        context.setTeams({ team });
        context.setProfiles({ { u"prf-00000000e0p1"_s, u"Builder"_s }, { u"prf-00000000e0p2"_s, u"Reviewer"_s } });
        // The two computers report the same image and differ in being online, so the move sheet
        // has one of each kind to deal with.
        context.setDevices({ *PlatformDevice::fromJSON(json(R"({"id": "dev-00000000e0d1", "name": "Studio",
            "online": true, "capabilities": {"image": {"digest": "sha256:ab12"}}})")),
            *PlatformDevice::fromJSON(json(R"({"id": "dev-00000000e0d2", "name": "Attic", "online": false,
            "capabilities": {"image": {"digest": "sha256:ab12"}}})")) });
        context.setMoves(MoveCapability::fromJSON(json(R"({"supports": ["managed", "folder"]})")));
        // Four agents are live, in four different states, and the last is terminated, which gives
        // both tabs something to list. Docs sweeper has the unresolved merge and is also the agent
        // the row sheets open for, so its id is repeated in renderScene.
        context.publishAgents({
            renderedAgent(R"({"id": "agt-00000000e001", "name": "Scout", "state": "running",
                "profile": {"id": "prf-00000000e0p2"}, "runtime": {"type": "claude-code", "version": "1"},
                "placement": {"target": "cloud"}, "board": "brd-00000000e0b1", "teamRun": "trn-00000000e0r1",
                "updatedAt": "2026-03-12T15:28:00Z"})"),
            renderedAgent(R"({"id": "agt-00000000e002", "name": "Lighthouse keeper", "state": "waiting-user",
                "profile": {"id": "prf-00000000e0p1"}, "runtime": {"type": "codex", "version": "1"},
                "placement": {"target": "local", "device": "dev-00000000e0d1"}, "board": "brd-00000000e0b1",
                "teamRun": "trn-00000000e0r1", "updatedAt": "2026-03-12T15:10:00Z"})"),
            renderedAgent(R"({"id": "agt-00000000e003", "name": "Docs sweeper", "state": "idle",
                "profile": {"id": "prf-00000000e0p1"}, "runtime": {"type": "opencode", "version": "1"},
                "placement": {"target": "cloud"}, "board": "brd-00000000e0b2", "unresolvedMerge": "mrg-00000000e0m1",
                "updatedAt": "2026-03-11T09:00:00Z"})"),
            renderedAgent(R"({"id": "agt-00000000e004", "name": "Nightly build", "state": "suspended",
                "profile": {"id": "prf-00000000e0p1"}, "runtime": {"type": "claude-code", "version": "1"},
                "placement": {"target": "cloud"}, "updatedAt": "2026-03-09T22:00:00Z"})"),
            renderedAgent(R"({"id": "agt-00000000e005", "name": "Archivist", "state": "terminated",
                "profile": {"id": "prf-00000000e0p1"}, "runtime": {"type": "codex", "version": "1"},
                "placement": {"target": "cloud"}, "createdAt": "2026-02-20T10:00:00Z",
                "updatedAt": "2026-03-10T17:45:00Z"})"),
        });
    }

    AgentWorkspace workspace;
    std::shared_ptr<TestClock> clock = std::make_shared<TestClock>();
    std::shared_ptr<ManualActionWait> hide = std::make_shared<ManualActionWait>();
    std::shared_ptr<MemoryDefaultsStore> defaults = std::make_shared<MemoryDefaultsStore>();
    ThisMacModel thisMac;
    PlatformModel model;
    FakeBoardsModel *boards = nullptr;
    // The last member is destroyed first, while the workspace and the models it was given by
    // address still exist.
    std::unique_ptr<AppShell> shell;
};

// The defaults describe the live list with agents and no sheet, so a scene spells out only what
// comes up to its last difference. Scenes are filled by position, so a member added or moved in
// the middle shifts the values in the tables below.
struct Scene
{
    QString name;
    bool agents = true;
    LibraryViews::Layout layout = LibraryViews::Layout::list;
    AgentsPage::Tab tab = AgentsPage::Tab::live;
    // The row-menu sheet shown over the page, for the agent Docs sweeper.
    enum class Sheet { none, settings, fork, move, launch } sheet = Sheet::none;
    // For the move sheet: the move the model follows, none while the destinations show.
    enum class Move { none, running, failed } move = Move::none;
};

// The size alone decides how large the page is; the width text only goes into the name of the
// picture. checkWhole adds the check that every table column shows.
void renderScene(const Scene &scene, const QSize &size, const QString &width, bool checkWhole = false)
{
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        // Both guards come before the world and the page, so they are still in place while those
        // are built, drawn and destroyed.
        const ScopedAppearance pinned(appearance);
        const KitMotion::Pin still(false);
        AgentsRenderWorld world(scene.agents);
        // The world comes before the page, which holds pointers to its model and shell and so has
        // to go first.
        PlatformAgentsPage page(
            { .model = &world.model, .shell = world.shell.get(), .defaults = world.defaults, .clock = world.clock });
        // Lets show() lay the page out as a visible widget without putting a window on the screen;
        // it has to be set before that call.
        page.setAttribute(Qt::WA_DontShowOnScreen);
        page.setLayout(scene.layout);
        page.setTab(scene.tab);
        if (scene.sheet == Scene::Sheet::launch)
            world.shell->setLaunchRequested(true);
        // The launch sheet is asked for through the shell; the others open from the page's state,
        // which is read, changed in one field and set again so that the rest of it stays.
        if (scene.sheet != Scene::Sheet::none && scene.sheet != Scene::Sheet::launch) {
            AgentsPageState state = page.state();
            // The sheet gets the agent as the model lists it. It is found only in a world with
            // agents, which every scene with a sheet has.
            const std::optional<PlatformAgent> agent = [&]() -> std::optional<PlatformAgent> {
                for (const PlatformAgent &listed : world.model.agents()) {
                    if (listed.id == u"agt-00000000e003"_s)
                        return listed;
                }
                return std::nullopt;
            }();
            if (scene.move != Scene::Move::none) {
                // The last step reached is saved, at 15:29:41, nineteen seconds before the world's
                // clock.
                const QByteArray running = R"({"id": "mv-00000000e0m1", "agent": "agt-00000000e003",
                    "from": {"target": "cloud"}, "to": {"target": "local", "device": "dev-00000000e0d1"},
                    "state": "running", "step": "saved", "createdAt": "2026-03-12T15:29:10Z",
                    "steps": [{"step": "checked", "at": "2026-03-12T15:29:11Z"},
                        {"step": "prepared", "at": "2026-03-12T15:29:14Z"},
                        {"step": "paused", "at": "2026-03-12T15:29:20Z"},
                        {"step": "saved", "at": "2026-03-12T15:29:41Z"}]})";
                // The same four steps as the running move, but the error names restored, a step
                // missing from the list, and the move ends eleven seconds after saved with the
                // agent staying where it was.
                const QByteArray failed = R"({"id": "mv-00000000e0m1", "agent": "agt-00000000e003",
                    "from": {"target": "cloud"}, "to": {"target": "local", "device": "dev-00000000e0d1"},
                    "state": "failed", "step": "saved", "createdAt": "2026-03-12T15:29:10Z",
                    "endedAt": "2026-03-12T15:29:52Z", "outcome": "stayed",
                    "error": {"code": "move_restore_failed", "step": "restored"},
                    "steps": [{"step": "checked", "at": "2026-03-12T15:29:11Z"},
                        {"step": "prepared", "at": "2026-03-12T15:29:14Z"},
                        {"step": "paused", "at": "2026-03-12T15:29:20Z"},
                        {"step": "saved", "at": "2026-03-12T15:29:41Z"}]})";
                const std::optional<PlatformMove> move
                    = PlatformMove::fromJSON(json(scene.move == Scene::Move::running ? running : failed));
                EXPECT_TRUE(move.has_value());
                // Followed moves are keyed by agent id. This comes before the page's state is set,
                // so the sheet finds its move already there when it opens.
                PlatformModel::Context(world.model).setFollowing({ { u"agt-00000000e003"_s, *move } });
            }
            // For settings and fork the conditional yields the field itself, not a copy, so the
            // assignment lands in settingsFor or in forking.
            if (scene.sheet == Scene::Sheet::move)
                state.moving = agent;
            else
                (scene.sheet == Scene::Sheet::settings ? state.settingsFor : state.forking) = agent;
            page.setState(state);
        }
        page.resize(size);
        page.show();
        QCoreApplication::processEvents();
        layOut(page, size.width());
        // layOut is given only the width, so the full size is set again, and the events this
        // causes run before the grab.
        page.resize(size);
        QCoreApplication::processEvents();
        QImage image = RenderSheet::grab(page, 2);
        // Scene, width and look together make the name, as in agents-page-grid-narrow-dark@2x, so
        // no picture of these tests overwrites another.
        RenderSheet::save(image,
            u"agents-page-%1-%2-%3@2x"_s.arg(
                scene.name, width, appearance == Appearance::light ? u"light"_s : u"dark"_s));
        EXPECT_FALSE(image.isNull());
        if (scene.agents) {
            // The side panel sits at the trailing edge, filled as a card.
            EXPECT_TRUE(page.inspector()->isVisible());
        }
        // table() can be null, so it is tested before the table is used.
        if (checkWhole && page.table()) {
            // Every column of the table shows, however narrow; below its minimum it scrolls.
            KitTable &table = *page.table();
            // isVisibleTo asks whether the label would show if the table did, so a hidden ancestor
            // further up does not count against it.
            for (QWidget *label : table.header()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                EXPECT_TRUE(label->isVisibleTo(&table)) << label->accessibleName().toStdString();
            }
            EXPECT_FALSE(table.shownColumns().contains(false));
        }
    }
}

} // namespace

TEST(PlatformAgentsPageRenderTest, TheTableTheGridTheEndedTabAndTheEmptyPage)
{
    const Scene scenes[] = {
        { u"table"_s },
        { u"grid"_s, true, LibraryViews::Layout::cards },
        { u"ended"_s, true, LibraryViews::Layout::list, AgentsPage::Tab::ended },
        { u"empty"_s, false },
        { u"settings"_s, true, LibraryViews::Layout::list, AgentsPage::Tab::live, Scene::Sheet::settings },
        { u"fork"_s, true, LibraryViews::Layout::list, AgentsPage::Tab::live, Scene::Sheet::fork },
        { u"launch"_s, true, LibraryViews::Layout::list, AgentsPage::Tab::live, Scene::Sheet::launch },
        { u"move-choices"_s, true, LibraryViews::Layout::list, AgentsPage::Tab::live, Scene::Sheet::move },
        { u"move-running"_s, true, LibraryViews::Layout::list, AgentsPage::Tab::live, Scene::Sheet::move,
            Scene::Move::running },
        { u"move-failed"_s, true, LibraryViews::Layout::list, AgentsPage::Tab::live, Scene::Sheet::move,
            Scene::Move::failed },
    };
    // Ten scenes at two widths in two looks make forty pictures.
    for (const Scene &scene : scenes) {
        SCOPED_TRACE(scene.name.toStdString());
        renderScene(scene, QSize(1400, 760), u"wide"_s);
        renderScene(scene, QSize(900, 760), u"narrow"_s);
    }
}

TEST(PlatformAgentsPageRenderTest, TheTablesAtTheWindowsWidthsWithAndWithoutTheSidebar)
{
    // The window 900, 1,200 and 1,440 wide: its content the whole width with the sidebar
    // folded away, 232 less with the sidebar docked.
    const struct
    {
        int window;
        bool sidebar;
    } widths[] = { { 900, false }, { 900, true }, { 1200, false }, { 1200, true }, { 1440, false }, { 1440, true } };
    for (const auto &width : widths) {
        for (const Scene &scene : { Scene { u"table"_s },
                 Scene { u"ended"_s, true, LibraryViews::Layout::list, AgentsPage::Tab::ended } }) {
            // A 900 wide window leaves the page 668 with the sidebar docked, and a 1,440 wide one
            // leaves 1,208.
            const int page = width.window - (width.sidebar ? 232 : 0);
            SCOPED_TRACE(QString(scene.name + u" "_s + QString::number(page)).toStdString());
            // The trace gives the page's width and the picture's name the window's: 668 in the
            // trace is 900-sidebar in the name.
            renderScene(scene, QSize(page, 760),
                QString::number(width.window) + (width.sidebar ? u"-sidebar"_s : u"-full"_s), true);
        }
    }
}
