#include "Shell/Teams/Lines/DashedLines.h"

#include <QImage>
#include <QPainter>
#include <QPen>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string_view>

using namespace quenby;

namespace {

QPainterPath dashedPolyline(const QList<QPointF> &points)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(points));
    return path;
}

// A quarter circle of radius 60 as one cubic, then a straight run and a gentle S: the kind of
// line a route makes between two cards.
QPainterPath dashedRoute()
{
    const double k = 0.5522847498 * 60;
    QPainterPath path;
    path.moveTo(20, 80);
    path.cubicTo(20, 80 - k, 80 - k, 20, 80, 20);
    path.lineTo(200, 20);
    path.cubicTo(260, 20, 240, 110, 300, 110);
    return path;
}

QPen dashedPen(Qt::PenCapStyle cap)
{
    QPen pen(QColor(90, 90, 90, 140), 1.5, Qt::SolidLine, cap, Qt::RoundJoin);
    pen.setDashPattern({ 3 / 1.5, 3 / 1.5 });
    return pen;
}

// The line drawn on a picture of pixel ratio 2, either by QPainter's own dashing or through
// DashedLines.
QImage dashedPicture(const QPainterPath &path, const QPen &pen, bool ours)
{
    QImage image(640, 260, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (ours) {
        DashedLines::stroke(painter, path, pen);
    } else {
        painter.setPen(pen);
        painter.drawPath(path);
    }
    return image;
}

// The largest difference of the alpha summed over 4 × 4 device pixels (two points square: a
// third of a dash and its gap), as a share of a full block, and the ratio of the ink.
std::pair<double, double> dashedBlocks(const QImage &a, const QImage &b)
{
    double worst = 0;
    double inkA = 0;
    double inkB = 0;
    for (int y = 0; y + 4 <= a.height(); y += 4) {
        for (int x = 0; x + 4 <= a.width(); x += 4) {
            double sumA = 0;
            double sumB = 0;
            for (int dy = 0; dy < 4; ++dy) {
                for (int dx = 0; dx < 4; ++dx) {
                    sumA += qAlpha(a.pixel(x + dx, y + dy));
                    sumB += qAlpha(b.pixel(x + dx, y + dy));
                }
            }
            worst = std::max(worst, std::abs(sumA - sumB) / (16 * 255.0));
            inkA += sumA;
            inkB += sumB;
        }
    }
    return { worst, inkB / inkA };
}

} // namespace

