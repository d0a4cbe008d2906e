/*
 * Checks the pod field's geometry and animation without drawing anything. layout() builds the pods
 * for a size, step() moves them on by elapsed time towards the pointer or a wandering focus, and
 * settle() brings them straight to a resting state. Tests copy whole fields to get equal starting
 * points and compare pod lists, so results must depend on the inputs alone.
 */
#include "Shell/PodField.h"

#include <QSet>

#include <gtest/gtest.h>

#include <cmath>

using namespace quenby;

namespace {

// A fresh field for a size: no pointer set, no step taken.
PodField laidOut(QSizeF size)
{
    PodField field;
    field.layout(size);
    return field;
}

// A point on the top of pod `index` when fully risen: half a cell above its ground centre.
QPointF topOf(const PodField &field, qsizetype index)
{
    // pods() is indexed without a check, so `index` must be in range.
    const PodField::Pod &pod = field.pods()[index];
    return field.centre(pod.i, pod.j) - QPointF(0, 0.5 * field.cellSize());
}

// Roomy means a room above 0.4, the line these tests draw between pods that can glow and pods that
// can't. Gives nullopt when the field has no such pod, so callers assert before using the index.
std::optional<qsizetype> firstPod(const PodField &field, bool roomy)
{
    for (qsizetype index = 0; index < field.pods().size(); ++index)
        if ((field.pods()[index].room > 0.4) == roomy)
            return index;
    return std::nullopt;
}

} // namespace

// The size holds at 36 up to width 900 and at 54 from 2000 on; 1350 falls between the clamps and
// gives 45.
TEST(PodFieldTest, CellSizeFollowsTheWidthWithinItsClamps)
{
    const struct
    {
        qreal width;
        double size;
    } cases[] = { { 900, 36 }, { 600, 36 }, { 1350, 45 }, { 2000, 54 }, { 4000, 54 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(laidOut({ c.width, 600 }).cellSize(), c.size);
    }
}

TEST(PodFieldTest, EmptySizesAndTheSameSizeChangeNothing)
{
    PodField field;
    for (const QSizeF size : { QSizeF(0, 400), QSizeF(400, 0), QSizeF(-5, 300), QSizeF(0, 0) }) {
        // A size with a zero or negative side is ignored outright: laidOut() isn't updated either.
        field.layout(size);
        EXPECT_TRUE(field.pods().isEmpty());
        EXPECT_EQ(field.laidOut(), QSizeF(0, 0));
    }
    field.layout({ 680, 420 });
    field.pointer = QPointF(100, 200);
    // One step first, so the snapshot holds animated values as well as positions.
    field.step(1000);
    const QList<PodField::Pod> before = field.pods();
    ASSERT_FALSE(before.isEmpty());
    field.layout({ 680, 420 });
    // An empty size after a real layout must not clear the pods.
    field.layout({ -1, 420 });
    EXPECT_EQ(field.pods(), before);
}

TEST(PodFieldTest, PodsRunBackToFrontWithRoomAndFindableTops)
{
    const PodField field = laidOut({ 900, 600 });
    const QList<PodField::Pod> &pods = field.pods();
    ASSERT_GT(pods.size(), 50);
    QSet<qint64> keys;
    for (qsizetype index = 0; index < pods.size(); ++index) {
        const PodField::Pod &pod = pods[index];
        if (index > 0) {
            const PodField::Pod &before = pods[index - 1];
            // Pods are ordered by i + j, then by i: pod (2, 3) gives (5, 2) and comes before pod
            // (3, 2) with (5, 3). Code that relies on the list's order depends on this.
            EXPECT_LE(std::pair(before.i + before.j, before.i), std::pair(pod.i + pod.j, pod.i));
        }
        EXPECT_GE(pod.room, 0.05);
        EXPECT_LE(pod.room, 1);
        EXPECT_EQ(pod.shown, 0);
        EXPECT_EQ(pod.heat, 0);
        keys.insert(PodField::key(pod.i, pod.j));
        // The pods are still flat here (shown is 0), yet each is found at its fully risen top, so
        // cell() doesn't depend on how far a pod has risen.
        EXPECT_EQ(field.cell(topOf(field, index)), index);
    }
    // No two pods share a grid place, and key() gives each place its own value.
    EXPECT_EQ(keys.size(), pods.size());
    // Nothing in the cleared middle, where the welcome column sits.
    EXPECT_EQ(field.cell({ 450, 288 }), std::nullopt);
    // Points far off the field must give nullopt, not an index out of range.
    EXPECT_EQ(field.cell({ -5000, 1e9 }), std::nullopt);
}

TEST(PodFieldTest, TheWanderingFocusStartsBelowTheMiddle)
{
    const PodField field = laidOut({ 800, 500 });
    const QPointF start = field.wander(0);
    EXPECT_DOUBLE_EQ(start.x(), 400);
    // For a height of 500 this is 250 + 150 × sin(1.3), about 394.5; y grows downwards, so the
    // focus is below the middle.
    EXPECT_DOUBLE_EQ(start.y(), 250 + 0.3 * 500 * std::sin(1.3));
}

TEST(PodFieldTest, StepsTakeSixteenMillisecondsFirstAndAtMostSixtyFour)
{
    const auto run = [](std::initializer_list<double> times) {
        PodField field = laidOut({ 900, 600 });
        // The fixed pointer stands in for the wandering focus, leaving elapsed time as what can
        // make two runs differ.
        field.pointer = QPointF(120, 260);
        for (const double time : times)
            field.step(time);
        return field.pods();
    };
    // The first step counts 16 ms whatever the clock says.
    EXPECT_EQ(run({ 1000 }), run({ 987654 }));
    // Later steps count the difference between times, 16 ms in both runs.
    EXPECT_EQ(run({ 1000, 1016 }), run({ 5000, 5016 }));
    // Shows that a second step does change the pods, without which the equalities here would prove
    // little.
    EXPECT_NE(run({ 1000 }), run({ 1000, 1016 }));
    // A gap of half a second counts as 64 ms.
    EXPECT_EQ(run({ 1000, 1500 }), run({ 1000, 1064 }));
    // 32 ms is under the cap, so it still counts in full and differs from 64.
    EXPECT_NE(run({ 1000, 1032 }), run({ 1000, 1064 }));
    // A clock set back counts as no time at all.
    EXPECT_EQ(run({ 1000, 400 }), run({ 1000 }));
}

TEST(PodFieldTest, OnlyARoomyPodUnderTheFocusGetsHot)
{
    PodField field = laidOut({ 900, 600 });
    const std::optional<qsizetype> roomy = firstPod(field, true);
    const std::optional<qsizetype> cramped = firstPod(field, false);
    ASSERT_TRUE(roomy && cramped);
    const struct
    {
        QPointF focus;
        std::optional<qsizetype> hot;
    } cases[] = {
        { topOf(field, *roomy), roomy }, { topOf(field, *cramped), std::nullopt },
        { QPointF(450, 288), std::nullopt }, // the cleared middle
        { QPointF(-3000, -3000), std::nullopt }, // off the field
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.hot.value_or(-1));
        // A copy for each case, so heat from one focus can't leak into the next.
        PodField each = field;
        each.pointer = c.focus;
        // Forty frames count 40 × 16 = 640 ms, enough for heat to climb past 0.9.
        for (int frame = 0; frame < 40; ++frame)
            each.step(1000 + 16.0 * frame);
        for (qsizetype index = 0; index < each.pods().size(); ++index) {
            // With no hot pod expected, `hot` is nullopt and equals no index, so all pods must
            // stay at zero.
            if (index == c.hot) {
                EXPECT_GT(each.pods()[index].heat, 0.9);
            } else {
                EXPECT_EQ(each.pods()[index].heat, 0) << index;
            }
        }
    }
}

