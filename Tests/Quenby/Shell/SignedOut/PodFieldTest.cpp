#include "Shell/SignedOut/PodField.h"

#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceTheme.h"

#include <QImage>
#include <QPainter>
#include <QSet>

#include <gtest/gtest.h>

#include <cmath>

using namespace quenby;

namespace {

PodField laidOut(QSizeF size)
{
    PodField field;
    field.layout(size);
    return field;
}

// A point on the top of pod `index` when fully risen: half a cell above its ground centre.
QPointF topOf(const PodField &field, qsizetype index)
{
    const PodField::Pod &pod = field.pods()[index];
    return field.centre(pod.i, pod.j) - QPointF(0, 0.5 * field.cellSize());
}

std::optional<qsizetype> firstPod(const PodField &field, bool roomy)
{
    for (qsizetype index = 0; index < field.pods().size(); ++index)
        if ((field.pods()[index].room > 0.4) == roomy)
            return index;
    return std::nullopt;
}

} // namespace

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
        field.layout(size);
        EXPECT_TRUE(field.pods().isEmpty());
        EXPECT_EQ(field.laidOut(), QSizeF(0, 0));
    }
    field.layout({ 680, 420 });
    field.pointer = QPointF(100, 200);
    field.step(1000);
    const QList<PodField::Pod> before = field.pods();
    ASSERT_FALSE(before.isEmpty());
    field.layout({ 680, 420 });
    for (const QSizeF size : { QSizeF(-1, 420), QSizeF(680, 0), QSizeF(0, 0), QSizeF(-680, -420) }) {
        field.layout(size);
        EXPECT_EQ(field.pods(), before);
        EXPECT_EQ(field.laidOut(), QSizeF(680, 420));
        EXPECT_EQ(field.cellSize(), 36);
        EXPECT_EQ(field.centre(0, 0), QPointF(340, -72 + 18));
    }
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
            EXPECT_LE(std::pair(before.i + before.j, before.i), std::pair(pod.i + pod.j, pod.i));
        }
        EXPECT_GE(pod.room, 0.05);
        EXPECT_LE(pod.room, 1);
        EXPECT_EQ(pod.shown, 0);
        EXPECT_EQ(pod.heat, 0);
        keys.insert(PodField::key(pod.i, pod.j));
        EXPECT_EQ(field.cell(topOf(field, index)), index);
    }
    EXPECT_EQ(keys.size(), pods.size());
    // Nothing in the cleared middle, where the welcome column sits.
    EXPECT_EQ(field.cell({ 450, 288 }), std::nullopt);
    EXPECT_EQ(field.cell({ -5000, 1e9 }), std::nullopt);
}

TEST(PodFieldTest, TheWanderingFocusStartsBelowTheMiddle)
{
    const PodField field = laidOut({ 800, 500 });
    const QPointF start = field.wander(0);
    EXPECT_DOUBLE_EQ(start.x(), 400);
    EXPECT_DOUBLE_EQ(start.y(), 250 + 0.3 * 500 * std::sin(1.3));
}

TEST(PodFieldTest, WithoutAPointerTheFieldFollowsTheWanderingFocus)
{
    for (const double now : { 0.0, 1000.0, 123456.0 }) {
        SCOPED_TRACE(now);
        PodField wandering = laidOut({ 900, 600 });
        wandering.step(now);
        PodField led = laidOut({ 900, 600 });
        led.pointer = led.wander(now);
        led.step(now);
        EXPECT_EQ(wandering.pods(), led.pods());
        PodField elsewhere = laidOut({ 900, 600 });
        elsewhere.pointer = QPointF(60, 260);
        elsewhere.step(now);
        EXPECT_NE(wandering.pods(), elsewhere.pods());
    }
}

TEST(PodFieldTest, StepsTakeSixteenMillisecondsFirstAndAtMostSixtyFour)
{
    const auto run = [](std::initializer_list<double> times) {
        PodField field = laidOut({ 900, 600 });
        field.pointer = QPointF(120, 260);
        for (const double time : times)
            field.step(time);
        return field.pods();
    };
    // The first step counts 16 ms whatever the clock says.
    EXPECT_EQ(run({ 1000 }), run({ 987654 }));
    EXPECT_EQ(run({ 1000, 1016 }), run({ 5000, 5016 }));
    EXPECT_NE(run({ 1000 }), run({ 1000, 1016 }));
    // A gap of half a second counts as 64 ms.
    EXPECT_EQ(run({ 1000, 1500 }), run({ 1000, 1064 }));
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
        PodField each = field;
        each.pointer = c.focus;
        for (int frame = 0; frame < 40; ++frame)
            each.step(1000 + 16.0 * frame);
        for (qsizetype index = 0; index < each.pods().size(); ++index) {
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
            EXPECT_EQ(single.pods()[index].heat, roomy && index == *pick ? 1 : 0);
        }
    }

    // Down the left edge and along the bottom: pods there rise to their room, the far right
    // stays down, the pod under the end point glows.
    PodField edges = field;
    edges.settle({ { 0, 60 }, { 0, 445 }, { 680, 445 }, { 680, 150 } });
    int risen = 0;
    for (const PodField::Pod &pod : edges.pods()) {
        EXPECT_LE(pod.shown, pod.room + 1e-12);
        const QPointF c = edges.centre(pod.i, pod.j);
        if (c.x() < 20 && c.y() > 60 && c.y() < 400) {
            EXPECT_DOUBLE_EQ(pod.shown, pod.room);
            ++risen;
        }
    }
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
    second.pointer = QPointF(10, 10);
    second.step(100);
    second.step(116);
    second.settle();
    EXPECT_EQ(first.pods(), second.pods());
    double risen = 0;
    for (const PodField::Pod &pod : first.pods())
        risen += pod.shown;
    EXPECT_GT(risen, 1);

    // A resize keeps what surviving pods had.
    const PodField::Pod kept = first.pods().first();
    first.layout({ 960, 640 });
    for (const PodField::Pod &pod : first.pods())
        if (pod.i == kept.i && pod.j == kept.j) {
            EXPECT_EQ(pod.shown, kept.shown);
            EXPECT_EQ(pod.heat, kept.heat);
        }
}

