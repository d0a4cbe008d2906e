/*
 * Pins the opening animation by sampling it at chosen times and comparing the frames with values
 * worked out by hand. TourOpening::frame takes the time, the area and a reduce-motion flag and
 * returns the whole picture: figure, dust, field, growing opening and content. The helper at fixes
 * the area to 600 x 520 with motion on, so most timing tests depend only on t. The later tests
 * cover the pieces that decide single cells: the field's colours, the dither matrix, the uncovered
 * test and the easing curve.
 */
#include "Onboarding/TourOpening.h"

#include <QList>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace quenby;
using PixelBunny::Pose;

namespace {

// The first-run sheet's area, whose resting place is (272, 312) and whose opening is centred
// on (300, 340); its farthest corners are the two top ones.
constexpr double kWidth = 600;
constexpr double kHeight = 520;
// The distance from the opening's centre to a top corner, about 453.4. The bottom corners are only
// 180 below the centre and so lie nearer.
const double kReach = std::hypot(300.0, 340.0);

// The dust list is left as a new Frame has it, so comparing whole frames also checks that no dust
// remains at the end. The figure keeps its resting place but has opacity 0.
TourOpening::Frame finalFrame()
{
    TourOpening::Frame frame;
    frame.pose = Pose::sit;
    frame.x = 272;
    frame.y = 312;
    frame.blinking = false;
    frame.bunnyOpacity = 0;
    frame.fieldOpacity = 1;
    frame.bloomX = 300;
    frame.bloomY = 340;
    frame.bloomRadius = kReach + 54;
    frame.contentOpacity = 1;
    frame.done = true;
    return frame;
}

TourOpening::Frame at(double t)
{
    return TourOpening::frame(t, kWidth, kHeight, false);
}

} // namespace

TEST(TourOpeningTest, ConstantsAreTheOpeningsOwn)
{
    EXPECT_EQ(TourOpening::duration, 3.3);
    EXPECT_EQ(TourOpening::pixel, 7);
    EXPECT_EQ(TourOpening::cell, 6);
    EXPECT_EQ(TourOpening::bloomBand, 54);
    EXPECT_EQ(TourOpening::ground, 0x080707u);
    const std::array<quint32, 5> colours { 0xC9E98A, 0x93E0BF, 0x5FD0C6, 0x2FB8A0, 0xB6F062 };
    EXPECT_EQ(TourOpening::fieldColours, colours);
}

TEST(TourOpeningTest, ReduceMotionGivesTheFinalFrameAtEveryTime)
{
    // With motion reduced the time plays no part: even a negative time gives the finished frame.
    for (const double t : { -1.0, 0.0, 0.5, 1.7, 2.05, 2.4, 3.0, 3.29, 3.3, 10.0 }) {
        SCOPED_TRACE(t);
        EXPECT_EQ(TourOpening::frame(t, kWidth, kHeight, true), finalFrame());
    }
}

TEST(TourOpeningTest, FromTheDurationOnTheFrameIsFinal)
{
    // The end is inclusive: exactly 3.3 is already final, while 3.2999 is not done.
    for (const double t : { 3.3, 3.31, 5.0, 1000.0 }) {
        SCOPED_TRACE(t);
        EXPECT_EQ(at(t), finalFrame());
    }
    EXPECT_FALSE(at(3.2999).done);
}

TEST(TourOpeningTest, StartsDarkWithTheFigureOutsideOnTheLeft)
{
    const TourOpening::Frame start = at(0);
    EXPECT_EQ(start.pose, Pose::stepA);
    // The sprite is 56 wide, so at -76 its right edge is at -20, fully outside the area.
    EXPECT_EQ(start.x, -76);
    EXPECT_EQ(start.y, 312);
    EXPECT_EQ(start.bunnyOpacity, 1);
    EXPECT_FALSE(start.blinking);
    EXPECT_EQ(start.fieldOpacity, 0);
    EXPECT_TRUE(start.dust.isEmpty());
    EXPECT_EQ(start.bloomRadius, 0);
    EXPECT_EQ(start.contentOpacity, 0);
    EXPECT_FALSE(start.done);
    EXPECT_EQ(start.bloomX, 300);
    EXPECT_EQ(start.bloomY, 340);
}

