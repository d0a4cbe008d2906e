/*
 * Checks the sheet the render tests draw on, with one widget that fills itself with a theme
 * colour. A pixel inside that widget is compared with the colour read under the matching
 * appearance, then the light picture is saved as a golden and compared with itself and with the
 * dark one.
 */
#include "Support/RenderSheet.h"
#include "Support/TempDir.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// A swatch painted in the `accent` token in force.
class AccentSwatch final : public QWidget
{
public:
    QSize sizeHint() const override { return QSize(40, 20); }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), WorkspaceTheme::accent()); }
};

TEST(RenderSheetTest, DrawsEachAppearanceAtEachRatioAndComparesWithAGolden)
{
    test::RenderSheet sheet(u"probe"_s);
    QWidget *swatch = sheet.add(u"accent"_s, new AccentSwatch);

    const QImage light = sheet.render(Appearance::light, 1);
    const QImage dark = sheet.render(Appearance::dark, 1);
    const QImage sharp = sheet.render(Appearance::light, 2);
    EXPECT_EQ(sharp.size(), light.size() * 2);
    // Geometry is in points, and the two pictures sampled below have ratio 1, so the point can
    // index their pixels directly.
    const QPoint inside = swatch->geometry().center();
    QColor lightAccent;
    QColor darkAccent;
    {
        const ScopedAppearance pinned(Appearance::light);
        lightAccent = WorkspaceTheme::accent();
    }
    {
        const ScopedAppearance pinned(Appearance::dark);
        darkAccent = WorkspaceTheme::accent();
    }
    EXPECT_EQ(light.pixelColor(inside), lightAccent);
    EXPECT_EQ(dark.pixelColor(inside), darkAccent);

    const test::TempDir folder;
    const QString golden = folder.path() + u"/probe.png"_s;
    // No file is there yet: a missing golden counts as a difference of 1.0.
    EXPECT_EQ(test::RenderSheet::goldenDifference(light, golden), 1.0);
    ASSERT_TRUE(light.save(golden));
    EXPECT_EQ(test::RenderSheet::goldenDifference(light, golden), 0.0);
    EXPECT_GT(test::RenderSheet::goldenDifference(dark, golden), 0.0);
}

} // namespace
} // namespace quenby
