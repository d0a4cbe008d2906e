/*
 * Checks the area that holds an agent's shell tabs in split panes. Keys, buttons and direct calls
 * all change one layout kept in a shared model; the view draws that layout, and the shell registry
 * holds a session for each tab that has one. Closing a tab frees its session here, and for an
 * extra tab of a live page with a client it also asks the platform to end it, which the fixture
 * records in a list. Tests that press keys focus the window first.
 */
#include "Shell/Terminal/AgentTerminalsTab.h"

#include "Presentation/PaneTabs.h"
#include "Shell/Kit/KitIconButton.h"
#include "Shell/Kit/KitPaneTab.h"
#include "Shell/Kit/KitPaneView.h"
#include "Shell/Kit/KitPanelClose.h"
#include "Shell/Kit/KitPanes.h"
#include "Shell/Kit/PanelCloseKey.h"
#include "Shell/Terminal/AgentPaneTabs.h"
#include "Shell/Terminal/AgentShellNote.h"
#include "Shell/Terminal/AgentShellTab.h"
#include "Shell/Terminal/AgentShells.h"
#include "Shell/Terminal/TerminalShortcuts.h"

#include "AgentTabsWorld.h"
#include "Support/MemoryDefaultsStore.h"
#include "Support/RenderSheet.h"
#include "Support/RunTask.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

using PanesState = PlatformAgentState;

class AgentTerminalsTabTest : public ::testing::Test
{
protected:
    // Runs after the members are made, so the world's registry is ready. The services are read,
    // changed in one place and set back, which keeps the terminal setup and the program the world
    // chose.
    AgentTerminalsTabTest()
    {
        AgentShells::Services services = world.shells.services();
        // Replaces the call that ends a shell on the platform. It never suspends, so an end is in
        // the list as soon as it is asked for, and tests can read the list right after a close.
        services.ender = [this](CloudHTTPClient, QString agent, QString session) -> QCoro::Task<void> {
            ended.append(agent + u' ' + session);
            co_return;
        };
        world.shells.setServices(std::move(services));
    }

    // The order of these members matters: the registry needs the store, the tabs come from the
    // registry, and the window, destroyed before them all, takes the view with it while the things
    // its props point to still exist.
    AgentTabsWorld world;
    std::shared_ptr<MemoryDefaultsStore> defaults = std::make_shared<MemoryDefaultsStore>();
    AgentPaneTabs::Registry registry { defaults };
    // The same object is handed to the view, so a test can change the layout from outside and read
    // back what the view did to it.
    std::shared_ptr<AgentPaneTabs> tabs = registry.of(u"a1"_s, AgentPaneTabs::Kind::terminal);
    // Made without any services, in contrast to the signed-in model of the world; closing a tab on
    // it must end nothing.
    PlatformModel seeded;
    ShownWindow window { { 900, 480 } };
    AgentTerminalsTab *view = nullptr;
    QStringList ended;

    // Not live by default, so tests that do not ask for a live page make no platform calls when
    // they close a tab. A null platform means the signed-in one of the world.
    AgentTerminalsTab &make(
        PlatformAgentState state = PanesState::running, bool live = false, PlatformModel *platform = nullptr)
    {
        view = new AgentTerminalsTab({ .agent = AgentTabsWorld::agent(u"a1"_s, state),
                                         .platform = platform ? platform : world.platform.get(),
                                         .live = live,
                                         .tabs = tabs,
                                         .shells = &world.shells },
            &window.window);
        view->resize(window.window.size());
        view->show();
        return *view;
    }

    // Shortcuts are matched only in an active window, so it is made active by hand and the events
    // are processed before any key is sent.
    void showAndFocus()
    {
        window.show();
        QApplication::setActiveWindow(&window.window);
        window.window.setFocus();
        QApplication::processEvents();
    }

    // Keys go to the window and not to the view, so a shortcut has to be found from there, as when
    // focus is elsewhere in the panel.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers) { QTest::keyClick(&window.window, key, modifiers); }

