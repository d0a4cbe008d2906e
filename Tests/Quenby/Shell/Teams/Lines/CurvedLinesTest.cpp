#include "Shell/Teams/Lines/CurvedLines.h"

#include "Board/LineRoute.h"
#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceTheme.h"

#include <QList>

#include <gtest/gtest.h>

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
