/*
 * Turns two card frames and the cards around them into one drawn line, and repairs such a line
 * after cards move. route() first tries plain curves between facing sides; only when those are
 * blocked does it build Walls from the grown cards and search for a polyline, which rounded()
 * turns into pieces. WallsByPair carries the walls from call to call, so calls sharing one must
 * pass the same obstacles. mended() starts from a finished detour, reads its corners back and
 * searches only the blocked stretch again. Finding no way is a normal result: route() falls back
 * to a curve, mended() returns none.
 */
#include "Board/LineRouting.h"

#include "Board/LineRoutingGeometry.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace quenby {

double LineRouting::length(CanvasPoint a, CanvasPoint b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

// Each edge moves out by d, so a 100 by 50 card grown by the margin of 18 measures 136 by 86.
CanvasRect LineRouting::inflate(const CanvasRect &r, double d)
{
    return {r.x - d, r.y - d, r.w + 2 * d, r.h + 2 * d};
}

CanvasRect LineRouting::bounds(const QList<CanvasPoint> &points)
{
    return LineRoutingGeometry::boundsOf(points.constData(), points.constData() + points.size());
}

bool LineRouting::crosses(const QList<CanvasPoint> &points, const CanvasRect &rect)
{
    const LineRoutingGeometry::Box box = LineRoutingGeometry::boxOf(rect);
    for (qsizetype i = 1; i < points.size(); ++i) {
        if (LineRoutingGeometry::segmentEntersBox(points[i - 1], points[i], box))
            return true;
    }
    return false;
}

// Cuts the polyline into runs of up to 16 segments and tests a run's bounding box before its
// segments, so a far rectangle costs a few comparisons. Neighbouring runs share a point, or the
// segment between them would go untested: 40 points give the runs 0-16, 16-32 and 32-39.
bool LineRouting::crossesAny(const QList<CanvasPoint> &points, const QList<CanvasRect> &rects)
{
    if (points.size() < 2 || rects.isEmpty())
        return false;
    struct Run
    {
        qsizetype first, last;
        CanvasRect box;
    };
    std::vector<Run> runs;
    for (qsizetype first = 0; first < points.size() - 1; first += 16) {
        const qsizetype last = std::min(first + 16, points.size() - 1);
        runs.push_back({first, last, LineRoutingGeometry::boundsOf(points.constData() + first, points.constData() + last + 1)});
    }
    for (const CanvasRect &rect : rects) {
        const LineRoutingGeometry::Box box = LineRoutingGeometry::boxOf(rect);
        for (const Run &run : runs) {
            // Strict comparisons: a run that merely touches the box still goes on to the exact
            // test.
            if (run.box.x > box.right || run.box.x + run.box.w < box.left || run.box.y > box.bottom
                || run.box.y + run.box.h < box.top)
                continue;
            for (qsizetype i = run.first; i < run.last; ++i) {
                if (LineRoutingGeometry::segmentEntersBox(points[i], points[i + 1], box))
                    return true;
            }
        }
    }
    return false;
}

QList<LineRoute::Piece> LineRouting::rounded(const QList<CanvasPoint> &input)
{
    QList<CanvasPoint> points;
    for (const CanvasPoint &p : input) {
        // Measured from the last point kept, not the last one given. Dropping near-duplicates
        // keeps `back` and `ahead` above 0.5, and both are divided by below.
        if (points.isEmpty() || length(points.last(), p) > 0.5)
            points.append(p);
    }
    QList<LineRoute::Piece> pieces;
    if (points.size() < 2)
        return pieces;
    for (qsizetype i = 1; i + 1 < points.size(); ++i) {
        const CanvasPoint p = points[i - 1], c = points[i], n = points[i + 1];
        const double back = length(c, p), ahead = length(c, n);
        // At most half of each neighbouring segment, so the curves at the two ends of one segment
        // cannot overlap. Segments of 40 and 100 give min(26, 20, 50) = 20.
        const double r = std::min({turnRadius, back / 2, ahead / 2});
        const CanvasPoint k{c.x + (p.x - c.x) / back * r, c.y + (p.y - c.y) / back * r};
        const CanvasPoint x{c.x + (n.x - c.x) / ahead * r, c.y + (n.y - c.y) / ahead * r};
        pieces.append(LineRoute::Piece::line(k));
        // Both control points lie on the way from the curve's ends to the corner, so the curve
        // leaves and joins the straight pieces without a kink.
        pieces.append(LineRoute::Piece::cubic(x, {k.x + (c.x - k.x) * 0.5523, k.y + (c.y - k.y) * 0.5523},
            {x.x + (c.x - x.x) * 0.5523, x.y + (c.y - x.y) * 0.5523}));
    }
    // Two points give this piece alone; four give two corners of two pieces each and this one,
    // five in all.
    pieces.append(LineRoute::Piece::line(points.last()));
    return pieces;
}

// --- One line

QList<CardSide> LineRouting::facing(const CanvasRect &a, const CanvasRect &b)
{
    // Centres are compared with y growing downwards. A card 200 to the right and 50 lower is faced
    // by the right and bottom sides; one straight to the right, by the right side alone.
    const double dx = (b.x + b.w / 2) - (a.x + a.w / 2), dy = (b.y + b.h / 2) - (a.y + a.h / 2);
    QList<CardSide> out;
    if (dy < 0)
        out.append(CardSide::top);
    if (dx > 0)
        out.append(CardSide::right);
    if (dy > 0)
        out.append(CardSide::bottom);
    if (dx < 0)
        out.append(CardSide::left);
    if (out.isEmpty())
        out = {CardSides::allCases.begin(), CardSides::allCases.end()};
    return out;
}

std::pair<CardSide, CardSide> LineRouting::sides(const CanvasRect &a, const CanvasRect &b)
{
    std::pair<CardSide, CardSide> best{CardSide::right, CardSide::left};
    double bestDistance = std::numeric_limits<double>::infinity();
    for (CardSide s : facing(a, b)) {
        for (CardSide t : facing(b, a)) {
            const double d = length(CardSides::anchor(a, s), CardSides::anchor(b, t));
            // Strictly less, so of equally near pairs the first in facing() order stays.
            if (d < bestDistance) {
                bestDistance = d;
                best = {s, t};
            }
        }
    }
    return best;
}

LineRoute LineRouting::route(const CanvasRect &a, const CanvasRect &b, const QList<CanvasRect> &obstacles)
{
    return route(a, b, obstacles, std::nullopt, nullptr);
}

// Works in stages, each reached only when the one before gave nothing: a clear direct curve, the
// cheapest searched detour, then a direct curve that may cross cards. With `fixed` there is a
// single side pair to try; without it, every pair is a candidate.
LineRoute LineRouting::route(const CanvasRect &a, const CanvasRect &b, const QList<CanvasRect> &obstacles,
    const std::optional<Ports> &fixed, WallsByPair *shared, double *cost, double expected)
{
    using CardSides::anchor;
    // Not a number until a searched route earns a cost, so every other return leaves it so, and
    // routingKeptAround refuses to keep a route whose cost is not finite.
    if (cost)
        *cost = std::numeric_limits<double>::quiet_NaN();
    using CardSides::normal;
    const auto [fallbackFrom, fallbackTo] = fixed ? std::pair{fixed->from, fixed->to} : sides(a, b);
    const double fromOffset = fixed ? fixed->fromOffset : 0, toOffset = fixed ? fixed->toOffset : 0;

    bool cut = false;
    const QList<CanvasRect> near = LineRoutingGeometry::aroundOf(a, b, obstacles, &cut);

    struct Candidate
    {
        CardSide s, t;
        bool facing;
        double distance;
    };
    std::vector<Candidate> candidates;
    if (fixed) {
        // Marked as facing whatever the sides are, so that its direct curve is tried and no
        // penalty is added.
        candidates.push_back({fixed->from, fixed->to, true, 0});
    } else {
        const QList<CardSide> fromFacing = facing(a, b), toFacing = facing(b, a);
        for (CardSide s : CardSides::allCases) {
            for (CardSide t : CardSides::allCases) {
                candidates.push_back({s, t, fromFacing.contains(s) && toFacing.contains(t),
                    length(anchor(a, s), anchor(b, t))});
            }
        }
        // Both loops below rely on this order: the first returns the nearest clear curve, the
        // second reaches pairs that do not face only after all that do. A stable sort keeps ties
        // in the order of the sides, so one layout gives one route.
        std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate &l, const Candidate &r) {
            if (l.facing != r.facing)
                return l.facing;
            return l.distance < r.distance;
        });
    }

    // The control points stand straight out from the sides, by 0.42 of the distance between the
    // ends held within 28 and 170: ends 50 apart give 28, 100 give 42, 500 give 170.
    // routingKeptAround builds the same curve to judge whether a move matters, so the two must
    // change together.
    const auto directCurve = [&](CardSide s, CardSide t) {
        const CanvasPoint start = anchor(a, s, fromOffset), end = anchor(b, t, toOffset);
        const double k = std::clamp(0.42 * length(start, end), 28.0, 170.0);
        LineRoute direct;
        direct.start = start;
        direct.pieces = {LineRoute::Piece::cubic(end, LineRoutingGeometry::plus(start, normal(s), k), LineRoutingGeometry::plus(end, normal(t), k))};
        direct.startSide = s;
        direct.endSide = t;
        return direct;
    };

    for (const Candidate &candidate : candidates) {
        if (!candidate.facing)
            continue;
        LineRoute direct = directCurve(candidate.s, candidate.t);
        if (near.isEmpty())
            return direct;
        const LineRoute::Piece &curve = direct.pieces.first();
        // A cubic stays within the box of its four points, so a card whose grown frame misses that
        // box cannot touch the curve. When all of them miss, the curve is not sampled at all.
        const CanvasRect hull = bounds({direct.start, curve.c1, curve.c2, curve.to});
        QList<CanvasRect> kept;
        for (const CanvasRect &o : near) {
            // The curve must clear cards by 4, far less than a detour's margin. routingKeptAround
            // tests with 5 and counts on this being smaller.
            const CanvasRect grown = inflate(o, 4);
            if (grown.x <= hull.x + hull.w && hull.x <= grown.x + grown.w && grown.y <= hull.y + hull.h
                && hull.y <= grown.y + grown.h)
                kept.append(grown);
        }
        if (kept.isEmpty() || !crossesAny(direct.samples(4), kept))
            return direct;
    }

    std::shared_ptr<Walls> walls;
    const WallsByPair::Pair pair{LineRoutingGeometry::frameKey(a), LineRoutingGeometry::frameKey(b)};
    if (shared) {
        if (const auto found = shared->made.find(pair); found != shared->made.end())
            walls = found->second;
    }
    if (!walls) {
        QList<CanvasRect> grown;
        grown.reserve(near.size() + 2);
        for (const CanvasRect &o : std::as_const(near))
            grown.append(inflate(o, margin));
        // The line's own two cards are walls as well, or a detour could run across them.
        grown.append(inflate(a, margin));
        grown.append(inflate(b, margin));
        if (shared) {
            if (const auto found = shared->earlier.find(pair); found != shared->earlier.end()) {
                // Walls that refuse the move are dropped by the erase below and built anew. Either
                // way the entry leaves `earlier`, since moved walls no longer fit their old
                // rectangles.
                if (found->second->moveTo(grown))
                    walls = std::move(found->second);
                shared->earlier.erase(found);
            }
        }
        if (!walls)
            walls = std::make_shared<Walls>(grown);
        if (shared)
            shared->made.emplace(pair, walls);
    }

    std::optional<LineRoute> best;
    double bestCost = 0;
    bool bestFacing = false;
    for (const Candidate &candidate : candidates) {
        // Pairs that do not face come last, so they are searched only when no facing pair gave a
        // way.
        if (best && !candidate.facing)
            continue;
        const CanvasPoint p1 = anchor(a, candidate.s, fromOffset);
        // The lead of 20 is longer than the margin of 18, so the search starts 2 outside the wall
        // of the line's own card.
        const CanvasPoint t1 = LineRoutingGeometry::plus(p1, normal(candidate.s), 20);
        const CanvasPoint p2 = anchor(b, candidate.t, toOffset);
        const CanvasPoint t2 = LineRoutingGeometry::plus(p2, normal(candidate.t), 20);
        const double penalty = candidate.facing ? 0 : 160;
        // No path of this pair can cost less: both leads, the straight way between them and the
        // penalty. With t1 and t2 300 apart on facing sides that is 340, so a best of 335 skips
        // the search.
        const double bound = length(t1, p1) + length(t2, t1) + length(p2, t2) + penalty;
        if (best && bestCost <= bound)
            continue;
        if (walls->strictlyInside(t1) || walls->strictlyInside(t2))
            continue;
        // What remains for the searched part once leads and penalty are paid: a best of 500 on a
        // facing pair leaves 460. The tiny addition keeps rounding from cutting off a path right
        // at the limit; the strict comparison below then decides.
        const double limit = best ? bestCost - (bound - length(t2, t1)) + 0.000001
                                  : std::numeric_limits<double>::infinity();
        const std::optional<QList<CanvasPoint>> found = shortest(t1, t2, *walls, limit, expected);
        if (!found)
            continue;
        QList<CanvasPoint> polyline{p1, t1};
        // The search's own first and last points are t1 and t2, which are added here by hand.
        for (qsizetype i = 1; i + 1 < found->size(); ++i)
            polyline.append(found->at(i));
        polyline.append(t2);
        polyline.append(p2);
        // Measured along the square corners, before rounding, so that it compares with `bound` and
        // `limit`.
        double paid = penalty;
        for (qsizetype i = 1; i < polyline.size(); ++i)
            paid += length(polyline[i - 1], polyline[i]);
        if (!best || paid < bestCost) {
            bestCost = paid;
            bestFacing = candidate.facing;
            best = LineRoute{p1, rounded(polyline), candidate.s, candidate.t, true};
        }
    }
    if (best) {
        // A cost is given only for a facing pair searched among all the cards near the line;
        // routingKeptAround looks at facing pairs alone and could not vouch for any other route.
        if (cost && bestFacing && !cut)
            *cost = bestCost;
        return *best;
    }
    // Every pair had a covered lead or no way through. This curve may cross cards, and as it is
    // not marked detoured, mended() will not take it up.
    return directCurve(fallbackFrom, fallbackTo);
}

