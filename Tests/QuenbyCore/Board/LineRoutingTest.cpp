#include "Board/CardSide.h"
#include "Board/LineRouting.h"
#include "Board/LineRoutingMemo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <queue>
#include <random>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

double polylineLength(const QList<CanvasPoint> &points)
{
    double total = 0;
    for (qsizetype i = 1; i < points.size(); ++i)
        total += LineRouting::length(points[i - 1], points[i]);
    return total;
}

// Plain Dijkstra over the whole visibility graph of A, B and every corner, with no
// estimate, no limit pruning and no cache.
std::optional<double> bruteShortest(CanvasPoint from, CanvasPoint to, const LineRouting::Walls &walls)
{
    std::vector<CanvasPoint> nodes{from, to};
    nodes.insert(nodes.end(), walls.corners.begin(), walls.corners.end());
    std::vector<double> distance(nodes.size(), std::numeric_limits<double>::infinity());
    std::vector<bool> done(nodes.size(), false);
    distance[0] = 0;
    for (;;) {
        std::size_t best = nodes.size();
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            if (!done[i] && std::isfinite(distance[i]) && (best == nodes.size() || distance[i] < distance[best]))
                best = i;
        }
        if (best == nodes.size())
            break;
        done[best] = true;
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            if (done[i] || !walls.clear(nodes[best], nodes[i]))
                continue;
            distance[i] = std::min(distance[i], distance[best] + LineRouting::length(nodes[best], nodes[i]));
        }
    }
    if (!std::isfinite(distance[1]))
        return std::nullopt;
    return distance[1];
}

// The search over every corner in node order, each visibility tested against every wall:
// what the router must answer, tie-breaks included.
std::optional<QList<CanvasPoint>> referenceShortest(CanvasPoint from, CanvasPoint to,
    const LineRouting::Walls &walls, double under = std::numeric_limits<double>::infinity())
{
    const std::size_t n = walls.corners.size() + 2;
    const auto pointOf = [&](std::size_t k) { return k == 0 ? from : k == 1 ? to : walls.corners[k - 2]; };
    constexpr double inf = std::numeric_limits<double>::infinity();
    std::vector<double> distance(n, inf), estimate(n);
    std::vector<int> previous(n, -1);
    std::vector<char> closed(n, 0);
    for (std::size_t k = 0; k < n; ++k)
        estimate[k] = LineRouting::length(pointOf(k), to);
    distance[0] = 0;
    LineRouting::Heap queue;
    queue.push(estimate[0], 0);
    while (const auto top = queue.pop()) {
        const auto node = std::size_t(top->second);
        if (closed[node])
            continue;
        if (node == 1)
            break;
        closed[node] = 1;
        const double best = distance[1];
        for (std::size_t i = 0; i < n; ++i) {
            if (i == node || closed[i])
                continue;
            const double u = distance[node] + LineRouting::length(pointOf(node), pointOf(i));
            if (!(distance[i] > u))
                continue;
            if (i == 1 ? !(under > u) : !(std::min(under, best) > u + estimate[i]))
                continue;
            if (!walls.clearOfEvery(pointOf(node), pointOf(i)))
                continue;
            distance[i] = u;
            previous[i] = int(node);
            queue.push(u + estimate[i], int(i));
        }
    }
    if (std::isinf(distance[1]))
        return std::nullopt;
    QList<CanvasPoint> path;
    for (int k = 1; k != -1; k = previous[std::size_t(k)])
        path.prepend(pointOf(std::size_t(k)));
    return path;
}

// Cards on a jittered grid, some of them left out.
QList<CanvasRect> routingTestBoard(std::mt19937 &random, int columns, int rows)
{
    std::uniform_real_distribution<double> jitter(-30, 30), width(60, 180), height(40, 120);
    std::bernoulli_distribution keep(0.8);
    QList<CanvasRect> cards;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            if (!keep(random))
                continue;
            cards.append({column * 260 + jitter(random), row * 200 + jitter(random), width(random), height(random)});
        }
    }
    return cards;
}

// A routingTestBoard whose cards are named "card0", "card1", … in the order they were made,
// with `lineCount` random lines between them ("line0", …), for the batches that drag cards.
struct NamedRoutingBoard
{
    NamedRoutingBoard(std::mt19937 &random, int columns, int rows, int lineCount)
    {
        for (const CanvasRect &card : routingTestBoard(random, columns, rows)) {
            order.append(u"card%1"_s.arg(order.size()));
            cards.insert(order.last(), card);
        }
        std::uniform_int_distribution<qsizetype> pick(0, order.size() - 1);
        for (int i = 0; i < lineCount; ++i)
            lines.append({u"line%1"_s.arg(i), order[pick(random)], order[pick(random)]});
    }

    // The cards as they stand now, in `order`.
    [[nodiscard]] QList<CanvasRect> obstacles() const
    {
        QList<CanvasRect> obstacles;
        for (const QString &id : order)
            obstacles.append(cards[id]);
        return obstacles;
    }

    QHash<QString, CanvasRect> cards;
    QList<QString> order;
    QList<LineRouting::Line> lines;
};

bool insideAnyBox(CanvasPoint p, const QList<CanvasRect> &rects)
{
    for (const CanvasRect &r : rects) {
        if (p.x > r.x && p.x < r.x + r.w && p.y > r.y && p.y < r.y + r.h)
            return true;
    }
    return false;
}

} // namespace

