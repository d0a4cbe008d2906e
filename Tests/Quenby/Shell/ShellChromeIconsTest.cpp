/*
 * Lays out the pair of chrome icons in each of their two places and checks their order, then
 * clicks search to see the shell enter its searching state. The buttons talk to a live shell from
 * ShellWindowWorld, which is declared before the page so that it outlives them.
 */
#include "Shell/ShellChromeIcons.h"

#include "Shell/Kit/KitIconButton.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/SidebarToggle.h"

#include "ShellWindowWorld.h"
#include "Support/WidgetProbe.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

TEST(ShellChromeIconsTest, ToggleFirstInTheTitleBarSearchFirstInTheSidebar)
{
    const KitMotion::Pin still(false);
    ShellWindowWorld world;
    const struct
    {
        // Frames include the page's margin of 10. The second button starts at 42: 10 of margin, 30
        // of button and a gap of 2.
        ShellChromeIcons::Place place;
        QRect toggle;
        QRect search;
    } cases[] = {
        { ShellChromeIcons::Place::titleBar, QRect(10, 10, 30, 30), QRect(42, 10, 30, 30) },
        { ShellChromeIcons::Place::sidebar, QRect(42, 10, 30, 30), QRect(10, 10, 30, 30) },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.place));
        QWidget page;
        auto *icons = new ShellChromeIcons(*world.shell, &world.shell->sidebarPeek(), c.place);
        // The stretch takes the spare width of the 200 wide page, so the icons stay together at
        // the leading end.
        KitLayout::Row({ icons, KitLayout::Stretch {} }, 0, QMargins(10, 10, 10, 10)).attachTo(&page);
        layOut(page, 200);
        auto *toggle = byIdentifier<KitIconButton>(page, u"shell-sidebar-toggle"_s);
        auto *search = byIdentifier<KitIconButton>(page, u"shell-search-button"_s);
        ASSERT_NE(toggle, nullptr);
        ASSERT_NE(search, nullptr);
        // Measured in the page's coordinates, not those of the icons' own container.
        EXPECT_EQ(frameIn(page, *toggle), c.toggle);
        EXPECT_EQ(frameIn(page, *search), c.search);
    }
}

TEST(ShellChromeIconsTest, TheSearchButtonOpensThePalette)
{
    const KitMotion::Pin still(false);
    ShellWindowWorld world;
    QWidget page;
    // The peek is optional: search has to work when none is given.
    auto *icons = new ShellChromeIcons(*world.shell, nullptr, ShellChromeIcons::Place::titleBar);
    KitLayout::Row({ icons, KitLayout::Stretch {} }).attachTo(&page);
    layOut(page, 200);
    KitIconButton &search = *icons->search();
    EXPECT_EQ(search.accessibleName(), u"Search or run a command"_s);
    EXPECT_EQ(search.toolTip(), u"Search or run a command  Ctrl+K"_s);
    EXPECT_EQ(search.props().glyph, KitGlyph::search);
    EXPECT_EQ(search.props().glyphSize, 16);
    EXPECT_EQ(search.props().size, 30);
    EXPECT_EQ(search.props().color, WorkspaceTheme::Token::secondary);
    // Without this check, a shell that was already searching would pass the test with no click at
    // all.
    ASSERT_FALSE(world.shell->searching());
    // Aims at the button's body, which can differ from the widget's full rectangle.
    QTest::mouseClick(&search, Qt::LeftButton, {}, KitOutsetItem::body(search).center());
    EXPECT_TRUE(world.shell->searching());
}

} // namespace
} // namespace quenby::test
