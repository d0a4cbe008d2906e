/*
 * Checks the arithmetic behind the canvas's dot grid without drawing a widget: the gap between
 * dots at a zoom, where the grid begins, and which places it covers. The start, lattice and path
 * cases all rest on that gap, and the follow cases repeat the start's wrapping for a pan.
 */
#include "Shell/Board/Canvas/SurfaceDots.h"

#include "Board/CanvasView.h"

#include <gtest/gtest.h>

#include <limits>

using namespace quenby;

TEST(SurfaceDotsTest, SpacingDoublesUntilDotsAreTwelvePointsApart)
{
    // The base gap is 26 × zoom. At 0.25 that is 6.5, doubled once to 13; at 12/26 it is 12 and
    // stays, as the floor itself is allowed.
    const struct
    {
        double zoom;
        double spacing;
    } cases[] = { { 1, 26 }, { 0.5, 13 }, { 0.4, 20.8 }, { 0.25, 13 }, { 1.5, 39 }, { 12.0 / 26, 12 },
        // Doubling nothing never reaches the floor: such a zoom gets the plain grid.
        { 0, 26 }, { -1, 26 }, { std::numeric_limits<double>::quiet_NaN(), 26 },
        { std::numeric_limits<double>::infinity(), 26 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.zoom);
        EXPECT_NEAR(SurfaceDots::spacing(c.zoom), c.spacing, 1e-9);
    }
}

TEST(SurfaceDotsTest, TheGridStartsOneSpacingBeforeTheCornerOnTheOffsetsPositions)
{
    // The remainder keeps the offset's sign: -30 leaves -4 over 26 and 5 stays 5, and one spacing
    // less gives -30 and -21.
    const CanvasPoint first = SurfaceDots::start({ { -30, 5 }, 1 });
    EXPECT_DOUBLE_EQ(first.x, -30);
    EXPECT_DOUBLE_EQ(first.y, -21);
    // An empty area still holds the dots within one spacing of its corner: 2 × 2 of them.
    const QPainterPath none = SurfaceDots::path({ { 0, 0 }, 1 }, { 0, 0 });
    EXPECT_EQ(none.elementCount() > 0, true);
    EXPECT_TRUE(none.contains(QPointF(0, 0)));
    EXPECT_TRUE(none.contains(QPointF(-26, -26)));
    // The far limit is exclusive: with no width, the dot exactly one spacing past the corner is
    // left out.
    EXPECT_FALSE(none.contains(QPointF(26, 0)));
}

TEST(SurfaceDotsTest, FollowersShiftByTheWholePanOrByItModuloThePeriod)
{
    // With a period the shift wraps as the grid's start does: 30 leaves 4 over 26, and 4 - 26 is
    // -22. Without one the delta passes through unchanged.
    const struct
    {
        const char *name;
        CanvasPoint delta;
        std::optional<double> period;
        CanvasPoint shift;
    } cases[] = {
        { "dots, back 30", { -30, -30 }, 26, { -30, -30 } },
        { "dots, on 30", { 30, 30 }, 26, { -22, -22 } },
        { "dots, still", { 0, 0 }, 26, { -26, -26 } },
        { "lines follow exactly", { 30, -30 }, std::nullopt, { 30, -30 } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const CanvasPoint shift = SurfaceDots::follow(c.delta, c.period);
        EXPECT_DOUBLE_EQ(shift.x, c.shift.x);
        EXPECT_DOUBLE_EQ(shift.y, c.shift.y);
    }
}

TEST(SurfaceDotsTest, TheLatticeHoldsEveryColumnAndRowAndTheCentresAreTheirCrossings)
{
    // Zoom 0.5: 13 points apart, from one spacing before the corner to within one past the
    // far edge (an area of 40 × 20).
    const CanvasView view { { 5, -3 }, 0.5 };
    // Columns begin at 5 - 13 = -8 and stop at 44, as 57 would pass 40 + 13.
    const SurfaceDots::Lattice places = SurfaceDots::lattice(view, { 40, 20 });
    EXPECT_EQ(places.columns, (QList<double> { -8, 5, 18, 31, 44 }));
    EXPECT_EQ(places.rows, (QList<double> { -16, -3, 10, 23 }));
    const QList<QPointF> centres = SurfaceDots::centres(view, { 40, 20 });
    // A wrong count must end the test here, before the loop indexes past the list. The loop also
    // fixes the order: column by column, rows running fastest.
    ASSERT_EQ(centres.size(), places.columns.size() * places.rows.size());
    qsizetype n = 0;
    for (const double x : places.columns) {
        for (const double y : places.rows)
            EXPECT_EQ(centres.at(n++), QPointF(x, y));
    }
}
