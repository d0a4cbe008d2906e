/*
 * Drives the agent page header bar as a user and as its page would: the tests click buttons, write
 * to selections, send keys and trigger menu items, then read widgets by identifier and the
 * counters and lists that AgentPageHeaderWorld keeps of the callbacks. State reaches the bar by
 * two paths, and both are covered: setProps from the page, and changes in the model or shell that
 * the bar follows without new props. Several tests go on using a widget pointer after setProps, so
 * they rely on the bar updating its widgets in place.
 */
#include "Shell/Agent/AgentPageHeaderBar.h"

#include "Shell/Agent/AgentHeaderIconButton.h"
#include "Shell/Agent/AgentPageHeaderRules.h"
#include "Shell/Agent/AgentPageMoreMenu.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitIconButton.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitSegmented.h"
#include "Shell/Kit/KitTabs.h"
#include "Shell/Kit/LibraryLine.h"
#include "Shell/Kit/PlaceText.h"
#include "Shell/Kit/StateChip.h"

#include "AgentPageHeaderFixture.h"
#include "Support/RunTask.h"
#include "Support/WidgetProbe.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

class AgentPageHeaderBarTest : public ::testing::Test
{
public:
    // Replaces any earlier bar, so pointers from find() are good only until the next call. The bar
    // is laid out at once, because shown() asks about widgets in their final place.
    AgentPageHeaderBar &make(AgentPageHeaderBar::Props props)
    {
        bar = std::make_unique<AgentPageHeaderBar>(std::move(props));
        layOut(*bar, 1100);
        return *bar;
    }
    // False both for a widget that doesn't exist and for one that is hidden, so the tests don't
    // depend on which way the bar leaves something out.
    [[nodiscard]] bool shown(const QString &identifier) const
    {
        QWidget *found = byIdentifier(*bar, identifier);
        return found && shownIn(*bar, found);
    }
    template<typename T> T *find(const QString &identifier) const { return byIdentifier<T>(*bar, identifier); }

    // Declared before bar and so destroyed after it; the bar's props lead back into this world.
    AgentPageHeaderWorld world;
    std::unique_ptr<AgentPageHeaderBar> bar;
};

TEST_F(AgentPageHeaderBarTest, AMissingRecordKeepsOnlyTheTitleBackFullSizeAndTabs)
{
    world.shell->setSection(AppSection::of(AppSection::Page::platformAgents));
    // No record has this id, but the shell still goes to it, and the page visited before gives the
    // back button a target.
    world.shell->setSection(AppSection::agent(u"agt-00000000e404"_s));
    AgentPageHeaderBar::Props props = world.props(u"agt-00000000e404");
    // The full-size button is absent on the chat tab, so another tab is needed to see that it is
    // kept.
    props.tab = AgentPageTab::shell;
    make(std::move(props));

    EXPECT_EQ(find<LibraryLine>(u"agent-page-name"_s)->props().text, u"agt-00000000e404"_s);
    for (const QString &gone : { u"agent-page-state"_s, u"agent-page-place"_s, u"agent-page-start"_s,
             u"agent-chat-switch"_s, u"platform-agent-more"_s, u"agent-page-model"_s }) {
        SCOPED_TRACE(gone.toStdString());
        EXPECT_FALSE(shown(gone));
    }
    for (const QString &kept : { u"agent-page-back"_s, u"agent-panel-full"_s, u"agent-page-tabs"_s }) {
        SCOPED_TRACE(kept.toStdString());
        EXPECT_TRUE(shown(kept));
    }
    EXPECT_TRUE(bar->moreItems().isEmpty());
}

