#include "Shell/Kit/KitScroll.h"

#include "ScopedAppearance.h"
#include "WorkspaceTheme.h"

#include <QScrollBar>

#include <gtest/gtest.h>

namespace quenby {
namespace {

TEST(KitScrollTest, ABarFollowsTheAppearanceAfterItWasMade)
{
    QColor lightHandle;
    QColor darkHandle;
    {
        const ScopedAppearance dark(Appearance::dark);
        darkHandle = WorkspaceTheme::surfaceHead();
    }
    const ScopedAppearance light(Appearance::light);
    lightHandle = WorkspaceTheme::surfaceHead();
    ASSERT_NE(lightHandle, darkHandle);

    QScrollBar bar(Qt::Vertical);
    KitScroll::paintFromTheme(bar);
    KitScroll::paintFromTheme(bar);
    EXPECT_EQ(bar.palette().color(QPalette::Button), lightHandle);
    {
        const ScopedAppearance dark(Appearance::dark);
        EXPECT_EQ(bar.palette().color(QPalette::Button), darkHandle);
    }
    EXPECT_EQ(bar.palette().color(QPalette::Button), lightHandle);
}

} // namespace
} // namespace quenby