// --- Mending a route through a move

namespace {

// Room kept around the blocked stretch and the cards that block it, and the thickness of the
// frame that holds the search inside the window.
constexpr double kRoutingMendRoom = 240;
constexpr double kRoutingMendFrame = 8;

} // namespace

// Finds the blocked segments among the route's corners, then searches between the corners on
// either side of them, in a window that grows when it holds no way.
std::optional<LineRoute> LineRouting::mended(
    const LineRoute &route, const QList<CanvasRect> &obstacles, const QList<CanvasRect> &moved)
{
    if (!route.detoured || route.pieces.isEmpty())
        return std::nullopt;
    std::vector<LineRoutingGeometry::Box> blocking;
    for (const CanvasRect &card : moved)
        blocking.push_back(LineRoutingGeometry::boxOf(inflate(card, margin)));
    const QList<CanvasPoint> points = LineRoutingGeometry::mendCorners(route);
    const auto blocked = [&](CanvasPoint p, CanvasPoint q) {
        return std::any_of(blocking.begin(), blocking.end(), [&](const LineRoutingGeometry::Box &box) { return LineRoutingGeometry::segmentEntersBox(p, q, box); });
    };
    // One stretch covers everything from the first blocked segment to the last, clear ones between
    // included: segments 2 and 5 blocked means searching from corner 2 to corner 6.
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i + 1 < points.size(); ++i) {
        if (blocked(points[i], points[i + 1])) {
            first = first < 0 ? i : first;
            last = i;
        }
    }
    if (first < 0)
        return route;
    // The search runs from a corner before the blocked stretch to one after it; the leads (the
    // first and last pieces, square to the cards' sides) are never part of it.
    qsizetype begin = first, end = last + 1;
    // Three tries at most, with 240, 480 and 960 of room. A stretch widened in one try stays
    // widened in the next.
    for (double room = kRoutingMendRoom; room <= 4 * kRoutingMendRoom; room *= 2) {
        std::optional<Walls> walls;
        CanvasRect window;
        for (;;) {
            // Corners 1 and size - 2 are where the leads end, so the search may start or stop
            // there but no further out. This also ends the loop, since each pass that does not
            // break moves at least one end outwards.
            if (begin < 1 || end > points.size() - 2)
                return std::nullopt;
            window = LineRoutingGeometry::boundsOf(points.constData() + begin, points.constData() + end + 1);
            // The moved cards are taken in whole, so that there is room to pass on their far side.
            for (const CanvasRect &card : moved)
                window = LineRoutingGeometry::unite(window, inflate(card, margin));
            window = inflate(window, room);
            QList<CanvasRect> grown;
            for (const CanvasRect &card : obstacles) {
                const CanvasRect wall = inflate(card, margin);
                if (LineRoutingGeometry::overlap(wall, window))
                    grown.append(wall);
            }
            // A frame just outside the window: a way found inside it goes round every card there
            // is, as no card outside the window was given to the search.
            const double f = kRoutingMendFrame;
            grown.append({ window.x - f, window.y - f, window.w + 2 * f, f });
            grown.append({ window.x - f, window.y + window.h, window.w + 2 * f, f });
            grown.append({ window.x - f, window.y, f, window.h });
            grown.append({ window.x + window.w, window.y, f, window.h });
            // Built again on each pass, because a wider stretch shifts the window and with it the
            // cards and the frame.
            walls.emplace(grown);
            // A corner of the route may lie inside a card the route was not routed around (a
            // line cut to the cards nearest its way): the search starts and ends outside them.
            const bool beginInside = walls->strictlyInside(points[begin]);
            const bool endInside = walls->strictlyInside(points[end]);
            if (!beginInside && !endInside)
                break;
            begin -= beginInside ? 1 : 0;
            end += endInside ? 1 : 0;
        }
        const std::optional<QList<CanvasPoint>> found = shortest(points[begin], points[end], *walls);
        if (!found)
            continue;
        // With 8 corners, begin 2 and end 5, corners 0 to 2 and 5 to 7 stay and the way found
        // replaces 3 and 4.
        QList<CanvasPoint> polyline = points.first(begin + 1);
        for (qsizetype i = 1; i + 1 < found->size(); ++i)
            polyline.append(found->at(i));
        polyline.append(points.sliced(end));
        // The whole polyline is rounded again, not just the new part, as the corners at the joins
        // now turn differently.
        return LineRoute { route.start, rounded(polyline), route.startSide, route.endSide, true };
    }
    return std::nullopt;
}

} // namespace quenby