TEST(LineRoutingTest, SegmentEntersOnlyTheInsideOfARectangle)
{
    const CanvasRect square{0, 0, 10, 10};
    struct Case
    {
        const char *name;
        CanvasPoint p, q;
        bool enters;
    };
    const Case cases[] = {
        {"along the top edge", {-5, 0}, {15, 0}, false},
        {"along the left edge", {0, -5}, {0, 15}, false},
        {"through one corner", {-5, 5}, {5, -5}, false},
        {"through the middle", {-5, 5}, {15, 5}, true},
        {"diagonal across", {-1, -1}, {11, 11}, true},
        {"starting inside and leaving", {5, 5}, {20, 5}, true},
        {"wholly inside", {2, 2}, {3, 3}, true},
        {"beside it", {11, -5}, {11, 15}, false},
        {"ending on its edge", {-5, 5}, {0, 5}, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(LineRouting::crosses({c.p, c.q}, square), c.enters) << c.name;
        EXPECT_EQ(!LineRouting::Walls({square}).clear(c.p, c.q), c.enters) << c.name;
        EXPECT_EQ(LineRouting::crossesAny({c.p, c.q}, {{50, 50, 1, 1}, square}), c.enters) << c.name;
    }
    // Narrower or lower than two millionths: never entered.
    EXPECT_FALSE(LineRouting::crosses({{-5, 5}, {15, 5}}, {0, 0, 0.0000015, 10}));
    EXPECT_FALSE(LineRouting::crosses({{5, -5}, {5, 15}}, {0, 0, 10, 0.000001}));
    EXPECT_FALSE(LineRouting::crosses({{5, 5}}, square));
    EXPECT_FALSE(LineRouting::crossesAny({{-5, 5}, {15, 5}}, {}));
    EXPECT_TRUE(LineRouting::Walls({}).clear({0, 0}, {100, 100}));
}

TEST(LineRoutingTest, CrossesAnyFindsASegmentDeepInALongPolyline)
{
    QList<CanvasPoint> zigzag;
    for (int i = 0; i < 60; ++i)
        zigzag.append({double(i * 10), i % 2 ? 10.0 : 0.0});
    const CanvasRect late{455, 2, 4, 4};
    EXPECT_TRUE(LineRouting::crossesAny(zigzag, {{-100, -100, 5, 5}, late}));
    EXPECT_EQ(LineRouting::crossesAny(zigzag, {late}), LineRouting::crosses(zigzag, late));
    EXPECT_FALSE(LineRouting::crossesAny(zigzag, {{0, 20, 600, 10}}));
}

TEST(LineRoutingTest, CornersInsideATouchingRectangleAreDropped)
{
    // The second card covers the first one's bottom-right corner and has its top-left corner
    // inside the first; the third's left edge runs exactly along the second's right edge.
    const LineRouting::Walls walls({{0, 0, 100, 100}, {50, 50, 100, 100}, {150, 60, 40, 40}});
    const std::vector<CanvasPoint> expected{
        {0, 0}, {100, 0}, {0, 100}, // first, without (100, 100)
        {150, 50}, {150, 150}, {50, 150}, // second, without (50, 50)
        {150, 60}, {190, 60}, {190, 100}, {150, 100}, // third: its corners on the second's edge stay
    };
    EXPECT_EQ(walls.corners, expected);
    EXPECT_EQ(walls.count, 3);
    EXPECT_DOUBLE_EQ(walls.bounds[0], 0.000001);
    EXPECT_DOUBLE_EQ(walls.bounds[1], 100 - 0.000001);
}

TEST(LineRoutingTest, HeapOrdersByPriorityThenNode)
{
    LineRouting::Heap heap;
    EXPECT_FALSE(heap.pop());
    const std::pair<double, int> pushed[] = {{3, 1}, {1, 9}, {1, 2}, {2, 0}, {1, 5}, {0.5, 7}};
    for (const auto &[priority, node] : pushed)
        heap.push(priority, node);
    std::vector<int> order;
    while (const auto top = heap.pop())
        order.push_back(top->second);
    EXPECT_EQ(order, (std::vector<int>{7, 2, 5, 9, 0, 1}));
}

TEST(LineRoutingTest, ShortestWithoutWallsAndUnderALimit)
{
    LineRouting::Walls none({});
    const auto straight = LineRouting::shortest({0, 0}, {30, 40}, none, 50.5);
    ASSERT_TRUE(straight);
    EXPECT_EQ(*straight, (QList<CanvasPoint>{{0, 0}, {30, 40}}));
    EXPECT_FALSE(LineRouting::shortest({0, 0}, {30, 40}, none, 50));

    // Around one wall: the shortest way is over its top edge, but not under a tight limit.
    LineRouting::Walls wall({{40, -10, 20, 30}});
    const auto around = LineRouting::shortest({0, 0}, {100, 0}, wall);
    ASSERT_TRUE(around);
    EXPECT_EQ(*around, (QList<CanvasPoint>{{0, 0}, {40, -10}, {60, -10}, {100, 0}}));
    EXPECT_FALSE(LineRouting::shortest({0, 0}, {100, 0}, wall, polylineLength(*around)));

    // B walled in on all sides: nothing reaches it.
    LineRouting::Walls pen({{90, 90, 20, 5}, {90, 105, 20, 5}, {90, 90, 5, 20}, {105, 90, 5, 20}});
    EXPECT_FALSE(LineRouting::shortest({0, 0}, {100, 100}, pen));
}

TEST(LineRoutingTest, SearchEqualsDijkstraOnRandomBoardsAndReusesTheCache)
{
    std::mt19937 random(20261217);
    std::uniform_real_distribution<double> anywhere(-100, 1400);
    int compared = 0, blocked = 0;
    for (int board = 0; board < 30; ++board) {
        QList<CanvasRect> grown;
        for (const CanvasRect &card : routingTestBoard(random, 5, 5))
            grown.append(LineRouting::inflate(card, LineRouting::margin));
        LineRouting::Walls shared(grown);
        for (int pair = 0; pair < 8; ++pair) {
            CanvasPoint a{anywhere(random), anywhere(random)}, b{anywhere(random), anywhere(random)};
            if (insideAnyBox(a, grown) || insideAnyBox(b, grown))
                continue;
            const std::optional<double> brute = bruteShortest(a, b, shared);
            const auto found = LineRouting::shortest(a, b, shared);
            ASSERT_EQ(found.has_value(), brute.has_value());
            if (!found) {
                ++blocked;
                continue;
            }
            ++compared;
            EXPECT_EQ(found->first(), a);
            EXPECT_EQ(found->last(), b);
            EXPECT_NEAR(polylineLength(*found), *brute, 1e-9);
            for (qsizetype i = 1; i < found->size(); ++i)
                EXPECT_TRUE(shared.clear(found->at(i - 1), found->at(i)));
            // Walls that already answered other searches give the same path as fresh ones, and
            // asking again computes no corner pair a second time.
            LineRouting::Walls fresh(grown);
            EXPECT_EQ(LineRouting::shortest(a, b, fresh), found);
            const std::size_t known = shared.knownPairs();
            EXPECT_EQ(LineRouting::shortest(a, b, shared), found);
            EXPECT_EQ(shared.knownPairs(), known);
        }
        // Only the corner pairs a search asked about are kept, each once.
        const std::size_t n = shared.corners.size();
        EXPECT_LE(shared.knownPairs(), n * (n - 1) / 2);
    }
    EXPECT_GT(compared, 100);
    (void)blocked;
}

TEST(LineRoutingTest, IndexedVisibilityAnswersAsEveryWallDoes)
{
    // Segments between corners run along edges, through corners and across touching walls,
    // where a cell missed by the index would show; random segments and tiny or empty walls
    // cover the rest.
    std::mt19937 random(4242);
    std::uniform_real_distribution<double> anywhere(-200, 1500), tiny(0, 0.000003);
    std::bernoulli_distribution oneIn8(0.125);
    int blocked = 0, clear = 0;
    for (int board = 0; board < 40; ++board) {
        QList<CanvasRect> grown;
        for (const CanvasRect &card : routingTestBoard(random, 5, 5)) {
            grown.append(LineRouting::inflate(card, LineRouting::margin));
            if (oneIn8(random))
                grown.append({card.x + 40, card.y - 10, tiny(random), card.h + 20});
        }
        if (board % 5 == 0)
            grown.append({300, 300, 0, 0});
        LineRouting::Walls walls(grown);
        std::vector<CanvasPoint> points(walls.corners.begin(), walls.corners.end());
        for (int k = 0; k < 60; ++k)
            points.push_back({anywhere(random), anywhere(random)});
        std::uniform_int_distribution<std::size_t> pick(0, points.size() - 1);
        for (int segment = 0; segment < 3000; ++segment) {
            const CanvasPoint p = points[pick(random)], q = points[pick(random)];
            const bool expected = walls.clearOfEvery(p, q);
            ASSERT_EQ(walls.clear(p, q), expected) << p.x << "," << p.y << " -> " << q.x << "," << q.y;
            ++(expected ? clear : blocked);
        }
    }
    EXPECT_GT(clear, 10000);
    EXPECT_GT(blocked, 10000);
}

TEST(LineRoutingTest, SearchGivesThePathOfTheSearchOverEveryCorner)
{
    // The same path, not only the same length: equal-length paths must break ties the same
    // way, with and without a limit, and on boards wide enough that most corners are far
    // from the straight line.
    std::mt19937 random(777);
    int compared = 0, limited = 0, none = 0;
    for (int board = 0; board < 40; ++board) {
        const int columns = board % 3 == 0 ? 12 : 6;
        QList<CanvasRect> grown;
        for (const CanvasRect &card : routingTestBoard(random, columns, columns))
            grown.append(LineRouting::inflate(card, LineRouting::margin));
        std::uniform_real_distribution<double> anywhere(-100, columns * 250.0);
        if (board % 4 == 2) {
            // Long bars across and along: winding paths of many corners near the straight
            // line, against a few corners farther out that may give a shorter one.
            std::uniform_real_distribution<double> place(0, columns * 220.0), span(200, 900);
            std::bernoulli_distribution across(0.5);
            for (int bar = 0; bar < columns * 2; ++bar) {
                const double x = place(random), y = place(random), l = span(random);
                grown.append(across(random) ? CanvasRect{x, y, l, 24} : CanvasRect{x, y, 24, l});
            }
        }
        if (board % 2 == 1) {
            // A fence across the board with one gap, so that many paths detour far from the
            // straight line and corners far from it decide.
            std::uniform_real_distribution<double> gapAt(0, columns * 250.0), fenceAt(200, columns * 200.0);
            const double gap = gapAt(random), y = fenceAt(random);
            grown.append({-400, y, gap + 400, 30});
            grown.append({gap + 80, y, columns * 250.0 - gap + 400, 30});
        }
        LineRouting::Walls walls(grown);
        for (int pair = 0; pair < 6; ++pair) {
            const CanvasPoint a{anywhere(random), anywhere(random)}, b{anywhere(random), anywhere(random)};
            if (insideAnyBox(a, grown) || insideAnyBox(b, grown))
                continue;
            const auto expected = referenceShortest(a, b, walls);
            ASSERT_EQ(LineRouting::shortest(a, b, walls), expected);
            if (!expected) {
                ++none;
                continue;
            }
            ++compared;
            // Limits just above, at and below the shortest length, and one well above.
            const double shortestLength = polylineLength(*expected);
            for (double limit : {shortestLength + 0.000001, shortestLength, shortestLength * 0.98,
                     shortestLength * 1.5}) {
                EXPECT_EQ(LineRouting::shortest(a, b, walls, limit), referenceShortest(a, b, walls, limit));
                ++limited;
            }
        }
    }
    EXPECT_GT(compared, 80);
    EXPECT_GT(limited, 300);
    (void)none;
}

TEST(LineRoutingTest, FacingSidesAndClosestPair)
{
    const CanvasRect a{0, 0, 100, 60};
    EXPECT_EQ(LineRouting::facing(a, {300, 0, 100, 60}), QList<CardSide>{CardSide::right});
    EXPECT_EQ(LineRouting::facing(a, {-300, -300, 100, 60}), (QList<CardSide>{CardSide::top, CardSide::left}));
    EXPECT_EQ(LineRouting::facing(a, a).size(), 4);
    EXPECT_EQ(LineRouting::sides(a, {300, 0, 100, 60}), std::pair(CardSide::right, CardSide::left));
    EXPECT_EQ(LineRouting::sides(a, {0, 400, 100, 60}), std::pair(CardSide::bottom, CardSide::top));
    EXPECT_EQ(CardSides::anchor(a, CardSide::top, 5), (CanvasPoint{55, 0}));
    EXPECT_EQ(CardSides::anchor(a, CardSide::left, -5), (CanvasPoint{0, 25}));
}

TEST(LineRoutingTest, SideBySideCardsGetOneDirectCurve)
{
    const CanvasRect a{0, 0, 100, 60}, b{300, 0, 100, 60};
    const LineRoute route = LineRouting::route(a, b, {a, b, {5000, 5000, 10, 10}});
    const LineRoute expected{{100, 30}, {LineRoute::Piece::cubic({300, 30}, {184, 30}, {216, 30})}, CardSide::right,
        CardSide::left, false};
    EXPECT_EQ(route, expected);
    EXPECT_EQ(LineRouting::route(a, b, {}), expected);

    // Control points between 28 and 170 out.
    const LineRoute close = LineRouting::route(a, {150, 0, 100, 60}, {});
    EXPECT_EQ(close.pieces.first().c1, (CanvasPoint{128, 30}));
    const LineRoute far = LineRouting::route(a, {1100, 0, 100, 60}, {});
    EXPECT_EQ(far.pieces.first().c1, (CanvasPoint{270, 30}));

    // Fixed ends use their sides and offsets.
    const LineRoute fixed = LineRouting::route(a, b, {a, b},
        LineRouting::Ports{CardSide::bottom, CardSide::bottom, 10, -10}, nullptr);
    EXPECT_EQ(fixed.start, (CanvasPoint{60, 60}));
    EXPECT_EQ(fixed.end(), (CanvasPoint{340, 60}));
    EXPECT_EQ(fixed.pieces.first().c1, (CanvasPoint{60, 60 + 0.42 * 280}));
    EXPECT_EQ(fixed.startSide, CardSide::bottom);
    EXPECT_FALSE(fixed.detoured);
}

TEST(LineRoutingTest, ACardBetweenIsWalkedAroundWithLeadsAndRoundedCorners)
{
    const CanvasRect a{0, 0, 100, 60}, b{400, 0, 100, 60}, between{200, -10, 100, 60};
    const LineRoute route = LineRouting::route(a, b, {a, between, b});
    EXPECT_TRUE(route.detoured);
    EXPECT_EQ(route.start, (CanvasPoint{100, 30}));
    EXPECT_EQ(route.startSide, CardSide::right);
    EXPECT_EQ(route.endSide, CardSide::left);
    // Under the card (the shorter way), along its wall 18 out.
    const QList<CanvasPoint> polyline{{100, 30}, {120, 30}, {182, 68}, {318, 68}, {380, 30}, {400, 30}};
    EXPECT_EQ(route.pieces, LineRouting::rounded(polyline));
    EXPECT_EQ(route.pieces.first(), LineRoute::Piece::line({110, 30}));
    EXPECT_EQ(route.end(), (CanvasPoint{400, 30}));
    EXPECT_FALSE(LineRouting::crossesAny(route.samples(1), {between}));

    // An obstacle that differs from an end frame by any amount counts; an equal one does not.
    EXPECT_FALSE(LineRouting::route(a, {300, 0, 100, 60}, {a, {300, 0, 100, 60}}).detoured);
    EXPECT_TRUE(LineRouting::route(a, {300, 0, 100, 60}, {{0.5, 0, 100, 60}, {300, 0, 100, 60}}).detoured);
}

TEST(LineRoutingTest, LeadsInsideWallsFallBackToTheDirectCurve)
{
    // The end card holds the start card, and a big card covers both: every lead is inside
    // some wall, so nothing is searched.
    const CanvasRect a{0, 0, 100, 100}, b{-30, -30, 160, 160}, cover{-100, -100, 400, 400};
    const LineRoute route = LineRouting::route(a, b, {cover, a, b});
    const LineRoute expected{{50, 0}, {LineRoute::Piece::cubic({50, -30}, {50, -28}, {50, -58})}, CardSide::top,
        CardSide::top, false};
    EXPECT_EQ(route, expected);
}

TEST(LineRoutingTest, DetouredRoutesKeepClearOfTheOtherCards)
{
    std::mt19937 random(7);
    int detoured = 0;
    for (int board = 0; board < 12; ++board) {
        const QList<CanvasRect> cards = routingTestBoard(random, 6, 6);
        std::uniform_int_distribution<qsizetype> pick(0, cards.size() - 1);
        LineRouting::WallsByPair shared;
        for (int line = 0; line < 20; ++line) {
            const CanvasRect a = cards[pick(random)], b = cards[pick(random)];
            if (a == b)
                continue;
            const LineRoute route = LineRouting::route(a, b, cards, std::nullopt, &shared);
            EXPECT_EQ(route, LineRouting::route(a, b, cards));
            if (!route.detoured)
                continue;
            ++detoured;
            QList<CanvasRect> others, grown, rounding;
            for (const CanvasRect &card : cards) {
                if (card == a || card == b)
                    continue;
                others.append(card);
                grown.append(LineRouting::inflate(card, LineRouting::margin));
                // A rounded corner cuts at most 0.293 of the turn radius into a wall's corner.
                rounding.append(LineRouting::inflate(card, LineRouting::margin - 0.293 * LineRouting::turnRadius));
            }
            // The straight pieces stay outside every other card's wall; the whole path,
            // corners included, outside the card grown by what the rounding leaves.
            CanvasPoint previous = route.start;
            for (const LineRoute::Piece &piece : route.pieces) {
                if (piece.kind == LineRoute::Piece::Kind::line) {
                    EXPECT_FALSE(LineRouting::crossesAny({previous, piece.to}, grown));
                }
                previous = piece.to;
            }
            EXPECT_FALSE(LineRouting::crossesAny(route.samples(1), rounding));
        }
    }
    EXPECT_GT(detoured, 20);
}

TEST(LineRoutingTest, EndsSharingASideAreSpreadInTheOrderOfTheirOtherCards)
{
    const QHash<QString, CanvasRect> cards{
        {u"hub"_s, {0, 300, 200, 100}},
        {u"at50"_s, {25, -400, 50, 40}},
        {u"at300"_s, {275, -400, 50, 40}},
        {u"at120"_s, {95, -400, 50, 40}},
    };
    const QList<CanvasRect> obstacles = cards.values();
    const QList<LineRouting::Line> lines{
        {u"one"_s, u"hub"_s, u"at50"_s},
        {u"two"_s, u"hub"_s, u"at300"_s},
        {u"three"_s, u"hub"_s, u"at120"_s},
        {u"lost"_s, u"hub"_s, u"nowhere"_s},
    };
    LineRoutingMemo memo;
    const QHash<QString, LineRoute> routes = LineRouting::routes(lines, cards, obstacles, &memo);
    ASSERT_EQ(routes.size(), 3);
    EXPECT_FALSE(routes.contains(u"lost"_s));
    EXPECT_FALSE(memo.first.contains(u"lost"_s));
    EXPECT_EQ(routes[u"one"_s].start, (CanvasPoint{84, 300}));
    EXPECT_EQ(routes[u"three"_s].start, (CanvasPoint{100, 300}));
    EXPECT_EQ(routes[u"two"_s].start, (CanvasPoint{116, 300}));
    for (const LineRoute &route : routes)
        EXPECT_EQ(route.startSide, CardSide::top);
    // The middle one's ends are both at 0: its first route stands, no ports.
    EXPECT_FALSE(memo.finals[u"three"_s].ports);
    EXPECT_EQ(memo.finals[u"one"_s].ports, (LineRouting::Ports{CardSide::top, CardSide::bottom, -16, 0}));
}

TEST(LineRoutingTest, ShortSidesSqueezeTheirEnds)
{
    struct Case
    {
        double height;
        double upper, lower;
    };
    for (const Case &c : {Case{40, -4, 4}, Case{30, 0, 0}}) {
        const QHash<QString, CanvasRect> cards{
            {u"hub"_s, {400, 0, 100, c.height}},
            {u"up"_s, {0, -30, 50, 20}},
            {u"down"_s, {0, 30, 50, 20}},
        };
        const QList<LineRouting::Line> lines{{u"b"_s, u"down"_s, u"hub"_s}, {u"a"_s, u"up"_s, u"hub"_s}};
        const auto routes = LineRouting::routes(lines, cards, {});
        ASSERT_EQ(routes[u"a"_s].endSide, CardSide::left);
        ASSERT_EQ(routes[u"b"_s].endSide, CardSide::left);
        EXPECT_EQ(routes[u"a"_s].end(), (CanvasPoint{400, c.height / 2 + c.upper})) << c.height;
        EXPECT_EQ(routes[u"b"_s].end(), (CanvasPoint{400, c.height / 2 + c.lower})) << c.height;
    }
}

TEST(LineRoutingTest, MemoBatchEqualsBatchWithoutMemoAfterAnyMoves)
{
    std::mt19937 random(42);
    NamedRoutingBoard named(random, 6, 5, 60);
    QHash<QString, CanvasRect> &cards = named.cards;
    QList<QString> &order = named.order;
    QList<LineRouting::Line> &lines = named.lines;
    std::uniform_int_distribution<qsizetype> pick(0, order.size() - 1);
    lines.append({u"dangling"_s, order[0], u"gone"_s});

    LineRoutingMemo memo;
    std::uniform_real_distribution<double> step(-220, 220);
    std::uniform_int_distribution<int> what(0, 9);
    for (int round = 0; round < 40; ++round) {
        const int move = what(random);
        if (move < 7) {
            CanvasRect &card = cards[order[pick(random)]];
            card.x += step(random);
            card.y += step(random);
        } else if (move == 7) {
            order.append(u"card%1"_s.arg(order.size()));
            cards.insert(order.last(), {step(random) * 5, step(random) * 5, 90, 60});
            pick = std::uniform_int_distribution<qsizetype>(0, order.size() - 1);
        } else if (move == 8) {
            // A removed card: its lines lose an end.
            cards.remove(order.takeAt(pick(random)));
            pick = std::uniform_int_distribution<qsizetype>(0, order.size() - 1);
        }
        // move 9: nothing changes.
        const QList<CanvasRect> obstacles = named.obstacles();
        const auto withMemo = LineRouting::routes(lines, cards, obstacles, &memo);
        const auto without = LineRouting::routes(lines, cards, obstacles);
        ASSERT_EQ(withMemo, without) << "round " << round << " move " << move;
        EXPECT_EQ(memo.first.size(), withMemo.size());
        EXPECT_EQ(memo.obstacles, obstacles);
    }
}

TEST(LineRoutingTest, LinesBothWaysShareTheSidesOfTheirCards)
{
    const QHash<QString, CanvasRect> cards{{u"a"_s, {0, 0, 100, 60}}, {u"b"_s, {300, 0, 100, 60}}};
    const QList<LineRouting::Line> lines{{u"there"_s, u"a"_s, u"b"_s}, {u"back"_s, u"b"_s, u"a"_s}};
    const auto routes = LineRouting::routes(lines, cards, cards.values());
    // Same centre on the other side: input order, 16 apart.
    EXPECT_EQ(routes[u"there"_s].start, (CanvasPoint{100, 22}));
    EXPECT_EQ(routes[u"there"_s].end(), (CanvasPoint{300, 22}));
    EXPECT_EQ(routes[u"back"_s].start, (CanvasPoint{300, 38}));
    EXPECT_EQ(routes[u"back"_s].end(), (CanvasPoint{100, 38}));
    EXPECT_FALSE(routes[u"back"_s].detoured);

    // One line alone: its first route, ends at the middles.
    const auto single = LineRouting::routes({lines.first()}, cards, cards.values());
    EXPECT_EQ(single[u"there"_s], LineRouting::route(cards[u"a"_s], cards[u"b"_s], cards.values()));
}

TEST(LineRoutingTest, MovedWallsAnswerAsWallsBuiltAfresh)
{
    // Walls that answered searches, then had a few rectangles moved under them (into and out of
    // overlaps, back and forth, or not at all, and at every third move one brought to the end of
    // the list, as a dragged card comes to the front), give every corner pair and every search
    // the answer of walls built from the new rectangles, whatever length the search expects.
    std::mt19937 random(91);
    std::uniform_real_distribution<double> anywhere(-100, 1400), nudge(-90, 90);
    std::uniform_int_distribution<int> howMany(0, 3);
    int pairsChecked = 0, kept = 0, searched = 0;
    for (int board = 0; board < 12; ++board) {
        QList<CanvasRect> grown;
        for (const CanvasRect &card : routingTestBoard(random, 5, 5))
            grown.append(LineRouting::inflate(card, LineRouting::margin));
        std::uniform_int_distribution<qsizetype> pick(0, grown.size() - 1);
        LineRouting::Walls walls(grown);
        for (int move = 0; move < 10; ++move) {
            for (int pair = 0; pair < 4; ++pair) {
                const CanvasPoint a{anywhere(random), anywhere(random)}, b{anywhere(random), anywhere(random)};
                if (!insideAnyBox(a, grown) && !insideAnyBox(b, grown))
                    (void)LineRouting::shortest(a, b, walls);
            }
            QList<CanvasRect> next = grown;
            for (int k = howMany(random); k > 0; --k) {
                CanvasRect &r = next[pick(random)];
                r.x += nudge(random);
                r.y += nudge(random);
            }
            if (move % 3 == 1)
                next.append(next.takeAt(pick(random)));
            // A list of another length is refused and leaves the walls as they were.
            ASSERT_FALSE(walls.moveTo(next.mid(1)));
            ASSERT_EQ(walls.rects(), grown);
            ASSERT_TRUE(walls.moveTo(next));
            grown = next;
            kept += walls.knownPairs() > 0 ? 1 : 0;
            LineRouting::Walls fresh(grown);
            ASSERT_EQ(walls.corners, fresh.corners);
            ASSERT_EQ(walls.bounds, fresh.bounds);
            const int n = int(walls.corners.size());
            for (int i = 0; i < n; ++i) {
                for (int j = 0; j < n; ++j) {
                    if (i == j)
                        continue;
                    const bool blocked = walls.knownBlocked(i, j);
                    const bool expected = fresh.cornersSeeEachOther(i, j);
                    ASSERT_FALSE(blocked && expected) << "board " << board << " move " << move;
                    ASSERT_EQ(walls.cornersSeeEachOther(i, j), expected) << "board " << board << " move " << move;
                    ++pairsChecked;
                }
            }
            // Asking every pair filled the cache; drop back to a partly known one for the next move.
            walls = LineRouting::Walls(grown);
            for (int pair = 0; pair < 4; ++pair) {
                const CanvasPoint a{anywhere(random), anywhere(random)}, b{anywhere(random), anywhere(random)};
                if (insideAnyBox(a, grown) || insideAnyBox(b, grown))
                    continue;
                LineRouting::Walls built(grown);
                const auto reference = referenceShortest(a, b, built);
                ASSERT_EQ(LineRouting::shortest(a, b, walls), reference);
                // An expected length too short, about right or far too long changes nothing found.
                for (const double expected : { 0.5, 1.1, 4.0 })
                    ASSERT_EQ(LineRouting::shortest(a, b, walls, std::numeric_limits<double>::infinity(),
                                  expected * LineRouting::length(a, b)),
                        reference);
                ++searched;
            }
        }
    }
    EXPECT_GT(pairsChecked, 100000);
    EXPECT_GT(kept, 60);
    EXPECT_GT(searched, 200);
}

TEST(LineRoutingTest, DraggedCardsKeepTheWallsOfTheMemoAndRouteAsAFreshBatch)
{
    // Dense boards with lines across them, so that many lines detour and their walls are kept;
    // cards are dragged in small steps (one or a few at a time, the same one for a while, into
    // and out of overlaps), and now and then a card comes or goes. Every batch that moves the
    // kept walls must give what a batch without a memo gives.
    std::mt19937 random(2027);
    int batches = 0, keptWalls = 0;
    for (int board = 0; board < 6; ++board) {
        NamedRoutingBoard named(random, 7, 6, 30);
        QHash<QString, CanvasRect> &cards = named.cards;
        QList<QString> &order = named.order;
        QList<LineRouting::Line> &lines = named.lines;
        std::uniform_int_distribution<qsizetype> pick(0, order.size() - 1);
        // Corner to corner: routes that span the board and see every move.
        lines.append({u"across"_s, order.first(), order.last()});
        lines.append({u"back"_s, order.last(), order.first()});

        LineRoutingMemo memo;
        std::uniform_real_distribution<double> step(-40, 40);
        std::uniform_int_distribution<int> what(0, 19), together(1, 3);
        QString dragged = order[pick(random)];
        for (int round = 0; round < 30; ++round) {
            const int move = what(random);
            if (move < 14) {
                if (move == 0)
                    dragged = order[pick(random)];
                cards[dragged].x += step(random);
                cards[dragged].y += step(random);
            } else if (move < 17) {
                for (int k = together(random); k > 0; --k) {
                    CanvasRect &card = cards[order[pick(random)]];
                    card.x += step(random) * 3;
                    card.y += step(random) * 3;
                }
            } else if (move == 17) {
                order.append(u"card%1"_s.arg(order.size()));
                cards.insert(order.last(), {step(random) * 30, step(random) * 30, 90, 60});
                pick = std::uniform_int_distribution<qsizetype>(0, order.size() - 1);
            } else if (move == 18 && order.size() > 3) {
                const qsizetype gone = pick(random);
                if (order[gone] != dragged) {
                    cards.remove(order.takeAt(gone));
                    pick = std::uniform_int_distribution<qsizetype>(0, order.size() - 1);
                }
            }
            const QList<CanvasRect> obstacles = named.obstacles();
            const auto withMemo = LineRouting::routes(lines, cards, obstacles, &memo);
            const auto fresh = LineRouting::routes(lines, cards, obstacles);
            ASSERT_EQ(withMemo, fresh) << "board " << board << " round " << round << " move " << move;
            keptWalls += int(memo.walls.size());
            ++batches;
            // Kept walls belong to pairs of frames of lines that are still routed.
            for (const auto &[pair, walls] : memo.walls) {
                const bool live = std::any_of(lines.begin(), lines.end(), [&](const LineRouting::Line &line) {
                    return cards.contains(line.from) && cards.contains(line.to)
                        && pair.a == std::array<double, 4>{cards[line.from].x, cards[line.from].y,
                                          cards[line.from].w, cards[line.from].h}
                        && pair.b == std::array<double, 4>{cards[line.to].x, cards[line.to].y,
                                          cards[line.to].w, cards[line.to].h};
                });
                EXPECT_TRUE(live);
            }
        }
    }
    EXPECT_EQ(batches, 180);
    EXPECT_GT(keptWalls, 500);
}

TEST(LineRoutingTest, RoutesKeptAroundADraggedCardEqualAFreshBatch)
{
    // Long lines that share the sides of their cards (so their ends are spread), and a card
    // dragged about among them in steps small and large, at times onto another card, at times
    // with a second card moving too or the drag moving to an end card. Routes that stand
    // although the dragged card moved near them must be exactly what a batch without a memo
    // routes, batch after batch.
    std::mt19937 random(4051);
    qsizetype keptAround = 0;
    for (int board = 0; board < 8; ++board) {
        NamedRoutingBoard named(random, 9, 6, 24);
        QHash<QString, CanvasRect> &cards = named.cards;
        QList<QString> &order = named.order;
        QList<LineRouting::Line> &lines = named.lines;
        std::uniform_int_distribution<qsizetype> pick(0, order.size() - 1);
        for (int i = 0; i < 4; ++i) {
            lines.append({u"across%1"_s.arg(i), order[i], order[order.size() - 1 - i]});
            lines.append({u"over%1"_s.arg(i), order.first(), order[order.size() - 1 - i]});
        }
        LineRoutingMemo memo;
        std::uniform_real_distribution<double> small(-25, 25), large(-300, 300);
        std::uniform_int_distribution<int> what(0, 19);
        QString dragged = order[pick(random)];
        for (int round = 0; round < 40; ++round) {
            const int move = what(random);
            CanvasRect &card = cards[dragged];
            if (move < 12) {
                card.x += small(random);
                card.y += small(random);
            } else if (move < 15) {
                card.x += large(random);
                card.y += large(random);
            } else if (move == 15) {
                const CanvasRect other = cards[order[pick(random)]];
                card.x = other.x;
                card.y = other.y;
            } else if (move == 16) {
                CanvasRect &second = cards[order[pick(random)]];
                card.x += small(random);
                second.y += small(random);
            } else if (move == 17) {
                dragged = lines[std::uniform_int_distribution<qsizetype>(0, lines.size() - 1)(random)].to;
            } else {
                dragged = order[pick(random)];
            }
            const QList<CanvasRect> obstacles = named.obstacles();
            const auto withMemo = LineRouting::routes(lines, cards, obstacles, &memo);
            const auto fresh = LineRouting::routes(lines, cards, obstacles);
            ASSERT_EQ(withMemo, fresh) << "board " << board << " round " << round << " move " << move;
            keptAround += memo.keptAroundMoves;
        }
    }
    // The boards are made so that many routes stand around the drag.
    EXPECT_GT(keptAround, 1000);
}

namespace {

// A dense field of cards, `side` by `side`, two grid steps between the line's cards and the
// field's edge, so a line from corner to corner passes near every card.
QList<CanvasRect> routingField(int side)
{
    QList<CanvasRect> field;
    for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; ++column)
            field.append({ 400.0 + column * 300, 300.0 + row * 220, 180, 120 });
    }
    return field;
}

