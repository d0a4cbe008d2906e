/*
 * Exercises the sidebar toggle through its real button: the fixture sends hover events and clicks,
 * then reads the outcome from the shell's collapsed state and from its SidebarPeek. Hovering peeks
 * the panel while the sidebar is collapsed, and a click that collapses it starts a quiet time
 * during which hovering does nothing. Time is in the test's hand: pending hides wait in
 * world.hides until fired, and the quiet time passes when world.clock is advanced. The last two
 * tests build toggles without a peek, one for plain toggling and one for registration with
 * CanvasProbe.
 */
#include "Shell/SidebarToggle.h"

#include "Testing/CanvasProbe.h"
#include "Shell/Kit/KitIconButton.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitOutsetItem.h"

#include "ShellWindowWorld.h"
#include "Support/WidgetProbe.h"

#include <QHoverEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace quenby::test {
namespace {

// Members are destroyed in reverse order, so page, which owns the toggle, goes before world, whose
// shell and peek the toggle was given. Keep page declared after world.
class SidebarToggleTest : public ::testing::Test
{
public:
    SidebarToggleTest()
    {
        toggle = new SidebarToggle(*world.shell, &peek(), &page);
        // The margins of 10 put the toggle's frame at (10, 10), which the first test checks, and
        // the stretch takes up the rest of the 200 wide page.
        KitLayout::Row({ toggle, KitLayout::Stretch {} }, 0, QMargins(10, 10, 10, 10)).attachTo(&page);
        layOut(page, 200);
    }

    SidebarPeek &peek() { return world.shell->sidebarPeek(); }
    KitIconButton &button() { return *toggle->button(); }

    // Sends the event straight to the button, so no real pointer or visible window is involved.
    // The inside point is the centre of the button's body; (-5, -5) lies outside the button.
    void hover(QEvent::Type type, bool inside = true)
    {
        const QPoint at = inside ? KitOutsetItem::body(button()).center() : QPoint(-5, -5);
        QHoverEvent event(type, at, button().mapToGlobal(at), QPointF(-1, -1));
        QApplication::sendEvent(&button(), &event);
    }

    void click() { QTest::mouseClick(&button(), Qt::LeftButton, {}, KitOutsetItem::body(button()).center()); }

