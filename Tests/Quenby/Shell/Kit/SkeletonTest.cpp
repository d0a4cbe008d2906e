/*
 * Checks that a placeholder block stretches with its container unless it has a width, and that it
 * paints a rounded shape in the skeleton colour. The same widgets are laid out twice at different
 * page widths, which separates the stretching block from the fixed one. Painted pixels are
 * compared with the colour blended over the background.
 */
#include "Shell/Kit/Skeleton.h"

#include "Design/ScopedAppearance.h"
#include "Shell/Kit/KitDecoration.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceTheme.h"

#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace Theme = WorkspaceTheme;

TEST(SkeletonTest, WithoutAWidthFillsItsContainerAndWithOneKeepsIt)
{
    QWidget page;
    auto *column = new QVBoxLayout(&page);
    column->setContentsMargins(0, 0, 0, 0);
    auto *wide = new Skeleton({ .height = 14 }, &page);
    auto *fixed = new Skeleton({ .width = 120, .height = 10 }, &page);
    column->addWidget(wide);
    // Qt centres an item that cannot fill its cell unless an alignment is given, so without this a
    // 120-point block on a 300-point page would sit at x 90.
    column->addWidget(fixed, 0, Qt::AlignLeft);
    layOut(page, 300);
    EXPECT_EQ(wide->geometry(), QRect(0, 0, 300, 14));
    EXPECT_EQ(fixed->size(), QSize(120, 10));
    EXPECT_EQ(fixed->x(), 0);
    layOut(page, 500);
    EXPECT_EQ(wide->width(), 500);
    EXPECT_EQ(fixed->width(), 120);
    // A placeholder says nothing to assistive technology.
    EXPECT_TRUE(KitDecoration::isHidden(*wide));
}

TEST(SkeletonTest, IsARoundedBlockInTheSkeletonColour)
{
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        const ScopedAppearance pinned(appearance);
        Skeleton block({ .width = 80, .height = 20 });
        layOut(block, 80);
        const QImage image = picture(block, Theme::background());
        // The picture is painted on the background, so the expected colour is blended onto it as
        // well; a translucent skeleton colour would not match by itself.
        EXPECT_TRUE(sameColor(image.pixelColor(40, 10), over(Theme::skeleton(), Theme::background())));
        // Radius 7: the corner pixel shows the ground, a pixel 7 in along the edge the block.
        EXPECT_TRUE(sameColor(image.pixelColor(0, 0), Theme::background()));
        EXPECT_TRUE(sameColor(image.pixelColor(7, 0), over(Theme::skeleton(), Theme::background())));
    }
}

TEST(SkeletonTest, Renders)
{
    RenderSheet sheet(u"kit-skeleton"_s);
    sheet.add(u"width 180, height 12"_s, new Skeleton({ .width = 180, .height = 12 }));
    sheet.add(u"width 90, height 28"_s, new Skeleton({ .width = 90, .height = 28 }));
    auto *stretched = new Skeleton({ .height = 16 });
    // With no width of its own the block takes what it is given, so the minimum guarantees it 240
    // points to fill in the sheet.
    stretched->setMinimumWidth(240);
    sheet.add(u"no width (fills)"_s, stretched);
    EXPECT_FALSE(inkedBounds(sheet.renderAll()).isEmpty());
}