TEST(DashedLinesTest, AStraightRunIsCutIntoThePatternFromItsOffset)
{
    struct Case
    {
        const char *name;
        double offset;
        QList<QLineF> dashes;
    };
    const QList<Case> cases {
        { "from the start", 0, { { 0, 0, 3, 0 }, { 6, 0, 9, 0 }, { 12, 0, 15, 0 }, { 18, 0, 20, 0 } } },
        { "begun inside the gap", 4, { { 2, 0, 5, 0 }, { 8, 0, 11, 0 }, { 14, 0, 17, 0 } } },
        { "begun inside a dash", 1, { { 0, 0, 2, 0 }, { 5, 0, 8, 0 }, { 11, 0, 14, 0 }, { 17, 0, 20, 0 } } },
        { "an offset past a whole period", 7, { { 0, 0, 2, 0 }, { 5, 0, 8, 0 }, { 11, 0, 14, 0 }, { 17, 0, 20, 0 } } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const DashedLines::Dashes dashes
            = DashedLines::split(dashedPolyline({ { 0, 0 }, { 20, 0 } }), { 3, 3 }, c.offset, 0.125);
        EXPECT_TRUE(dashes.bent.isEmpty());
        ASSERT_EQ(dashes.straight.size(), c.dashes.size());
        for (qsizetype n = 0; n < c.dashes.size(); ++n) {
            EXPECT_NEAR(dashes.straight.at(n).x1(), c.dashes.at(n).x1(), 1e-9) << n;
            EXPECT_NEAR(dashes.straight.at(n).x2(), c.dashes.at(n).x2(), 1e-9) << n;
        }
    }
}

TEST(DashedLinesTest, ThePatternRunsOnOverCornersAndStartsAgainOnEachSubpath)
{
    // 2 on, 1 off over a corner at 4: the dash from 3 to 5 turns it and is kept bent.
    QPainterPath path = dashedPolyline({ { 0, 0 }, { 4, 0 }, { 4, 10 } });
    path.addPolygon(QPolygonF({ QPointF(0, 20), QPointF(5, 20) }));
    const DashedLines::Dashes dashes = DashedLines::split(path, { 2, 1 }, 0, 0.125);
    ASSERT_EQ(dashes.bent.size(), 1);
    EXPECT_EQ(dashes.bent.first(), QPolygonF({ QPointF(3, 0), QPointF(4, 0), QPointF(4, 1) }));
    const QList<QLineF> straight { { 0, 0, 2, 0 }, { 4, 2, 4, 4 }, { 4, 5, 4, 7 }, { 4, 8, 4, 10 },
        // The second subpath from the pattern's start again.
        { 0, 20, 2, 20 }, { 3, 20, 5, 20 } };
    ASSERT_EQ(dashes.straight.size(), straight.size());
    for (qsizetype n = 0; n < straight.size(); ++n) {
        EXPECT_NEAR(dashes.straight.at(n).p1().x(), straight.at(n).p1().x(), 1e-9) << n;
        EXPECT_NEAR(dashes.straight.at(n).p1().y(), straight.at(n).p1().y(), 1e-9) << n;
        EXPECT_NEAR(dashes.straight.at(n).p2().x(), straight.at(n).p2().x(), 1e-9) << n;
        EXPECT_NEAR(dashes.straight.at(n).p2().y(), straight.at(n).p2().y(), 1e-9) << n;
    }
}

TEST(DashedLinesTest, DashesAlongACurveKeepTheirLengthAndStayOnIt)
{
    // A quarter circle of radius 60 about (80, 80).
    const DashedLines::Dashes dashes = DashedLines::split(dashedRoute(), { 3, 3 }, 0, 0.125);
    EXPECT_TRUE(dashes.bent.isEmpty());
    // Arc length π/2 × 60 ≈ 94.25 then 120 straight: 15.7 periods of 6 on the arc.
    ASSERT_GT(dashes.straight.size(), 30);
    for (qsizetype n = 0; n < 15; ++n) {
        const QLineF dash = dashes.straight.at(n);
        SCOPED_TRACE(n);
        // A chord of 3 on a circle of 60 is 3 to within a thousandth.
        EXPECT_NEAR(dash.length(), 3, 0.01);
        // Both ends on the circle (the cubic strays from it by 0.03 at most) and its start
        // where the pattern puts it along the arc.
        for (const QPointF end : { dash.p1(), dash.p2() })
            EXPECT_NEAR(std::hypot(end.x() - 80, end.y() - 80), 60, 0.05);
        const double angle = std::atan2(80 - dash.p1().y(), 80 - dash.p1().x());
        EXPECT_NEAR(angle * 60, double(n) * 6, 0.15);
    }
}

TEST(DashedLinesTest, NothingIsDashedFromAnEmptyPathOrAPatternOfNoLength)
{
    EXPECT_TRUE(DashedLines::split(QPainterPath(), { 3, 3 }, 0, 0.125).straight.isEmpty());
    for (const QList<qreal> &pattern : { QList<qreal> {}, QList<qreal> { 0, 0 }, QList<qreal> { 3 } }) {
        const DashedLines::Dashes dashes = DashedLines::split(dashedRoute(), pattern, 0, 0.125);
        EXPECT_TRUE(dashes.straight.isEmpty());
        EXPECT_TRUE(dashes.bent.isEmpty());
    }
}

TEST(DashedLinesTest, DashedStrokesShowTheDashesQtWouldDrawWithEitherEnd)
{
    for (const Qt::PenCapStyle cap : { Qt::RoundCap, Qt::FlatCap }) {
        SCOPED_TRACE(int(cap));
        const QImage theirs = dashedPicture(dashedRoute(), dashedPen(cap), false);
        const QImage ours = dashedPicture(dashedRoute(), dashedPen(cap), true);
        const auto [worst, ink] = dashedBlocks(theirs, ours);
        // Dashes where Qt puts them: a dash a point out of place leaves a block half empty.
        EXPECT_LT(worst, 0.2);
        // As much ink: the round ends drawn flat, carried a little past the dash.
        EXPECT_NEAR(ink, 1.0, 0.03);
    }
}

TEST(DashedLinesTest, ASolidPenStrokesExactlyAsQPainterDoes)
{
    QPen pen = dashedPen(Qt::RoundCap);
    pen.setStyle(Qt::SolidLine);
    EXPECT_EQ(dashedPicture(dashedRoute(), pen, true), dashedPicture(dashedRoute(), pen, false));
}

TEST(DashedLinesTest, AClipKeepsTheDashesThatReachItWhereTheWholePathPutsThem)
{
    const DashedLines::Dashes whole = DashedLines::split(dashedRoute(), { 3, 3 }, 1, 0.125);
    const auto reaches = [](const QPolygonF &dash, const QRectF &clip) {
        const QRectF box = dash.boundingRect();
        return box.right() >= clip.left() && box.left() <= clip.right() && box.bottom() >= clip.top()
            && box.top() <= clip.bottom();
    };
    const struct
    {
        const char *name;
        QRectF clip;
    } cases[] = {
        { "part of the arc", QRectF(15, 30, 20, 20) },
        { "the straight run", QRectF(100, 15, 40, 10) },
        { "across the S", QRectF(240, 40, 30, 40) },
        { "off the line", QRectF(100, 60, 30, 30) },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const DashedLines::Dashes clipped = DashedLines::split(dashedRoute(), { 3, 3 }, 1, 0.125, c.clip);
        QList<QLineF> expected;
        for (const QLineF &dash : whole.straight) {
            if (reaches(QPolygonF({ dash.p1(), dash.p2() }), c.clip))
                expected.append(dash);
        }
        EXPECT_EQ(clipped.straight, expected);
        EXPECT_TRUE(clipped.bent.isEmpty());
        if (std::string_view(c.name) == "off the line")
            EXPECT_TRUE(expected.isEmpty());
        else
            EXPECT_GT(expected.size(), 1);
    }
}

// A line across the whole board's reach costs the dashes near the view, not its length: the
// walk passes whole periods outside the clip at once, and what it gives inside is what the
// whole line's walk puts there.
TEST(DashedLinesTest, ALineFarPastTheClipIsWalkedOnlyNearIt)
{
    const QRectF clip(0, 0, 120, 80);
    const struct
    {
        const char *name;
        QList<QPointF> points;
        bool meets;
    } cases[] = {
        { "level across", { { -1e5, 40 }, { 1e5, 40 } }, true },
        { "slanted across", { { -1e5, -7e4 }, { 1e5, 7e4 + 80 } }, true },
        { "bent across", { { -1e5, 20 }, { 60, 20 }, { 60, 1e5 } }, true },
        { "passing by", { { -1e5, 500 }, { 1e5, 500 } }, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QPainterPath path = dashedPolyline(c.points);
        const DashedLines::Dashes whole = DashedLines::split(path, { 3, 3 }, 1, 0.125);
        const DashedLines::Dashes clipped = DashedLines::split(path, { 3, 3 }, 1, 0.125, clip);
        QList<QLineF> expected;
        for (const QLineF &dash : whole.straight) {
            if (DashedLines::reaches(QPolygonF({ dash.p1(), dash.p2() }), clip))
                expected.append(dash);
        }
        ASSERT_EQ(clipped.straight.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            EXPECT_NEAR(clipped.straight.at(i).x1(), expected.at(i).x1(), 1e-6);
            EXPECT_NEAR(clipped.straight.at(i).y1(), expected.at(i).y1(), 1e-6);
            EXPECT_NEAR(clipped.straight.at(i).x2(), expected.at(i).x2(), 1e-6);
            EXPECT_NEAR(clipped.straight.at(i).y2(), expected.at(i).y2(), 1e-6);
        }
        EXPECT_EQ(!expected.isEmpty(), c.meets);
        // The whole line steps through some 66,000 dashes; near the clip, a few hundred at most.
        EXPECT_GT(whole.steps, 60000);
        EXPECT_LT(clipped.steps, 400);
    }
}
