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
