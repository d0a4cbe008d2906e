#pragma once

#include "Board/CanvasPoint.h"
#include "Board/CanvasRect.h"
#include "Board/CardSide.h"
#include "Board/LineRoute.h"
#include "Board/WallIndex.h"

#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace quenby {

class LineRoutingMemo;

// Routing of the lines between cards: the geometry engines (walls, visibility, shortest
// path over wall corners), one line between two cards, and all lines of a board.
namespace LineRouting {

// The clearance kept around every card, the largest corner radius of a path, and the
// largest gap between neighbouring line ends on one side of a card.
inline constexpr double margin = 18;
inline constexpr double turnRadius = 26;
inline constexpr double portSpacing = 16;
// The most a memo keeps of walls between batches, in bytes.
inline constexpr std::size_t keptWallBytes = std::size_t(16) << 20;
// The most cards one line is routed around: those nearest the straight way between its two
// cards. A line across a board of thousands of cards otherwise searches around all of them,
// seconds and gigabytes a batch; past this many a line may cross a card further off its way.
inline constexpr qsizetype routedObstacles = 160;

[[nodiscard]] double length(CanvasPoint a, CanvasPoint b);
[[nodiscard]] CanvasRect inflate(const CanvasRect &rect, double by);
[[nodiscard]] CanvasRect bounds(const QList<CanvasPoint> &points);
// Whether a polyline passes through the inside of a rectangle (edges and corners do not count).
[[nodiscard]] bool crosses(const QList<CanvasPoint> &points, const CanvasRect &rect);
[[nodiscard]] bool crossesAny(const QList<CanvasPoint> &points, const QList<CanvasRect> &rects);
// A polyline as pieces with rounded corners; its first point becomes the route's start.
[[nodiscard]] QList<LineRoute::Piece> rounded(const QList<CanvasPoint> &points);

// Obstacle rectangles built once and searched many times. The visibility of two corners is
// kept per corner the search expanded from, two bits per other corner, in rows made only when
// needed: a far pair across a dense board costs what the search explores, at most a quarter
// of a byte per corner pair, rather than a byte for every pair of corners up front.
class Walls
{
public:
    explicit Walls(const QList<CanvasRect> &rects);

    // Four numbers per rectangle: its box (the rectangle shrunk by one millionth).
    std::vector<double> bounds;
    int count = 0;
    // Rectangle corners not strictly inside a touching rectangle.
    std::vector<CanvasPoint> corners;

    // The rectangles the walls stand for, in the order given.
    [[nodiscard]] const QList<CanvasRect> &rects() const { return m_rects; }
    // Moves the walls onto `rects`, the same list in which a few rectangles moved (and any may
    // have changed places in the list), keeping
    // every known corner pair whose answer the move cannot change: afterwards the walls answer
    // exactly as walls built from `rects` would. Returns false, changing nothing, when the
    // lists differ in length or in too many places for keeping to pay.
    [[nodiscard]] bool moveTo(const QList<CanvasRect> &rects);

    // Whether the segment enters none of the rectangles; only the ones filed near it are tested.
    [[nodiscard]] bool clear(CanvasPoint p, CanvasPoint q) const;
    // The same answer from every rectangle in turn (for checking the index).
    [[nodiscard]] bool clearOfEvery(CanvasPoint p, CanvasPoint q) const;
    // Whether corners i and j see each other; computed once per pair and kept.
    [[nodiscard]] bool cornersSeeEachOther(int i, int j);
    // Whether corners i and j are already known not to see each other.
    [[nodiscard]] bool knownBlocked(int i, int j) const { return known(i, j) == 2; }
    // What is kept of corners i and j: 0 nothing yet, 1 they see each other, 2 they do not.
    [[nodiscard]] int known(int i, int j) const
    {
        if (m_rows.empty())
            return 0;
        const auto cell = [&](std::size_t row, std::size_t column) -> int {
            const std::uint8_t *bits = m_rows[row].get();
            return bits ? (bits[column / 4] >> (2 * (column % 4))) & 3 : 0;
        };
        const int forward = cell(std::size_t(i), std::size_t(j));
        return forward ? forward : cell(std::size_t(j), std::size_t(i));
    }
    // How many corner pairs are known, and the bytes that keeps (for measuring the cache).
    [[nodiscard]] std::size_t knownPairs() const { return m_known; }
    [[nodiscard]] std::size_t cacheBytes() const { return m_rowCount * m_rowBytes + m_rows.size() * sizeof(void *); }
    // The cache and the geometry together, roughly.
    [[nodiscard]] std::size_t bytes() const;
    // Whether a point lies strictly inside some rectangle's box.
    [[nodiscard]] bool strictlyInside(CanvasPoint p) const;

private:
    // Boxes, corners and index from m_rects; the cache is left alone.
    void build();
    // Moves what is known of the corners still there from their numbers in the lists given to
    // their numbers now, rectangle i of the old list being rectangle wallTo[i] now (-1: moved);
    // pairs with a corner that vanished or moved are forgotten.
    void renumber(const std::vector<int> &oldWall, const std::vector<std::uint8_t> &oldOwn, const std::vector<int> &wallTo);

