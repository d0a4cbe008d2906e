/*
 * Checks the spring as a function of time in seconds, from 0 at rest to about 1, and that
 * settleMs, easing and duration agree with it. The default spring is tested first, then one with
 * its own response and damping, with the expected overshoot worked out from the damping. Last,
 * KitMotion decides whether a move takes the settling time or none.
 */
#include "Shell/Kit/KitSpring.h"

#include "Shell/Kit/KitMotion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quenby {
namespace {

TEST(KitSpringTest, StartsAtRestArrivesWithoutBouncingAndSettles)
{
    EXPECT_DOUBLE_EQ(KitSpring::progress(0), 0);
    // Time before the start counts as the start, not as a swing backwards.
    EXPECT_DOUBLE_EQ(KitSpring::progress(-1), 0);
    // Leaves with no speed: after one millisecond it has hardly moved.
    EXPECT_LT(KitSpring::progress(0.001), 0.001);
    // A response of 0.28 s: most of the way there by then.
    EXPECT_GT(KitSpring::progress(0.28), 0.98);
    qreal highest = 0;
    qreal previous = 0;
    bool rising = true;
    for (int ms = 1; ms <= 1000; ++ms) {
        const qreal now = KitSpring::progress(ms / 1000.0);
        highest = std::max(highest, now);
        // Strict rising is asked only of the first 280 ms: the spring passes 1 a little later and
        // then falls back, so it cannot rise for the whole second.
        if (ms < 280)
            rising = rising && now > previous;
        previous = now;
    }
    EXPECT_TRUE(rising);
    // Damping 0.9 overshoots by e^(-0.9π/√0.19), about 0.15 %.
    EXPECT_NEAR(highest - 1, std::exp(-0.9 * M_PI / std::sqrt(1 - 0.81)), 0.0002);
    const int settle = KitSpring::settleMs();
    EXPECT_GT(settle, 300);
    EXPECT_LT(settle, 450);
    for (int ms = settle; ms < settle + 500; ms += 7)
        EXPECT_LT(std::abs(KitSpring::progress(ms / 1000.0) - 1), 0.001);
    // With the loop above this bounds settleMs from both sides: late enough to stay within 0.001,
    // yet not much later than needed. The overshoot of about 0.0015 is itself over that limit, so
    // settling comes after the peak and not at the first crossing of 1.
    EXPECT_GT(std::abs(KitSpring::progress((settle - 60) / 1000.0) - 1), 0.001);
}

TEST(KitSpringTest, TheEasingCurveIsTheSpringOverItsSettlingTime)
{
    const QEasingCurve curve = KitSpring::easing();
    EXPECT_DOUBLE_EQ(curve.valueForProgress(0), 0);
    // The curve has to end on exactly 1, though the spring is only within 0.001 of it at that
    // time.
    EXPECT_DOUBLE_EQ(curve.valueForProgress(1), 1);
    for (const qreal share : { 0.1, 0.25, 0.5, 0.9 }) {
        SCOPED_TRACE(share);
        // A share of the curve is turned into seconds: with a settling time of 400 ms, 0.25 would
        // be 0.1 s.
        EXPECT_DOUBLE_EQ(curve.valueForProgress(share), KitSpring::progress(share * KitSpring::settleMs() / 1000.0));
    }
}

TEST(KitSpringTest, ASpringOfItsOwnFollowsItsResponseAndDamping)
{
    for (const qreal seconds : { 0.0, 0.05, 0.2, 0.6 })
        EXPECT_DOUBLE_EQ(KitSpring::progress(seconds, KitSpring::Spring {}), KitSpring::progress(seconds));
    EXPECT_EQ(KitSpring::settleMs(KitSpring::Spring {}), KitSpring::settleMs());

    const KitSpring::Spring softer { .response = 0.3, .dampingFraction = 0.8 };
    qreal highest = 0;
    for (int ms = 1; ms <= 1000; ++ms)
        highest = std::max(highest, KitSpring::progress(ms / 1000.0, softer));
    // Damping 0.8 overshoots by e^(-0.8π/0.6), about 1.5 %.
    EXPECT_NEAR(highest - 1, std::exp(-0.8 * M_PI / 0.6), 0.0005);
    const int settle = KitSpring::settleMs(softer);
    EXPECT_GT(settle, KitSpring::settleMs());
    for (int ms = settle; ms < settle + 300; ms += 7)
        EXPECT_LT(std::abs(KitSpring::progress(ms / 1000.0, softer) - 1), 0.001);
    EXPECT_GT(std::abs(KitSpring::progress((settle - 100) / 1000.0, softer) - 1), 0.001);
}

TEST(KitSpringTest, WithMotionOffAMoveTakesNoTime)
{
    {
        // The braces end this pin before the next one is made, so the two settings do not overlap.
        const KitMotion::Pin moving(true);
        EXPECT_EQ(KitSpring::duration(), KitSpring::settleMs());
    }
    const KitMotion::Pin still(false);
    EXPECT_EQ(KitSpring::duration(), 0);
}

} // namespace
} // namespace quenby