TEST(TourOpeningTest, RestingPlaceIsRoundedHalfAwayFromZero)
{
    struct Row
    {
        double width;
        double height;
        double x0;
        double groundY;
    };
    // The rest is at x = (width - 56) / 2 and y = 0.6 * height, both rounded. Width 601 gives
    // 272.5 and so 273, while width -1 gives -28.5 and so -29; rounding half up would give -28
    // there. The negative sizes also show that nothing is clamped to zero.
    const QList<Row> rows {
        { 600, 520, 272, 312 }, { 601, 520, 273, 312 }, // 272.5
        { 599, 520, 272, 312 }, // 271.5
        { 600, 522.5, 272, 314 }, // 313.5
        { 600, 521, 272, 313 }, // 312.6
        { 0, 0, -28, 0 }, { -1, -2.5, -29, -2 }, // -28.5 and -1.5
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::to_string(row.width) + " x " + std::to_string(row.height));
        // Reduced motion gives the resting place directly, with no walk or leap mixed into x and
        // y.
        const TourOpening::Frame rest = TourOpening::frame(0, row.width, row.height, true);
        EXPECT_EQ(rest.x, row.x0);
        EXPECT_EQ(rest.y, row.groundY);
        // The opening is centred on the sprite: 28 is half of its 56 points, measured from the
        // rounded corner.
        EXPECT_EQ(rest.bloomX, row.x0 + 28);
        EXPECT_EQ(rest.bloomY, row.groundY + 28);
    }
}

TEST(TourOpeningTest, FigureWalksJumpsSitsAndLeaps)
{
    struct Row
    {
        double t;
        Pose pose;
        double x;
        double y;
        double opacity;
    };
    // Half way through the leap, which runs from 2.4 to 2.85 and rises 408 points from 312 to -96.
    // The exponent 1.5 makes it start slowly: at half time it has risen about 144 points, not 204.
    const double leapHalf = 312 - 408 * std::pow(0.5, 1.5);
    // The walk covers 198 points between 0.25 and 0.95, and the jump ends at 1.7. A time on a
    // boundary belongs to the phase that starts there, so 1.1 is already air. The step parity
    // counts from t = 0, not from the start of the walk: 0.3 / 0.09 is 3.3 and gives stepB, where
    // 0.05 / 0.09 would give stepA. Crouching lowers the figure by up to 7, one sprite pixel.
    const QList<Row> rows {
        { 0.1, Pose::stepA, -76, 312, 1 },
        { 0.25, Pose::stepA, -76, 312, 1 }, // t / 0.09 = 2.8: even
        { 0.3, Pose::stepB, -76 + 198 * 0.05 / 0.7, 312, 1 }, // 3.3: odd
        { 0.6, Pose::stepA, 23, 312, 1 }, // 6.7: even, half way
        { 0.9, Pose::stepA, -76 + 198 * 0.65 / 0.7, 312, 1 }, // 10: even
        { 0.95, Pose::hop, 122, 312, 1 },
        { 1.025, Pose::hop, 122, 315.5, 1 },
        { 1.1, Pose::air, 122, 312, 1 },
        { 1.4, Pose::air, 197, 234, 1 }, // top of the arc
        { 1.7, Pose::hop, 272, 319, 1 },
        { 1.775, Pose::hop, 272, 315.5, 1 },
        { 1.85, Pose::sit, 272, 312, 1 },
        { 2.2, Pose::sit, 272, 312, 1 },
        { 2.35, Pose::hop, 272, 315.5, 1 },
        { 2.4, Pose::air, 272, 312, 1 },
        { 2.625, Pose::air, 272, leapHalf, 0.875 },
        { 2.85, Pose::air, 272, -96, 0 },
        { 3.25, Pose::air, 272, -96, 0 },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.t);
        const TourOpening::Frame frame = at(row.t);
        EXPECT_EQ(frame.pose, row.pose);
        EXPECT_NEAR(frame.x, row.x, 1e-9);
        EXPECT_NEAR(frame.y, row.y, 1e-9);
        EXPECT_NEAR(frame.bunnyOpacity, row.opacity, 1e-9);
        EXPECT_FALSE(frame.done);
    }
}

