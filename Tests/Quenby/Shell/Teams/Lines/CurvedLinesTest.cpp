#include "Shell/Teams/Lines/CurvedLines.h"

#include "Board/LineRoute.h"
#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceTheme.h"

#include <QImage>
#include <QList>
#include <QPainter>
#include <QPen>

#include <gtest/gtest.h>

#include <cmath>

using namespace quenby;

TEST(CurvedLinesTest, APathFollowsTheRouteThroughTheMapAskingEachPointOnceInOrder)
{
    LineRoute route;
    route.start = { 1, 2 };
    route.pieces = { LineRoute::Piece::line({ 10, 2 }), LineRoute::Piece::cubic({ 30, 20 }, { 15, 2 }, { 30, 10 }) };
    QList<CanvasPoint> asked;
    const QPainterPath path = CurvedLines::path(route, [&asked](const CanvasPoint &p) {
        asked.append(p);
        return QPointF(100 + p.x * 2, 50 + p.y * 2);
    });
    EXPECT_EQ(asked, (QList<CanvasPoint> { { 1, 2 }, { 10, 2 }, { 30, 20 }, { 15, 2 }, { 30, 10 } }));
    // Move, line, then a cubic's two control points and its end; never closed.
    ASSERT_EQ(path.elementCount(), 5);
    EXPECT_EQ(path.elementAt(0).type, QPainterPath::MoveToElement);
    EXPECT_EQ(QPointF(path.elementAt(0)), QPointF(102, 54));
    EXPECT_EQ(path.elementAt(1).type, QPainterPath::LineToElement);
    EXPECT_EQ(QPointF(path.elementAt(1)), QPointF(120, 54));
    EXPECT_EQ(path.elementAt(2).type, QPainterPath::CurveToElement);
    EXPECT_EQ(QPointF(path.elementAt(2)), QPointF(130, 54));
    EXPECT_EQ(QPointF(path.elementAt(3)), QPointF(160, 70));
    EXPECT_EQ(QPointF(path.elementAt(4)), QPointF(160, 90));
    EXPECT_NE(path.currentPosition(), QPointF(path.elementAt(0)));
}

TEST(CurvedLinesTest, ARouteWithoutPiecesIsItsStartAlone)
{
    LineRoute route;
    route.start = { 4, 5 };
    const QPainterPath path = CurvedLines::path(route, [](const CanvasPoint &p) { return QPointF(p.x, p.y); });
    ASSERT_EQ(path.elementCount(), 1);
    EXPECT_EQ(QPointF(path.elementAt(0)), QPointF(4, 5));
}

TEST(CurvedLinesTest, TheStrokeIsTheOutlineAtFiftyFivePercentInEitherAppearance)
{
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        const ScopedAppearance pinned(appearance);
        const QColor outline = WorkspaceTheme::outline();
        const QColor stroke = CurvedLines::stroke();
        EXPECT_EQ(stroke.rgb(), outline.rgb());
        EXPECT_NEAR(stroke.alphaF(), outline.alphaF() * 0.55, 0.005);
    }
}