TEST_F(AgentPageHeaderBarTest, TheBackButtonShowsOnlyWithAPageBehindAndCallsBack)
{
    make(world.props(AgentPageHeaderWorld::running));
    EXPECT_FALSE(shown(u"agent-page-back"_s));

    world.shell->setSection(AppSection::boardOf(AgentPageHeaderWorld::launchBoard.toString()));
    world.shell->setSection(AppSection::agent(AgentPageHeaderWorld::running.toString()));
    // The bar noticed the new section by itself; it is laid out again so that the button that
    // appeared gets its place.
    layOut(*bar, 1100);
    auto *back = find<AgentHeaderIconButton>(u"agent-page-back"_s);
    ASSERT_TRUE(shown(u"agent-page-back"_s));
    EXPECT_EQ(back->accessibleName(), u"Back to Launch week"_s);
    EXPECT_EQ(back->toolTip(), u"Back to Launch week"_s);
    back->click();
    EXPECT_EQ(world.backs, 1);
}

TEST_F(AgentPageHeaderBarTest, TheStartButtonRestoresAndHoldsWhileStarting)
{
    make(world.props(AgentPageHeaderWorld::archived));
    auto *start = find<KitButton>(u"agent-page-start"_s);
    ASSERT_TRUE(shown(u"agent-page-start"_s));
    EXPECT_EQ(start->props().title, u"Restore"_s);
    start->click();
    EXPECT_EQ(world.starts, 1);

    AgentPageHeaderBar::Props props = world.props(AgentPageHeaderWorld::archived);
    props.starting = true;
    bar->setProps(props);
    // The same button object takes the new title, so start stays valid across setProps.
    EXPECT_EQ(start->props().title, u"Starting…"_s);
    EXPECT_FALSE(start->isEnabled());
    // A click on a disabled button does nothing, so the count stays at 1 and no second start goes
    // out.
    start->click();
    EXPECT_EQ(world.starts, 1);

    bar->setProps(world.props(AgentPageHeaderWorld::running));
    EXPECT_FALSE(shown(u"agent-page-start"_s));
}

TEST_F(AgentPageHeaderBarTest, TheModeSwitchAndFullSizeFollowTheTab)
{
    make(world.props(AgentPageHeaderWorld::running));
    EXPECT_TRUE(shown(u"agent-chat-switch"_s));
    EXPECT_FALSE(shown(u"agent-panel-full"_s));
    auto *modes = find<KitSegmented>(u"agent-chat-switch"_s);
    // Writing to the selection stands for a pick by the user. The mode travels as an int and
    // arrives as an AgentChatMode.
    modes->props().selection.write(int(AgentChatMode::terminal));
    EXPECT_EQ(world.modes, QList<AgentChatMode> { AgentChatMode::terminal });

    AgentPageHeaderBar::Props props = world.props(AgentPageHeaderWorld::running);
    props.tab = AgentPageTab::shell;
    bar->setProps(props);
    layOut(*bar, 1100);
    EXPECT_FALSE(shown(u"agent-chat-switch"_s));
    auto *full = find<AgentHeaderIconButton>(u"agent-panel-full"_s);
    ASSERT_TRUE(shown(u"agent-panel-full"_s));
    EXPECT_EQ(full->toolTip(), u"Full size"_s);
    EXPECT_EQ(full->props().mark, AgentHeaderIconButton::Props::Mark::widen);
    full->click();
    EXPECT_EQ(world.fulls, 1);

    // The tooltip names what a click would do next, so it changes to the way back once the panel
    // is full.
    props.panelFull = true;
    bar->setProps(props);
    EXPECT_EQ(full->toolTip(), u"Back beside the chat"_s);
    EXPECT_EQ(full->props().mark, AgentHeaderIconButton::Props::Mark::narrow);
}

TEST_F(AgentPageHeaderBarTest, AnEndedAgentHasNoSwitchAndNoPlaceText)
{
    make(world.props(AgentPageHeaderWorld::ended));
    EXPECT_FALSE(shown(u"agent-chat-switch"_s));
    EXPECT_TRUE(shown(u"agent-page-state"_s));
    EXPECT_FALSE(shown(u"agent-page-place"_s));
    EXPECT_EQ(bar->moreItems().size(), 0);
}