    // Reads the optional with value(), so a layout without a focused pane throws and fails the
    // test.
    [[nodiscard]] QStringList focusedTabs() const { return tabs->layout().focusedPane().value().tabs; }
};

} // namespace

TEST_F(AgentTerminalsTabTest, ThePaneKeysEditTheKeptLayout)
{
    make();
    showAndFocus();
    const Qt::KeyboardModifiers controlShift = Qt::ControlModifier | Qt::ShiftModifier;
    // The steps build on one another and cannot be reordered. Both splits open a pane that takes
    // the focus, so shell-5 joins shell-4 in the third pane; previous and next then move between
    // those two, and closing shell-5 leaves its pane standing with shell-4.
    const struct
    {
        const char *what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QStringList tabs;
        QString current;
        int panes;
    } steps[] = {
        { "add", Qt::Key_T, controlShift, { u"shell"_s, u"shell-2"_s }, u"shell-2"_s, 1 },
        { "split right", Qt::Key_D, controlShift, { u"shell"_s, u"shell-2"_s, u"shell-3"_s }, u"shell-3"_s, 2 },
        { "split down", Qt::Key_D, controlShift | Qt::AltModifier,
            { u"shell"_s, u"shell-2"_s, u"shell-3"_s, u"shell-4"_s }, u"shell-4"_s, 3 },
        { "add in the focused pane", Qt::Key_T, controlShift,
            { u"shell"_s, u"shell-2"_s, u"shell-3"_s, u"shell-4"_s, u"shell-5"_s }, u"shell-5"_s, 3 },
        { "previous", Qt::Key_Backtab, controlShift,
            { u"shell"_s, u"shell-2"_s, u"shell-3"_s, u"shell-4"_s, u"shell-5"_s }, u"shell-4"_s, 3 },
        { "next wraps", Qt::Key_Tab, Qt::ControlModifier,
            { u"shell"_s, u"shell-2"_s, u"shell-3"_s, u"shell-4"_s, u"shell-5"_s }, u"shell-5"_s, 3 },
        { "close the focused tab", Qt::Key_W, controlShift, { u"shell"_s, u"shell-2"_s, u"shell-3"_s, u"shell-4"_s },
            u"shell-4"_s, 3 },
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.what);
        press(step.key, step.modifiers);
        EXPECT_EQ(tabs->layout().tabs(), step.tabs);
        EXPECT_EQ(tabs->layout().current(), step.current);
        EXPECT_EQ(tabs->layout().panes().size(), step.panes);
        // Kept: a later launch finds the same layout.
        EXPECT_EQ(
            PaneTabsStore::load(AgentPaneTabs::Kind::terminal, u"a1"_s, *defaults).value().layout, tabs->layout());
        // The panes draw what the model holds.
        for (const QString &tab : step.tabs)
            EXPECT_NE(view->panes()->pane(tabs->layout().paneOf(tab)->id), nullptr);
    }
    // The page is not live, so closing shell-5 above freed it without a call to the platform.
    EXPECT_TRUE(ended.isEmpty());
}

TEST_F(AgentTerminalsTabTest, NumbersSelectByPlaceAndNineTheLast)
{
    // Adding selects the new tab, so shell-3 is current before the first key is pressed.
    PaneTabs layout(u"shell"_s);
    layout.add(u"shell-2"_s);
    layout.add(u"shell-3"_s);
    tabs->setLayout(layout);
    make();
    showAndFocus();
    // With three tabs, 9 picks the last one, shell-3, while 5 and 4 have no tab at their place and
    // leave shell-2 selected.
    const struct
    {
        Qt::Key key;
        QString current;
    } steps[] = {
        { Qt::Key_1, u"shell"_s },
        { Qt::Key_9, u"shell-3"_s },
        { Qt::Key_2, u"shell-2"_s },
        { Qt::Key_5, u"shell-2"_s },
        { Qt::Key_4, u"shell-2"_s },
    };
    for (const auto &step : steps) {
        // The digit keys have consecutive codes, so the difference from zero is the digit itself,
        // which makes a failure readable.
        SCOPED_TRACE(int(step.key - Qt::Key_0));
        press(step.key, Qt::AltModifier);
        EXPECT_EQ(tabs->layout().current(), step.current);
    }
    // Selecting must not move tabs: their order is what the numbers refer to.
    EXPECT_EQ(focusedTabs(), (QStringList { u"shell"_s, u"shell-2"_s, u"shell-3"_s }));
}