TEST(LineRoutingTest, ALineIsRoutedAroundAtMostTheCardsNearestItsWay)
{
    const CanvasRect from { 0, 0, 200, 120 };
    const struct
    {
        const char *what;
        int side;
        bool cut;
    } cases[] = {
        { "a field within the bound", 12, false },
        { "thousands of cards", 60, true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QList<CanvasRect> obstacles = routingField(c.side);
        const CanvasRect to { 400.0 + c.side * 300, 300.0 + c.side * 220, 200, 120 };
        obstacles.append(from);
        obstacles.append(to);
        LineRouting::WallsByPair shared;
        double cost = 0;
        const LineRoute route = LineRouting::route(from, to, obstacles, std::nullopt, &shared, &cost);
        ASSERT_EQ(shared.made.size(), 1u);
        const LineRouting::Walls &walls = *shared.made.begin()->second;
        // The line's own two cards are walls of their own beside the cards in its way.
        EXPECT_LE(walls.count, LineRouting::routedObstacles + 2);
        EXPECT_EQ(walls.count == c.side * c.side + 2, !c.cut);
        EXPECT_EQ(std::isfinite(cost), !c.cut) << "a cut route is never kept around a moved card";
        EXPECT_TRUE(route.detoured);
        // It goes around the cards it was routed around, the one nearest its start among them.
        QList<CanvasRect> avoided;
        for (const CanvasRect &wall : walls.rects())
            avoided.append(LineRouting::inflate(wall, -LineRouting::margin));
        EXPECT_TRUE(avoided.contains(obstacles.first()));
        EXPECT_FALSE(LineRouting::crossesAny(route.samples(4), avoided));
    }
}

TEST(LineRoutingTest, ABatchOverThousandsOfCardsWithAMemoEqualsAFreshBatchAfterAMove)
{
    QList<CanvasRect> obstacles = routingField(30);
    QHash<QString, CanvasRect> cards;
    QList<LineRouting::Line> lines;
    for (int n = 0; n < 12; ++n) {
        cards.insert(u"a%1"_s.arg(n), obstacles[n]);
        cards.insert(u"b%1"_s.arg(n), obstacles[obstacles.size() - 1 - n]);
        lines.append({ u"l%1"_s.arg(n), u"a%1"_s.arg(n), u"b%1"_s.arg(n) });
    }
    LineRoutingMemo memo;
    (void)LineRouting::routes(lines, cards, obstacles, &memo);
    // A card in the middle of the field moves a little: lines through its neighbourhood that
    // were cut may now avoid other cards, and the memo must not keep their old routes.
    obstacles[465].x += 40;
    const QHash<QString, LineRoute> kept = LineRouting::routes(lines, cards, obstacles, &memo);
    EXPECT_EQ(kept, LineRouting::routes(lines, cards, obstacles));
}

} // namespace

