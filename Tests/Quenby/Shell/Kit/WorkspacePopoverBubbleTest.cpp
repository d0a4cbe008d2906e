#include "Shell/Kit/WorkspacePopoverBubble.h"

#include <QList>
#include <QPointF>

#include <gtest/gtest.h>

#include <algorithm>

#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QPointF &point, std::ostream *out)
{
    *out << "(" << point.x() << ", " << point.y() << ")";
}
QT_END_NAMESPACE

namespace quenby {
namespace {

// Where each segment of the outline ends: the points the outline passes through, without
// the control points of its curves.
QList<QPointF> passesThrough(const QPainterPath &path)
{
    QList<QPointF> points;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        if (element.isCurveTo()) {
            points.append(path.elementAt(i + 2));
            i += 2;
        } else {
            points.append(element);
        }
    }
    return points;
}

TEST(WorkspacePopoverBubbleTest, APanelAboveItsAnchorPointsDownFromItsBottomEdge)
{
    // The footer example: a 200 by 300 panel, the anchor's centre 62 from its left edge.
    const QPainterPath outline = WorkspacePopoverBubble::path({ 0, 0, 200, 300 }, false, 62);
    const QList<QPointF> expected = {
        { 10, 0 },
        { 190, 0 },
        { 200, 10 },
        { 200, 290 },
        { 190, 300 }, // top, right side
        { 71, 300 },
        { 63, 307 },
        { 61, 307 },
        { 53, 300 }, // the pointer, right foot first
        { 10, 300 },
        { 0, 290 },
        { 0, 10 },
        { 10, 0 },
    };
    EXPECT_EQ(passesThrough(outline), expected);
    // The tip lies 8 below the panel.
    EXPECT_DOUBLE_EQ(outline.boundingRect().bottom(), 308);
    EXPECT_DOUBLE_EQ(outline.boundingRect().top(), 0);
}

TEST(WorkspacePopoverBubbleTest, APanelBelowItsAnchorPointsUpFromItsTopEdge)
{
    const QPainterPath outline = WorkspacePopoverBubble::path({ 8, 60, 200, 300 }, true, 70);
    const QList<QPointF> expected = {
        { 18, 60 },
        { 61, 60 },
        { 69, 53 },
        { 71, 53 },
        { 79, 60 }, // the pointer, left foot first
        { 198, 60 },
        { 208, 70 },
        { 208, 350 },
        { 198, 360 },
        { 18, 360 },
        { 8, 350 },
        { 8, 70 },
        { 18, 60 },
    };
    EXPECT_EQ(passesThrough(outline), expected);
    EXPECT_DOUBLE_EQ(outline.boundingRect().top(), 52);
}

TEST(WorkspacePopoverBubbleTest, ATipNearACornerLeansWhileTheBaseStaysOnTheStraightEdge)
{
    struct Row
    {
        const char *name;
        qreal tipX;
        QList<QPointF> pointer; // feet and the two points beside the tip, in drawing order
    };
    const Row rows[] = {
        // The tip stops 2 inside the left edge; the base starts where the corner ends.
        { "left of the card", -40, { { 10, 0 }, { 1, -7 }, { 3, -7 }, { 28, 0 } } },
        { "over the left corner", 5, { { 10, 0 }, { 4, -7 }, { 6, -7 }, { 28, 0 } } },
        { "right of the card", 500, { { 172, 0 }, { 197, -7 }, { 199, -7 }, { 190, 0 } } },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QList<QPointF> points = passesThrough(WorkspacePopoverBubble::path({ 0, 0, 200, 100 }, true, row.tipX));
        // A foot where the corner ends adds no line of its own: find the pointer by its tip.
        const qsizetype tip = std::distance(
            points.begin(), std::find_if(points.begin(), points.end(), [](QPointF p) { return p.y() < 0; }));
        ASSERT_GE(tip, 1);
        ASSERT_LE(tip + 2, points.size() - 1);
        EXPECT_EQ(points.mid(tip - 1, 4), row.pointer);
    }
}

TEST(WorkspacePopoverBubbleTest, TheCornersShrinkToHalfOfASmallSide)
{
    const QList<QPointF> flat = passesThrough(WorkspacePopoverBubble::card({ 0, 0, 100, 12 }));
    // The straight sides of length zero vanish.
    const QList<QPointF> flatExpected = { { 6, 0 }, { 94, 0 }, { 100, 6 }, { 94, 12 }, { 6, 12 }, { 0, 6 }, { 6, 0 } };
    EXPECT_EQ(flat, flatExpected);

    const QList<QPointF> narrow = passesThrough(WorkspacePopoverBubble::path({ 0, 0, 16, 40 }, false, 8));
    ASSERT_FALSE(narrow.isEmpty());
    EXPECT_EQ(narrow.first(), QPointF(8, 0));
    EXPECT_EQ(narrow.at(1), QPointF(16, 8));
}

TEST(WorkspacePopoverBubbleTest, TheCardHasTheBubblesCornersAndNoPointer)
{
    const QList<QPointF> expected = { { 10, 0 }, { 190, 0 }, { 200, 10 }, { 200, 290 }, { 190, 300 }, { 10, 300 },
        { 0, 290 }, { 0, 10 }, { 10, 0 } };
    EXPECT_EQ(passesThrough(WorkspacePopoverBubble::card({ 0, 0, 200, 300 })), expected);
}

} // namespace
} // namespace quenby