TEST_F(AgentTerminalsTabTest, ClosingFreesTheShellAndEndsOnlyExtraOnesOfALivePlatform)
{
    PaneTabs layout(u"shell"_s);
    layout.add(u"shell-2"_s);
    layout.add(u"shell-3"_s);
    tabs->setLayout(layout);
    // Live, with the signed-in platform, is the one combination in which a close reaches the
    // ender. The sessions are then made in the registry directly, so that there is something to
    // free.
    make(PanesState::running, true);
    window.show();
    for (const QString &tab : layout.tabs())
        (void)world.shells.session(u"a1"_s, tab, true);

    // The tab named shell is freed like the others but not ended on the platform; only the
    // numbered extras are.
    view->close(u"shell"_s);
    EXPECT_FALSE(world.shells.has(u"a1"_s, u"shell"_s));
    EXPECT_TRUE(ended.isEmpty());
    view->close(u"shell-3"_s);
    EXPECT_FALSE(world.shells.has(u"a1"_s, u"shell-3"_s));
    EXPECT_EQ(ended, QStringList { u"a1 shell-3"_s });

    // The only tab left: a fresh one takes its place, and the closed shell still ends.
    view->close(u"shell-2"_s);
    // The area is never left without a tab. The replacement takes the name shell, which is free
    // because the first one was closed above.
    EXPECT_EQ(tabs->layout().tabs(), QStringList { u"shell"_s });
    EXPECT_FALSE(world.shells.has(u"a1"_s, u"shell-2"_s));
    // The first entry is still there, so each extra shell was ended once, in the order of closing.
    EXPECT_EQ(ended, (QStringList { u"a1 shell-3"_s, u"a1 shell-2"_s }));
    EXPECT_NE(view->shellTab(u"shell"_s), nullptr);
}

TEST_F(AgentTerminalsTabTest, SamplesAndMissingClientsEndNothing)
{
    struct Case
    {
        const char *what;
        bool live;
        PlatformModel *platform;
    };
    // Each row takes away one condition for ending a shell: the live page, a platform with
    // services, or a configured client. The tab is an extra one each time, so its name is not what
    // prevents the end.
    const Case cases[] = {
        { "sample page", false, world.platform.get() },
        { "sample platform", true, &seeded },
        { "no client", true, &world.unconfigured },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PaneTabs layout(u"shell"_s);
        layout.add(u"shell-2"_s);
        tabs->setLayout(layout);
        (void)world.shells.session(u"a1"_s, u"shell-2"_s, true);
        // Null on the first round. Later the old view has to go, or it would go on following the
        // same layout beside the new one.
        delete view;
        make(PanesState::running, c.live, c.platform);
        view->close(u"shell-2"_s);
        // The local session is freed in every case, even though nothing is ended on the platform.
        EXPECT_FALSE(world.shells.has(u"a1"_s, u"shell-2"_s));
        EXPECT_EQ(tabs->layout().tabs(), QStringList { u"shell"_s });
    }
    EXPECT_TRUE(ended.isEmpty());
}