namespace {

// A line from corner to corner of a field too large to route around whole, and a card of the
// far corner of the field dragged a little at each batch.
struct RoutingDragField
{
    RoutingDragField()
    {
        obstacles = routingField(15);
        cards.insert(u"a"_s, obstacles.first());
        cards.insert(u"b"_s, obstacles.last());
        lines.append({ u"across"_s, u"a"_s, u"b"_s });
        // A line beside the dragged card, routed afresh at every step.
        cards.insert(u"c"_s, obstacles[13]);
        cards.insert(u"d"_s, obstacles[13 + 15]);
        lines.append({ u"beside"_s, u"c"_s, u"d"_s });
    }

    // The field's top-right card, furthest from the line's way.
    static constexpr qsizetype dragged = 14;
    QList<CanvasRect> obstacles;
    QHash<QString, CanvasRect> cards;
    QList<LineRouting::Line> lines;
};

} // namespace

TEST(LineRoutingTest, ALineFarFromADraggedCardKeepsItsRouteOnTheMoveAndAtRest)
{
    for (const bool moving : { true, false }) {
        SCOPED_TRACE(moving ? "on the move" : "at rest");
        RoutingDragField field;
        LineRoutingMemo memo;
        const QHash<QString, LineRoute> before = LineRouting::routes(field.lines, field.cards, field.obstacles, &memo);
        memo.moving = moving;
        for (int step = 1; step <= 6; ++step) {
            field.obstacles[RoutingDragField::dragged].x += 7;
            field.obstacles[RoutingDragField::dragged].y += 3;
            const QHash<QString, LineRoute> routed = LineRouting::routes(field.lines, field.cards, field.obstacles, &memo);
            // Cut to the cards nearest its way, the line keeps no route around a move by the
            // neighbourhood rules: on the move the stand-in rule keeps it; at rest it stands
            // because the dragged card is not among the cards it is routed around, before the
            // move or after it.
            EXPECT_FALSE(memo.routedAgain.contains(u"across"_s)) << "step " << step;
            EXPECT_EQ(memo.provisional.contains(u"across"_s), moving) << "step " << step;
            EXPECT_EQ(routed.value(u"across"_s), before.value(u"across"_s)) << "step " << step;
            if (!moving) {
                EXPECT_EQ(routed, LineRouting::routes(field.lines, field.cards, field.obstacles)) << "step " << step;
            }
            EXPECT_FALSE(LineRouting::crosses(routed.value(u"across"_s).samples(4),
                LineRouting::inflate(field.obstacles[RoutingDragField::dragged], LineRouting::margin)));
        }
        // The drag rests: the batch asked without moving keeps the stand-in as exact, its routing
        // reading nothing the drag changed, and gives what a fresh routing gives.
        memo.moving = false;
        const QHash<QString, LineRoute> rested = LineRouting::routes(field.lines, field.cards, field.obstacles, &memo);
        EXPECT_EQ(rested, LineRouting::routes(field.lines, field.cards, field.obstacles));
        EXPECT_FALSE(memo.routedAgain.contains(u"across"_s));
        EXPECT_TRUE(memo.provisional.isEmpty());
        // Dragged onto the line's way, the card is among those it is routed around: it is
        // routed afresh once the card rests there.
        const LineRoute route = rested.value(u"across"_s);
        const CanvasPoint middle = route.middle();
        CanvasRect &card = field.obstacles[RoutingDragField::dragged];
        memo.moving = moving;
        card = { middle.x - card.w / 2, middle.y - card.h / 2, card.w, card.h };
        (void)LineRouting::routes(field.lines, field.cards, field.obstacles, &memo);
        memo.moving = false;
        const QHash<QString, LineRoute> onTheWay = LineRouting::routes(field.lines, field.cards, field.obstacles, &memo);
        EXPECT_EQ(onTheWay, LineRouting::routes(field.lines, field.cards, field.obstacles));
        EXPECT_NE(onTheWay.value(u"across"_s), route);
        EXPECT_TRUE(memo.provisional.isEmpty());
    }
}

