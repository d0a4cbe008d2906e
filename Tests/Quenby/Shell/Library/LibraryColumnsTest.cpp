/*
 * Checks how a row's width is split into five cells: three keep a fixed size and two share the
 * rest five to four.
 */
#include "Shell/Library/LibraryColumns.h"

#include <gtest/gtest.h>

using namespace quenby;

TEST(LibraryColumnsTest, FlexibleCellsShareWhatTheFixedCellsLeaveFiveToFour)
{
    // The fixed run is 150 + 120 + 34, four gaps of 14 and 14 at each end, 388 in all. So 988
    // leaves 600 to share as 1.5 to 1.2, and 288 is 100 short, which moves the start 50 to the
    // left.
    const struct
    {
        qreal width;
        qreal name;
        qreal chips;
        qreal nameX;
    } cases[] = {
        { 988, 600 * 1.5 / 2.7, 600 * 1.2 / 2.7, 14 },
        { 388, 0, 0, 14 },
        // Narrower than the fixed run: the run keeps its size, centred, cut on both sides.
        { 288, 0, 0, 14 - 50 },
        { 0, 0, 0, 14 - 194 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        const QList<LibraryColumns::Span> cells = LibraryColumns::cells(c.width);
        ASSERT_EQ(cells.size(), 5);
        EXPECT_NEAR(cells[LibraryColumns::name].width, c.name, 1e-9);
        EXPECT_NEAR(cells[LibraryColumns::chips].width, c.chips, 1e-9);
        EXPECT_EQ(cells[LibraryColumns::state].width, 150);
        EXPECT_EQ(cells[LibraryColumns::action].width, 120);
        EXPECT_EQ(cells[LibraryColumns::menu].width, 34);
        EXPECT_NEAR(cells[LibraryColumns::name].x, c.nameX, 1e-9);
        for (int i = 1; i < 5; ++i)
            EXPECT_NEAR(cells[i].x, cells[i - 1].x + cells[i - 1].width + 14, 1e-9) << i;
        // Both ends are padded alike, in and past the fixed run.
        const qreal right = c.width - (cells[LibraryColumns::menu].x + 34);
        // At 288 the run starts at -36 and ends at 324, so the right side is -36 too.
        EXPECT_NEAR(right, cells[LibraryColumns::name].x, 1e-9);
    }
}

TEST(LibraryColumnsTest, At988TheNameCellIs333Point3AndTheChipsCell266Point7)
{
    const QList<LibraryColumns::Span> cells = LibraryColumns::cells(988);
    EXPECT_NEAR(LibraryColumns::flexible(988), 600, 1e-9);
    EXPECT_NEAR(cells[LibraryColumns::name].width, 333.3, 0.05);
    EXPECT_NEAR(cells[LibraryColumns::chips].width, 266.7, 0.05);
}
