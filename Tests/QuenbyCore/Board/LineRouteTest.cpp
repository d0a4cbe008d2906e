/*
 * Checks the geometry of a line's route: a start point followed by straight or cubic pieces.
 * samples() turns it into points, and the middle and arrow points are read from such samples, so
 * their expected values follow from sample spacing and not from exact lengths.
 * LineRouting::rounded() makes pieces out of a polyline, and the last test holds the number of
 * samples within a bound for huge routes.
 */
#include "Board/LineRoute.h"
#include "Board/LineRouting.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quenby;

namespace {

// Each point ends one straight piece that begins where the one before ended; no points make a
// route without pieces.
LineRoute straightRoute(CanvasPoint start, QList<CanvasPoint> points)
{
    LineRoute route;
    route.start = start;
    for (const CanvasPoint &p : points)
        route.pieces.append(LineRoute::Piece::line(p));
    return route;
}

} // namespace

TEST(LineRouteTest, SamplesOfStraightPiecesAreEvenAndEndOnEachPieceEnd)
{
    const LineRoute three = straightRoute({0, 0}, {{3, 0}});
    // Length 3 at step 2 rounds up to two parts, so the spacing is 1.5 and never exceeds the step.
    EXPECT_EQ(three.samples(2), (QList<CanvasPoint>{{0, 0}, {1.5, 0}, {3, 0}}));

    const LineRoute empty = straightRoute({5, 5}, {{5, 5}});
    // A piece of no length still adds its end point.
    EXPECT_EQ(empty.samples(2), (QList<CanvasPoint>{{5, 5}, {5, 5}}));

    const LineRoute bent = straightRoute({0, 0}, {{10, 0}, {10, 4}});
    const QList<CanvasPoint> points = bent.samples(4);
    // The start, then ceil(10 / 4) = 3 points, then 4 / 4 = 1. Each piece is divided on its own,
    // which puts a sample exactly on the corner.
    EXPECT_EQ(points.size(), 1 + 3 + 1);
    EXPECT_EQ(points[3], (CanvasPoint{10, 0}));
    EXPECT_EQ(points.last(), (CanvasPoint{10, 4}));
}

TEST(LineRouteTest, CubicSamplesFollowTheCurveWithAtLeastTwoPoints)
{
    LineRoute route;
    route.start = {0, 0};
    route.pieces = {LineRoute::Piece::cubic({3, 0}, {1, 0}, {2, 0})};
    const QList<CanvasPoint> points = route.samples(100);
    // A step of 100 would need a single part, but a cubic gets at least two, so its bend is not
    // lost.
    ASSERT_EQ(points.size(), 3);
    EXPECT_DOUBLE_EQ(points[1].x, 1.5);
    EXPECT_EQ(points[2], (CanvasPoint{3, 0}));

    // Hull length 3 at step 1: three points, the middle one of the curve at t = 2/3.
    const QList<CanvasPoint> fine = route.samples(1);
    ASSERT_EQ(fine.size(), 4);
    // The control points are evenly spaced on a line, so x is 3t, and t = 2/3 gives 2.
    EXPECT_NEAR(fine[2].x, 2.0, 1e-12);
}

TEST(LineRouteTest, RouteWithoutPiecesGivesItsStartEverywhere)
{
    const LineRoute route = straightRoute({7, 8}, {});
    EXPECT_EQ(route.end(), (CanvasPoint{7, 8}));
    EXPECT_EQ(route.middle(), (CanvasPoint{7, 8}));
    EXPECT_EQ(route.afterStart(), (CanvasPoint{7, 8}));
    EXPECT_EQ(route.beforeEnd(), (CanvasPoint{7, 8}));
}

TEST(LineRouteTest, ArrowPointsAndMiddle)
{
    // Three samples at step 2: too few for arrow points.
    const LineRoute shortRoute = straightRoute({0, 0}, {{4, 0}});
    // With too few samples each arrow point falls back to the opposite end of the route, which
    // still gives the arrow a direction.
    EXPECT_EQ(shortRoute.afterStart(), (CanvasPoint{4, 0}));
    EXPECT_EQ(shortRoute.beforeEnd(), (CanvasPoint{0, 0}));

    const LineRoute longRoute = straightRoute({0, 0}, {{20, 0}});
    // Samples 2 apart run from index 0 to 10; the arrow points are those at index 3 and index 7.
    EXPECT_EQ(longRoute.afterStart(), (CanvasPoint{6, 0}));
    EXPECT_EQ(longRoute.beforeEnd(), (CanvasPoint{14, 0}));
    // The middle is a sample, not the exact half at 10: with points 4 apart there are six, and
    // index 3 lies at 12.
    EXPECT_EQ(longRoute.middle(), (CanvasPoint{12, 0}));

    const LineRoute bent = straightRoute({0, 0}, {{8, 0}, {8, 8}});
    EXPECT_EQ(bent.middle(), (CanvasPoint{8, 0}));
    EXPECT_EQ(bent.end(), (CanvasPoint{8, 8}));
}