    // Pins motion off for the whole test, so shown() can be checked right after a change. It comes
    // first so that it is in force while the shell and the toggle are built.
    const KitMotion::Pin still { false };
    ShellWindowWorld world;
    QWidget page;
    SidebarToggle *toggle = nullptr;
};

// setSidebar(true) means collapsed, so the name and the tooltip must switch to the opposite
// action, Expand. The key stays in the tooltip and out of the accessible name.
TEST_F(SidebarToggleTest, NamedAfterTheSidebarWithTheKeyInItsTooltip)
{
    EXPECT_EQ(button().objectName(), u"shell-sidebar-toggle"_s);
    EXPECT_EQ(button().accessibleName(), u"Collapse sidebar"_s);
    EXPECT_EQ(button().toolTip(), u"Collapse sidebar  Ctrl+B"_s);
    world.shell->setSidebar(true);
    EXPECT_EQ(button().accessibleName(), u"Expand sidebar"_s);
    EXPECT_EQ(button().toolTip(), u"Expand sidebar  Ctrl+B"_s);
    EXPECT_EQ(KitOutsetItem::frame(*toggle), QRect(10, 10, 30, 30));
    EXPECT_EQ(button().props().glyph, KitGlyph::sidebar);
    EXPECT_EQ(button().props().glyphSize, 16);
    EXPECT_EQ(button().props().color, WorkspaceTheme::Token::secondary);
}

TEST_F(SidebarToggleTest, HoverWhileExpandedLeavesThePeekAlone)
{
    hover(QEvent::HoverEnter);
    EXPECT_FALSE(peek().onButton);
    EXPECT_FALSE(peek().shown());
    hover(QEvent::HoverLeave);
    EXPECT_FALSE(peek().leaving());
    // No wait was ever asked for: leaving the button must not start a hide when nothing was
    // peeking.
    EXPECT_FALSE(world.hides.first()->wait.has_value());
}

// Leaving clears onButton at once, but the panel stays until the pending wait fires, which gives
// the pointer time to travel from the button to the panel.
TEST_F(SidebarToggleTest, HoverWhileCollapsedPeeksAndLeavingHidesAfterTheDelay)
{
    world.shell->setSidebar(true);
    hover(QEvent::HoverEnter);
    EXPECT_TRUE(peek().onButton);
    EXPECT_TRUE(peek().shown());
    hover(QEvent::HoverLeave);
    EXPECT_FALSE(peek().onButton);
    EXPECT_TRUE(peek().shown());
    ASSERT_TRUE(world.hides.first()->wait.has_value());
    EXPECT_EQ(*world.hides.first()->wait, SidebarPeek::hideDelay);
    world.hides.first()->fire();
    EXPECT_FALSE(peek().shown());
}

// The pointer is still on the button after the click, so without the quiet time the next move
// would reopen the panel the person has just closed. The test sends a second move after the 600
// ms, because it is a hover event that makes the peek look again.
TEST_F(SidebarToggleTest, ClickThatCollapsesKeepsThePanelShutForTheQuietTime)
{
    hover(QEvent::HoverEnter);
    click();
    EXPECT_TRUE(world.shell->sidebarCollapsed());
    EXPECT_FALSE(peek().shown());
    hover(QEvent::HoverMove);
    EXPECT_FALSE(peek().shown());
    world.clock->advance(600ms);
    hover(QEvent::HoverMove);
    EXPECT_TRUE(peek().shown());
}

TEST_F(SidebarToggleTest, AClickWhoseCollapseTakesTheToggleAwayStillQuietsThePeek)
{
    // As the docked sidebar drops its pair the moment the sidebar folds, inside the click.
    const QPointer<SidebarToggle> watched(toggle);
    // Using page as the context object ends the connection when page is destroyed, before the
    // shell goes. The slot runs inside the click, so the toggle's click handling must not touch
    // its own members once the shell has folded.
    QObject::connect(world.shell.get(), &AppShell::sidebarCollapsedChanged, &page, [this] {
        delete toggle;
        toggle = nullptr;
    });
    // The button's own click, which outlives its widget going; a synthetic mouse would not.
    watched->button()->click();
    EXPECT_TRUE(watched.isNull());
    EXPECT_TRUE(world.shell->sidebarCollapsed());
    // With the toggle gone there is no button to hover, so the pointer's state is set on the peek
    // directly and settle() makes it decide.
    peek().onButton = true;
    peek().settle();
    EXPECT_FALSE(peek().shown());
    world.clock->advance(600ms);
    peek().settle();
    EXPECT_TRUE(peek().shown());
}

TEST_F(SidebarToggleTest, ClickOnAPinnedPanelClosesItAndRecordsTheCollapsedChoice)
{
    // A narrow window that cannot be widened: expanding pins the panel.
    world.shell->fitSidebar(900);
    world.shell->setSidebar(false);
    ASSERT_TRUE(peek().pinned);
    ASSERT_TRUE(peek().shown());
    // Pinning by itself is not recorded as a choice, so the later sidebarChosen() can come from
    // the click alone.
    ASSERT_FALSE(world.shell->sidebarChosen());

    hover(QEvent::HoverEnter);
    click();
    EXPECT_FALSE(peek().pinned);
    EXPECT_FALSE(peek().shown());
    EXPECT_TRUE(world.shell->sidebarChosen());
    EXPECT_TRUE(world.shell->sidebarCollapsed());
    // Still under the pointer, yet it does not reopen until the quiet time has passed.
    world.clock->advance(590ms);
    hover(QEvent::HoverMove);
    EXPECT_FALSE(peek().shown());
    // 590 ms and 10 ms make exactly 600, so the quiet time ends at 600 ms and not after it.
    world.clock->advance(10ms);
    hover(QEvent::HoverMove);
    EXPECT_TRUE(peek().shown());
}

// Quiet time belongs to closing. If this expanding click started one too, the hover after the next
// collapse would fail to peek, since the clock is never advanced here.
TEST_F(SidebarToggleTest, ClickOnACollapsedUnpinnedSidebarExpandsItWithoutQuiet)
{
    world.shell->setSidebar(true);
    hover(QEvent::HoverEnter);
    ASSERT_TRUE(peek().shown());
    click();
    EXPECT_FALSE(world.shell->sidebarCollapsed());
    // The peek forgot the pointer and closed; collapsing again by the menu, the next hover
    // peeks at once.
    EXPECT_FALSE(peek().shown());
    EXPECT_FALSE(peek().onButton);
    world.shell->setSidebar(true);
    // Leaving first makes the following enter a fresh arrival.
    hover(QEvent::HoverLeave);
    hover(QEvent::HoverEnter);
    EXPECT_TRUE(peek().shown());
}

// The peek pointer may be null, and the click must then still reach the shell.
TEST_F(SidebarToggleTest, WithoutAPeekAClickOnlyToggles)
{
    QWidget other;
    auto *lone = new SidebarToggle(*world.shell, nullptr, &other);
    KitLayout::Row({ lone, KitLayout::Stretch {} }).attachTo(&other);
    layOut(other, 100);
    world.shell->setSidebar(true);
    QTest::mouseClick(lone->button(), Qt::LeftButton, {}, KitOutsetItem::body(*lone->button()).center());
    EXPECT_FALSE(world.shell->sidebarCollapsed());
}

TEST(SidebarToggleProbeTest, RegistersWithTheSelfChecksOnlyWhileTheyRun)
{
    ShellWindowWorld world;
    CanvasProbe::reset();
    {
        // Built while the checks are off and destroyed at the end of the block, so it cannot be
        // mistaken for the second toggle under the same probe name.
        SidebarToggle quiet(*world.shell, nullptr);
        EXPECT_EQ(CanvasProbe::widget(SidebarToggle::probeName.toString()), nullptr);
    }
    // Must come before the toggle is built for it to register.
    CanvasProbe::setEnabled(true);
    SidebarToggle probed(*world.shell, nullptr);
    EXPECT_EQ(CanvasProbe::widget(SidebarToggle::probeName.toString()), probed.button());
    const int band = KitOutsetItem::band(*probed.button());
    // The area is the 30 by 30 body in the button's own coordinates, so it starts one band in from
    // the left and the top.
    EXPECT_EQ(CanvasProbe::area(SidebarToggle::probeName.toString()), QRect(band, band, 30, 30));
    // The probe's state is shared by the process, so it is cleared for the tests that follow.
    CanvasProbe::reset();
}

} // namespace
} // namespace quenby::test
