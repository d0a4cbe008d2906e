#include "Board/Canvas.h"
#include "Board/CanvasCard.h"

#include "Support/CanvasPrinting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <tuple>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

QUuid canvasTestId(uint n)
{
    return QUuid(n, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

CanvasCard canvasTestCard(uint n, CanvasRect frame, uint session = 0, const QString &kind = u"preview"_s)
{
    CanvasCard card;
    card.id = canvasTestId(n);
    card.kind = kind;
    card.session = canvasTestId(1000 + (session == 0 ? n : session));
    card.frame = frame;
    return card;
}

QList<uint> canvasTestNumbers(const QList<CanvasCard> &cards)
{
    QList<uint> numbers;
    for (const CanvasCard &card : cards)
        numbers.append(card.id.data1);
    return numbers;
}

// The free spot found the slow way: walk each ring's cells without sorting, keep the best
// free one by distance, then further right and down.
CanvasRect bruteForcePlace(CanvasSize size, CanvasPoint near, const QList<CanvasRect> &avoiding)
{
    const double baseX = std::round((near.x - size.w / 2) / 20) * 20;
    const double baseY = std::round((near.y - size.h / 2) / 20) * 20;
    const auto isFree = [&](double x, double y) {
        for (const CanvasRect &o : avoiding) {
            const bool overlaps = x - 10 < o.x - 10 + o.w + 20 && o.x - 10 < x - 10 + size.w + 20
                && y - 10 < o.y - 10 + o.h + 20 && o.y - 10 < y - 10 + size.h + 20;
            if (overlaps)
                return false;
        }
        return true;
    };
    for (int ring = 0; ring <= 300; ++ring) {
        std::optional<std::tuple<int, int, int, int, int>> best;
        for (int dy = -ring; dy <= ring; ++dy) {
            for (int dx = -ring; dx <= ring; ++dx) {
                if (std::max(std::abs(dx), std::abs(dy)) != ring)
                    continue;
                if (!isFree(baseX + 20 * dx, baseY + 20 * dy))
                    continue;
                const auto key = std::make_tuple(dx * dx + dy * dy, -(dx + dy), -dx, dx, dy);
                if (!best || key < *best)
                    best = key;
            }
        }
        if (best)
            return { baseX + 20 * std::get<3>(*best), baseY + 20 * std::get<4>(*best), size.w, size.h };
    }
    double lowest = -INFINITY;
    for (const CanvasRect &o : avoiding)
        lowest = std::max(lowest, o.y + o.h);
    return { baseX, std::round((lowest + 40) / 20) * 20, size.w, size.h };
}

} // namespace

TEST(Canvas, SnapRoundsHalvesAwayFromZero)
{
    struct Case
    {
        double value;
        double snapped;
    };
    const Case cases[] = { { 0, 0 }, { 9.99, 0 }, { 10, 20 }, { 29.9, 20 }, { 30, 40 }, { -10, -20 }, { -9.9, -0 },
        { -30, -40 }, { 1210, 1220 } };
    for (const Case &c : cases)
        EXPECT_EQ(Canvas::snap(c.value), c.snapped) << c.value;
}

TEST(Canvas, ReadingOrderGroupsRowsAgainstTheirFirstCard)
{
    // y 0 and 99 share a row and order by x; 100 starts a new row.
    const QList<CanvasCard> twoRows { canvasTestCard(1, { 500, 99, 10, 10 }), canvasTestCard(2, { 0, 100, 10, 10 }),
        canvasTestCard(3, { 300, 0, 10, 10 }) };
    EXPECT_EQ(canvasTestNumbers(Canvas::readingOrder(twoRows)), (QList<uint> { 3, 1, 2 }));

    // 150 is only 60 below 90 but 150 below the row's first card.
    const QList<CanvasCard> chained { canvasTestCard(1, { 0, 150, 10, 10 }), canvasTestCard(2, { 50, 90, 10, 10 }),
        canvasTestCard(3, { 400, 0, 10, 10 }) };
    EXPECT_EQ(canvasTestNumbers(Canvas::readingOrder(chained)), (QList<uint> { 2, 3, 1 }));

    // Equal positions keep the order they were given in.
    const QList<CanvasCard> stacked { canvasTestCard(4, { 0, 0, 10, 10 }), canvasTestCard(2, { 0, 0, 10, 10 }),
        canvasTestCard(9, { 0, 0, 10, 10 }) };
    EXPECT_EQ(canvasTestNumbers(Canvas::readingOrder(stacked)), (QList<uint> { 4, 2, 9 }));
    EXPECT_TRUE(Canvas::readingOrder(QList<CanvasCard>()).isEmpty());
}

TEST(Canvas, PlaceFindsTheNearestFreeGridSpot)
{
    // Nothing to avoid: the snapped rectangle centred on the point.
    EXPECT_EQ(Canvas::place({ 100, 50 }, { 105, 95 }, {}), (CanvasRect { 60, 80, 100, 50 }));
    // A card of the same size on the base: rings 1 to 3 keep less than 20 clearance, (4, 0)
    // still overlaps, (0, 4) is free.
    EXPECT_EQ(Canvas::place({ 100, 50 }, { 105, 95 }, { { 60, 80, 100, 50 } }), (CanvasRect { 60, 160, 100, 50 }));
    // Ring 1 tries right, then down: with both free right wins; with right blocked, down.
    EXPECT_EQ(Canvas::place({ 10, 10 }, { 5, 5 }, { { -22, -22, 5, 5 } }), (CanvasRect { 20, 0, 10, 10 }));
    EXPECT_EQ(Canvas::place({ 10, 10 }, { 5, 5 }, { { 17, -22, 5, 5 } }), (CanvasRect { 0, 20, 10, 10 }));
    // Something to avoid that is far away leaves the base alone.
    EXPECT_EQ(Canvas::place({ 100, 50 }, { 105, 95 }, { { 1000, 1000, 5, 5 } }), (CanvasRect { 60, 80, 100, 50 }));
    // Exactly 20 of clearance is free.
    EXPECT_EQ(Canvas::place({ 100, 50 }, { 105, 95 }, { { 180, 80, 100, 50 } }), (CanvasRect { 60, 80, 100, 50 }));
}

TEST(Canvas, PlaceFallsBelowEverythingWhenNoRingIsFree)
{
    const QList<CanvasRect> wall { { -10000, -10000, 20000, 20013 }, { 0, 0, 10, 10 } };
    EXPECT_EQ(Canvas::place({ 100, 50 }, { 0, 0 }, wall), (CanvasRect { -60, 10060, 100, 50 }));
}

TEST(Canvas, PlaceMatchesABruteForceScanOnCrowdedBoards)
{
    std::mt19937 random(20261217);
    std::uniform_real_distribution<double> width(30, 600);
    std::uniform_real_distribution<double> height(20, 500);
    std::uniform_int_distribution<int> count(0, 80);
    for (int trial = 0; trial < 80; ++trial) {
        // Every other board is packed tight, so the spot lies many rings out.
        const double reach = trial % 2 == 0 ? 1500 : 700;
        std::uniform_real_distribution<double> spread(-reach, reach);
        QList<CanvasRect> avoiding;
        const int cards = count(random);
        for (int index = 0; index < cards; ++index)
            avoiding.append({ spread(random), spread(random), width(random), height(random) });
        const CanvasSize size { width(random), height(random) };
        const CanvasPoint near { spread(random) / 3, spread(random) / 3 };
        const CanvasRect placed = Canvas::place(size, near, avoiding);
        ASSERT_EQ(placed, bruteForcePlace(size, near, avoiding)) << "trial " << trial;
        EXPECT_EQ(std::fmod(placed.x, 20), 0);
        EXPECT_EQ(std::fmod(placed.y, 20), 0);
        for (const CanvasRect &other : avoiding)
            EXPECT_FALSE(placed.insetBy(-20).intersects(other)) << "trial " << trial;
    }
}

namespace {

QList<CanvasRect> canvasTestFrames(const QList<CanvasCard> &cards)
{
    QList<CanvasRect> frames;
    for (const CanvasCard &card : cards)
        frames.append(card.frame);
    return frames;
}

} // namespace

TEST(Canvas, TidyFlowsCardsIntoRows)
{
    // A single card stays where it is.
    const QList<CanvasCard> single { canvasTestCard(1, { 37, 53, 300, 200 }) };
    EXPECT_EQ(Canvas::tidy(single, std::nullopt, 1000), single);

    // Reading order A, B | C; C no longer fits the width and starts the next row.
    const QList<CanvasCard> flowing { canvasTestCard(1, { 0, 0, 100, 100 }), canvasTestCard(2, { 500, 10, 100, 100 }),
        canvasTestCard(3, { 200, 300, 100, 100 }) };
    EXPECT_EQ(canvasTestFrames(Canvas::tidy(flowing, std::nullopt, 250)),
        (QList<CanvasRect> { { 0, 0, 100, 100 }, { 140, 0, 100, 100 }, { 0, 140, 100, 100 } }));

    // The first card of a row never wraps, even when wider than the width.
    const QList<CanvasCard> wide { canvasTestCard(1, { 0, 0, 300, 100 }), canvasTestCard(2, { 400, 0, 100, 50 }) };
    EXPECT_EQ(canvasTestFrames(Canvas::tidy(wide, std::nullopt, 100)),
        (QList<CanvasRect> { { 0, 0, 300, 100 }, { 0, 140, 100, 50 } }));

    // Nothing chosen: everything comes back as it was.
    EXPECT_EQ(Canvas::tidy(flowing, QSet<QUuid> { canvasTestId(99) }, 250), flowing);
}

TEST(Canvas, TidyGoesAroundCardsThatAreNotChosen)
{
    const QList<CanvasCard> cards { canvasTestCard(1, { 0, 0, 100, 100 }), canvasTestCard(9, { 150, -20, 100, 300 }),
        canvasTestCard(2, { 10, 20, 100, 100 }) };
    const QList<CanvasCard> tidied = Canvas::tidy(cards, QSet<QUuid> { canvasTestId(1), canvasTestId(2) }, 1000);
    EXPECT_EQ(canvasTestNumbers(tidied), (QList<uint> { 1, 9, 2 }));
    // B would land 10 from the other card; it moves on to 40 past its right side.
    EXPECT_EQ(canvasTestFrames(tidied),
        (QList<CanvasRect> { { 0, 0, 100, 100 }, { 150, -20, 100, 300 }, { 290, 0, 100, 100 } }));

    // With the width used up, the next row starts below the tallest thing the row met.
    const QList<CanvasCard> blocked = Canvas::tidy(cards, QSet<QUuid> { canvasTestId(1), canvasTestId(2) }, 300);
    EXPECT_EQ(blocked[2].frame, (CanvasRect { 0, 320, 100, 100 }));
}

TEST(Canvas, ArrangementsLayOutTheTargetsFromTheSnappedCorner)
{
    // Grid of five: three columns, cells as large as the largest card.
    QList<CanvasCard> five;
    const CanvasSize sizes[] = { { 100, 50 }, { 200, 80 }, { 150, 60 }, { 100, 50 }, { 100, 50 } };
    for (uint n = 1; n <= 5; ++n)
        five.append(canvasTestCard(n, { 13 + 400.0 * n, 29, sizes[n - 1].w, sizes[n - 1].h }));
    EXPECT_EQ(canvasTestFrames(Canvas::arrange(five, std::nullopt, CanvasArrangement::grid, 1000)),
        (QList<CanvasRect> { { 420, 20, 100, 50 }, { 660, 20, 200, 80 }, { 900, 20, 150, 60 }, { 420, 140, 100, 50 },
            { 660, 140, 100, 50 } }));

    const QList<CanvasCard> three { canvasTestCard(1, { 500, 0, 100, 50 }), canvasTestCard(2, { 0, 10, 200, 80 }),
        canvasTestCard(3, { 250, 5, 50, 60 }) };
    EXPECT_EQ(canvasTestFrames(Canvas::arrange(three, std::nullopt, CanvasArrangement::row, 1000)),
        (QList<CanvasRect> { { 330, 0, 100, 50 }, { 0, 0, 200, 80 }, { 240, 0, 50, 60 } }));
    EXPECT_EQ(canvasTestFrames(Canvas::arrange(three, std::nullopt, CanvasArrangement::column, 1000)),
        (QList<CanvasRect> { { 0, 220, 100, 50 }, { 0, 0, 200, 80 }, { 0, 120, 50, 60 } }));
}

TEST(Canvas, BySessionPutsEachGroupOnItsOwnRow)
{
    QList<CanvasCard> cards { canvasTestCard(1, { 0, 0, 100, 50 }, 7), canvasTestCard(2, { 300, 0, 100, 60 }, 8),
        canvasTestCard(3, { 600, 0, 120, 70 }, 7), canvasTestCard(4, { 0, 400, 100, 50 }, 8) };
    EXPECT_EQ(canvasTestFrames(Canvas::arrange(cards, std::nullopt, CanvasArrangement::bySession, 1000)),
        (QList<CanvasRect> { { 0, 0, 100, 50 }, { 0, 110, 100, 60 }, { 140, 0, 120, 70 }, { 140, 110, 100, 50 } }));

    // Leads open their group's row although other members come first in reading order.
    cards[2].kind = u"session"_s;
    cards[3].kind = u"session"_s;
    EXPECT_EQ(canvasTestFrames(Canvas::arrange(cards, std::nullopt, CanvasArrangement::bySession, 1000)),
        (QList<CanvasRect> { { 160, 0, 100, 50 }, { 140, 110, 100, 60 }, { 0, 0, 120, 70 }, { 0, 110, 100, 50 } }));

    // A group of its own for every card stacks them in reading order.
    const QList<CanvasCard> loners { canvasTestCard(1, { 0, 0, 100, 50 }), canvasTestCard(2, { 300, 0, 100, 60 }),
        canvasTestCard(3, { 600, 0, 120, 70 }), canvasTestCard(4, { 0, 400, 100, 50 }) };
    EXPECT_EQ(canvasTestFrames(Canvas::arrange(loners, std::nullopt, CanvasArrangement::bySession, 1000)),
        (QList<CanvasRect> { { 0, 0, 100, 50 }, { 0, 90, 100, 60 }, { 0, 190, 120, 70 }, { 0, 300, 100, 50 } }));
}

TEST(Canvas, ArrangeLeavesFewerThanTwoTargetsAlone)
{
    const QList<CanvasCard> cards { canvasTestCard(1, { 37, 53, 300, 200 }), canvasTestCard(2, { 999, 3, 240, 160 }) };
    for (const CanvasArrangement arrangement : CanvasArrangements::all()) {
        EXPECT_EQ(Canvas::arrange(cards, QSet<QUuid> { canvasTestId(1) }, arrangement, 100), cards);
        EXPECT_EQ(Canvas::arrange(cards.mid(0, 1), std::nullopt, arrangement, 100), cards.mid(0, 1));
    }
    // Two targets and tidy: the same as tidy itself.
    EXPECT_EQ(Canvas::arrange(cards, std::nullopt, CanvasArrangement::tidy, 100),
        Canvas::tidy(cards, std::nullopt, 100));
    EXPECT_EQ(Canvas::arrange(cards, std::nullopt, CanvasArrangement::tidy, 100)[1].frame,
        (CanvasRect { 37, 243, 240, 160 }));
}

TEST(Canvas, ArrangedBlockOnAnotherCardMovesWholeToAFreeSpot)
{
    const QList<CanvasCard> cards { canvasTestCard(1, { 0, 0, 100, 50 }), canvasTestCard(9, { 140, 0, 50, 50 }),
        canvasTestCard(2, { 300, 0, 100, 50 }) };
    const QList<CanvasCard> arranged
        = Canvas::arrange(cards, QSet<QUuid> { canvasTestId(1), canvasTestId(2) }, CanvasArrangement::row, 1000);
    EXPECT_EQ(canvasTestFrames(arranged),
        (QList<CanvasRect> { { 0, 80, 100, 50 }, { 140, 0, 50, 50 }, { 140, 80, 100, 50 } }));
}

TEST(Canvas, SettledSnapsAndClamps)
{
    struct Case
    {
        CanvasRect frame;
        CanvasRect settled;
    };
    const Case cases[] = {
        { { 13, 29, 250, 170 }, { 20, 20, 260, 180 } },
        { { 13, 29, 200, 100 }, { 20, 20, 240, 160 } },
        { { -13, -31, 1210, 1300 }, { -20, -40, 1200, 1200 } },
        { { 0, 0, 1189, 1189 }, { 0, 0, 1180, 1180 } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(Canvas::settled(c.frame), c.settled) << c.frame.x << "," << c.frame.y;
}

TEST(Canvas, ResizedMovesOnlyTheSidesOfTheHandle)
{
    struct Case
    {
        CanvasRect frame;
        Canvas::Edge edge;
        CanvasPoint by;
        CanvasRect resized;
    };
    using Edge = Canvas::Edge;
    const CanvasRect square { 0, 0, 300, 300 };
    const Case cases[] = {
        { { 0, 0, 260, 200 }, Edge::topLeft, { 30, 30 }, { 20, 30, 240, 170 } },
        { { 0, 0, 260, 200 }, Edge::topLeft, { 100, 100 }, { 20, 40, 240, 160 } },
        { square, Edge::right, { 50, 999 }, { 0, 0, 350, 300 } },
        { square, Edge::bottom, { 5, -200 }, { 0, 0, 300, 160 } },
        { square, Edge::top, { 7, -50 }, { 0, -50, 300, 350 } },
        { square, Edge::left, { -1000, 3 }, { -900, 0, 1200, 300 } },
        { square, Edge::bottomRight, { 10, 10 }, { 0, 0, 310, 310 } },
        { square, Edge::topRight, { 10, 10 }, { 0, 10, 310, 290 } },
        { square, Edge::bottomLeft, { 10, 10 }, { 10, 0, 290, 310 } },
        // Not snapped.
        { square, Edge::right, { 3.5, 0 }, { 0, 0, 303.5, 300 } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(Canvas::resized(c.frame, c.edge, c.by), c.resized) << static_cast<int>(c.edge);
}

TEST(Canvas, SelectionsForArrangingAndDragging)
{
    const QUuid a = canvasTestId(1);
    const QUuid b = canvasTestId(2);
    const QUuid c = canvasTestId(3);
    EXPECT_FALSE(Canvas::arrangeTargets({}));
    EXPECT_FALSE(Canvas::arrangeTargets({ a }));
    EXPECT_EQ(Canvas::arrangeTargets({ a, b }), (QSet<QUuid> { a, b }));

    EXPECT_EQ(Canvas::dragGroup(a, { a, b }), (QSet<QUuid> { a, b }));
    EXPECT_EQ(Canvas::dragGroup(c, { a, b }), (QSet<QUuid> { c }));
    EXPECT_EQ(Canvas::dragGroup(a, { a }), (QSet<QUuid> { a }));
    EXPECT_EQ(Canvas::dragGroup(a, {}), (QSet<QUuid> { a }));

    const QHash<QUuid, CanvasRect> frames { { a, { 0, 0, 240, 160 } }, { b, { -20, 40, 300, 200 } } };
    const QHash<QUuid, CanvasRect> moved { { a, { 15, -5, 240, 160 } }, { b, { -5, 35, 300, 200 } } };
    EXPECT_EQ(Canvas::translated(frames, 15, -5), moved);
}
