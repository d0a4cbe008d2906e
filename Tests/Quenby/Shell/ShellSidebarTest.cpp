/*
 * Drives the sidebar through the platform model, the boards model, the shell and mouse clicks,
 * then reads the result back from row properties, widget geometry and drawn pixels. Tests change
 * the world either before make(), to check the first build, or after it, to check that a living
 * sidebar follows. The checks come straight after a change without running the event loop, so the
 * sidebar has to update within the call that publishes the change.
 */
#include "Shell/ShellSidebar.h"

#include "Design/ScopedAppearance.h"
#include "Shell/Board/BoardsSidebarGroup.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitNavCount.h"
#include "Shell/Kit/KitNavRow.h"
#include "Shell/Kit/StateChipDot.h"
#include "Shell/ProfileFooter.h"
#include "Shell/Tour/TourTarget.h"
#include "Design/WorkspaceTheme.h"

#include "EveryStateAgents.h"
#include "ShellSidebarFixture.h"
#include "Support/WidgetProbe.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;
using Page = AppSection::Page;

namespace {

// The plan has credits from the start, so whether the footer shows them depends on platform
// support alone.
const QByteArray sidebarPlan = R"({"plan":"pro","credits":{"left":0.8,"kind":"monthly"}})";

// How many pixels of `row` are the badge's coral.
int coralPixels(KitNavRow &row)
{
    // Drawn over the sidebar's ground, so see-through parts of the row take that colour and not an
    // undefined one. The match below allows a difference of 1 for rounding.
    const QImage image = picture(row, WorkspaceTheme::sidebar());
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += sameColor(image.pixelColor(x, y), WorkspaceTheme::coral(), 1) ? 1 : 0;
    return count;
}

// Gives a suspended agent that still has a request open: id "a" gets the approval "apr-a". Its
// minute is 30, which makes it newer than agents made with smaller minutes. Without a board it is
// a loose agent.
PlatformAgent waitingAsleep(const QString &id, std::optional<QString> board = std::nullopt)
{
    PlatformAgent agent = SidebarWorld::agent(id, PlatformAgentState::suspended, 30, std::move(board));
    agent.waiting = PlatformWaiting { u"apr-"_s + id, u"Run the tests?"_s };
    return agent;
}

// Gives each test a fresh world with the single board brd-1. Platform support is left unset, so a
// test that needs the agent groups has to publish it.
class ShellSidebarTest : public ::testing::Test
{
protected:
    ShellSidebarTest() { world.boards->setBoards({ PlatformBoard(u"brd-1"_s, u"Launch"_s) }); }

    // The motion pin and the appearance come before the world, so they hold before a widget is
    // made and until the last one is gone. Colour checks right after a change rely on both.
    const KitMotion::Pin still { false };
    const ScopedAppearance light { Appearance::light };
    SidebarWorld world;
};

} // namespace

TEST_F(ShellSidebarTest, AgentGroupsShowOnlyWhileThePlatformIsPresent)
{
    // The cases share one sidebar and run in order, so the last one also proves that groups hidden
    // by the first three come back.
    const struct
    {
        const char *name;
        PlatformSupport support;
        bool agentGroups;
    } cases[] = {
        { "not known yet", PlatformSupport(), false },
        { "unknown", PlatformSupport::unknown(), false },
        { "absent", PlatformSupport::absent(), false },
        { "present", PlatformSupport::present({}), true },
    };
    world.owner.signIn(u"Bo"_s, u"bo@example.com"_s, sidebarPlan);
    // Published once, before support is known. The loose row must appear in the last case without
    // a second publish, so the list has to survive the support changes.
    world.publishAgents({ SidebarWorld::agent(u"loose"_s, PlatformAgentState::running, 1) });
    ShellSidebar &sidebar = world.make();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        world.publishSupport(c.support);
        EXPECT_EQ(shownIn(sidebar, byIdentifier(sidebar, u"shell-needs-you"_s)), c.agentGroups);
        EXPECT_EQ(shownIn(sidebar, byIdentifier(sidebar, u"shell-platform-agents"_s)), c.agentGroups);
        EXPECT_EQ(shownIn(sidebar, byIdentifier(sidebar, u"shell-loose-loose"_s)), c.agentGroups);
        // The rest stays, and the footer shows credits only with the platform there.
        EXPECT_TRUE(shownIn(sidebar, sidebar.boardsGroup()));
        EXPECT_TRUE(shownIn(sidebar, byIdentifier(sidebar, u"shell-profile"_s)));
        // Checks both what the sidebar asks of the footer and what the footer then makes of the
        // plan.
        EXPECT_EQ(sidebar.footer()->props().showsCredits, c.agentGroups);
        EXPECT_EQ(sidebar.footer()->form().credits.has_value(), c.agentGroups);
    }
}

