/*
 * Checks how the needs-you page sorts agents into ask cards, running rows or neither, and how it
 * keeps those widgets in step as agents change. The usual path fills the fixture's world, builds a
 * page over it, lays it out at a set width, then reads back ids, texts and geometry. Several tests
 * change the platform while the page stands and compare widget pointers, which tells a kept widget
 * from a rebuilt one.
 */
#include "Shell/NeedsYou/NeedsYouPage.h"

#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/NeedsYou/NeedsYouCard.h"
#include "Shell/NeedsYou/NeedsYouGrid.h"
#include "Shell/NeedsYou/NeedsYouRunningRow.h"

#include "Quenby/Shell/EveryStateAgents.h"
#include "Quenby/Shell/NeedsYou/NeedsYouWorld.h"
#include "Support/WidgetProbe.h"

#include <QLabel>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

// Motion is pinned off before the world is built and until after it is gone, as members are
// destroyed in reverse order. Pages are locals of the test bodies, so they die before the world
// they point into.
struct NeedsYouPageTest : ::testing::Test
{
    const KitMotion::Pin still { false };
    NeedsYouWorld world;

    NeedsYouPage::Props props()
    {
        // The page gets a pointer to the world's platform, so a later change there reaches a page
        // that is already built.
        return { .platform = &world.shell.platform,
            .boards = world.shell.boards,
            .shell = world.shell.shell.get(),
            .clock = world.clock,
            .faces = &world.motion.clock };
    }

    static QStringList cardIDs(const NeedsYouPage &page)
    {
        QStringList ids;
        for (const NeedsYouCard *card : page.cards())
            ids.append(card->props().agent.id);
        return ids;
    }

    static QStringList rowIDs(const NeedsYouPage &page)
    {
        QStringList ids;
        for (const NeedsYouRunningRow *row : page.rows())
            ids.append(row->props().agent.id);
        return ids;
    }
};

// The quiet panel also stands on a page with agents at work and no asks, so the null running
// section is checked too.
TEST_F(NeedsYouPageTest, NoAgentsIsQuietWithThePanelAndNoRunningSection)
{
    NeedsYouPage page(props());
    layOut(page, 900);
    EXPECT_EQ(page.objectName(), u"needs-you-page"_s);
    EXPECT_EQ(page.summary()->text(), u"All quiet."_s);
    ASSERT_NE(page.emptyPanel(), nullptr);
    EXPECT_TRUE(page.emptyPanel()->isVisible());
    EXPECT_EQ(page.emptyPanel()->accessibleName(), u"Nothing is waiting for you"_s);
    EXPECT_EQ(page.runningSection(), nullptr);
    EXPECT_TRUE(page.cards().isEmpty());
}

