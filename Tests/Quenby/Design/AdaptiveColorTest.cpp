/*
 * Checks that a light and dark pair of 0xRRGGBB values resolves to the right QColor, for an
 * appearance passed in or the one a live ScopedAppearance sets.
 */
#include "Design/AdaptiveColor.h"

#include "Design/ScopedAppearance.h"

#include <gtest/gtest.h>

namespace quenby {
namespace {

TEST(AdaptiveColorTest, EachSideTakesItsBytesOverTwoFiftyFiveAndItsOpacity)
{
    const AdaptiveColor color = AdaptiveColor::rgba(0xFF0080, 0.25f, 0x01FE7F, 0);
    const QColor light = color.resolve(Appearance::light);
    EXPECT_EQ(light.red(), 255);
    EXPECT_EQ(light.green(), 0);
    EXPECT_EQ(light.blue(), 128);
    // QColor keeps alpha in 16 bits, so 0.25 comes back as 16384/65535, about 0.250004; hence the
    // one-step tolerance.
    EXPECT_NEAR(light.alphaF(), 0.25, 1.0 / 65535);
    const QColor dark = color.resolve(Appearance::dark);
    EXPECT_EQ(dark.red(), 1);
    EXPECT_EQ(dark.green(), 254);
    EXPECT_EQ(dark.blue(), 127);
    EXPECT_EQ(dark.alpha(), 0);
}

TEST(AdaptiveColorTest, BitsAboveTheTwentyFourAreIgnored)
{
    // The top byte 0xAB is not taken as alpha: the result stays opaque, 0xFF.
    EXPECT_EQ(AdaptiveColor::fixed(0xAB2A2420).resolve(Appearance::light).rgba(), 0xFF2A2420u);
}

TEST(AdaptiveColorTest, ResolvingWithoutAnAppearanceUsesTheOneInForce)
{
    const AdaptiveColor color = AdaptiveColor::adaptive(0x101010, 0xEFEFEF);
    {
        const ScopedAppearance dark(Appearance::dark);
        EXPECT_EQ(color.resolve(), color.resolve(Appearance::dark));
    }
    const ScopedAppearance light(Appearance::light);
    EXPECT_EQ(color.resolve(), color.resolve(Appearance::light));
    // Without this, both equalities would also hold if resolve() ignored the appearance.
    EXPECT_NE(color.resolve(Appearance::light), color.resolve(Appearance::dark));
}

} // namespace
} // namespace quenby