TEST_F(ShellSidebarTest, TheBadgeShowsFromOneWaitingAgentWhileTheCountShowsEvenZero)
{
    world.publishSupport(PlatformSupport::present({}));
    ShellSidebar &sidebar = world.make();
    // The row and the count label are fetched once and read after each publish, so both must be
    // updated in place and not replaced.
    KitNavRow &needsYou = *sidebar.needsYouRow();
    const KitNavCount *count = sidebar.agentsRow()->findChild<KitNavCount *>();
    ASSERT_NE(count, nullptr);
    // Before any agents are published the count is a visible 0, while the badge draws nothing at
    // all.
    EXPECT_EQ(count->text(), u"0"_s);
    EXPECT_TRUE(count->isVisibleTo(sidebar.agentsRow()));
    EXPECT_EQ(coralPixels(needsYou), 0);

    world.publishAgents({
        waitingAsleep(u"a"_s),
        SidebarWorld::agent(u"b"_s, PlatformAgentState::waitingUser, 2, u"brd-1"_s),
        SidebarWorld::agent(u"c"_s, PlatformAgentState::running, 3),
        // Ended: in no count, even waiting.
        SidebarWorld::agent(u"d"_s, PlatformAgentState::terminated, 4),
    });
    // Agents a and b need the user, which gives 2. The running c joins them in the full count,
    // which gives 3, and the ended d is in neither.
    EXPECT_EQ(sidebar.needsYouCount(), 2);
    EXPECT_EQ(count->text(), u"3"_s);
    // The badge sits at the row's trailing end and is coral.
    EXPECT_GT(coralPixels(needsYou), 100);
    // The sample lies 3 pixels inside the trailing padding at half the row's height, so a badge
    // drawn anywhere else in the row would miss it.
    const QImage image = picture(needsYou, WorkspaceTheme::sidebar());
    EXPECT_TRUE(sameColor(image.pixelColor(needsYou.width() - KitNavRow::sidePadding - 3, needsYou.height() / 2),
        WorkspaceTheme::coral(), 1));

    // A publish replaces the whole list, so a, b and d are gone and the badge must vanish again.
    world.publishAgents({ SidebarWorld::agent(u"c"_s, PlatformAgentState::running, 3) });
    EXPECT_EQ(sidebar.needsYouCount(), 0);
    EXPECT_EQ(coralPixels(needsYou), 0);
}