TEST(LineRouteTest, RoundedCornersTakeAtMostTheTurnRadiusAndHalfEachLeg)
{
    // The first leg is 10 long, so the turn takes half of it, 5: the line stops at x 5 and the
    // curve ends at y 5.
    const QList<LineRoute::Piece> smallCorner = LineRouting::rounded({{0, 0}, {10, 0}, {10, 100}});
    ASSERT_EQ(smallCorner.size(), 3);
    EXPECT_EQ(smallCorner[0], LineRoute::Piece::line({5, 0}));
    EXPECT_EQ(smallCorner[1].to, (CanvasPoint{10, 5}));
    EXPECT_DOUBLE_EQ(smallCorner[1].c1.x, 5 + 5 * 0.5523);
    EXPECT_DOUBLE_EQ(smallCorner[1].c2.y, 5 - 5 * 0.5523);
    EXPECT_EQ(smallCorner[2], LineRoute::Piece::line({10, 100}));

    // Half a leg would be 100, but the turn radius limits the cut to 26, hence 200 - 26 = 174. Two
    // corners give a line and a curve each, plus the last line.
    const QList<LineRoute::Piece> bigCorner = LineRouting::rounded({{0, 0}, {200, 0}, {200, 200}, {0, 200}});
    ASSERT_EQ(bigCorner.size(), 5);
    EXPECT_EQ(bigCorner[0], LineRoute::Piece::line({174, 0}));
    EXPECT_EQ(bigCorner[1].to, (CanvasPoint{200, 26}));
    EXPECT_EQ(bigCorner[2], LineRoute::Piece::line({200, 174}));

    // A point only 0.3 from the one before is dropped, and a path just 0.5 long leaves no piece at
    // all.
    EXPECT_EQ(LineRouting::rounded({{0, 0}, {0.3, 0}, {50, 0}}), QList<LineRoute::Piece>{LineRoute::Piece::line({50, 0})});
    EXPECT_EQ(LineRouting::rounded({{0, 0}, {0.5, 0}}), QList<LineRoute::Piece>{});
    EXPECT_TRUE(LineRouting::rounded({}).isEmpty());
}

TEST(LineRouteTest, ALongRouteIsSampledCoarserSoItGivesBoundedSamples)
{
    LineRoute curve;
    curve.start = { 0, 0 };
    // Its control points lie 170 from either end, so the curve is symmetric and its middle can be
    // checked against 5e9 below.
    curve.pieces = { LineRoute::Piece::cubic({ 1e10, 0 }, { 170, 0 }, { 1e10 - 170, 0 }) };
    LineRoute bent = straightRoute({ 0, 0 }, { { 1e10, 0 }, { 1e10, 5 }, { 2e10, 5 } });
    struct Case
    {
        const char *what;
        LineRoute route;
        double step;
        qsizetype most;
    };
    // In the case of 3000 pieces all points are equal, so only the first piece has length; each
    // still adds its end, giving 3001 with the start. That minimum takes precedence over the
    // bound.
    const QList<Case> cases {
        { "a straight piece ten billion long", straightRoute({ 0, 0 }, { { 1e10, 0 } }), 6, LineRoute::mostSamples },
        { "a curve ten billion long", curve, 4, LineRoute::mostSamples },
        { "a count past what an int holds", straightRoute({ 0, 0 }, { { 1e12, 0 } }), 1, LineRoute::mostSamples },
        { "long and short pieces together", bent, 2, LineRoute::mostSamples },
        { "more pieces than the bound: each gives its fewest", straightRoute({ 0, 0 }, QList<CanvasPoint>(3000, { 1e9, 1e9 })),
            2, 3001 },
        { "a step of zero on a long route", straightRoute({ 0, 0 }, { { 1e10, 0 } }), 0, LineRoute::mostSamples },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QList<CanvasPoint> points = c.route.samples(c.step);
        EXPECT_LE(points.size(), c.most);
        // However coarse the step becomes, the start and one point for each piece remain.
        EXPECT_GE(points.size(), 1 + c.route.pieces.size());
        EXPECT_EQ(points.first(), c.route.start);
        EXPECT_EQ(points.last(), c.route.end());
    }
    // Evenly spaced still, at the step that fits.
    const QList<CanvasPoint> even = straightRoute({ 0, 0 }, { { 1e10, 0 } }).samples(6);
    // Bounds the spacing from above and keeps the indexes used below in range.
    ASSERT_GT(even.size(), 1000);
    EXPECT_NEAR(even[1].x, 1e10 / double(even.size() - 1), 1);
    EXPECT_NEAR(even[even.size() / 2].x - even[even.size() / 2 - 1].x, even[1].x, 1);
    // The middle, the arrow ends and the router's own curve test go through the same samples.
    EXPECT_NEAR(curve.middle().x, 5e9, 1e7);
    const LineRoute routed = LineRouting::route({ 0, 0, 400, 188 }, { 1e10, -1e10, 400, 188 }, { { 5e9, -5e9, 400, 188 } });
    EXPECT_LE(routed.samples(LineRouting::margin).size(), LineRoute::mostSamples);
    const CanvasPoint end = routed.end();
    // The side where the line meets the far card is left open, so any point on or within that
    // card's frame is accepted.
    EXPECT_TRUE(end.x >= 1e10 && end.x <= 1e10 + 400 && end.y >= -1e10 && end.y <= -1e10 + 188)
        << "the route reaches the far card: " << end.x << ", " << end.y;
}