TEST_F(AgentPageHeaderBarTest, ARestartUnderWayShowsRestartingAndTheChipFollowsTheModel)
{
    make(world.props(AgentPageHeaderWorld::running));
    auto *chip = find<StateChip>(u"agent-page-state"_s);
    // Kept for the last check, so the test can see the old word return without fixing what it is.
    const QString before = chip->props().word;
    EXPECT_NE(before, u"Restarting…"_s);

    // No setProps here: the bar has to hear of the restart from the model alone.
    PlatformModel::Context(world.model).setRestartsUnderWay({ AgentPageHeaderWorld::running.toString() });
    EXPECT_EQ(chip->props().word, u"Restarting…"_s);
    EXPECT_EQ(chip->props().chip, BoardCardChip::starting);
    QMenu *menu = bar->moreMenu()->open(false);
    QStringList titles;
    for (QAction *item : menu->actions())
        titles.append(item->text());
    EXPECT_TRUE(titles.contains(u"Restarting…"_s));

    PlatformModel::Context(world.model).setRestartsUnderWay({});
    EXPECT_EQ(chip->props().word, before);
}

TEST_F(AgentPageHeaderBarTest, ThePlaceHelpBeginsWithWhereTheAgentRuns)
{
    make(world.props(AgentPageHeaderWorld::archived));
    EXPECT_TRUE(find<PlaceText>(u"agent-page-place"_s)->toolTip().startsWith(u"Local — Desk"_s));
    bar->setProps(world.props(AgentPageHeaderWorld::onAway));
    // Takes the part before the first separator, so "Attic · more" would give "Attic".
    EXPECT_EQ(find<PlaceText>(u"agent-page-place"_s)->toolTip().section(u" · "_s, 0, 0), u"Attic"_s);
}

TEST_F(AgentPageHeaderBarTest, ThePresyncFailureShowsUntilTheNextChange)
{
    AgentPageHeaderBar::Props props = world.props(AgentPageHeaderWorld::running);
    props.presyncFailure = u"That computer isn’t ready."_s;
    make(props);
    ASSERT_TRUE(shown(u"agent-page-copy-failure"_s));
    EXPECT_EQ(find<QLabel>(u"agent-page-copy-failure"_s)->text(), u"That computer isn’t ready."_s);
    // A QLabel guesses its format by default; plain text makes it show angle brackets as they are.
    EXPECT_EQ(find<QLabel>(u"agent-page-copy-failure"_s)->textFormat(), Qt::PlainText);
    props.presyncFailure.reset();
    bar->setProps(props);
    EXPECT_FALSE(shown(u"agent-page-copy-failure"_s));
}

TEST_F(AgentPageHeaderBarTest, TheCopyReadyLineShowsOnlyWhileACopyIsKept)
{
    make(world.props(AgentPageHeaderWorld::running));
    ASSERT_TRUE(shown(u"agent-page-copy-ready"_s));
    auto *line = find<LibraryLine>(u"agent-page-copy-ready"_s);
    // The expected text comes from AgentPageHeaderRules, so this checks that the bar shows the
    // rules' result and not what the wording is.
    const std::optional<PresyncToggle> toggle = AgentPageHeaderRules::presyncToggle(
        *world.listed(AgentPageHeaderWorld::running), world.model.moves(), world.model.devices(), {}, {},
        AgentPageHeaderWorld::hereDevice.toString(), AgentPageHeaderWorld::now());
    // Guards the dereferences below, since the line is put together from both the state and the
    // share.
    ASSERT_TRUE(toggle && toggle->isOn && toggle->state && toggle->share);
    EXPECT_EQ(line->props().text, *toggle->state + u" · "_s + *toggle->share);
    EXPECT_EQ(line->toolTip(), toggle->help);

    bar->setProps(world.props(AgentPageHeaderWorld::archived));
    EXPECT_FALSE(shown(u"agent-page-copy-ready"_s));
}