TEST(TourOpeningTest, TimeThatIsNotANumberStillGivesAFrame)
{
    // No phase bound compares true against it; the timeline's last row answers.
    const TourOpening::Frame frame = at(std::nan(""));
    // The leap keeps x at 272 whatever the time, so it can be compared exactly. The comparison
    // with the duration fails as well, which leaves done false.
    EXPECT_EQ(frame.pose, Pose::air);
    EXPECT_EQ(frame.x, 272);
    EXPECT_FALSE(frame.done);
    EXPECT_TRUE(frame.dust.isEmpty());
}

TEST(TourOpeningTest, BlinksOnlyForATenthOfASecond)
{
    // The blink includes its start and excludes its end: 2.02 is closed, 2.12 is open again. The
    // figure is sitting throughout that time.
    const QList<std::pair<double, bool>> rows {
        { 1.9, false },
        { 2.0, false },
        { 2.0199, false },
        { 2.02, true },
        { 2.07, true },
        { 2.1199, true },
        { 2.12, false },
        { 2.3, false },
        { 0.5, false },
        { 2.7, false },
    };
    for (const auto &[t, blinking] : rows) {
        SCOPED_TRACE(t);
        EXPECT_EQ(at(t).blinking, blinking);
    }
}

TEST(TourOpeningTest, DustFliesFromTheFeetAtLandingAndTakeOff)
{
    // Columns 1.5, 2.6, 3.4, 4.2, 5.1 and 5.8 sprite pixels in, from the feet line at 312 + 56.
    const QList<TourOpening::Dust> landing {
        { 282.5, 368, 4, 0.5 },
        { 290.2, 368, 4, 0.5 },
        { 295.8, 368, 8, 0.5 },
        { 301.4, 368, 4, 0.5 },
        { 307.7, 368, 4, 0.5 },
        { 312.6, 368, 8, 0.5 },
    };
    // Landing and take-off both happen at x = 272, so the two bursts start from the same six
    // places. The first is at 272 + 1.5 * 7 = 282.5.
    for (const double t : { 1.7, 2.4 }) {
        SCOPED_TRACE(t);
        const QList<TourOpening::Dust> dust = at(t).dust;
        ASSERT_EQ(dust.size(), landing.size());
        for (qsizetype index = 0; index < dust.size(); ++index) {
            SCOPED_TRACE(index);
            EXPECT_NEAR(dust[index].x, landing[index].x, 1e-9);
            EXPECT_NEAR(dust[index].y, landing[index].y, 1e-9);
            EXPECT_EQ(dust[index].size, landing[index].size);
            EXPECT_NEAR(dust[index].alpha, landing[index].alpha, 1e-12);
        }
    }

    // Age 0.2: half faded, 12 points of travel per unit of speed.
    const QList<TourOpening::Dust> aged = at(1.9).dust;
    // The count is asserted first because the checks below read elements 0 and 5.
    ASSERT_EQ(aged.size(), 6);
    EXPECT_NEAR(aged[0].x, 282.5 - 12 * 1.2, 1e-9);
    EXPECT_NEAR(aged[0].y, 368 - 12 * 1.9, 1e-9);
    EXPECT_NEAR(aged[0].alpha, 0.25, 1e-9);
    EXPECT_NEAR(aged[5].x, 312.6 - 12 * 1.3, 1e-9);
    EXPECT_NEAR(aged[5].y, 368 - 12 * 0.6, 1e-9);

    // A burst lasts 0.4 seconds, so the landing's dust is gone at 2.1 and the take-off's by 2.81.
    // The times 1.69 and 2.39 fall just before each burst.
    for (const double t : { 0.0, 1.69, 2.1, 2.2, 2.39, 2.81, 3.2 }) {
        SCOPED_TRACE(t);
        EXPECT_TRUE(at(t).dust.isEmpty());
    }
}

