#include "Board/CanvasRect.h"

#include "Support/CanvasPrinting.h"

#include <gtest/gtest.h>

using namespace quenby;

TEST(CanvasRect, DerivedValues)
{
    const CanvasRect rect { 10, -20, 30, 50 };
    EXPECT_EQ(rect.maxX(), 40);
    EXPECT_EQ(rect.maxY(), 30);
    EXPECT_EQ(rect.center(), (CanvasPoint { 25, 5 }));
    EXPECT_EQ(rect.size(), (CanvasSize { 30, 50 }));
    EXPECT_NE(rect, (CanvasRect { 10, -20, 30, 50.000001 }));
}

TEST(CanvasRect, IntersectsOnlyWithSharedArea)
{
    struct Case
    {
        CanvasRect other;
        bool intersects;
    };
    const CanvasRect rect { 0, 0, 10, 10 };
    const Case cases[] = {
        { { 10, 0, 10, 10 }, false }, // shares the right edge
        { { 9.5, 0, 10, 10 }, true },
        { { 0, 10, 10, 10 }, false }, // shares the bottom edge
        { { -10, -10, 10, 10 }, false }, // touches at a corner
        { { 10, 10, 5, 5 }, false },
        { { 2, 2, 3, 3 }, true }, // inside
        { { -5, -5, 30, 30 }, true }, // around
        { { -10, 4, 10.5, 1 }, true },
        { { 30, 30, 5, 5 }, false },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(rect.intersects(c.other), c.intersects) << c.other.x << "," << c.other.y;
        EXPECT_EQ(c.other.intersects(rect), c.intersects) << c.other.x << "," << c.other.y;
    }
}

TEST(CanvasRect, ContainsItsEdges)
{
    const CanvasRect rect { 0, 0, 10, 10 };
    EXPECT_TRUE(rect.contains({ 10, 10 }));
    EXPECT_TRUE(rect.contains({ 0, 0 }));
    EXPECT_TRUE(rect.contains({ 5, 10 }));
    EXPECT_FALSE(rect.contains({ 10.001, 5 }));
    EXPECT_FALSE(rect.contains({ 5, -0.001 }));
}

TEST(CanvasRect, UnionAndInset)
{
    EXPECT_EQ((CanvasRect { 0, 0, 10, 10 }).united({ 20, 5, 5, 30 }), (CanvasRect { 0, 0, 25, 35 }));
    EXPECT_EQ((CanvasRect { 20, 5, 5, 30 }).united({ 0, 0, 10, 10 }), (CanvasRect { 0, 0, 25, 35 }));
    EXPECT_EQ((CanvasRect { -4, 3, 2, 2 }).united({ 0, 0, 1, 1 }), (CanvasRect { -4, 0, 5, 5 }));
    EXPECT_EQ((CanvasRect { 0, 0, 10, 10 }).insetBy(-5), (CanvasRect { -5, -5, 20, 20 }));
    EXPECT_EQ((CanvasRect { 0, 0, 10, 10 }).insetBy(2), (CanvasRect { 2, 2, 6, 6 }));
    // Nothing keeps the size positive.
    EXPECT_EQ((CanvasRect { 0, 0, 10, 10 }).insetBy(8), (CanvasRect { 8, 8, -6, -6 }));
}