TEST_F(ShellSidebarTest, TheBadgeCountsTheAgentsTheNeedsYouPageAsksAbout)
{
    // Quiet joins the fixture's board, so that a marked and an unmarked board can be compared.
    world.boards->setBoards({ PlatformBoard(u"brd-1"_s, u"Launch"_s), PlatformBoard(u"brd-2"_s, u"Quiet"_s) });
    world.publishSupport(PlatformSupport::present({}));
    PlatformModel::Context(*world.platform).setDevices(EveryStateAgents::devices());
    // Every agent on Launch, and a failed one with one running on Quiet.
    QList<PlatformAgent> agents = EveryStateAgents::agents();
    for (PlatformAgent &agent : agents)
        agent.board = agent.name == u"Failed"_s || agent.name == u"Running"_s ? u"brd-2"_s : u"brd-1"_s;
    world.publishAgents(agents);
    // Made after everything is published, so the counts come from the first build and not from an
    // update.
    ShellSidebar &sidebar = world.make();
    EXPECT_EQ(sidebar.needsYouCount(), EveryStateAgents::needsYou.size());
    // The fixed number beside the size keeps the test from passing if the shared list and the
    // sidebar both changed together.
    EXPECT_EQ(sidebar.needsYouCount(), 3);
    // The 11 agents on Launch and the 2 on Quiet add up to 13: agents on boards count here too.
    EXPECT_EQ(sidebar.agentsRow()->findChild<KitNavCount *>()->text(), u"13"_s);
    ASSERT_NE(sidebar.boardsGroup()->count(u"brd-1"_s), nullptr);
    EXPECT_EQ(sidebar.boardsGroup()->count(u"brd-1"_s)->accessibleName(), u"11 agents, needs your OK"_s);
    // A failed agent asks nothing: its board is not marked.
    EXPECT_EQ(sidebar.boardsGroup()->count(u"brd-2"_s)->accessibleName(), u"2 agents"_s);
}

TEST_F(ShellSidebarTest, LooseAgentsAreTheTwelveNewestOffBoardsWithTheirChips)
{
    world.publishSupport(PlatformSupport::present({}));
    // Shown first: rows made for a later list are on show too.
    ShellSidebar &sidebar = world.make();
    // Minutes 0 to 12 give 13 running agents, and "asks" at minute 30 makes 14 loose ones. The
    // newest twelve are "asks" and then m12 down to m2, so m1 and m0 drop out.
    QList<PlatformAgent> agents;
    for (int minute = 0; minute < 13; ++minute)
        agents.append(SidebarWorld::agent(u"m%1"_s.arg(minute), PlatformAgentState::running, minute));
    agents.append(waitingAsleep(u"asks"_s));
    // Minute 99 would put this agent first, but naming a board keeps it off the loose list, even
    // though no board with that id was set.
    agents.append(SidebarWorld::agent(u"boarded"_s, PlatformAgentState::running, 99, u"brd-gone"_s));
    world.publishAgents(agents);

    QStringList shown;
    for (KitNavRow *row : sidebar.looseRows()) {
        ASSERT_TRUE(shownIn(sidebar, row));
        shown.append(row->objectName());
    }
    EXPECT_EQ(shown,
        (QStringList { u"shell-loose-asks"_s, u"shell-loose-m12"_s, u"shell-loose-m11"_s, u"shell-loose-m10"_s,
            u"shell-loose-m9"_s, u"shell-loose-m8"_s, u"shell-loose-m7"_s, u"shell-loose-m6"_s, u"shell-loose-m5"_s,
            u"shell-loose-m4"_s, u"shell-loose-m3"_s, u"shell-loose-m2"_s }));
    KitNavRow *asks = byIdentifier<KitNavRow>(sidebar, u"shell-loose-asks"_s);
    ASSERT_NE(asks, nullptr);
    EXPECT_EQ(asks->props().title.text(), u"Agent asks"_s);
    // The open request decides the chip: this agent is suspended, yet it shows the user chip. The
    // cast holds only while a loose row's trailing widget is a StateChipDot.
    EXPECT_EQ(static_cast<StateChipDot *>(asks->props().trailing)->props().chip, BoardCardChip::user);
    EXPECT_EQ(
        static_cast<StateChipDot *>(sidebar.looseRows().at(1)->props().trailing)->props().chip, BoardCardChip::running);

    // No loose agent left: the group goes.
    world.publishAgents({ SidebarWorld::agent(u"boarded"_s, PlatformAgentState::running, 99, u"brd-1"_s) });
    EXPECT_TRUE(sidebar.looseRows().isEmpty());
    EXPECT_FALSE(shownIn(sidebar, byIdentifier(sidebar, u"shell-loose-asks"_s)));
}