TEST(TourOpeningTest, OpeningGrowsAfterTakeOffToBeyondTheFarthestCorner)
{
    EXPECT_EQ(at(2.3).bloomRadius, 0);
    EXPECT_EQ(at(2.4).bloomRadius, 0);
    const double justAfter = at(2.41).bloomRadius;
    EXPECT_GT(justAfter, 0);
    EXPECT_LT(justAfter, 1);
    // Growth runs from 2.4 to 3.15 and follows the cube of the elapsed share: 2.775 is half way,
    // and 0.5 cubed is 0.125.
    EXPECT_NEAR(at(2.775).bloomRadius, 0.125 * (kReach + 54), 1e-9);
    EXPECT_DOUBLE_EQ(at(3.15).bloomRadius, kReach + 54);
    EXPECT_DOUBLE_EQ(at(3.29).bloomRadius, kReach + 54);

    // Full size uncovers every cell of the area, even at the far corners where the dither
    // takes the most away.
    const TourOpening::Frame full = at(3.15);
    // Cells are 6 points wide, so 100 columns and 87 rows cover the area, and adding 3 gives a
    // cell's centre. Matrix value 15 takes 54 * 15 / 16 = 50.625 off the radius of about 507.4.
    // The 456.8 that remain still exceed the farthest centre, at about 449.2.
    for (int row = 0; row < 87; ++row) {
        for (int column = 0; column < 100; ++column) {
            const double distance = std::hypot(6 * column + 3 - full.bloomX, 6 * row + 3 - full.bloomY);
            ASSERT_TRUE(TourOpening::uncovered(distance, full.bloomRadius, 15)) << column << ", " << row;
        }
    }
}

TEST(TourOpeningTest, FieldAndContentFadeIn)
{
    // The field fades in over the first 0.45 seconds and the content from 2.55 to 3.1. Outside
    // those spans the opacity is held at 0 or 1, also for a negative time.
    const QList<std::pair<double, double>> field { { -0.5, 0 }, { 0, 0 }, { 0.225, 0.5 }, { 0.45, 1 }, { 2.0, 1 } };
    for (const auto &[t, opacity] : field) {
        SCOPED_TRACE(t);
        EXPECT_NEAR(at(t).fieldOpacity, opacity, 1e-12);
    }
    const QList<std::pair<double, double>> content { { 0, 0 }, { 2.55, 0 }, { 2.825, 0.5 }, { 3.1, 1 }, { 3.29, 1 } };
    for (const auto &[t, opacity] : content) {
        SCOPED_TRACE(t);
        EXPECT_NEAR(at(t).contentOpacity, opacity, 1e-12);
    }
}

TEST(TourOpeningTest, TopThirtyPercentOfTheFieldHasNoDots)
{
    for (const double phase : { 0.0, 0.9, 1.5, 2.97 }) {
        // The bound is inclusive: 0.3 * 520 is 156, so row 26, which lies exactly on it, must be
        // empty too.
        for (int row = 0; 6 * row <= 0.3 * kHeight; ++row) {
            for (int column = 0; column < 100; ++column) {
                ASSERT_EQ(TourOpening::field(6 * column, 6 * row, kHeight, phase, column, row), std::nullopt)
                    << phase << ": " << column << ", " << row;
            }
        }
    }
}

