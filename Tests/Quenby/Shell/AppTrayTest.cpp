#include "Shell/AppTray.h"

#include "LarkwellBrand.h"
#include "Support/WidgetProbe.h"
#include "WorkspaceTheme.h"

#include <QIcon>

#include <gtest/gtest.h>

using namespace quenby;

TEST(AppTrayTest, MarkIsThePodsInTheInkOfTheDesktopsAppearance)
{
    for (const auto appearance : { WorkspaceTheme::Appearance::light, WorkspaceTheme::Appearance::dark }) {
        SCOPED_TRACE(appearance == WorkspaceTheme::Appearance::dark);
        WorkspaceTheme::setAppearanceOverride(appearance);
        const QColor ink = WorkspaceTheme::ink();
        const QImage mark = AppTray::markImage(false).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(mark.size(), QSize(21, 21));
        // The pods' mask with every pixel in the ink, only its alpha varying.
        const QImage pods = LarkwellBrand::icon(21, true).image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < 21; ++y)
            for (int x = 0; x < 21; ++x) {
                const QColor pixel = mark.pixelColor(x, y);
                EXPECT_NEAR(pixel.alpha(), qAlpha(pods.pixel(x, y)), 1) << x << "," << y;
                if (pixel.alpha() > 64) {
                    EXPECT_TRUE(test::sameColor(QColor(pixel.red(), pixel.green(), pixel.blue()), ink, 3))
                        << x << "," << y;
                }
            }
        // Trays ask for many sizes; each is drawn at its own size.
        const QIcon icon = AppTray::mark(false);
        EXPECT_EQ(icon.pixmap(QSize(42, 42)).size(), QSize(42, 42));
    }
    WorkspaceTheme::setAppearanceOverride(std::nullopt);
}

TEST(AppTrayTest, AttentionAddsTheAccentDotAtTheTopRight)
{
    WorkspaceTheme::setAppearanceOverride(WorkspaceTheme::Appearance::light);
    const QImage plain = AppTray::markImage(false);
    const QImage marked = AppTray::markImage(true);
    EXPECT_TRUE(test::sameColor(marked.pixelColor(18, 3), WorkspaceTheme::accent(), 3));
    EXPECT_NE(plain.pixelColor(18, 3), marked.pixelColor(18, 3));
    // The rest of the mark stays as it was.
    EXPECT_EQ(plain.pixelColor(4, 17), marked.pixelColor(4, 17));
    WorkspaceTheme::setAppearanceOverride(std::nullopt);
}
