#include "Board/BoardEmptyPoint.h"

#include <QList>

#include <gtest/gtest.h>

#include <optional>

namespace quenby::test {
namespace {

BoardCard emptyPointCard(double x, double y, double w, double h)
{
    BoardCard card;
    card.kind = BoardCard::agentKind.toString();
    card.frame = { x, y, w, h };
    return card;
}

struct EmptyPointCase
{
    const char *name;
    BoardEmptyPoint::Grid grid;
    QRectF area;
    QList<BoardCard> cards;
    CanvasView view;
    std::optional<QPointF> expected;
};

TEST(BoardEmptyPointTest, ScansTheGridForThePointClearOfEveryCard)
{
    const CanvasView plain { .offset = { 0, 0 }, .zoom = 1 };
    const EmptyPointCase cases[] = {
        { "no cards: the grid's start, pan", BoardEmptyPoint::pan, QRectF(0, 40, 1440, 860), {}, plain,
            QPointF(240, 200) },
        { "no cards: the grid's start, hits", BoardEmptyPoint::hits, QRectF(10, 40, 1000, 800), {}, plain,
            QPointF(310, 260) },
        // The first point is 240 in: a card ending 200 in leaves it exactly 40 away, which is too near.
        { "exactly the pan clearance away is too near", BoardEmptyPoint::pan, QRectF(0, 0, 1440, 900),
            { emptyPointCard(0, 0, 200, 900) }, plain, QPointF(250, 160) },
        { "just over the pan clearance is clear", BoardEmptyPoint::pan, QRectF(0, 0, 1440, 900),
            { emptyPointCard(0, 0, 199.5, 900) }, plain, QPointF(240, 160) },
        { "exactly the hits clearance away is too near", BoardEmptyPoint::hits, QRectF(0, 0, 1440, 900),
            { emptyPointCard(0, 0, 240, 900) }, plain, QPointF(320, 220) },
        { "just over the hits clearance is clear", BoardEmptyPoint::hits, QRectF(0, 0, 1440, 900),
            { emptyPointCard(0, 0, 239.5, 900) }, plain, QPointF(300, 220) },
        // A card under the first rows pushes the point down to the first row below it.
        { "a card over the first rows", BoardEmptyPoint::pan, QRectF(0, 0, 1440, 900),
            { emptyPointCard(0, 0, 1440, 300) }, plain, QPointF(240, 350) },
        // The card is drawn at the view: offset 100, half size, so it ends at 100 + 150 = 250.
        { "cards placed through the view", BoardEmptyPoint::pan, QRectF(0, 0, 1440, 900),
            { emptyPointCard(0, 0, 300, 2000) }, CanvasView { .offset = { 100, 0 }, .zoom = 0.5 }, QPointF(300, 160) },
        { "a board too short for the pan grid", BoardEmptyPoint::pan, QRectF(0, 0, 1440, 280), {}, plain,
            std::nullopt },
        { "a board too narrow for the pan grid", BoardEmptyPoint::pan, QRectF(0, 0, 440, 900), {}, plain,
            std::nullopt },
        { "a board too short for the hits grid", BoardEmptyPoint::hits, QRectF(0, 0, 1440, 340), {}, plain,
            std::nullopt },
        { "a board too narrow for the hits grid", BoardEmptyPoint::hits, QRectF(0, 0, 500, 900), {}, plain,
            std::nullopt },
        { "cards everywhere", BoardEmptyPoint::hits, QRectF(0, 0, 1440, 900),
            { emptyPointCard(-100, -100, 2000, 2000) }, plain, std::nullopt },
    };
    for (const EmptyPointCase &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QPointF> found = BoardEmptyPoint::find(c.area, c.cards, c.view, c.grid);
        ASSERT_EQ(found.has_value(), c.expected.has_value());
        if (found) {
            EXPECT_DOUBLE_EQ(found->x(), c.expected->x());
            EXPECT_DOUBLE_EQ(found->y(), c.expected->y());
        }
    }
}

} // namespace
} // namespace quenby::test