TEST(TourOpeningTest, FieldCellsTakeTheirZoneColours)
{
    struct Row
    {
        double phase;
        int column;
        int row;
        // An index into the field colours. Index 0 is a real colour, so a cell without a dot has
        // to be an empty optional and not a zero.
        std::optional<int> colour;
    };
    // Worked out apart from the code from the zone formula; the comments give the zone value o.
    const QList<Row> rows {
        { 0, 24, 62, 0 }, // 0.316
        { 0, 7, 61, 1 }, // 0.552
        { 1.17, 7, 61, 1 }, // 0.576
        { 0, 1, 61, 2 }, // 0.634
        { 0, 0, 77, 3 }, // 0.810
        { 1.5, 0, 46, 4 }, // 0.826 with 7 * 0 + 13 * 46 = 598 = 26 * 23
        { 0, 0, 80, 3 }, // 0.839, bright enough but 13 * 80 is off the accent lattice
        { 0, 0, 63, std::nullopt }, // matrix value 15: threshold 0.969 above a density of 0.537
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::to_string(row.phase) + ": " + std::to_string(row.column) + ", " + std::to_string(row.row));
        EXPECT_EQ(TourOpening::field(6 * row.column, 6 * row.row, kHeight, row.phase, row.column, row.row), row.colour);
    }
}

TEST(TourOpeningTest, DitherMatrixWrapsEveryFourCellsBothWays)
{
    struct Row
    {
        int column;
        int row;
        int value;
    };
    // The column comes first: (1, 0) is 8 but (0, 1) is 12. In C++ the remainder of -1 by 4 is -1,
    // so a plain % could not index the matrix; cell -1 has to wrap to 3, as (-1, -1) and (3, 3)
    // both giving 5 shows.
    const QList<Row> rows {
        { 0, 0, 0 },
        { 1, 0, 8 },
        { 0, 1, 12 },
        { 3, 3, 5 },
        { 5, 6, 11 },
        { -1, -1, 5 },
        { -4, 0, 0 },
        { -3, -2, 11 },
        { 1'000'001, 1'000'002, 11 },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::to_string(row.column) + ", " + std::to_string(row.row));
        EXPECT_EQ(TourOpening::bayerAt(row.column, row.row), row.value);
    }
    // A negative cell number reads the matrix like any other.
    EXPECT_EQ(TourOpening::field(0, 400, kHeight, 0, -4, -4), TourOpening::field(0, 400, kHeight, 0, 0, 0));
}

TEST(TourOpeningTest, UncoveredInsideTheDitheredEdgeOnly)
{
    struct Row
    {
        double distance;
        double radius;
        int bayer;
        bool uncovered;
    };
    // A cell is uncovered when its distance is strictly less than radius - 54 * bayer / 16. For
    // value 1 the limit is 100 - 3.375 = 96.625, so 95 passes and 97 does not. A radius of zero or
    // less uncovers nothing, even at distance -1.
    const QList<Row> rows {
        { 0, 0, 0, false },
        { -1, 0, 0, false },
        { 0, -10, 0, false },
        { 99.9, 100, 0, true },
        { 100, 100, 0, false },
        { 49.3, 100, 15, true },
        { 49.375, 100, 15, false }, // 100 - 54 * 15 / 16
        { 95, 100, 1, true }, // 96.625
        { 97, 100, 1, false },
        { 0, 0.001, 0, true },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(
            std::to_string(row.distance) + " in " + std::to_string(row.radius) + " at " + std::to_string(row.bayer));
        EXPECT_EQ(TourOpening::uncovered(row.distance, row.radius, row.bayer), row.uncovered);
    }
}

TEST(TourOpeningTest, SmoothstepClampsThenEases)
{
    // The curve is 3v² - 2v³ after clamping to 0..1: for 0.25 that is 0.1875 - 0.03125 = 0.15625.
    // It is symmetric about one half, so 0.75 gives 1 - 0.15625.
    const QList<std::pair<double, double>> rows {
        { -1, 0 },
        { 0, 0 },
        { 0.25, 0.15625 },
        { 0.5, 0.5 },
        { 0.75, 0.84375 },
        { 1, 1 },
        { 2, 1 },
    };
    for (const auto &[value, eased] : rows) {
        SCOPED_TRACE(value);
        EXPECT_DOUBLE_EQ(TourOpening::smoothstep(value), eased);
    }
}
