#include "Board/Canvas.h"
#include "Board/CanvasCard.h"

#include "Support/CanvasPrinting.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

QUuid minimapTestId(uint n)
{
    return QUuid(n, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

CanvasCard minimapTestCard(uint n, CanvasRect frame)
{
    CanvasCard card;
    card.id = minimapTestId(n);
    card.kind = u"preview"_s;
    card.session = minimapTestId(500);
    card.frame = frame;
    return card;
}

} // namespace

TEST(CanvasQueries, ZoomedOutBelowSixTenths)
{
    EXPECT_TRUE(Canvas::isZoomedOut(0.59));
    EXPECT_TRUE(Canvas::isZoomedOut(0.25));
    EXPECT_FALSE(Canvas::isZoomedOut(0.6));
    EXPECT_FALSE(Canvas::isZoomedOut(1.5));
}

TEST(CanvasQueries, VisibleCardsOverlapTheViewGrownByTheMargin)
{
    const QList<CanvasCard> cards { minimapTestCard(1, { 800, 0, 100, 100 }), minimapTestCard(2, { 10, 10, 50, 50 }),
        minimapTestCard(3, { 0, 605, 100, 100 }) };
    const CanvasView view { { 0, 0 }, 1 };
    // Touching the right edge is not visible without a margin.
    EXPECT_EQ(Canvas::visible(cards, view, { 800, 600 }, 0), cards.mid(1, 1));
    EXPECT_EQ(Canvas::visible(cards, view, { 800, 600 }, 10), (QList<CanvasCard> { cards[0], cards[1], cards[2] }));

    // The margin is in view points: at half zoom 10 of them are 20 canvas points.
    const QList<CanvasCard> far { minimapTestCard(4, { 1620, 0, 10, 10 }), minimapTestCard(5, { 1610, 0, 10, 10 }) };
    EXPECT_EQ(Canvas::visible(far, CanvasView { { 0, 0 }, 0.5 }, { 800, 600 }, 10), far.mid(1, 1));
}

TEST(CanvasQueries, LassoAndTopCard)
{
    const QList<CanvasCard> cards { minimapTestCard(1, { 0, 0, 100, 100 }), minimapTestCard(2, { 50, 0, 100, 100 }),
        minimapTestCard(3, { 200, 0, 100, 100 }) };
    // A point lasso selects only cards that strictly contain it: card 2's edge is not enough.
    EXPECT_EQ(Canvas::lasso({ 50, 50 }, { 50, 50 }, cards), (QSet<QUuid> { minimapTestId(1) }));
    EXPECT_EQ(Canvas::lasso({ 200, 10 }, { 90, 120 }, cards), (QSet<QUuid> { minimapTestId(1), minimapTestId(2) }));
    EXPECT_TRUE(Canvas::lasso({ 160, 0 }, { 200, 200 }, cards).isEmpty());

    const CanvasView view { { 10, 10 }, 0.5 };
    // Cards 1 and 2 overlap at view x 35..60: the later drawn is on top.
    EXPECT_EQ(Canvas::top({ 40, 20 }, cards, view), minimapTestId(2));
    EXPECT_EQ(Canvas::top({ 20, 20 }, cards, view), minimapTestId(1));
    // Exactly on card 2's right edge (10 + 150 * 0.5).
    EXPECT_EQ(Canvas::top({ 85, 60 }, cards, view), minimapTestId(2));
    EXPECT_EQ(Canvas::top({ 85.5, 60 }, cards, view), std::nullopt);
}

TEST(CanvasQueries, MinimapWorldStaysStillWhileTheContentFits)
{
    const QList<CanvasCard> none;
    const CanvasSize size { 100, 100 };
    const CanvasRect first = Canvas::minimapWorld(none, CanvasView { { 0, 0 }, 1 }, size, std::nullopt);
    EXPECT_EQ(first, (CanvasRect { -25, -25, 150, 150 }));
    // Panning inside keeps it.
    EXPECT_EQ(Canvas::minimapWorld(none, CanvasView { { -10, -10 }, 1 }, size, first), first);
    // Poking out recomputes around the new content.
    EXPECT_EQ(Canvas::minimapWorld(none, CanvasView { { -30, 0 }, 1 }, size, first), (CanvasRect { 5, -25, 150, 150 }));
    // Content less than a third of the previous world recomputes; exactly a third keeps it.
    EXPECT_EQ(Canvas::minimapWorld(none, CanvasView { { 0, 0 }, 1 }, size, CanvasRect { -1000, -100, 2000, 300 }),
        first);
    EXPECT_EQ(Canvas::minimapWorld(none, CanvasView { { 0, 0 }, 1 }, size, CanvasRect { -100, -100, 300, 300 }),
        (CanvasRect { -100, -100, 300, 300 }));
    // Cards are content too; the room is a quarter of the larger side.
    const QList<CanvasCard> cards { minimapTestCard(1, { 0, 0, 400, 50 }) };
    EXPECT_EQ(Canvas::minimapWorld(cards, CanvasView { { 0, 0 }, 1 }, size, std::nullopt),
        (CanvasRect { -100, -100, 600, 300 }));
}

TEST(CanvasQueries, MinimapMapsCardsAndTheView)
{
    const QList<CanvasCard> cards { minimapTestCard(1, { 100, 100, 200, 100 }),
        minimapTestCard(1, { 900, 400, 50, 50 }), minimapTestCard(2, { 0, 0, 1000, 500 }) };
    const CanvasView view { { 0, 0 }, 1 };
    const CanvasMinimap map
        = Canvas::minimap(cards, view, { 500, 250 }, { 200, 200 }, CanvasRect { 0, 0, 1000, 500 });
    EXPECT_EQ(map.bounds, (CanvasRect { 0, 0, 1000, 500 }));
    EXPECT_DOUBLE_EQ(map.scale, 0.2);
    EXPECT_EQ(map.pad, (CanvasPoint { 0, 50 }));
    // A repeated id keeps its first card.
    EXPECT_EQ(map.cards,
        (QHash<QUuid, CanvasRect> { { minimapTestId(1), { 20, 70, 40, 20 } }, { minimapTestId(2), { 0, 50, 200, 100 } } }));
    EXPECT_EQ(map.view, (CanvasRect { 0, 50, 100, 50 }));

    EXPECT_EQ(Canvas::minimapTarget({ 20, 70 }, map), (CanvasPoint { 100, 100 }));
    EXPECT_EQ(Canvas::minimapPan(CanvasView { { 0, 0 }, 0.5 }, { 10, 5 }, map), (CanvasView { { -25, -12.5 }, 0.5 }));

    // Without a world the minimap shows the content as it is.
    const CanvasMinimap tight = Canvas::minimap(cards.mid(0, 1), CanvasView { { 0, 0 }, 1 }, { 50, 50 }, { 30, 10 },
        std::nullopt);
    EXPECT_EQ(tight.bounds, (CanvasRect { 0, 0, 300, 200 }));
    EXPECT_DOUBLE_EQ(tight.scale, 0.05);
}

TEST(CanvasQueries, EmptyMinimapOfAViewWithNoSize)
{
    const CanvasMinimap map
        = Canvas::minimap(QList<CanvasCard>(), CanvasView { { 40, 20 }, 1 }, { 0, 0 }, { 200, 100 }, std::nullopt);
    EXPECT_EQ(map.bounds, (CanvasRect { -40, -20, 0, 0 }));
    EXPECT_DOUBLE_EQ(map.scale, 100);
    EXPECT_EQ(map.pad, (CanvasPoint { 100, 50 }));
    EXPECT_TRUE(map.cards.isEmpty());
    EXPECT_EQ(map.view, (CanvasRect { 100, 50, 0, 0 }));
}