TEST_F(AgentTerminalsTabTest, AnEndedAgentGetsOneShellTabWithThePanelCloseAndNoKeys)
{
    int panelCloses = 0;
    // Set on the window before the view is made, so the view can find the close action of the
    // panel around it.
    PanelCloseKey::set(window.window, [&panelCloses] { ++panelCloses; });
    make(PanesState::terminated);
    showAndFocus();
    // An agent that has ended has no layout to edit, so the view builds neither panes nor
    // shortcuts, only one tab with its sentence.
    EXPECT_EQ(view->panes(), nullptr);
    EXPECT_EQ(view->shortcuts(), nullptr);
    ASSERT_NE(view->singleTab(), nullptr);
    EXPECT_EQ(view->singleTab()->props().session, u"shell"_s);
    auto *note = qobject_cast<AgentShellNote *>(view->singleTab()->content());
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->sentence()->text(), u"This agent has been ended. Launch a new one from its profile."_s);
    ASSERT_NE(view->panelClose(), nullptr);
    // Brings the button up to date with the close action before its state is read.
    view->panelClose()->refresh();
    EXPECT_TRUE(view->panelClose()->available());
    EXPECT_TRUE(view->panelClose()->isVisible());
    EXPECT_EQ(view->panelClose()->geometry().top(), 7);
    // QRect::right() is the last column inside the rectangle, hence the one taken off: in a view
    // 900 wide, a right edge at 892 leaves a margin of 7, the same as at the top.
    EXPECT_EQ(view->width() - view->panelClose()->geometry().right() - 1, 7);

    const PaneTabs before = tabs->layout();
    // The key that adds a tab while the agent runs. The layout is compared as a whole, so a change
    // of selection would be noticed too.
    press(Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(tabs->layout(), before);

    // Started again: the panes come back.
    AgentTerminalsTab::Props props = view->props();
    props.agent.state = PanesState::running;
    // The same view switches back in place: the panes and shortcuts are made anew from the kept
    // layout, and the single tab goes.
    view->setProps(std::move(props));
    EXPECT_NE(view->panes(), nullptr);
    EXPECT_NE(view->shortcuts(), nullptr);
    EXPECT_EQ(view->singleTab(), nullptr);
    EXPECT_EQ(view->panes()->objectName(), u"agent-terminals"_s);
}

TEST_F(AgentTerminalsTabTest, AnotherViewOfTheAreaIsFollowed)
{
    make();
    PaneTabs layout = tabs->layout();
    // The edit is made on a copy and set on the shared model, as another view of the same area
    // would do. The view under test is not told directly.
    layout.split(u"shell-2"_s, PaneTabs::Edge::right);
    tabs->setLayout(layout);
    // Checked without processing events, so the view has to follow the change at once.
    EXPECT_NE(view->panes()->pane(tabs->layout().paneOf(u"shell-2"_s)->id), nullptr);
}

TEST_F(AgentTerminalsTabTest, Renders)
{
    for (const QSize size : { QSize(460, 300), QSize(960, 380) }) {
        RenderSheet sheet(u"agent-terminals-%1"_s.arg(size.width()));
        // Separate from the fixture's registry and made anew for each size, so these samples
        // neither see nor alter the layout the fixture keeps.
        AgentPaneTabs::Registry samples;
        PaneTabs layout(u"shell"_s);
        layout.add(u"shell-3"_s);
        // The split comes last, so shell and shell-3 share the first pane and shell-2 stands alone
        // in the second.
        layout.split(u"shell-2"_s, PaneTabs::Edge::right);
        auto *panes = new AgentTerminalsTab({ .agent = AgentTabsWorld::agent(u"a9"_s, PanesState::running),
            .platform = &seeded,
            .live = false,
            .tabs = samples.of(u"a9"_s, AgentPaneTabs::Kind::terminal, layout),
            .shells = &world.shells });
        panes->setFixedSize(size);
        sheet.add(u"Two panes, sample"_s, panes);
        auto *ended = new AgentTerminalsTab({ .agent = AgentTabsWorld::agent(u"a8"_s, PanesState::failed),
            .platform = &seeded,
            .live = false,
            .tabs = samples.of(u"a8"_s, AgentPaneTabs::Kind::terminal),
            .shells = &world.shells });
        // Set on the tab itself, since on a sheet there is no panel around it to offer a close.
        PanelCloseKey::set(*ended, [] {});
        ended->setFixedSize(size);
        sheet.add(u"Failed agent"_s, ended);
        const QImage image = sheet.renderAll();
        EXPECT_FALSE(image.isNull());
        // A sample page draws its tabs without making a session in the registry.
        EXPECT_FALSE(world.shells.has(u"a9"_s, u"shell"_s));
    }
}