TEST_F(NeedsYouPageTest, AsksShowLatestFirstAboveTheAgentsAtWork)
{
    world.boards({ PlatformBoard(u"brd-ops"_s, u"Ops"_s) });
    // Ten agents in mixed order: three ask, three are at work, and four (created, suspended,
    // terminated, idle) must show nowhere. The ask from hour 10 stands before the one from hour
    // 11, so keeping the list's order would fail.
    world.list({
        NeedsYouWorld::agent(u"ten"_s, u"Ten"_s, PlatformAgentState::waitingUser, NeedsYouWorld::at(10)),
        NeedsYouWorld::agent(u"run"_s, u"Runner"_s, PlatformAgentState::running, std::nullopt, u"brd-ops"_s),
        NeedsYouWorld::asleepAsking(u"never"_s, u"Never"_s, u"Push?"_s),
        NeedsYouWorld::agent(u"other"_s, u"Other"_s, PlatformAgentState::waitingAgent, std::nullopt, u"brd-gone"_s),
        NeedsYouWorld::agent(u"eleven"_s, u"Eleven"_s, PlatformAgentState::waitingUser, NeedsYouWorld::at(11)),
        NeedsYouWorld::agent(u"made"_s, u"Made"_s, PlatformAgentState::created),
        NeedsYouWorld::agent(u"nap"_s, u"Nap"_s, PlatformAgentState::suspended),
        NeedsYouWorld::agent(u"end"_s, u"End"_s, PlatformAgentState::terminated),
        NeedsYouWorld::agent(u"move"_s, u"Move"_s, PlatformAgentState::moving),
        NeedsYouWorld::agent(u"idle"_s, u"Idle"_s, PlatformAgentState::idle),
    });
    NeedsYouPage page(props());
    layOut(page, 1320);
    // A move under way is work; an idle agent shows nowhere.
    EXPECT_EQ(page.summary()->text(), u"3 asks waiting · 3 running"_s);
    EXPECT_EQ(page.emptyPanel(), nullptr);
    // The sleeping ask was given no time, and goes last instead of first.
    EXPECT_EQ(cardIDs(page), (QStringList { u"eleven"_s, u"ten"_s, u"never"_s }));
    // An agent in waitingAgent counts as work and not as an ask, so "other" gets a row.
    EXPECT_EQ(rowIDs(page), (QStringList { u"run"_s, u"other"_s, u"move"_s }));
    // A known board by its name; a board the list does not hold, or none, says so.
    EXPECT_EQ(page.rows().at(0)->place(), u"Ops"_s);
    EXPECT_EQ(page.rows().at(1)->place(), u"Not on a board"_s);
    EXPECT_EQ(page.rows().at(2)->place(), u"Not on a board"_s);
    // The grid takes two columns across the 1,040 points left of the 1,120.
    ASSERT_NE(page.grid(), nullptr);
    EXPECT_EQ(NeedsYouGrid::columnsFor(1040), 2);
    const QRect first = page.cards().at(0)->geometry();
    const QRect second = page.cards().at(1)->geometry();
    EXPECT_EQ(first.top(), second.top());
    // QRect::right() is left + width - 1, hence the extra 1 to get the true gap. Each card widget
    // reaches a band beyond the drawn card on both sides, so neighbouring widgets stand closer
    // than the spacing by two bands.
    EXPECT_EQ(second.left() - first.right() - 1, NeedsYouGrid::spacing - 2 * NeedsYouCard::band);
    EXPECT_LE(first.width() - 2 * NeedsYouCard::band, NeedsYouGrid::widest);
    EXPECT_EQ(page.cards().at(2)->geometry().left(), first.left());
}

TEST_F(NeedsYouPageTest, TheRunningRowsAreTheAgentsAtWorkWhereverTheyRun)
{
    PlatformModel::Context(world.shell.platform).setDevices(EveryStateAgents::devices());
    world.list(EveryStateAgents::agents());
    NeedsYouPage page(props());
    layOut(page, 1320);
    // The asks are the sidebar's badge; under "Running" the agents whose own state is at work,
    // the one on the computer that stopped answering among them, idle ones (moving or not) not.
    const QStringList atWork { u"Running"_s, u"Starting"_s, u"Waiting on another"_s, u"Away running"_s };
    EXPECT_EQ(page.summary()->text(), u"3 asks waiting · 4 running"_s);
    QStringList asks;
    for (const NeedsYouCard *card : page.cards())
        asks.append(card->props().agent.name);
    EXPECT_EQ(EveryStateAgents::sorted(asks), EveryStateAgents::sorted(EveryStateAgents::needsYou));
    const auto rows = [&page] {
        QStringList names;
        for (const NeedsYouRunningRow *row : page.rows())
            names.append(row->props().agent.name);
        return names;
    };
    EXPECT_EQ(rows(), atWork);

    // The computer answering again changes nothing here.
    QList<PlatformDevice> devices = EveryStateAgents::devices();
    devices[1].online = true;
    PlatformModel::Context(world.shell.platform).setDevices(devices);
    EXPECT_EQ(page.summary()->text(), u"3 asks waiting · 4 running"_s);
    EXPECT_EQ(rows(), atWork);
}