TEST_F(ShellSidebarTest, IdentifiedControlsSitInTheColumnTopToBottom)
{
    world.publishSupport(PlatformSupport::present({}));
    world.publishAgents({ SidebarWorld::agent(u"one"_s, PlatformAgentState::idle, 1) });
    world.owner.signIn(u"Bo"_s, u"bo@example.com"_s, sidebarPlan);
    ShellSidebar &sidebar = world.make(232, 720);
    const QStringList order { u"shell-needs-you"_s, u"shell-platform-agents"_s, u"shell-loose-one"_s,
        u"shell-profile"_s };
    // Holds the bottom edge of the control before, so each control must start no higher than where
    // the last one ended.
    int below = 0;
    for (const QString &identifier : order) {
        SCOPED_TRACE(identifier.toStdString());
        QWidget *found = byIdentifier(sidebar, identifier);
        ASSERT_NE(found, nullptr);
        ASSERT_TRUE(shownIn(sidebar, found));
        const QRect frame = frameIn(sidebar, *found);
        EXPECT_GE(frame.top(), below);
        below = frame.bottom();
        EXPECT_GE(frame.left(), 12);
        EXPECT_LE(frame.right(), 232 - 12);
        // Rows fill the column between the 12 point margins, 232 - 24 = 208 wide. The profile
        // control only has to stay within them.
        if (identifier != u"shell-profile"_s) {
            EXPECT_EQ(frame.left(), 12);
            EXPECT_EQ(frame.size(), QSize(232 - 24, KitNavRow::rowHeight));
        }
    }
    // The footer sits at the foot, 14 points up.
    EXPECT_EQ(frameIn(sidebar, *sidebar.footer()).bottom(), 720 - 14 - 1);
    // The tour finds its targets without being handed a sidebar, so the lookup must lead to this
    // sidebar's own widgets.
    EXPECT_EQ(TourTargets::widget(TourTarget::agentsRow), sidebar.agentsRow());
    EXPECT_EQ(TourTargets::widget(TourTarget::corner), sidebar.footer());
    EXPECT_TRUE(sidebar.isAncestorOf(TourTargets::widget(TourTarget::sidebar)));
    ASSERT_NE(TourTargets::widget(TourTarget::boards), nullptr);
    EXPECT_TRUE(sidebar.boardsGroup()->isAncestorOf(TourTargets::widget(TourTarget::boards)));
}