TEST(PodFieldTest, DarkPodsAddTheirGlowAndDimTheirEdges)
{
    // One hot pod, fully lifted, nothing else risen: the centre of its top shows the middle of
    // the top gradient, laid over the ground in light and added to it in dark.
    PodField field = laidOut({ 900, 600 });
    const std::optional<qsizetype> roomy = firstPod(field, true);
    ASSERT_TRUE(roomy);
    field.settle({ topOf(field, *roomy) });
    const PodField::Pod &pod = field.pods()[*roomy];
    ASSERT_EQ(pod.heat, 1);
    const double s = field.cellSize();
    // The top of a hot pod floats 0.9 up and is 0.5 high.
    const QPoint topCentre = (field.centre(pod.i, pod.j) - QPointF(0, 1.4 * s)).toPoint();

    const auto drawn = [&field](bool dark) {
        QImage image(900, 600, QImage::Format_ARGB32_Premultiplied);
        image.fill(WorkspaceTheme::background());
        QPainter painter(&image);
        field.draw(painter, dark);
        painter.end();
        return image;
    };
    const auto mid = [](const QColor &a, const QColor &b) {
        return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
    };
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        const bool dark = appearance == Appearance::dark;
        SCOPED_TRACE(dark);
        const ScopedAppearance pinned(appearance);
        const QColor ground = WorkspaceTheme::background();
        const QColor gradient = mid(WorkspaceTheme::podTopStart(), WorkspaceTheme::podTopEnd());
        const QColor expected = dark
            ? QColor(std::min(ground.red() + gradient.red(), 255), std::min(ground.green() + gradient.green(), 255),
                std::min(ground.blue() + gradient.blue(), 255))
            : gradient;
        const QColor seen = drawn(dark).pixelColor(topCentre);
        EXPECT_NEAR(seen.red(), expected.red(), 3);
        EXPECT_NEAR(seen.green(), expected.green(), 3);
        EXPECT_NEAR(seen.blue(), expected.blue(), 3);
    }

    // A risen pod that is not hot: its edges are ink at 0.62 of its lift in light, and 0.7 of
    // that in dark. Near the back corner of a pod's top the edges of the pod behind cross its
    // own; on a pod risen only a little, so that strokes over strokes still add up nearly
    // linearly, the strongest pixel there tells the share.
    PodField risen = laidOut({ 900, 600 });
    // The trail ends in the cleared middle, so no pod is hot.
    risen.settle({ QPointF(120, 260), QPointF(450, 288) });
    const PodField::Pod *lifted = nullptr;
    for (const PodField::Pod &each : risen.pods())
        if (!lifted || std::abs(each.shown - 0.3) < std::abs(lifted->shown - 0.3))
            lifted = &each;
    ASSERT_TRUE(lifted);
    ASSERT_NEAR(lifted->shown, 0.3, 0.1);
    ASSERT_EQ(lifted->heat, 0);
    const double topHeight = (0.15 + 0.85 * lifted->shown) * 0.5;
    const QPoint backCorner
        = (risen.centre(lifted->i, lifted->j) - QPointF(0, (0.39 + topHeight) * risen.cellSize())).toPoint();
    // How much of the way from the ground to the ink the corner's strongest pixel went.
    const auto edgeShare = [&risen, backCorner](bool dark) {
        const ScopedAppearance pinned(dark ? Appearance::dark : Appearance::light);
        QImage image(900, 600, QImage::Format_ARGB32_Premultiplied);
        image.fill(WorkspaceTheme::background());
        QPainter painter(&image);
        risen.draw(painter, dark);
        painter.end();
        const QColor ground = WorkspaceTheme::background();
        int strongest = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                strongest = std::max(
                    strongest, std::abs(image.pixelColor(backCorner + QPoint(dx, dy)).green() - ground.green()));
        return double(strongest) / std::abs(WorkspaceTheme::ink().green() - ground.green());
    };
    const double light = edgeShare(false);
    EXPECT_GT(light, 0.62 * lifted->shown * 0.4);
    EXPECT_NEAR(edgeShare(true) / light, 0.7, 0.06);
}