TEST(PodFieldTest, SettlingAlongATrail)
{
    PodField field = laidOut({ 680, 420 });
    const QList<PodField::Pod> fresh = field.pods();
    // The explicit empty list picks the trail form; settle() without an argument settles the
    // wandering field instead.
    field.settle(QList<QPointF>());
    EXPECT_EQ(field.pods(), fresh);

    // One point: nothing rises; the pod under it is hot only when it has room.
    for (const bool roomy : { true, false }) {
        SCOPED_TRACE(roomy);
        const std::optional<qsizetype> pick = firstPod(field, roomy);
        ASSERT_TRUE(pick);
        PodField single = field;
        single.settle({ topOf(field, *pick) });
        for (qsizetype index = 0; index < single.pods().size(); ++index) {
            EXPECT_EQ(single.pods()[index].shown, 0);
            // Settling gives exactly 1, where stepping only approaches it.
            EXPECT_EQ(single.pods()[index].heat, roomy && index == *pick ? 1 : 0);
        }
    }

    // Down the left edge and along the bottom: pods there rise to their room, the far right
    // stays down, the pod under the end point glows.
    PodField edges = field;
    // The middle two points lie at y 445, 25 below the field's height of 420: a trail may leave
    // the field.
    edges.settle({ { 0, 60 }, { 0, 445 }, { 680, 445 }, { 680, 150 } });
    int risen = 0;
    for (const PodField::Pod &pod : edges.pods()) {
        EXPECT_LE(pod.shown, pod.room + 1e-12);
        const QPointF c = edges.centre(pod.i, pod.j);
        // A strip beside the trail's first leg, which runs from y 60 to 445 at x 0.
        if (c.x() < 20 && c.y() > 60 && c.y() < 400) {
            EXPECT_DOUBLE_EQ(pod.shown, pod.room);
            ++risen;
        }
    }
    // Makes sure the strip held pods, or the check above would pass without testing any.
    EXPECT_GT(risen, 3);
    PodField again = field;
    again.settle({ { 0, 60 }, { 0, 445 }, { 680, 445 }, { 680, 150 } });
    EXPECT_EQ(again.pods(), edges.pods());
}

TEST(PodFieldTest, SettlingTheWanderingFieldIsTheSameEveryTime)
{
    PodField first = laidOut({ 900, 600 });
    first.settle();
    PodField second = laidOut({ 900, 600 });
    // Gives the second field a pointer and some history, which settle() must disregard to match
    // the untouched first one.
    second.pointer = QPointF(10, 10);
    second.step(100);
    second.step(116);
    second.settle();
    EXPECT_EQ(first.pods(), second.pods());
    double risen = 0;
    for (const PodField::Pod &pod : first.pods())
        risen += pod.shown;
    // Rules out two fields that are equal merely because both are flat.
    EXPECT_GT(risen, 1);

    // A resize keeps what surviving pods had.
    const PodField::Pod kept = first.pods().first();
    // `kept` is a copy, so it outlasts the pod list that layout() replaces. Pods are then matched
    // by i and j, since a resize can shift their indexes.
    first.layout({ 960, 640 });
    for (const PodField::Pod &pod : first.pods())
        if (pod.i == kept.i && pod.j == kept.j) {
            EXPECT_EQ(pod.shown, kept.shown);
            EXPECT_EQ(pod.heat, kept.heat);
        }
}
