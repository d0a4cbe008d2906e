/*
 * Checks the wordmark first as a font, whose letter spacing scales with its size, and then as a
 * widget that is resized to its own size hint, rendered to an image and searched for fully opaque
 * pixels. The last test switches the appearance override, which all widgets share, and clears it
 * again at its end.
 */
#include "Design/LarkwellWordmark.h"

#include "Design/LarkwellBrand.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceTheme.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

TEST(LarkwellWordmarkTest, TracksItsLettersBySizeTimesMinusFourHundredths)
{
    // Tracking is the size times -0.04, so 22 gives -0.88 and 146 gives -5.84.
    const struct
    {
        qreal size;
        qreal tracking;
    } cases[] = { { 22, -0.88 }, { 146, -5.84 }, { 13, -0.52 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size);
        const QFont font = LarkwellWordmark::font(c.size);
        EXPECT_EQ(font.letterSpacingType(), QFont::AbsoluteSpacing);
        EXPECT_NEAR(LarkwellWordmark::tracking(c.size), c.tracking, 1e-9);
        // The font keeps spacing in 64ths of a point.
        EXPECT_NEAR(font.letterSpacing(), c.tracking, 1.0 / 64);
        EXPECT_EQ(font.weight(), QFont::DemiBold);
        EXPECT_TRUE(font.families().contains(u"Space Grotesk"_s) || font.family() == u"Space Grotesk"_s);
    }
}

TEST(LarkwellWordmarkTest, SetsTheNameTighterThanTheFontInTheGivenColour)
{
    LarkwellWordmark mark({ .size = 22, .colour = LarkwellBrand::forest() });
    EXPECT_EQ(mark.accessibleName(), u"larkwell"_s);
    QFont untracked = LarkwellWordmark::font(22);
    untracked.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    // The widget is passed as the paint device so that both widths are measured at the same
    // resolution. The tracking takes off 8 * 0.88 = 7.04, and the tolerance leaves room for the
    // hint being in whole pixels.
    const qreal loose = QFontMetricsF(untracked, &mark).horizontalAdvance(u"larkwell"_s);
    // Eight letters, each 0.88 closer.
    EXPECT_NEAR(mark.sizeHint().width(), loose - 8 * 0.88, 1.5);

    mark.resize(mark.sizeHint());
    const QImage image = test::picture(mark);
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Antialiased edges are partly transparent and would not compare cleanly, so the
            // colour is tested on fully opaque pixels.
            if (pixel.alpha() == 255) {
                ++inked;
                EXPECT_TRUE(test::sameColor(pixel, LarkwellBrand::forest())) << x << "," << y;
            }
        }
    // Without this count a blank picture would pass, as the loop would have compared nothing.
    EXPECT_GT(inked, 50);
}

TEST(LarkwellWordmarkTest, WithoutAColourItTakesTheInkOfTheAppearance)
{
    for (const auto appearance : { WorkspaceTheme::Appearance::light, WorkspaceTheme::Appearance::dark }) {
        WorkspaceTheme::setAppearanceOverride(appearance);
        // Built after the override is set, and compared with ink() while that override still
        // holds.
        LarkwellWordmark mark({ .size = 30 });
        mark.resize(mark.sizeHint());
        const QImage image = test::picture(mark);
        bool found = false;
        for (int y = 0; y < image.height() && !found; ++y)
            for (int x = 0; x < image.width() && !found; ++x)
                found = image.pixelColor(x, y).alpha() == 255
                    && test::sameColor(image.pixelColor(x, y), WorkspaceTheme::ink());
        EXPECT_TRUE(found);
    }
    // The override outlives the widgets; left set, it would pin the appearance for tests that run
    // later in the same process.
    WorkspaceTheme::setAppearanceOverride(std::nullopt);
}