TEST(LineRoutingTest, RoutesHeldThroughADragEqualAFreshBatchOnceItRests)
{
    // Random boards and drags, each batch asked on the move: a route held as a stand-in comes
    // near no card that moved; the batch at rest after each drag is exactly a fresh batch of
    // the final layout.
    std::mt19937 random(7411);
    qsizetype held = 0;
    for (int board = 0; board < 6; ++board) {
        NamedRoutingBoard named(random, 8, 6, 30);
        for (int i = 0; i < 3; ++i)
            named.lines.append({ u"across%1"_s.arg(i), named.order[i], named.order[named.order.size() - 1 - i] });
        std::uniform_int_distribution<qsizetype> pick(0, named.order.size() - 1);
        std::uniform_real_distribution<double> small(-30, 30);
        LineRoutingMemo memo;
        (void)LineRouting::routes(named.lines, named.cards, named.obstacles(), &memo);
        for (int drag = 0; drag < 3; ++drag) {
            const QString dragged = named.order[pick(random)];
            // The first move of a drag also brings the card to the front.
            named.order.removeOne(dragged);
            named.order.append(dragged);
            memo.moving = true;
            for (int step = 0; step < 8; ++step) {
                const CanvasRect was = named.cards[dragged];
                CanvasRect &card = named.cards[dragged];
                card.x += small(random);
                card.y += small(random);
                const QHash<QString, LineRoute> routed = LineRouting::routes(named.lines, named.cards, named.obstacles(), &memo);
                for (const QString &key : std::as_const(memo.provisional)) {
                    if (memo.routedAgain.contains(key))
                        continue;
                    SCOPED_TRACE(key.toStdString());
                    ++held;
                    for (const CanvasRect &moved : { was, card }) {
                        EXPECT_FALSE(LineRouting::crosses(
                            routed.value(key).samples(4), LineRouting::inflate(moved, LineRouting::margin)));
                    }
                }
            }
            memo.moving = false;
            ASSERT_EQ(LineRouting::routes(named.lines, named.cards, named.obstacles(), &memo),
                LineRouting::routes(named.lines, named.cards, named.obstacles()))
                << "board " << board << " drag " << drag;
            EXPECT_TRUE(memo.provisional.isEmpty());
        }
    }
    EXPECT_GT(held, 100) << "the drags pass lines they leave alone";
}