TEST_F(ShellSidebarTest, ClickingALooseAgentOpensItsPageAndMarksItsRow)
{
    world.publishSupport(PlatformSupport::present({}));
    world.publishAgents({ SidebarWorld::agent(u"one"_s, PlatformAgentState::idle, 1),
        SidebarWorld::agent(u"two"_s, PlatformAgentState::idle, 2) });
    ShellSidebar &sidebar = world.make();
    KitNavRow *one = byIdentifier<KitNavRow>(sidebar, u"shell-loose-one"_s);
    ASSERT_NE(one, nullptr);
    // The agents page is already the current one, but that does not count as a choice until the
    // user or a test opens something.
    EXPECT_FALSE(world.shell->chosen());

    QTest::mouseClick(one, Qt::LeftButton, {}, QPoint(one->width() / 2, one->height() / 2));

    EXPECT_TRUE(world.shell->chosen());
    EXPECT_EQ(world.shell->section(), AppSection::agent(u"one"_s));
    EXPECT_TRUE(one->props().on);
    EXPECT_FALSE(byIdentifier<KitNavRow>(sidebar, u"shell-loose-two"_s)->props().on);
    // An agent's own page marks only that agent's row, not the row of the agents page.
    EXPECT_FALSE(sidebar.agentsRow()->props().on);

    // A new list keeps the mark on the agent, wherever its row now is.
    world.publishAgents({ SidebarWorld::agent(u"one"_s, PlatformAgentState::idle, 1),
        SidebarWorld::agent(u"two"_s, PlatformAgentState::idle, 5) });
    // The rows are looked up again, because a new list may have replaced the widgets found
    // earlier.
    EXPECT_TRUE(byIdentifier<KitNavRow>(sidebar, u"shell-loose-one"_s)->props().on);
    EXPECT_FALSE(byIdentifier<KitNavRow>(sidebar, u"shell-loose-two"_s)->props().on);

    QTest::mouseClick(sidebar.needsYouRow(), Qt::LeftButton, {}, QPoint(20, 17));
    EXPECT_EQ(world.shell->section(), AppSection::of(Page::needsYou));
    EXPECT_TRUE(sidebar.needsYouRow()->props().on);
    EXPECT_FALSE(byIdentifier<KitNavRow>(sidebar, u"shell-loose-one"_s)->props().on);

    // Settings is reached from the footer, so the selection moves there and leaves the rows.
    world.shell->setSection(AppSection::of(Page::settings));
    EXPECT_FALSE(sidebar.needsYouRow()->props().on);
    EXPECT_TRUE(sidebar.footer()->props().selected);
}

TEST_F(ShellSidebarTest, SelectedWinsOverHoverInTheRowsFill)
{
    world.publishSupport(PlatformSupport::present({}));
    ShellSidebar &sidebar = world.make();
    // The agents page is the first one shown: the other row starts unselected.
    KitNavRow &row = *sidebar.needsYouRow();
    const QColor ground = WorkspaceTheme::sidebar();
    // Halfway across and 3 pixels below the top edge, where the row's fill is read and not its
    // title.
    const QPoint sample(row.width() / 2, 3);
    // Draws the whole sidebar again on each call, so every check sees the row as it is at that
    // moment.
    const auto fillAt = [&] { return picture(sidebar, ground).pixelColor(row.mapTo(&sidebar, sample)); };

    EXPECT_TRUE(sameColor(fillAt(), ground));
    row.setHovering(true);
    EXPECT_TRUE(sameColor(fillAt(), over(WorkspaceTheme::hover(), ground)));
    // The pointer still counts as over the row here. The expected colour is the selected fill on
    // bare ground, so the two fills must not be stacked.
    world.shell->setSection(AppSection::of(Page::needsYou));
    EXPECT_TRUE(sameColor(fillAt(), over(WorkspaceTheme::selected(), ground)));
    row.setHovering(false);
    EXPECT_TRUE(sameColor(fillAt(), over(WorkspaceTheme::selected(), ground)));
}

TEST_F(ShellSidebarTest, TheFooterAnchorsThePanelDockedAlwaysAndFloatingOnlyWhileCollapsed)
{
    // The footer anchors the panel when the sidebar is docked or floating. Only collapsed and not
    // floating gives false.
    const struct
    {
        const char *name;
        bool collapsed;
        bool floating;
        bool anchors;
    } cases[] = {
        { "docked", false, false, true },
        { "docked, drawn floating", false, true, true },
        { "collapsed, not the peek", true, false, false },
        { "collapsed, the peek", true, true, true },
    };
    ShellSidebar &sidebar = world.make();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Collapsed is the shell's state and floating is the sidebar's own, so a change of either
        // must work out the anchor again.
        world.shell->setSidebar(c.collapsed);
        sidebar.setFloating(c.floating);
        EXPECT_EQ(sidebar.footer()->props().anchorsPanel, c.anchors);
        // The workspace must follow too: its anchor is cleared to null in the third case and set
        // again in the fourth.
        EXPECT_EQ(world.workspace.popoverAnchor(WorkspacePopover::profile), c.anchors ? sidebar.footer() : nullptr);
    }
}