    QList<CanvasRect> m_rects;
    WallIndex m_index;
    // The rectangle each corner belongs to, and which of its four corners it is.
    std::vector<int> m_cornerWall;
    std::vector<std::uint8_t> m_cornerOwn;
    // Row i, when made: two bits per corner j, 0 unknown, 1 clear, 2 blocked.
    std::vector<std::unique_ptr<std::uint8_t[]>> m_rows;
    std::size_t m_rowBytes = 0;
    std::size_t m_rowCount = 0;
    std::size_t m_known = 0;
};

// Binary min-heap of (priority, node); equal priorities come out by smaller node first.
class Heap
{
public:
    void push(double priority, int node);
    [[nodiscard]] std::optional<std::pair<double, int>> pop();
    [[nodiscard]] bool isEmpty() const { return m_priorities.empty(); }

private:
    [[nodiscard]] bool before(std::size_t a, std::size_t b) const;
    void swapAt(std::size_t a, std::size_t b);
    std::vector<double> m_priorities;
    std::vector<int> m_nodes;
};

// The shortest polyline from `from` to `to` around the walls that is shorter than `under`.
// `expected`, when known, is about how long the path is thought to be (that of the line's last
// route): it sets only how wide the search first looks, never what it finds.
[[nodiscard]] std::optional<QList<CanvasPoint>> shortest(CanvasPoint from, CanvasPoint to, Walls &walls,
    double under = std::numeric_limits<double>::infinity(), double expected = 0);

// The fixed ends of a line: the sides used and the offsets along them.
struct Ports
{
    CardSide from = CardSide::right;
    CardSide to = CardSide::left;
    double fromOffset = 0;
    double toOffset = 0;

    friend bool operator==(const Ports &, const Ports &) = default;
};

// Walls shared by the route calls of one batch, per ordered pair of end frames. The ones in
// `made` are only valid for the one obstacle list they were built from.
class WallsByPair
{
public:
    struct Pair
    {
        std::array<double, 4> a{};
        std::array<double, 4> b{};
        friend auto operator<=>(const Pair &, const Pair &) = default;
    };

    std::map<Pair, std::shared_ptr<Walls>> made;
    // Walls of an earlier batch: a pair asked for again takes its walls from here, moved onto
    // this batch's rectangles with their cache, instead of building them anew.
    std::map<Pair, std::shared_ptr<Walls>> earlier;
};

// The sides of `rect` that face `other` (all four when their centres coincide).
[[nodiscard]] QList<CardSide> facing(const CanvasRect &rect, const CanvasRect &other);
// The start and end sides with which two rectangles face each other most closely.
[[nodiscard]] std::pair<CardSide, CardSide> sides(const CanvasRect &a, const CanvasRect &b);

// A line routed around more cards than routedObstacles gives no cost: the route is not one
// the memo can keep around a moved card, as which cards it avoids may change with that move.
[[nodiscard]] LineRoute route(const CanvasRect &from, const CanvasRect &to, const QList<CanvasRect> &obstacles);
// `expected`: about how long the way between the leads is thought to be (0: not known), which
// only speeds the search.
[[nodiscard]] LineRoute route(const CanvasRect &from, const CanvasRect &to, const QList<CanvasRect> &obstacles,
    const std::optional<Ports> &fixed, WallsByPair *shared, double *cost = nullptr, double expected = 0);

// A route kept through a move, mended where cards moved since it was routed now block it:
// `moved` are those cards in their places now, `obstacles` every card. The stretch between the
// last corners before and after the blocked part that lie outside every card is searched
// again around every card within a window about it (the search never leaves the window); the
// rest of the route, its leads, sides and ends, stays. The route itself when nothing blocks
// it; none when it is a direct curve, a lead is blocked or the window holds no way. A stand-in
// for a move, not the route a routing gives: a line across the board costs a search of a few
// cards instead of one around hundreds.
[[nodiscard]] std::optional<LineRoute> mended(
    const LineRoute &route, const QList<CanvasRect> &obstacles, const QList<CanvasRect> &moved);

// One line of a board: its key and the ids of its start and end cards.
struct Line
{
    QString key;
    QString from;
    QString to;
};

// Routes every line whose two cards are in `cards`; ends that share a card side are spread
// along it. A memo kept between batches lets lines whose surroundings did not change keep
// their routes.
[[nodiscard]] QHash<QString, LineRoute> routes(const QList<Line> &lines, const QHash<QString, CanvasRect> &cards,
    const QList<CanvasRect> &obstacles, LineRoutingMemo *memo = nullptr);

} // namespace LineRouting

} // namespace quenby