TEST(LineRoutingTest, ALineAcrossTheBoardFromAMovingCardShowsItsDirectCurveUntilTheCardRests)
{
    RoutingDragField field;
    LineRoutingMemo memo;
    (void)LineRouting::routes(field.lines, field.cards, field.obstacles, &memo);
    memo.moving = true;
    for (int step = 1; step <= 4; ++step) {
        // The line's first card, at the field's top left corner, moves up and left.
        field.obstacles.first().x -= 11;
        field.obstacles.first().y -= 5;
        field.cards[u"a"_s] = field.obstacles.first();
        const QHash<QString, LineRoute> routed = LineRouting::routes(field.lines, field.cards, field.obstacles, &memo);
        EXPECT_FALSE(memo.routedAgain.contains(u"across"_s)) << "step " << step;
        EXPECT_TRUE(memo.provisional.contains(u"across"_s)) << "step " << step;
        EXPECT_EQ(routed.value(u"across"_s), LineRouting::route(field.cards[u"a"_s], field.cards[u"b"_s], {}))
            << "step " << step;
    }
    memo.moving = false;
    const QHash<QString, LineRoute> rested = LineRouting::routes(field.lines, field.cards, field.obstacles, &memo);
    EXPECT_TRUE(memo.routedAgain.contains(u"across"_s));
    EXPECT_TRUE(rested.value(u"across"_s).detoured);
    EXPECT_EQ(rested, LineRouting::routes(field.lines, field.cards, field.obstacles));
}

