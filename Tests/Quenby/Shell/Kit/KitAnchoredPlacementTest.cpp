#include "Shell/Kit/KitAnchoredPlacement.h"

#include <gtest/gtest.h>

namespace quenby {
namespace {

TEST(KitAnchoredPlacementTest, APopoverHangsBelowThenAboveThenOnTheRoomierSideCut)
{
    // A window 600 × 400, an inset of 8 and a gap of 4.
    const QSizeF window(600, 400);
    const struct
    {
        const char *name;
        QRectF anchor;
        QSizeF ideal;
        KitAnchoredPlacement::Placement placement;
    } rows[] = {
        { "room below", QRectF(20, 40, 300, 36), QSizeF(300, 200), { QRectF(20, 80, 300, 200), false, false } },
        // Below would end at 392 + 1: one point too far, so it opens upwards.
        { "near the bottom", QRectF(20, 300, 300, 36), QSizeF(300, 205), { QRectF(20, 91, 300, 205), true, false } },
        // Fits neither way: the roomier side, cut to its room.
        { "tall, anchor high", QRectF(20, 100, 300, 36), QSizeF(300, 500), { QRectF(20, 140, 300, 252), false, true } },
        { "tall, anchor low", QRectF(20, 250, 300, 36), QSizeF(300, 500), { QRectF(20, 8, 300, 238), true, true } },
        // Shifted back in near the right edge; never wider than the window allows.
        { "near the right edge", QRectF(500, 40, 90, 36), QSizeF(200, 100),
            { QRectF(392, 80, 200, 100), false, false } },
        { "wider than the window", QRectF(20, 40, 90, 36), QSizeF(900, 100),
            { QRectF(8, 80, 584, 100), false, false } },
        { "anchor left of the inset", QRectF(2, 40, 90, 36), QSizeF(200, 100),
            { QRectF(8, 80, 200, 100), false, false } },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const KitAnchoredPlacement::Placement placement = KitAnchoredPlacement::place(window, row.anchor, row.ideal);
        EXPECT_EQ(placement.frame, row.placement.frame);
        EXPECT_EQ(placement.above, row.placement.above);
        EXPECT_EQ(placement.cut, row.placement.cut);
        // Never outside the window's inset.
        EXPECT_TRUE(QRectF(8, 8, 584, 384).contains(placement.frame));
    }
}

TEST(KitAnchoredPlacementTest, AWindowWithNoRoomGivesAnEmptyFrameNotANegativeOne)
{
    const KitAnchoredPlacement::Placement placement
        = KitAnchoredPlacement::place(QSizeF(10, 10), QRectF(0, 0, 10, 10), QSizeF(200, 100));
    EXPECT_GE(placement.frame.width(), 0);
    EXPECT_GE(placement.frame.height(), 0);
    EXPECT_TRUE(placement.cut);
}

} // namespace
} // namespace quenby
