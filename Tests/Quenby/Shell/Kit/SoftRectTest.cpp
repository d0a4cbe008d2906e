/*
 * Checks the arithmetic of a rounded outline that is described by a radius and an inset and
 * applied to a box only when asked for its corner or path.
 */
#include "Shell/Kit/SoftRect.h"

#include <gtest/gtest.h>

using namespace quenby;

TEST(SoftRectTest, CornerShrinksWithTheInsetAndStaysWithinHalfTheShorterSide)
{
    // The corner is the radius less the inset, held between 0 and half the shorter side of the
    // inset box. For radius 30, inset 2 and height 24, that is 28 limited to (24 - 4) / 2 = 10.
    const struct
    {
        qreal radius;
        qreal inset;
        QRectF box;
        qreal corner;
    } cases[] = {
        { 12, 0, QRectF(0, 0, 100, 10), 5 }, // half the height
        { 12, 0, QRectF(0, 0, 100, 100), 12 },
        { 12, 4, QRectF(0, 0, 100, 100), 8 }, // concentric: the inset comes off the radius
        { 12, 12, QRectF(0, 0, 100, 100), 0 }, // square once the inset reaches the radius
        { 12, 20, QRectF(0, 0, 100, 100), 0 },
        { 30, 0, QRectF(0, 0, 16, 100), 8 }, // half the width
        { 30, 2, QRectF(0, 0, 100, 24), 10 }, // half of the inset height, 20
        { -5, 0, QRectF(0, 0, 100, 100), 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "radius " << c.radius << " inset " << c.inset << " box " << c.box.width()
                                        << "x" << c.box.height());
        EXPECT_DOUBLE_EQ((SoftRect { c.radius, c.inset }.corner(c.box)), c.corner);
    }
}

TEST(SoftRectTest, InsetByMovesTheOutlineInwardsAndShrinksItsCorner)
{
    const SoftRect outer { 12, 0 };
    const SoftRect inner = outer.insetBy(1.5);
    // The radius stays 12 and only the inset grows; the smaller corner, 12 - 1.5 = 10.5, is worked
    // out on demand.
    EXPECT_EQ(inner, (SoftRect { 12, 1.5 }));
    const QRectF box(0, 0, 80, 40);
    EXPECT_EQ(inner.path(box).boundingRect(), QRectF(1.5, 1.5, 77, 37));
    EXPECT_DOUBLE_EQ(inner.corner(box), 10.5);
}

TEST(SoftRectTest, AnInsetSwallowingTheBoxDrawsNothing)
{
    EXPECT_TRUE((SoftRect { 8, 30 }).path(QRectF(0, 0, 40, 40)).isEmpty());
}