TEST_F(AgentPageHeaderBarTest, TheTabKeysPickOnlyVisibleTabs)
{
    QWidget page;
    auto *inside = new QLabel(&page);
    // A label takes no focus by default. This one needs it because the keys are sent to a child of
    // the key host, as when the user is working inside the page.
    inside->setFocusPolicy(Qt::StrongFocus);
    AgentPageHeaderBar::Props props = world.props(AgentPageHeaderWorld::running);
    props.keyHost = &page;
    auto *header = new AgentPageHeaderBar(props, &page);
    page.resize(1100, 120);
    header->resize(1100, header->sizeHint().height());
    page.show();
    QApplication::setActiveWindow(&page);
    // Keyboard focus needs an active window, so the test waits for one before it sends keys.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    inside->setFocus();

    // The keys count from 1 over the tabs now shown. With chat, terminal and web, 4 is past the
    // end and picks nothing, 3 is web and 1 is chat.
    QTest::keyClick(inside, Qt::Key_4, Qt::ControlModifier);
    EXPECT_TRUE(world.chosen.isEmpty());
    QTest::keyClick(inside, Qt::Key_3, Qt::ControlModifier);
    QTest::keyClick(inside, Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(world.chosen, (QList<AgentPageTab> { AgentPageTab::web, AgentPageTab::chat }));

    // Once files is the fourth tab, the key that did nothing before picks it, so the keys follow
    // the props.
    props.tabs.append(AgentPageTab::files);
    header->setProps(props);
    QTest::keyClick(inside, Qt::Key_4, Qt::ControlModifier);
    EXPECT_EQ(world.chosen.last(), AgentPageTab(AgentPageTab::files));
}

TEST_F(AgentPageHeaderBarTest, TheTabBarShowsTheTabsAndReportsAPick)
{
    make(world.props(AgentPageHeaderWorld::running));
    auto *tabs = find<KitTabs>(u"agent-page-tabs"_s);
    ASSERT_EQ(tabs->props().tabs.size(), 3);
    EXPECT_EQ(tabs->props().tabs.at(1).title, u"Terminal"_s);
    EXPECT_EQ(tabs->props().tabs.at(1).glyph, KitGlyph::terminal);
    EXPECT_TRUE(tabs->props().grouped);
    EXPECT_EQ(tabs->props().selection.value(), QVariant(int(AgentPageTab::chat)));
    tabs->props().selection.write(int(AgentPageTab::web));
    EXPECT_EQ(world.chosen, QList<AgentPageTab> { AgentPageTab::web });
}

TEST_F(AgentPageHeaderBarTest, TheMoreMenuIsNamedForTheAgentAndCallsThePage)
{
    make(world.props(AgentPageHeaderWorld::running));
    AgentPageMoreMenu *more = find<AgentPageMoreMenu>(u"platform-agent-more"_s);
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->accessibleName(), u"More for Scout"_s);
    QMenu *menu = more->open(false);
    QAction *restart = nullptr;
    QAction *boardMenu = nullptr;
    for (QAction *item : menu->actions()) {
        if (item->text() == u"Restart"_s)
            restart = item;
        if (item->text() == u"Move to another board"_s)
            boardMenu = item;
    }
    ASSERT_NE(restart, nullptr);
    restart->trigger();
    EXPECT_EQ(world.restarts, 1);
    ASSERT_TRUE(boardMenu && boardMenu->menu());
    // One other board is offered, and picking it reports the board's id, not its title.
    ASSERT_EQ(boardMenu->menu()->actions().size(), 1);
    EXPECT_EQ(boardMenu->menu()->actions().first()->text(), u"Upkeep"_s);
    boardMenu->menu()->actions().first()->trigger();
    EXPECT_EQ(world.boardPicks, QStringList { u"brd-00000000e0b2"_s });
}

} // namespace
} // namespace quenby::test

namespace quenby::test {
namespace {

TEST_F(AgentPageHeaderBarTest, NamesThatLookLikeMarkupStayPlainInTheTooltips)
{
    PlatformAgent odd = *world.listed(AgentPageHeaderWorld::running);
    odd.name = u"<b>bold</b>"_s;
    AgentPageHeaderBar::Props props = world.props(AgentPageHeaderWorld::running);
    props.agent = odd;
    make(props);
    // Qt shows a tooltip as rich text when it looks like markup, so the name's angle brackets have
    // to be escaped there or the word would just turn bold.
    EXPECT_NE(find<LibraryLine>(u"agent-page-name"_s)->toolTip(), odd.name);
    EXPECT_TRUE(find<LibraryLine>(u"agent-page-name"_s)->toolTip().contains(u"&lt;b&gt;"_s));
    EXPECT_TRUE(bar->moreMenu()->button()->toolTip().contains(u"&lt;b&gt;"_s));
    // The accessible name isn't rendered as rich text, so it keeps the name unescaped; entities
    // would only garble it.
    EXPECT_EQ(bar->moreMenu()->accessibleName(), u"More for <b>bold</b>"_s);
}

} // namespace
} // namespace quenby::test