namespace {

// A card of `size` centred on `at`.
CanvasRect routingCardAt(CanvasPoint at, const CanvasRect &size)
{
    return { at.x - size.w / 2, at.y - size.h / 2, size.w, size.h };
}

} // namespace

TEST(LineRoutingTest, AMendedRouteGoesRoundTheMovedCardAndKeepsItsEnds)
{
    // A field routed round whole: the route avoids every card, and so must its mending.
    QList<CanvasRect> field = routingField(12);
    const CanvasRect from { 0, 0, 200, 120 };
    const CanvasRect to { 400.0 + 12 * 300, 300.0 + 12 * 220, 200, 120 };
    field.append(from);
    field.append(to);
    const LineRoute base = LineRouting::route(from, to, field);
    ASSERT_TRUE(base.detoured);
    // The field card nearest the middle of the route, and one at the field's far corner.
    const CanvasPoint middle = base.middle();
    const auto nearest = [&](CanvasPoint p) {
        qsizetype best = 0;
        for (qsizetype i = 0; i + 2 < field.size(); ++i) {
            const auto away = [&](qsizetype k) {
                return LineRouting::length(p, { field[k].x + field[k].w / 2, field[k].y + field[k].h / 2 });
            };
            best = away(i) < away(best) ? i : best;
        }
        return best;
    };
    const CanvasPoint lead = { base.start.x + CardSides::normal(base.startSide).x * 40,
        base.start.y + CardSides::normal(base.startSide).y * 40 };
    enum class Expect { mended, unchanged, none };
    const struct
    {
        const char *what;
        qsizetype card;
        CanvasPoint to;
        Expect expect;
        // Whether routing the new layout afresh takes the same sides (it need not: the card
        // may close the way the sides faced).
        bool freshSides;
    } cases[] = {
        { "a card dragged onto the middle of the route", nearest(middle), middle, Expect::mended, true },
        { "a card dragged along the route to the next one", nearest(middle),
            { middle.x + 150, middle.y + 110 }, Expect::mended, false },
        { "a card dragged far from the route", 11, { 400.0 + 11 * 300 + 120, 300 + 60 }, Expect::unchanged, true },
        { "a card dragged onto the start's lead", 0, lead, Expect::none, true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QList<CanvasRect> now = field;
        now[c.card] = routingCardAt(c.to, field[c.card]);
        const std::optional<LineRoute> mended = LineRouting::mended(base, now, { now[c.card] });
        if (c.expect == Expect::none) {
            EXPECT_FALSE(mended.has_value());
            continue;
        }
        ASSERT_TRUE(mended.has_value());
        if (c.expect == Expect::unchanged) {
            EXPECT_EQ(*mended, base);
            continue;
        }
        EXPECT_NE(*mended, base);
        EXPECT_TRUE(mended->detoured);
        EXPECT_FALSE(LineRouting::crossesAny(mended->samples(4), now)) << "it goes round every card";
        // Its ends, sides and leads are the route's, and where the routing of the new layout
        // takes the same sides, it ends there too.
        EXPECT_EQ(mended->start, base.start);
        EXPECT_EQ(mended->end(), base.end());
        EXPECT_EQ(mended->startSide, base.startSide);
        EXPECT_EQ(mended->endSide, base.endSide);
        EXPECT_EQ(mended->pieces.first(), base.pieces.first());
        EXPECT_EQ(mended->pieces.last(), base.pieces.last());
        const LineRoute fresh = LineRouting::route(from, to, now);
        EXPECT_EQ(fresh.startSide == base.startSide && fresh.endSide == base.endSide, c.freshSides);
        if (c.freshSides) {
            EXPECT_EQ(mended->start, fresh.start);
            EXPECT_EQ(mended->end(), fresh.end());
        }
    }
    // A direct curve has no corners to mend between.
    const CanvasRect beside { 260, 0, 200, 120 };
    const LineRoute direct = LineRouting::route(from, beside, { from, beside });
    ASSERT_FALSE(direct.detoured);
    EXPECT_FALSE(LineRouting::mended(direct, { from, beside, { 200, 20, 40, 40 } }, { { 200, 20, 40, 40 } }).has_value());
}

TEST(LineRoutingTest, ALineAcrossTheBoardPassingADraggedCardIsMendedOnTheMoveAndRoutedExactlyAtRest)
{
    RoutingDragField field;
    LineRoutingMemo memo;
    const QHash<QString, LineRoute> before = LineRouting::routes(field.lines, field.cards, field.obstacles, &memo);
    const LineRoute base = before.value(u"across"_s);
    ASSERT_TRUE(base.detoured);
    // The field card nearest the middle of the line, dragged across it.
    const CanvasPoint middle = base.middle();
    qsizetype dragged = 1;
    for (qsizetype i = 1; i + 1 < field.obstacles.size(); ++i) {
        const auto away = [&](qsizetype k) {
            const CanvasRect &r = field.obstacles[k];
            return LineRouting::length(middle, { r.x + r.w / 2, r.y + r.h / 2 });
        };
        dragged = away(i) < away(dragged) ? i : dragged;
    }
    const CanvasRect start = field.obstacles[dragged];
    const QList<CanvasRect> still = field.obstacles;
    memo.moving = true;
    int mendings = 0;
    for (int step = 1; step <= 8; ++step) {
        const CanvasPoint at { start.x + start.w / 2 + (middle.x - start.x - start.w / 2) * step / 4,
            start.y + start.h / 2 + (middle.y - start.y - start.h / 2) * step / 4 };
        field.obstacles[dragged] = routingCardAt(at, start);
        const QHash<QString, LineRoute> routed = LineRouting::routes(field.lines, field.cards, field.obstacles, &memo);
        SCOPED_TRACE(step);
        EXPECT_FALSE(memo.routedAgain.contains(u"across"_s)) << "a line across the board is not routed afresh on the move";
        EXPECT_TRUE(memo.provisional.contains(u"across"_s));
        mendings += memo.mended.contains(u"across"_s) ? 1 : 0;
        const QList<CanvasPoint> samples = routed.value(u"across"_s).samples(4);
        EXPECT_FALSE(LineRouting::crosses(samples, field.obstacles[dragged])) << "it goes round the dragged card";
        // Every other card it passes through, the route routed at rest passed through too: the
        // line is cut to the cards nearest its way, and mending keeps that.
        for (qsizetype i = 0; i < still.size(); ++i) {
            if (i != dragged && LineRouting::crosses(samples, still[i])) {
                EXPECT_TRUE(LineRouting::crosses(base.samples(4), still[i])) << "card " << i;
            }
        }
    }
    EXPECT_GE(mendings, 4) << "the dragged card stood on the line's way";
    // Dragged over the line's first lead, the card leaves nothing to mend between: the line
    // shows its direct curve, and is mended again once the lead is free.
    const CanvasPoint lead { base.start.x + CardSides::normal(base.startSide).x * 40,
        base.start.y + CardSides::normal(base.startSide).y * 40 };
    for (const CanvasPoint at : { lead, middle }) {
        field.obstacles[dragged] = routingCardAt(at, start);
        const QHash<QString, LineRoute> routed = LineRouting::routes(field.lines, field.cards, field.obstacles, &memo);
        SCOPED_TRACE(at == lead ? "over the lead" : "back on the way");
        EXPECT_FALSE(memo.routedAgain.contains(u"across"_s));
        EXPECT_TRUE(memo.provisional.contains(u"across"_s));
        EXPECT_EQ(memo.mended.contains(u"across"_s), at == middle);
        EXPECT_EQ(routed.value(u"across"_s).detoured, at == middle);
        if (at == lead) {
            EXPECT_EQ(routed.value(u"across"_s), LineRouting::route(field.cards[u"a"_s], field.cards[u"b"_s], {}));
        } else {
            EXPECT_FALSE(LineRouting::crosses(routed.value(u"across"_s).samples(4), field.obstacles[dragged]));
        }
    }
    memo.moving = false;
    const QHash<QString, LineRoute> rested = LineRouting::routes(field.lines, field.cards, field.obstacles, &memo);
    EXPECT_TRUE(memo.routedAgain.contains(u"across"_s));
    EXPECT_TRUE(memo.mended.isEmpty());
    EXPECT_EQ(rested, LineRouting::routes(field.lines, field.cards, field.obstacles));
}

TEST(LineRoutingTest, ALineAcrossTheBoardWhoseEndsSpreadAnewOnTheMoveMovesItsEndsAndIsRoutedExactlyAtRest)
{
    // Beside the line across the field, a line from its first card to a card past the field's
    // right edge a little above its last: the two leave the first card by one side, spread in
    // the order of their far cards. That card, dragged down past the last one, changes the
    // order, and the ends of the line across move along the side while it is held.
    RoutingDragField field;
    const CanvasRect last = field.obstacles.last();
    field.obstacles.append({ last.x + 500, last.y - 100, last.w, last.h });
    const qsizetype near = field.obstacles.size() - 1;
    field.cards.insert(u"g"_s, field.obstacles[near]);
    field.lines.append({ u"beside far"_s, u"a"_s, u"g"_s });
    LineRoutingMemo memo;
    const QHash<QString, LineRoute> before = LineRouting::routes(field.lines, field.cards, field.obstacles, &memo);
    ASSERT_EQ(before.value(u"across"_s).startSide, before.value(u"beside far"_s).startSide);
    memo.moving = true;
    const CanvasRect start = field.obstacles[near];
    bool spread = false;
    for (int step = 1; step <= 12 && !spread; ++step) {
        field.obstacles[near].y = start.y + 20 * step;
        field.cards[u"g"_s] = field.obstacles[near];
        const QHash<QString, LineRoute> routed = LineRouting::routes(field.lines, field.cards, field.obstacles, &memo);
        SCOPED_TRACE(step);
        EXPECT_FALSE(memo.routedAgain.contains(u"across"_s));
        const LineRoute across = routed.value(u"across"_s);
        if (across.start == before.value(u"across"_s).start)
            continue;
        spread = true;
        // Its start moved along the side it leaves by, to where the spread puts it now: a fresh
        // routing of this layout starts the line there too.
        const LineRoute fresh = LineRouting::routes(field.lines, field.cards, field.obstacles).value(u"across"_s);
        EXPECT_EQ(across.startSide, before.value(u"across"_s).startSide);
        ASSERT_EQ(fresh.startSide, across.startSide);
        EXPECT_EQ(across.start, fresh.start);
        EXPECT_TRUE(across.detoured);
        EXPECT_TRUE(memo.mended.contains(u"across"_s));
        EXPECT_FALSE(LineRouting::crosses(across.samples(4), field.obstacles[near]));
    }
    EXPECT_TRUE(spread) << "the dragged card changed the order of the ends";
    memo.moving = false;
    EXPECT_EQ(LineRouting::routes(field.lines, field.cards, field.obstacles, &memo),
        LineRouting::routes(field.lines, field.cards, field.obstacles));
    EXPECT_TRUE(memo.routedAgain.contains(u"across"_s)) << "ends moved without routing are no route to keep";
}
