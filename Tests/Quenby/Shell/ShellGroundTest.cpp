/*
 * Lays a ShellGround out as the sole widget of a page, once per appearance, and compares its size
 * and sampled pixels with the theme's background.
 */
#include "Shell/ShellGround.h"

#include "Design/ScopedAppearance.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceTheme.h"

#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace quenby {
namespace {

TEST(ShellGroundTest, FillsAllItIsGivenWithTheWindowsBackground)
{
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        SCOPED_TRACE(int(appearance));
        const ScopedAppearance pinned(appearance);
        QWidget page;
        auto *column = new QVBoxLayout(&page);
        column->setContentsMargins(0, 0, 0, 0);
        auto *ground = new ShellGround;
        column->addWidget(ground);
        page.setAttribute(Qt::WA_DontShowOnScreen);
        page.resize(300, 200);
        page.show();
        // Runs the layout at once, so the size read next does not hang on a later event.
        column->activate();
        EXPECT_EQ(ground->size(), QSize(300, 200));
        EXPECT_EQ(ShellGround::color().rgba(), WorkspaceTheme::background().rgba());
        const QImage image = test::picture(*ground);
        // Two opposite corners and the middle: a fill that stops short of an edge fails here.
        for (const QPoint at : { QPoint(0, 0), QPoint(150, 100), QPoint(299, ground->height() - 1) })
            EXPECT_EQ(image.pixel(at), WorkspaceTheme::background().rgba());
    }
}

} // namespace
} // namespace quenby
