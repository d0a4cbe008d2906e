/*
 * Rebuilds an arrowhead's corners with plain trigonometry from tip, direction and length, and
 * compares them with the elements of the path the arrow returns. A zero length is covered on its
 * own.
 */
#include "Shell/Teams/Lines/LineArrow.h"

#include <cmath>

#include <gtest/gtest.h>

using namespace quenby;

namespace {

void expectArrowPoint(const QPointF &actual, const QPointF &expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
}

} // namespace

TEST(LineArrowTest, ADartBehindItsTipWithItsNotchAtSeventyTwoPercent)
{
    // The angle is that of the vector from `from` to `tip`, with y growing downwards: from (3, 4)
    // to (0, 0) it is (-3, -4), hence atan2(-4, -3). Equal points give no direction, and the arrow
    // then takes angle 0.
    const struct
    {
        const char *name;
        QPointF tip;
        QPointF from;
        double length;
        double angle;
    } cases[] = {
        { "pointing right", { 100, 50 }, { 0, 50 }, 10, 0 },
        { "pointing down", { 20, 80 }, { 20, 10 }, 6, M_PI / 2 },
        { "tip on from points along +x", { 5, 5 }, { 5, 5 }, 8, 0 },
        { "pointing up-left", { 0, 0 }, { 3, 4 }, 5, std::atan2(-4.0, -3.0) },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        const QPainterPath head = LineArrow { each.tip, each.from, each.length }.path();
        // Stops here on a wrong count, because the elementAt() calls below need five elements.
        ASSERT_EQ(head.elementCount(), 5);
        // Steps back from the tip against the direction. For the tip (100, 50) at angle 0, the
        // notch at 0.72 * 10 lands on (92.8, 50).
        const auto back = [&](double angle, double by) {
            return QPointF(each.tip.x() - by * std::cos(angle), each.tip.y() - by * std::sin(angle));
        };
        expectArrowPoint(QPointF(head.elementAt(0)), each.tip);
        expectArrowPoint(QPointF(head.elementAt(1)), back(each.angle - M_PI / 8, each.length));
        expectArrowPoint(QPointF(head.elementAt(2)), back(each.angle, 0.72 * each.length));
        expectArrowPoint(QPointF(head.elementAt(3)), back(each.angle + M_PI / 8, each.length));
        // Closed back to the tip.
        expectArrowPoint(QPointF(head.elementAt(4)), each.tip);
    }
    EXPECT_DOUBLE_EQ(LineArrow::halfAngle, M_PI / 8);
}

TEST(LineArrowTest, LengthZeroCollapsesToTheTip)
{
    const QPainterPath head = LineArrow { { 7, 9 }, { 0, 0 }, 0 }.path();
    EXPECT_EQ(head.boundingRect(), QRectF(7, 9, 0, 0));
}