TEST_F(NeedsYouPageTest, TheGridFitsColumnsBetweenTheirNarrowestAndWidest)
{
    // Columns are at most 560 wide, with 18 between them, and a further column comes in once each
    // can have 380. Two need 380 + 18 + 380 = 778, so 777 still gives one, held to 560. At 1040
    // each of two gets (1040 - 18) / 2 = 511; at 1174 the share of 578 is cut to 560; at 1176
    // three fit, (1176 - 36) / 3 = 380. A single column may be narrower than 380, as at 300.
    const struct
    {
        int width;
        int columns;
        int column;
    } cases[] = {
        { 300, 1, 300 },
        { 560, 1, 560 },
        { 700, 1, 560 },
        { 777, 1, 560 },
        { 778, 2, 380 },
        { 1040, 2, 511 },
        { 1174, 2, 560 },
        { 1176, 3, 380 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        const int columns = NeedsYouGrid::columnsFor(c.width);
        EXPECT_EQ(columns, c.columns);
        EXPECT_EQ(NeedsYouGrid::columnWidth(c.width, columns), c.column);
    }
}

TEST_F(NeedsYouPageTest, CardsAndRowsFollowTheirAgentAndLeaveWhenItStopsWaiting)
{
    world.list({
        NeedsYouWorld::agent(u"a"_s, u"Ada"_s, PlatformAgentState::waitingUser, NeedsYouWorld::at(10)),
        NeedsYouWorld::agent(u"b"_s, u"Bo"_s, PlatformAgentState::waitingUser, NeedsYouWorld::at(9)),
        NeedsYouWorld::agent(u"r"_s, u"Runner"_s, PlatformAgentState::running),
    });
    NeedsYouPage page(props());
    layOut(page, 900);
    // Kept as pointers so that later checks can tell a card that moved from a new one made for the
    // same id.
    NeedsYouCard *ada = page.card(u"a"_s);
    NeedsYouCard *bo = page.card(u"b"_s);
    NeedsYouRunningRow *runner = page.rows().first();
    ASSERT_TRUE(ada && bo);

    // Bo changes last: it moves first and keeps its card.
    world.shell.platform.replace(
        NeedsYouWorld::agent(u"b"_s, u"Bo"_s, PlatformAgentState::waitingUser, NeedsYouWorld::at(11)));
    // Read straight after replace(), with no turn of the event loop, so the page must have
    // regrouped by the time that call returns.
    EXPECT_EQ(cardIDs(page), (QStringList { u"b"_s, u"a"_s }));
    EXPECT_EQ(page.card(u"b"_s), bo);
    EXPECT_EQ(page.card(u"a"_s), ada);
    EXPECT_EQ(page.rows().first(), runner);

    // Ada is answered and runs: her card goes and a row comes; the runner's row stays.
    world.shell.platform.replace(NeedsYouWorld::agent(u"a"_s, u"Ada"_s, PlatformAgentState::running));
    EXPECT_EQ(cardIDs(page), QStringList { u"b"_s });
    // The lookup by id must give null once the card has left. The old pointer `ada` is not used
    // from here on.
    EXPECT_EQ(page.card(u"a"_s), nullptr);
    EXPECT_EQ(rowIDs(page), (QStringList { u"a"_s, u"r"_s }));
    EXPECT_TRUE(page.rows().contains(runner));
    EXPECT_EQ(page.summary()->text(), u"1 ask waiting · 2 running"_s);

    // The runner ends: it is shown nowhere.
    world.shell.platform.replace(NeedsYouWorld::agent(u"r"_s, u"Runner"_s, PlatformAgentState::terminated));
    EXPECT_EQ(rowIDs(page), QStringList { u"a"_s });
}

TEST_F(NeedsYouPageTest, ARunningRowOpensTheAgentByHandWithItsTabUnchanged)
{
    world.list({ NeedsYouWorld::agent(u"r"_s, u"Runner"_s, PlatformAgentState::running),
        NeedsYouWorld::agent(u"s"_s, u"Second"_s, PlatformAgentState::starting) });
    AppShell &shell = *world.shell.shell;
    // Opening the agent once records the web tab for it. If the click chose some other tab, the
    // map compared at the end would differ.
    shell.openAgent(u"r"_s, AgentPageTab::web);
    shell.setSection(AppSection::of(AppSection::Page::needsYou));
    shell.setChosen(false);
    const QMap<QString, AgentPageTab> tabs = shell.agentTab();
    NeedsYouPage page(props());
    layOut(page, 900);
    ASSERT_EQ(page.rows().size(), 2);
    EXPECT_TRUE(page.rows().at(0)->props().first);
    EXPECT_FALSE(page.rows().at(0)->props().last);
    EXPECT_TRUE(page.rows().at(1)->props().last);
    page.rows().at(0)->click();
    EXPECT_TRUE(shell.chosen());
    EXPECT_EQ(shell.section(), AppSection::agent(u"r"_s));
    EXPECT_EQ(shell.agentTab(), tabs);
}

TEST_F(NeedsYouPageTest, OnlyRowsAfterTheFirstHaveARuleIndentedFortyEight)
{
    world.list({ NeedsYouWorld::agent(u"r"_s, u"Runner"_s, PlatformAgentState::running),
        NeedsYouWorld::agent(u"s"_s, u"Second"_s, PlatformAgentState::running) });
    const ScopedAppearance pinned(Appearance::light);
    NeedsYouPage page(props());
    layOut(page, 900);
    QWidget *list = page.rows().first()->parentWidget();
    const QImage image = picture(*list, WorkspaceTheme::background());
    // The rule lies in the one point between two rows, just above the second row's top. Row
    // geometry is in the list's coordinates, as is the picture, so the value serves as a pixel
    // row.
    const int between = page.rows().at(1)->geometry().top() - 1;
    // The rule is a hairline over the surface from 48 points in.
    EXPECT_FALSE(sameColor(image.pixelColor(60, between), WorkspaceTheme::surface(), 2));
    EXPECT_TRUE(sameColor(image.pixelColor(30, between), WorkspaceTheme::surface(), 2));
    // Nothing above the first row but the list's own edge.
    EXPECT_TRUE(sameColor(image.pixelColor(60, page.rows().at(0)->geometry().top() + 1), WorkspaceTheme::surface(), 6));
}

// Uses a live fixture of its own instead of the world. The count is read after layout and again
// after hiding, so a watch begun at either moment and still held would be seen.
TEST_F(NeedsYouPageTest, ThePageStartsNoWatchOfTheAgentList)
{
    ShellFixture fixture(ShellFixture::Model::live);
    NeedsYouPage page({ .platform = &fixture.platform, .boards = fixture.boards, .shell = fixture.shell.get() });
    layOut(page, 900);
    EXPECT_EQ(fixture.platform.watchers(), 0);
    page.hide();
    EXPECT_EQ(fixture.platform.watchers(), 0);
}

TEST_F(NeedsYouPageTest, ReorderedAsksMoveOnASpringUnlessMotionIsReduced)
{
    world.list({
        NeedsYouWorld::agent(u"a"_s, u"Ada"_s, PlatformAgentState::waitingUser, NeedsYouWorld::at(10)),
        NeedsYouWorld::agent(u"b"_s, u"Bo"_s, PlatformAgentState::waitingUser, NeedsYouWorld::at(9)),
    });
    // Ada stays at hour 10, so a later hour lifts Bo's card over hers and 9 puts it back under.
    const auto reorder = [this](int hour) {
        world.shell.platform.replace(
            NeedsYouWorld::agent(u"b"_s, u"Bo"_s, PlatformAgentState::waitingUser, NeedsYouWorld::at(hour)));
    };
    for (const bool reduced : { false, true }) {
        SCOPED_TRACE(reduced ? "reduced" : "moving");
        const KitMotion::Pin motion(!reduced);
        NeedsYouPage page(props());
        // At 700 the grid has one column, as two need 778, so the cards are stacked and a new
        // order shows as a change of top.
        layOut(page, 700);
        NeedsYouCard *bo = page.card(u"b"_s);
        const QRect before = bo->geometry();
        reorder(reduced ? 13 : 11);
        // Direct children only, so an animation owned by something inside the card is not mistaken
        // for the one that moves it.
        auto *spring = bo->findChild<QPropertyAnimation *>(QString(), Qt::FindDirectChildrenOnly);
        if (reduced) {
            EXPECT_TRUE(spring == nullptr || spring->state() != QAbstractAnimation::Running);
            EXPECT_LT(bo->geometry().top(), before.top());
        } else {
            ASSERT_NE(spring, nullptr);
            EXPECT_EQ(spring->state(), QAbstractAnimation::Running);
            // The spring has only begun, so the new place is read from its end value. Its start
            // must be where the card stood, or the card would jump.
            EXPECT_LT(spring->endValue().toRect().top(), before.top());
            EXPECT_EQ(spring->startValue().toRect(), before);
        }
        // Put back for the next round.
        reorder(9);
    }
}

TEST_F(NeedsYouPageTest, ThousandsAtWorkMakeRowsOnlyNearTheViewAndAChangeTouchesOnlyItsRow)
{
    QList<PlatformAgent> agents;
    for (int index = 0; index < 1500; ++index)
        agents.append(NeedsYouWorld::agent(
            u"r%1"_s.arg(index), u"Runner %1"_s.arg(index), PlatformAgentState::running, NeedsYouWorld::at(9)));
    PlatformModel::Context(world.shell.platform).publishAgents(agents);
    NeedsYouPage page(props());
    page.setAttribute(Qt::WA_DontShowOnScreen);
    page.resize(900, 700);
    page.show();
    QApplication::processEvents();

    // The list is as tall as all of them; only the rows in or near the view are made.
    QWidget *list = page.rows().first()->parentWidget();
    // A one point rule follows each row but the last. So 1500 rows are 1500 * pitch - 1 tall, and
    // row n starts at n * pitch.
    const int pitch = NeedsYouRunningRow::rowHeight + 1;
    EXPECT_EQ(list->height(), 1500 * pitch - 1);
    const QList<NeedsYouRunningRow *> atTop = page.rows();
    // As many rows as fit the page's full height must exist. The upper limit is loose: it shows
    // that rows are not made for all 1500 without fixing how many are kept beyond the view.
    EXPECT_GE(atTop.size(), 700 / pitch);
    EXPECT_LT(atTop.size(), 100);
    EXPECT_EQ(atTop.first()->props().agent.id, u"r0"_s);
    EXPECT_TRUE(atTop.first()->props().first);
    EXPECT_EQ(atTop.at(3)->geometry().top(), 3 * pitch);
    EXPECT_EQ(page.summary()->text(), u"1500 running"_s);

    // One agent in view changes: its row shows it, the others are the same rows, untouched.
    NeedsYouRunningRow *second = atTop.at(1);
    const QRect secondAt = second->geometry();
    // One publish carries two changes: index 2 has a row, index 1400 has none. The first must
    // reach its row; the second must not cause a row to be made, which the equal row count below
    // checks.
    agents[2].name = u"Renamed"_s;
    agents[1400].name = u"Far away"_s;
    PlatformModel::Context(world.shell.platform).publishAgents(agents);
    QApplication::processEvents();
    EXPECT_EQ(page.rows().at(2)->props().agent.name, u"Renamed"_s);
    EXPECT_EQ(page.rows().at(1), second);
    EXPECT_EQ(second->geometry(), secondAt);
    EXPECT_EQ(page.rows().size(), atTop.size());

    // Scrolled to the end: the last rows are made in their places, the middle ones are not.
    page.scroll()->verticalScrollBar()->setValue(page.scroll()->verticalScrollBar()->maximum());
    QApplication::processEvents();
    // This list holds rows from the head as well as rows at the end, so a place in it is not an
    // agent's number and rows are told apart by id.
    const QList<NeedsYouRunningRow *> atEnd = page.rows();
    ASSERT_FALSE(atEnd.isEmpty());
    EXPECT_LT(atEnd.size(), 100);
    EXPECT_EQ(atEnd.last()->props().agent.id, u"r1499"_s);
    EXPECT_TRUE(atEnd.last()->props().last);
    EXPECT_EQ(atEnd.last()->geometry().top(), 1499 * pitch);
    EXPECT_TRUE(shownIn(page, atEnd.last()));
    // The head of the list stays made, for the scroll back up from the cards.
    EXPECT_TRUE(atEnd.contains(second));
    EXPECT_EQ(rowIDs(page).indexOf(u"r700"_s), -1);
    // A row made late opens its agent, as any row does.
    atEnd.last()->click();
    EXPECT_EQ(world.shell.shell->section(), AppSection::agent(u"r1499"_s));

    // One ends: the list closes up, and the row after it takes its place.
    const QString before = atEnd.at(atEnd.size() - 2)->props().agent.id;
    agents.removeLast();
    PlatformModel::Context(world.shell.platform).publishAgents(agents);
    QApplication::processEvents();
    EXPECT_EQ(list->height(), 1499 * pitch - 1);
    EXPECT_EQ(page.rows().last()->props().agent.id, before);
    EXPECT_TRUE(page.rows().last()->props().last);
}

} // namespace
} // namespace quenby::test