TEST_F(AgentTerminalsTabTest, ATabsOwnCloseButtonClosesItsPaneAndEndsItsShell)
{
    PaneTabs layout(u"shell"_s);
    layout.split(u"shell-2"_s, PaneTabs::Edge::right);
    tabs->setLayout(layout);
    make(PanesState::running, true);
    showAndFocus();
    // The pane is looked up through the tab, because its id is given out by the layout when it is
    // split.
    KitPaneView *pane = view->panes()->pane(tabs->layout().paneOf(u"shell-2"_s)->id);
    ASSERT_NE(pane, nullptr);
    ASSERT_EQ(pane->tabs().size(), 1);
    KitPaneTab *tab = pane->tabs().at(0);
    // The title comes from the number in the session's name: shell-2 is shown as Terminal 2.
    EXPECT_EQ(tab->shownTitle(), u"Terminal 2"_s);
    // Goes through the real button, unlike the tests that call close directly, so the path from
    // tab to pane to view is covered too.
    QTest::mouseClick(tab->closeButton(), Qt::LeftButton);
    QApplication::processEvents();

    EXPECT_EQ(tabs->layout().tabs(), QStringList { u"shell"_s });
    // The pane lost its only tab, so it goes with it and the layout is a single pane again.
    EXPECT_FALSE(tabs->layout().isSplit());
    EXPECT_FALSE(world.shells.has(u"a1"_s, u"shell-2"_s));
    EXPECT_EQ(ended, QStringList { u"a1 shell-2"_s });
    EXPECT_NE(view->shellTab(u"shell"_s), nullptr);
}

namespace {

// Positions inside a bar are relative to different parents; mapping them to one common ancestor
// makes them comparable. The widget has to be a descendant of `window`.
QRect barFrameIn(const QWidget &widget, const QWidget &window)
{
    return QRect(widget.mapTo(&window, QPoint(0, 0)), widget.size());
}

} // namespace

