/*
 * Checks that motion follows the desktop's reduce-motion setting until a pin overrides it for its
 * scope.
 */
#include "Shell/Kit/KitMotion.h"

#include "Desktop/DesktopPreferences.h"

#include <gtest/gtest.h>

namespace quenby {
namespace {

TEST(KitMotionTest, FollowsTheDesktopUnlessPinnedAndPinsNest)
{
    DesktopPreferences::shared().setReduceMotionOverride(true);
    EXPECT_FALSE(KitMotion::allowed());
    EXPECT_EQ(KitMotion::duration(150), 0);
    {
        const KitMotion::Pin moving(true);
        EXPECT_TRUE(KitMotion::allowed());
        EXPECT_EQ(KitMotion::duration(150), 150);
        {
            // Its end must bring back the outer pin, not the desktop's setting, which forbids
            // motion here.
            const KitMotion::Pin still(false);
            EXPECT_FALSE(KitMotion::allowed());
        }
        EXPECT_TRUE(KitMotion::allowed());
    }
    DesktopPreferences::shared().setReduceMotionOverride(false);
    EXPECT_TRUE(KitMotion::allowed());
    // The preferences are shared, so the override is cleared for later tests.
    DesktopPreferences::shared().setReduceMotionOverride(std::nullopt);
}

} // namespace
} // namespace quenby
