#include "Board/Canvas.h"
#include "Board/CanvasCard.h"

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
