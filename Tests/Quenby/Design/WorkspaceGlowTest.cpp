/*
 * Checks that a glow, laid over a box, becomes a linear gradient between opposite corners with
 * three opaque stops, and that a pinned appearance does not change those stops. Nothing is
 * painted: the gradient's end points and stops are read back and compared.
 */
#include "Design/WorkspaceGlow.h"

#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceTheme.h"

#include <QRectF>

#include <gtest/gtest.h>

namespace quenby {
namespace {

TEST(WorkspaceGlowTest, EachGlowRunsCornerToCornerThroughThreeStops)
{
    const struct
    {
        const char *name;
        WorkspaceGlow::Glow glow;
        quint32 colors[3];
    } rows[] = {
        { "gradient", WorkspaceGlow::gradient, { 0xFFC56B, 0xFF7A4D, 0xE0527A } },
        { "hover", WorkspaceGlow::hover, { 0xFFD27A, 0xFF8A5C, 0xEA5E7A } },
        { "pressed", WorkspaceGlow::pressed, { 0xF5B24F, 0xF06A3D, 0xCC4468 } },
    };
    // Off the origin and not square, so a gradient that ignored the position or swapped the sides
    // would fail: it must run from (10, 20) to (130, 60).
    const QRectF box(10, 20, 120, 40);
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QLinearGradient gradient = row.glow.over(box);
        EXPECT_EQ(gradient.start(), box.topLeft());
        EXPECT_EQ(gradient.finalStop(), box.bottomRight());
        const QGradientStops stops = gradient.stops();
        ASSERT_EQ(stops.size(), 3);
        const qreal locations[] = { 0, 0.55, 1 };
        for (int i = 0; i < 3; ++i) {
            EXPECT_DOUBLE_EQ(stops.at(i).first, locations[i]);
            // The rows hold no alpha, so the OR adds a full one: 0xFFC56B is compared as
            // 0xFFFFC56B.
            EXPECT_EQ(stops.at(i).second.rgba(), 0xFF000000u | row.colors[i]);
        }
    }
}

TEST(WorkspaceGlowTest, ColoursDoNotFollowTheAppearance)
{
    const QRectF box(0, 0, 50, 20);
    // Declared outside the block so the light stops outlive the light pin, which has ended before
    // the dark one begins.
    QGradientStops light;
    {
        const ScopedAppearance pinned(Appearance::light);
        light = WorkspaceGlow::gradient.over(box).stops();
    }
    const ScopedAppearance pinned(Appearance::dark);
    EXPECT_EQ(WorkspaceGlow::gradient.over(box).stops(), light);
}

TEST(WorkspaceGlowTest, RightToLeftStartsAtTheTopRight)
{
    const QRectF box(0, 0, 50, 20);
    const QLinearGradient gradient = WorkspaceGlow::hover.over(box, Qt::RightToLeft);
    EXPECT_EQ(gradient.start(), box.topRight());
    EXPECT_EQ(gradient.finalStop(), box.bottomLeft());
}

} // namespace
} // namespace quenby