namespace quenby::test {
namespace {

// The page answers a pick by handing the bar new props at once, as the real page does.
TEST_F(AgentPageHeaderBarTest, APickAnsweredWithNewPropsKeepsTheBarWhole)
{
    // Both callbacks change this one local object and hand it back, so each pick builds on the
    // state the last one left.
    AgentPageHeaderBar::Props props = world.props(AgentPageHeaderWorld::running);
    props.choose = [&](AgentPageTab tab) {
        props.tab = tab;
        // Runs while the clicked button is still handling its click, so setProps must not delete
        // that button.
        bar->setProps(props);
    };
    props.togglePanelFull = [&] {
        props.panelFull = !props.panelFull;
        bar->setProps(props);
    };
    make(props);
    auto *tabs = find<KitTabs>(u"agent-page-tabs"_s);
    QAbstractButton *terminal = tabs->button(1);
    terminal->click();
    EXPECT_EQ(bar->props().tab, AgentPageTab(AgentPageTab::shell));
    EXPECT_EQ(tabs->button(1), terminal);
    EXPECT_EQ(tabs->onIndex(), 1);
    auto *full = find<AgentHeaderIconButton>(u"agent-panel-full"_s);
    full->click();
    // Two clicks take panelFull from false to true and back to false, so the second has to work on
    // the state the first one set.
    full->click();
    EXPECT_FALSE(bar->props().panelFull);
    EXPECT_EQ(full->toolTip(), u"Full size"_s);

    // Dropping the Web tab makes the buttons again.
    props.tabs = { AgentPageTab::chat, AgentPageTab::shell };
    bar->setProps(props);
    EXPECT_EQ(tabs->count(), 2);
}

TEST_F(AgentPageHeaderBarTest, WithoutABackActionTheButtonGoesBackInTheShell)
{
    world.shell->setSection(AppSection::of(AppSection::Page::platformAgents));
    world.shell->setSection(AppSection::agent(AgentPageHeaderWorld::running.toString()));
    AgentPageHeaderBar::Props props = world.props(AgentPageHeaderWorld::running);
    // With no callback the button falls back to the shell's own history, whose previous entry is
    // the agents list set above.
    props.back = nullptr;
    make(props);
    find<AgentHeaderIconButton>(u"agent-page-back"_s)->click();
    EXPECT_EQ(world.shell->section(), AppSection::of(AppSection::Page::platformAgents));
}

} // namespace
} // namespace quenby::test

namespace quenby::test {
namespace {

TEST(AgentHeaderIconButtonTest, TheFullSizeButtonFadesInEachTimeItComesIntoView)
{
    // Motion is forced on, because without it there might be no fade to measure.
    const KitMotion::Pin moving(true);
    QWidget holder;
    auto *full = new AgentHeaderIconButton({ .mark = AgentHeaderIconButton::Props::Mark::widen, .fadesIn = true }, &holder);
    auto *back = new AgentHeaderIconButton({ .mark = AgentHeaderIconButton::Props::Mark::back }, &holder);
    holder.setAttribute(Qt::WA_DontShowOnScreen);
    holder.show();
    EXPECT_LT(full->appear(), 1.0);
    // Without fadesIn a button is fully there at once, even with motion on.
    EXPECT_EQ(back->appear(), 1.0);
    // Runs the event loop until the fade is over; the animation can't advance otherwise.
    EXPECT_TRUE(quenby::test::spinFor([&] { return full->appear() == 1.0; }));

    full->hide();
    full->show();
    EXPECT_LT(full->appear(), 1.0);
}

} // namespace
} // namespace quenby::test