TEST(CurvedLinesTest, APathWithinAnAreaKeepsThePiecesThatReachItAndCutsStraightOnesAtItsEdge)
{
    LineRoute route;
    route.start = { 0, 0 };
    route.pieces = { LineRoute::Piece::line({ 100, 0 }), LineRoute::Piece::cubic({ 200, 100 }, { 150, 0 }, { 200, 50 }),
        LineRoute::Piece::line({ 200, 300 }) };
    const CurvedLines::Map same = [](const CanvasPoint &p) { return QPointF(p.x, p.y); };
    const auto elements = [](const QPainterPath &path) {
        QList<std::pair<QPainterPath::ElementType, QPointF>> found;
        for (int n = 0; n < path.elementCount(); ++n)
            found.append({ path.elementAt(n).type, QPointF(path.elementAt(n)) });
        return found;
    };
    using E = QPainterPath::ElementType;
    const struct
    {
        const char *name;
        QRectF within;
        QList<std::pair<QPainterPath::ElementType, QPointF>> expected;
    } cases[] = {
        { "everything", QRectF(-20, -20, 400, 400), elements(CurvedLines::path(route, same)) },
        // The first piece enters at the left edge, the curve lies inside and the last piece
        // leaves at the bottom edge.
        { "the middle", QRectF(50, -10, 160, 120),
            { { E::MoveToElement, { 50, 0 } }, { E::LineToElement, { 100, 0 } }, { E::CurveToElement, { 150, 0 } },
                { E::CurveToDataElement, { 200, 50 } }, { E::CurveToDataElement, { 200, 100 } },
                { E::LineToElement, { 200, 110 } } } },
        { "part of the last piece", QRectF(190, 150, 20, 50),
            { { E::MoveToElement, { 200, 150 } }, { E::LineToElement, { 200, 200 } } } },
        { "nothing", QRectF(500, 500, 10, 10), {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(elements(CurvedLines::path(route, same, c.within)), c.expected);
    }
    // A curve that leaves the area is kept whole, run on from the straight piece before it.
    const QPainterPath part = CurvedLines::path(route, same, QRectF(50, -10, 100, 20));
    ASSERT_EQ(part.elementCount(), 5);
    EXPECT_EQ(part.elementAt(2).type, E::CurveToElement);
    EXPECT_EQ(QPointF(part.elementAt(4)), QPointF(200, 100));

    // A piece that leaves the area and one that comes back into it are two subpaths.
    LineRoute there;
    there.start = { 0, 0 };
    there.pieces = { LineRoute::Piece::line({ 100, 0 }), LineRoute::Piece::line({ 100, 100 }),
        LineRoute::Piece::line({ 0, 100 }) };
    EXPECT_EQ(elements(CurvedLines::path(there, same, QRectF(-10, -10, 60, 200))),
        (QList<std::pair<QPainterPath::ElementType, QPointF>> { { E::MoveToElement, { 0, 0 } },
            { E::LineToElement, { 50, 0 } }, { E::MoveToElement, { 50, 100 } }, { E::LineToElement, { 0, 100 } } }));
}

// A curve between cards a hundred thousand points apart that crosses the view is not kept
// whole: stroking all of it cost a second at each paint. What is kept is a small part around
// the view, and stroked inside the view it lays the ink the whole curve lays there.
TEST(CurvedLinesTest, ACurveFarLargerThanTheViewKeepsOnlyItsPartsNearIt)
{
    LineRoute route;
    route.start = { -1e5, -6e4 };
    route.pieces = { LineRoute::Piece::cubic({ 1.2e5, 9e4 }, { 0, -6e4 }, { 2e4, 9e4 }) };
    const CurvedLines::Map same = [](const CanvasPoint &p) { return QPointF(p.x, p.y); };
    const QPainterPath whole = CurvedLines::path(route, same);
    // Where the curve crosses the view: its point at the parameter that meets x = 0 or so.
    const QPointF middle = whole.pointAtPercent(0.5);
    const QRectF view(middle.x() - 160, middle.y() - 100, 320, 200);
    const double reach = 4;
    const QRectF within = view.adjusted(-reach, -reach, reach, reach);
    const QPainterPath part = CurvedLines::path(route, same, within);
    ASSERT_GT(part.elementCount(), 0);
    EXPECT_LT(part.controlPointRect().width(), 3000);
    EXPECT_LT(part.controlPointRect().height(), 3000);
    EXPECT_TRUE(part.controlPointRect().intersects(view));

    const auto picture = [&view](const QPainterPath &path) {
        QImage image(view.size().toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(-view.topLeft());
        painter.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(path);
        return image;
    };
    const QImage expected = picture(whole);
    const QImage drawn = picture(part);
    int inked = 0;
    int apart = 0;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            const int a = qAlpha(expected.pixel(x, y));
            const int b = qAlpha(drawn.pixel(x, y));
            inked += a > 0;
            // The curve is flattened from other end points, so an edge pixel may differ by a
            // shade; never by more.
            apart += std::abs(a - b) > 24;
        }
    }
    EXPECT_GT(inked, 300);
    EXPECT_EQ(apart, 0);

    // A curve of a usual size is kept whole, as before.
    LineRoute usual;
    usual.start = { 0, 0 };
    usual.pieces = { LineRoute::Piece::cubic({ 3000, 2000 }, { 1500, 0 }, { 1500, 2000 }) };
    EXPECT_EQ(CurvedLines::path(usual, same, QRectF(1400, 900, 200, 200)).elementCount(), 4);
}
