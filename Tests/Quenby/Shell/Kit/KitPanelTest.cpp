/*
 * Checks a panel's padding, fill and border, by geometry and by reading single pixels from a
 * painted picture. The colour tests override the appearance, which outlives the panel, so each of
 * them sets it back to none at its end.
 */
#include "Shell/Kit/KitPanel.h"

#include "Support/WidgetProbe.h"
#include "Design/WorkspaceTheme.h"

#include <gtest/gtest.h>

using namespace quenby;
using namespace quenby::test;

namespace {

class FixedBlock final : public QWidget
{
public:
    QSize sizeHint() const override { return QSize(40, 30); }
};

} // namespace

// The content gets the width left by the padding, 300 - 18 - 18 = 264, and not its hinted 40. The
// height comes from the hint of 30, plus 16 above and below.
TEST(KitPanelTest, ContentSitsInsideThePaddingAcrossTheWholeWidth)
{
    auto *content = new FixedBlock;
    KitPanel panel({ false, false, QMargins(18, 16, 18, 16) }, content);
    layOut(panel, 300);
    EXPECT_EQ(content->geometry(), QRect(18, 16, 300 - 36, 30));
    EXPECT_EQ(panel.height(), 16 + 30 + 16);
}

TEST(KitPanelTest, SoftPanelIsFilledAtSeventyPercent)
{
    WorkspaceTheme::setAppearanceOverride(WorkspaceTheme::Appearance::light);
    for (const bool soft : { false, true }) {
        SCOPED_TRACE(soft ? "soft" : "opaque");
        KitPanel panel({ soft, false, QMargins(20, 20, 20, 20) }, new FixedBlock);
        layOut(panel, 200);
        // In the padding, clear of the border and the content.
        const QColor fill = picture(panel).pixelColor(8, panel.height() / 2);
        // The soft fill multiplies the surface colour's own alpha by 0.7, while the opaque panel
        // must come out at exactly full alpha within the 0.01 of rounding.
        EXPECT_NEAR(fill.alphaF(), soft ? 0.7 * WorkspaceTheme::surface().alphaF() : 1.0, 0.01);
        if (!soft) {
            EXPECT_TRUE(sameColor(fill, WorkspaceTheme::surface()));
        }
    }
    WorkspaceTheme::setAppearanceOverride(std::nullopt);
}

TEST(KitPanelTest, AClearPanelDrawsItsBorderAndNoFill)
{
    WorkspaceTheme::setAppearanceOverride(WorkspaceTheme::Appearance::light);
    KitPanel panel({ .padding = QMargins(20, 20, 20, 20), .clear = true }, new FixedBlock);
    layOut(panel, 200);
    const QImage image = picture(panel);
    EXPECT_EQ(image.pixelColor(8, panel.height() / 2).alpha(), 0);
    // The top row of pixels at half the width lies on the border and away from the corners, so it
    // shows the line colour alone.
    EXPECT_TRUE(sameColor(image.pixelColor(100, 0), WorkspaceTheme::line(), 6));
    WorkspaceTheme::setAppearanceOverride(std::nullopt);
}

TEST(KitPanelTest, DashedBorderLeavesGapsAlongTheEdge)
{
    WorkspaceTheme::setAppearanceOverride(WorkspaceTheme::Appearance::light);
    for (const bool dashed : { false, true }) {
        SCOPED_TRACE(dashed ? "dashed" : "solid");
        KitPanel panel({ false, dashed, QMargins(20, 20, 20, 20) }, new FixedBlock);
        layOut(panel, 200);
        const QImage image = picture(panel);
        // Along the top edge, between the corners: a solid border is the line colour all
        // the way; a dashed one shows the fill in its gaps.
        int fillPixels = 0;
        // Counts 140 pixels, x from 30 to 169, which keeps clear of the corners. A solid border
        // must show no fill among them, a dashed one more than 20.
        for (int x = 30; x < 170; ++x)
            fillPixels += sameColor(image.pixelColor(x, 0), WorkspaceTheme::surface(), 6) ? 1 : 0;
        if (dashed) {
            EXPECT_GT(fillPixels, 20);
        } else {
            EXPECT_EQ(fillPixels, 0);
        }
    }
    WorkspaceTheme::setAppearanceOverride(std::nullopt);
}
