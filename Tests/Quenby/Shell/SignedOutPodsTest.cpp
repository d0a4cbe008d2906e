/*
 * Paints the pods off screen with a clock supplied by the test, and reads both the pixels and the
 * field behind them. One test covers the settled picture and the other the moving field, which
 * advances as pictures are taken.
 */
#include "Shell/SignedOutPods.h"

#include "Support/WidgetProbe.h"
#include "WorkspaceTheme.h"

#include <gtest/gtest.h>

using namespace quenby;

namespace {

class SignedOutPodsTest : public ::testing::Test
{
protected:
    // The override is global, so TearDown clears it for the tests that follow.
    void SetUp() override { WorkspaceTheme::setAppearanceOverride(WorkspaceTheme::Appearance::light); }
    void TearDown() override { WorkspaceTheme::setAppearanceOverride(std::nullopt); }
};

double totalRise(const PodField &field)
{
    double sum = 0;
    for (const PodField::Pod &pod : field.pods())
        sum += pod.shown;
    return sum;
}

} // namespace

TEST_F(SignedOutPodsTest, StillOrReducedMotionDrawsOneSettledPicture)
{
    const QList<QPointF> trail { { 0, 60 }, { 0, 445 }, { 680, 445 }, { 680, 150 } };
    for (const auto &[still, reduceMotion] : { std::pair(true, false), std::pair(false, true) }) {
        SCOPED_TRACE(still);
        // Each read would return a new value and be counted, so a still picture that used the
        // clock would be caught.
        double clockReads = 0;
        SignedOutPods pods(
            { .pointer = QPointF(340, 200), .still = still, .trail = trail, .reduceMotion = reduceMotion }, nullptr,
            [&clockReads] { return ++clockReads; });
        EXPECT_FALSE(pods.animates());
        pods.resize(680, 420);
        const QImage first = test::picture(pods);
        const QImage second = test::picture(pods);
        EXPECT_EQ(first, second);
        EXPECT_EQ(clockReads, 0);

        // The expected field never hears of the pointer at (340, 200), so equality also shows that
        // a still view ignores it.
        PodField expected;
        expected.layout({ 680, 420 });
        expected.settle(trail);
        EXPECT_EQ(pods.field().pods(), expected.pods());
        // Pods rose along the left edge; the cleared middle stays empty.
        EXPECT_GT(first.pixelColor(15, 200).alpha(), 0);
        EXPECT_EQ(first.pixelColor(340, 200).alpha(), 0);
    }
}

TEST_F(SignedOutPodsTest, AnimatedFieldStepsOnTheFrameClockTowardsThePointer)
{
    double now = 50000;
    SignedOutPods pods({ .pointer = QPointF(60, 260) }, nullptr, [&now] { return now; });
    EXPECT_TRUE(pods.animates());
    pods.resize(900, 600);
    (void)test::picture(pods);
    const double afterOne = totalRise(pods.field());
    EXPECT_GT(afterOne, 0);
    for (int frame = 0; frame < 30; ++frame) {
        // Thirty frames of 16 take the clock from 50000 to 50480.
        now += 16;
        (void)test::picture(pods);
    }
    EXPECT_GT(totalRise(pods.field()), afterOne);
    const std::optional<qsizetype> hot = pods.field().cell(QPointF(60, 260));
    ASSERT_TRUE(hot);
    // Heat is required only where the pod under the pointer has more than 0.4 of room.
    if (pods.field().pods()[*hot].room > 0.4) {
        EXPECT_GT(pods.field().pods()[*hot].heat, 0.9);
    }
}
