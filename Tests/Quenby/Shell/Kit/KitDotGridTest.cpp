/*
 * Checks where KitDotGrid places its dots, first as a plain list of points for a given size and
 * then in painted pixels. The pixel tests sample places worked out from the same spacing, so a
 * change to the spacing has to be carried into them too.
 */
#include "Shell/Kit/KitDotGrid.h"

#include "Design/ScopedAppearance.h"
#include "Shell/Kit/KitDecoration.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceTheme.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TEST(KitDotGridTest, DotsSitEighteenApartNineIn)
{
    // Dots fall at 9 + 18n while that is strictly less than the side. A width of 100 reaches 99,
    // six dots; a height of 9 has none, and 9.5 has one.
    const struct
    {
        QSizeF size;
        QList<qreal> xs;
        QList<qreal> ys;
    } cases[] = {
        { { 100, 50 }, { 9, 27, 45, 63, 81, 99 }, { 9, 27, 45 } },
        { { 100, 9 }, {}, {} },
        { { 100, 9.5 }, { 9, 27, 45, 63, 81, 99 }, { 9 } },
        { { 9, 100 }, {}, {} },
        { { 0, 0 }, {}, {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(u"%1x%2"_s.arg(c.size.width()).arg(c.size.height()).toStdString());
        // The list comparison depends on order: row by row from the top, left to right within a
        // row.
        QList<QPointF> expected;
        for (const qreal y : c.ys)
            for (const qreal x : c.xs)
                expected.append(QPointF(x, y));
        EXPECT_EQ(KitDotGrid::dots(c.size), expected);
    }
    // Six across times three down.
    EXPECT_EQ(KitDotGrid::dots(QSizeF(100, 50)).size(), 18);
}

TEST(KitDotGridTest, PaintsLineColouredDotsAndTakesNoClicks)
{
    // Holds the light appearance until the test ends, so the picture does not depend on the
    // system's setting.
    const ScopedAppearance pinned(Appearance::light);
    KitDotGrid grid;
    grid.resize(100, 50);
    EXPECT_TRUE(grid.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(KitDecoration::isHidden(grid));
    const QImage image = test::picture(grid);
    // The middle of a dot carries the line colour; between dots the ground stays clear.
    EXPECT_GT(qAlpha(image.pixel(9, 9)), 0);
    // (18, 18) is the middle of the square between four dots, and (9, 18) is halfway between two
    // dots of one column.
    EXPECT_EQ(qAlpha(image.pixel(18, 18)), 0);
    EXPECT_EQ(qAlpha(image.pixel(9, 18)), 0);
}

TEST(KitDotGridTest, Renders)
{
    test::RenderSheet sheet(u"kit-dot-grid"_s);
    auto *grid = new KitDotGrid;
    grid->setFixedSize(240, 120);
    sheet.add(u"dot grid 240 x 120"_s, grid);
    const QImage light = sheet.renderChecked();
    // Dots, not a fill: the grid's ground shows between them.
    const double ink = test::inkShare(
        light, sheet.pieces().at(0).second->geometry(), test::RenderSheet::groundOf(Appearance::light));
    // The lower bound catches a grid that paints nothing, the upper one a grid that fills its
    // ground.
    EXPECT_GT(ink, 0.0);
    EXPECT_LT(ink, 0.5);
}

} // namespace
} // namespace quenby
