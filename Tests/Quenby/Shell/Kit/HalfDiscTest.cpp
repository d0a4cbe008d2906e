#include "Shell/Kit/HalfDisc.h"

#include <gtest/gtest.h>

using namespace quenby;

TEST(HalfDiscTest, IsTheLeftHalfClosedByTheVerticalDiameter)
{
    const QRectF box(10, 20, 8, 8);
    const QPainterPath half = HalfDisc::path(box);
    EXPECT_TRUE(half.contains(QPointF(12, 24)));
    EXPECT_FALSE(half.contains(QPointF(16, 24)));
    // The diameter from the top to the bottom of the circle closes it.
    const QRectF bounds = half.boundingRect();
    EXPECT_NEAR(bounds.left(), 10, 1e-9);
    EXPECT_NEAR(bounds.right(), 14, 1e-9);
    EXPECT_NEAR(bounds.top(), 20, 1e-9);
    EXPECT_NEAR(bounds.bottom(), 28, 1e-9);
    // It starts at the bottom (π/2 on screen) and runs through the left to the top.
    EXPECT_NEAR(half.elementAt(0).x, 14, 1e-9);
    EXPECT_NEAR(half.elementAt(0).y, 28, 1e-9);
    // A little way along, it is still below the centre and left of the diameter.
    EXPECT_GT(half.pointAtPercent(0.1).y(), 24);
    EXPECT_LT(half.pointAtPercent(0.1).x(), 14);
}