TEST_F(AgentTerminalsTabTest, TheBarsButtonsKeepTheirPlacesWhenATabIsAdded)
{
    // The page makes its tabs before putting them in the panel that offers a close.
    PanelCloseKey::set(window.window, [] {});
    // Made without a parent, unlike in make(), so no close action can be found at this point; it
    // has to be picked up once the view is put in the window.
    view = new AgentTerminalsTab({ .agent = AgentTabsWorld::agent(u"a1"_s, PanesState::running),
        .platform = world.platform.get(),
        .live = false,
        .tabs = tabs,
        .shells = &world.shells });
    view->setParent(&window.window);
    view->resize(window.window.size());
    view->show();
    showAndFocus();
    // The corner pane is the one expected to carry the panel's close button beside its own
    // buttons.
    KitPaneView *pane = view->panes()->pane(tabs->layout().corner());
    ASSERT_NE(pane, nullptr);
    ASSERT_NE(pane->panelClose(), nullptr);
    EXPECT_TRUE(pane->panelClose()->isVisible());
    // Taken before any tab is added. All three frames must stay exactly the same, so the pointer
    // can stay on the button for the next click.
    const QRect newFrame = barFrameIn(*pane->newButton(), window.window);
    const QRect splitFrame = barFrameIn(*pane->splitButton(), window.window);
    const QRect closeFrame = barFrameIn(*pane->panelClose(), window.window);
    // Three clicks on the same button, with the layout brought up to date after each. With the tab
    // that was there from the start that makes four.
    for (int added = 0; added < 3; ++added) {
        SCOPED_TRACE(added);
        QTest::mouseClick(pane->newButton(), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(barFrameIn(*pane->newButton(), window.window), newFrame);
        EXPECT_EQ(barFrameIn(*pane->splitButton(), window.window), splitFrame);
        EXPECT_EQ(barFrameIn(*pane->panelClose(), window.window), closeFrame);
        EXPECT_TRUE(pane->panelClose()->isVisible());
    }
    EXPECT_EQ(tabs->layout().tabs().size(), 4);
}

TEST_F(AgentTerminalsTabTest, ATabInAPaneTooNarrowForItKeepsItsWidthAndTheStripScrollsToIt)
{
    PaneTabs layout(u"shell"_s);
    // Each split divides the pane that has the focus, so the second one halves only the right
    // half: the result is a half and two quarters, with one tab in each.
    layout.split(u"shell-2"_s, PaneTabs::Edge::right);
    layout.split(u"shell-3"_s, PaneTabs::Edge::right);
    tabs->setLayout(layout);
    PanelCloseKey::set(window.window, [] {});
    make();
    showAndFocus();
    // Panes of a half and two quarters of the tab: at 840 every tab fits beside its pane's
    // buttons; at 600 and 400 the quarters are too narrow for their tab, which keeps its own
    // width and its glyph while the strip scrolls, and every pane keeps its split button.
    for (const int width : { 840, 600, 400 }) {
        SCOPED_TRACE(width);
        // Resizing only queues some of the layout work; the events have to be processed before
        // widths and scroll ranges are read.
        view->resize(width, window.window.height());
        QApplication::processEvents();
        ASSERT_EQ(tabs->layout().panes().size(), 3);
        for (const PaneTabs::Pane &each : tabs->layout().panes()) {
            KitPaneView *pane = view->panes()->pane(each.id);
            ASSERT_NE(pane, nullptr);
            ASSERT_EQ(pane->tabs().size(), 1);
            SCOPED_TRACE(pane->width());
            EXPECT_TRUE(pane->splitButton()->isVisible());
            const KitPaneTab &tab = *pane->tabs().first();
            // The tab has exactly the width it asks for, however narrow its pane is.
            EXPECT_EQ(tab.width(), tab.sizeHint().width());
            // The strip's row holds the whole tab, and scrolling reaches its far end.
            const QWidget *row = pane->strip()->widget();
            const int viewport = pane->strip()->viewport()->width();
            // One is added because right() is the last column inside the tab, while the width
            // counts columns.
            EXPECT_GE(row->width(), tab.geometry().right() + 1);
            // The scroll range is what does not fit: a row of 140 in a viewport of 60 scrolls by
            // 80, and one that fits scrolls by 0.
            EXPECT_EQ(pane->strip()->horizontalScrollBar()->maximum(), std::max(0, row->width() - viewport));
        }
    }
    // The narrowest panes of 400 scroll; those of 840 do not.
    view->resize(400, window.window.height());
    QApplication::processEvents();
    const QList<PaneTabs::Pane> narrowPanes = tabs->layout().panes();
    // One scrolling pane is enough here, so the test does not depend on which of the quarters runs
    // out of room first.
    EXPECT_TRUE(std::any_of(narrowPanes.cbegin(), narrowPanes.cend(), [this](const PaneTabs::Pane &each) {
        return view->panes()->pane(each.id)->strip()->horizontalScrollBar()->maximum() > 0;
    }));
    // The half of 840 has room for its tab and does not scroll.
    view->resize(840, window.window.height());
    QApplication::processEvents();
    const QList<PaneTabs::Pane> widePanes = tabs->layout().panes();
    // Finds the half by its drawn width and not by its place in the list, so the order of panes
    // does not matter.
    const auto widest = std::max_element(widePanes.cbegin(), widePanes.cend(),
        [this](const PaneTabs::Pane &a, const PaneTabs::Pane &b) {
            return view->panes()->pane(a.id)->width() < view->panes()->pane(b.id)->width();
        });
    EXPECT_EQ(view->panes()->pane(widest->id)->strip()->horizontalScrollBar()->maximum(), 0);
}

TEST_F(AgentTerminalsTabTest, EveryPanesSelectedTabIsDrawnInItsStrip)
{
    PaneTabs layout(u"shell"_s);
    layout.add(u"shell-2"_s);
    layout.add(u"shell-3"_s);
    layout.add(u"shell-4"_s);
    // Splitting moves the focus to the new pane, so shell-6 joins shell-5 on the right and the
    // left pane keeps its four tabs.
    layout.split(u"shell-5"_s, PaneTabs::Edge::right);
    layout.add(u"shell-6"_s);
    tabs->setLayout(layout);
    PanelCloseKey::set(window.window, [] {});
    make();
    showAndFocus();
    // Only the widest view has room for every tab of both panes. At the other widths just the
    // selected tab of each pane must be in view.
    const struct
    {
        int width;
        bool allShown;
    } widths[] = { { 1100, true }, { 720, false }, { 520, false }, { 380, false } };
    for (const auto &[width, allShown] : widths) {
        // The three picks are all in the left pane: one in the middle, then its last and its
        // first, so the strip has to scroll both ways. The right pane keeps its own selection
        // throughout.
        for (const QString &selected : { u"shell-3"_s, u"shell-4"_s, u"shell"_s }) {
            SCOPED_TRACE(QString(u"%1 px, %2 selected"_s.arg(width).arg(selected)).toStdString());
            // Works on a copy and sets it back, because setting the layout is what makes the view
            // follow the new selection.
            PaneTabs picked = tabs->layout();
            picked.select(selected);
            tabs->setLayout(picked);
            view->resize(width, window.window.height());
            QApplication::processEvents();
            for (const PaneTabs::Pane &each : tabs->layout().panes()) {
                KitPaneView *pane = view->panes()->pane(each.id);
                ASSERT_NE(pane, nullptr);
                QWidget *viewport = pane->strip()->viewport();
                // The part of the strip that shows, in the pane's coordinates. Tab frames are
                // mapped to the same pane below, so scrolling is already counted in them.
                const QRect visible(viewport->mapTo(pane, QPoint(0, 0)), viewport->size());
                // The strip never reaches under the buttons beside it.
                EXPECT_LE(visible.right(), barFrameIn(*pane->newButton(), *pane).left());
                for (KitPaneTab *tab : pane->tabs()) {
                    const QRect frame = barFrameIn(*tab, *pane);
                    // True only when the whole tab is in view. A tab of 140 in a strip of 90 can
                    // never be, which is why a selected tab wider than the strip need only overlap
                    // it.
                    const bool inView = visible.contains(frame);
                    // A selected tab wider than its strip is scrolled to, as much as shows.
                    if (tab->props().selected && frame.width() > visible.width())
                        EXPECT_TRUE(visible.intersects(frame)) << tab->props().title.toStdString();
                    else if (tab->props().selected || allShown) {
                        EXPECT_TRUE(inView) << tab->props().title.toStdString() << " " << frame.x() << "," << frame.width() << " in " << visible.x() << "," << visible.width() << " scroll " << pane->strip()->horizontalScrollBar()->value() << "/" << pane->strip()->horizontalScrollBar()->maximum();
                    }
                    // Tabs keep their own widths: the strip scrolls instead of squeezing them.
                    EXPECT_EQ(tab->width(), tab->sizeHint().width());
                    // However little room there is, a tab keeps a title and does not shrink to a
                    // bare glyph.
                    EXPECT_FALSE(tab->shownTitle().isEmpty());
                }
            }
        }
    }
}
