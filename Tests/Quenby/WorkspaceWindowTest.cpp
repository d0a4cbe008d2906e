/*
 * Tests two things about the main window: that a visible menu bar is repainted when the appearance
 * changes, and that a remembered frame is fitted to the screen at hand. The first reads both the
 * palette and real pixels, since a right palette alone does not prove that the bar was drawn with
 * it. The second is plain rectangle arithmetic and needs no window.
 */
#include "WorkspaceWindow.h"

#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceTheme.h"
#include "Menus/StatusMenu.h"

#include <QImage>
#include <QMenuBar>

#include <gtest/gtest.h>

using namespace quenby;

namespace {

// The bar's own ground, right of its last title.
QColor menuBarGround(WorkspaceWindow &window)
{
    QMenuBar *bar = window.menuBar();
    const QImage image = bar->grab().toImage();
    return image.pixelColor(image.width() - 4, image.height() / 2);
}

} // namespace

TEST(WorkspaceWindowTest, TheMenuBarFollowsALiveSwitchOfAppearance)
{
    const ScopedAppearance light(Appearance::light);
    WorkspaceWindow window(nullptr, {});
    window.setMenus(StatusMenuInput {}, false);
    window.resize(WorkspaceWindow::minimumSize);
    // Shown, as a live window is: Qt tells windows of a new palette through their handles.
    window.show();
    const QColor lightGround = WorkspaceTheme::background();
    EXPECT_EQ(menuBarGround(window), lightGround);
    // The last round is dark, so the check after the loop sees a real change back to light when
    // that round's scope ends.
    for (const Appearance appearance : { Appearance::dark, Appearance::light, Appearance::dark }) {
        SCOPED_TRACE(appearance == Appearance::dark ? "dark" : "light");
        const ScopedAppearance switched(appearance);
        const QColor ground = WorkspaceTheme::background();
        EXPECT_EQ(window.palette().color(QPalette::Window), ground);
        EXPECT_EQ(window.menuBar()->palette().color(QPalette::Window), ground);
        EXPECT_EQ(menuBarGround(window), ground);
        // Its titles take the same appearance's ink.
        EXPECT_EQ(window.menuBar()->palette().color(QPalette::WindowText), WorkspaceTheme::ink());
    }
    EXPECT_EQ(menuBarGround(window), lightGround);
}

TEST(WorkspaceWindowTest, AFrameRememberedOnALargerScreenOpensInsideTheScreenItIsOnNow)
{
    struct Case
    {
        const char *what;
        QRect visible;
        QRect remembered;
        QRect opened;
    };
    // Size is settled before position. A 900x700 frame on a 1024x768 screen can start no further
    // than 1024 - 900 = 124 and 768 - 700 = 68. On the second screen the right edge is 1440 + 1280
    // = 2720, so x becomes 2720 - 900 = 1820. In the last row the least size, 824x640, wins over
    // the 800x600 screen and the frame overhangs it.
    const Case cases[] = {
        { "fits: kept as it was", QRect(0, 0, 1440, 900), QRect(80, 50, 1235, 800), QRect(80, 50, 1235, 800) },
        { "too large: as large as the screen", QRect(0, 0, 1024, 768), QRect(80, 50, 1235, 800),
            QRect(0, 0, 1024, 768) },
        { "too far right and down: moved in", QRect(0, 0, 1024, 768), QRect(600, 400, 900, 700),
            QRect(124, 68, 900, 700) },
        { "a panel above: kept under it", QRect(0, 28, 1440, 872), QRect(100, 0, 1000, 700),
            QRect(100, 28, 1000, 700) },
        { "a second screen's own origin", QRect(1440, 0, 1280, 1024), QRect(2600, 100, 900, 700),
            QRect(1820, 100, 900, 700) },
        { "a screen smaller than the least size: the least size, at its corner", QRect(0, 0, 800, 600),
            QRect(100, 100, 1000, 700), QRect(0, 0, 824, 640) },
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.what);
        EXPECT_EQ(WorkspaceWindow::restored(each.visible, each.remembered), each.opened);
    }
}
