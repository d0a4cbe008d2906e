#include "Shell/AppTray.h"

#include "Desktop/DesktopPreferences.h"
#include "Design/LarkwellBrand.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceTheme.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPalette>

#include <gtest/gtest.h>

using namespace quenby;

TEST(AppTrayTest, MarkIsThePodsInTheColourOfThePanel)
{
    const struct
    {
        WorkspaceTheme::Appearance panel;
        QColor colour;
    } cases[] = {
        { WorkspaceTheme::Appearance::light, LarkwellBrand::forest() },
        { WorkspaceTheme::Appearance::dark, LarkwellBrand::cream() },
    };
    const QImage pods = LarkwellBrand::icon(21, true).image.convertToFormat(QImage::Format_ARGB32);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.colour.name().toStdString());
        const QImage mark = AppTray::markImage(false, c.panel).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(mark.size(), QSize(21, 21));
        int inked = 0;
        // The pods' mask with every pixel in the panel's colour, only its alpha varying.
        for (int y = 0; y < 21; ++y)
            for (int x = 0; x < 21; ++x) {
                const QColor pixel = mark.pixelColor(x, y);
                EXPECT_NEAR(pixel.alpha(), qAlpha(pods.pixel(x, y)), 1) << x << "," << y;
                if (pixel.alpha() > 64) {
                    ++inked;
                    EXPECT_TRUE(test::sameColor(QColor(pixel.red(), pixel.green(), pixel.blue()), c.colour, 3))
                        << x << "," << y;
                }
            }
        EXPECT_GT(inked, 100);
        // Drawn afresh at a larger size, not scaled up.
        const QImage large = AppTray::markImage(false, c.panel, 2);
        EXPECT_EQ(large.size(), QSize(42, 42));
    }
    EXPECT_EQ(AppTray::mark(false).pixmap(QSize(42, 42)).size(), QSize(42, 42));
}

TEST(AppTrayTest, WhileRecordingTheMarkTakesTheAccentOnEitherPanel)
{
    const QImage pods = LarkwellBrand::icon(21, true).image.convertToFormat(QImage::Format_ARGB32);
    for (const auto panel : { WorkspaceTheme::Appearance::light, WorkspaceTheme::Appearance::dark }) {
        const QImage resting = AppTray::markImage(false, panel).convertToFormat(QImage::Format_ARGB32);
        const QImage recording = AppTray::markImage(false, panel, 1, true).convertToFormat(QImage::Format_ARGB32);
        EXPECT_NE(resting, recording);
        int inked = 0;
        for (int y = 0; y < 21; ++y)
            for (int x = 0; x < 21; ++x) {
                const QColor pixel = recording.pixelColor(x, y);
                // The same pods, only their colour changed.
                EXPECT_NEAR(pixel.alpha(), qAlpha(pods.pixel(x, y)), 1) << x << "," << y;
                if (pixel.alpha() > 64) {
                    ++inked;
                    EXPECT_TRUE(
                        test::sameColor(QColor(pixel.red(), pixel.green(), pixel.blue()), WorkspaceTheme::accent(), 3));
                }
            }
        EXPECT_GT(inked, 100);
    }
    AppTray tray({}, {});
    EXPECT_FALSE(tray.isRecording());
    tray.setRecording(true);
    EXPECT_TRUE(tray.isRecording());
    tray.setRecording(false);
    EXPECT_FALSE(tray.isRecording());
}

TEST(AppTrayTest, PanelFollowsTheDesktopNotTheWindowsChoice)
{
    for (const auto desktop : { WorkspaceTheme::Appearance::light, WorkspaceTheme::Appearance::dark }) {
        DesktopPreferences::shared().setColorSchemeOverride(desktop);
        for (const auto chosen : { WorkspaceTheme::Appearance::light, WorkspaceTheme::Appearance::dark }) {
            WorkspaceTheme::setAppearanceOverride(chosen);
            EXPECT_EQ(AppTray::panelAppearance(), desktop);
        }
    }
    WorkspaceTheme::setAppearanceOverride(std::nullopt);
    DesktopPreferences::shared().setColorSchemeOverride(std::nullopt);
}

TEST(AppTrayTest, AttentionAddsTheAccentDotAtTheTopRight)
{
    WorkspaceTheme::setAppearanceOverride(WorkspaceTheme::Appearance::light);
    const QImage plain = AppTray::markImage(false, WorkspaceTheme::Appearance::light);
    const QImage marked = AppTray::markImage(true, WorkspaceTheme::Appearance::light);
    EXPECT_TRUE(test::sameColor(marked.pixelColor(18, 4), WorkspaceTheme::accent(), 3));
    EXPECT_NE(plain.pixelColor(18, 4), marked.pixelColor(18, 4));
    // The rest of the mark stays as it was.
    EXPECT_EQ(plain.pixelColor(4, 17), marked.pixelColor(4, 17));
    EXPECT_EQ(plain.pixelColor(10, 10), marked.pixelColor(10, 10));
    WorkspaceTheme::setAppearanceOverride(std::nullopt);
}
