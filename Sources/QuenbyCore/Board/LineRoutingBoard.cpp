#include "Board/LineRouting.h"

#include "Board/LineRoutingGeometry.h"
#include "Board/LineRoutingMemo.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

namespace quenby {

// --- A board's lines

namespace {

bool routingUnchanged(const CanvasRect &a, const CanvasRect &b, const LineRoutingMemo::First &was,
    const std::optional<std::vector<std::pair<CanvasRect, CanvasRect>>> &changed)
{
    if (!changed || !(a == was.a) || !(b == was.b))
        return false;
    const CanvasRect joint = LineRoutingGeometry::unite(a, b);
    const CanvasRect neighbourhood = LineRouting::inflate(joint, std::max(joint.w, joint.h) / 2 + 240);
    for (const auto &[old, now] : *changed) {
        for (const CanvasRect &r : {old, now}) {
            if (r == a || r == b)
                continue;
            if (LineRoutingGeometry::overlap(r, neighbourhood))
                return false;
        }
    }
    return true;
}

// The least |p - q| + |q - r| over the points q of the rectangle: p itself when inside, else a
// point of an edge. Along an edge's line the sum is convex, least where the straight way from p
// to r (mirrored across the line when both lie on one side) meets the line, so on the edge it
// is least at that place held within the edge.
double routingLeastThrough(CanvasPoint p, CanvasPoint r, const CanvasRect &rect)
{
    if (p.x >= rect.x && p.x <= rect.x + rect.w && p.y >= rect.y && p.y <= rect.y + rect.h)
        return LineRouting::length(p, r);
    // Points as (u, v) with the edge on v = at, u from low to high.
    const auto alongEdge = [](double pu, double pv, double ru, double rv, double at, double low, double high) {
        const double mirrored = (pv - at) * (rv - at) > 0 ? 2 * at - rv : rv;
        double u = pu;
        if (mirrored != pv)
            u = pu + (ru - pu) * (at - pv) / (mirrored - pv);
        u = std::clamp(u, low, high);
        return std::hypot(u - pu, at - pv) + std::hypot(u - ru, at - rv);
    };
    const double left = rect.x, right = rect.x + rect.w, top = rect.y, bottom = rect.y + rect.h;
    return std::min({alongEdge(p.x, p.y, r.x, r.y, top, left, right),
        alongEdge(p.x, p.y, r.x, r.y, bottom, left, right), alongEdge(p.y, p.x, r.y, r.x, left, top, bottom),
        alongEdge(p.y, p.x, r.y, r.x, right, top, bottom)});
}

// Whether the line between a and b (unchanged, with the same ports when `fixed`) may keep the
// route of the last batch, which cost `cost`, although the cards in `changed` moved near it.
// It may when every moved card, in its old place and in its new one, keeps off every direct
// curve tried first (so the same curves stay blocked and none turns clear), and
// every way through its wall, on every side pair searched, is longer than the route by far
// more than any rounding. Then every path the move opened or closed costs more than the route
// (so the same pair wins, and no shorter or equally short way appeared), and the corners it
// added, removed or renumbered all lie beyond the route's length, so the search expands the
// same corners in the same order (corners keep their relative numbering) and finds the same
// path. Leads, sides and spreading are the caller's to compare; anything else says no.
bool routingKeptAround(const CanvasRect &a, const CanvasRect &b, const std::optional<LineRouting::Ports> &fixed,
    double cost, const std::vector<std::pair<CanvasRect, CanvasRect>> &changed)
{
    using CardSides::anchor;
    using CardSides::normal;
    if (!std::isfinite(cost))
        return false;
    const CanvasRect joint = LineRoutingGeometry::unite(a, b);
    const CanvasRect neighbourhood = LineRouting::inflate(joint, std::max(joint.w, joint.h) / 2 + 240);
    std::vector<std::pair<CardSide, CardSide>> pairs;
    double fromOffset = 0, toOffset = 0;
    if (fixed) {
        pairs.emplace_back(fixed->from, fixed->to);
        fromOffset = fixed->fromOffset;
        toOffset = fixed->toOffset;
    } else {
        for (CardSide s : LineRouting::facing(a, b)) {
            for (CardSide t : LineRouting::facing(b, a))
                pairs.emplace_back(s, t);
        }
    }
    // Per side pair: the direct curve's samples as the router tests them, and the leads.
    struct Tried
    {
        QList<CanvasPoint> samples;
        CanvasPoint p1, t1, p2, t2;
    };
    std::vector<Tried> tried;
    for (const auto &[s, t] : pairs) {
        Tried one;
        one.p1 = anchor(a, s, fromOffset);
        one.p2 = anchor(b, t, toOffset);
        one.t1 = LineRoutingGeometry::plus(one.p1, normal(s), 20);
        one.t2 = LineRoutingGeometry::plus(one.p2, normal(t), 20);
        const double k = std::clamp(0.42 * LineRouting::length(one.p1, one.p2), 28.0, 170.0);
        LineRoute direct;
        direct.start = one.p1;
        direct.pieces = {
            LineRoute::Piece::cubic(one.p2, LineRoutingGeometry::plus(one.p1, normal(s), k), LineRoutingGeometry::plus(one.p2, normal(t), k))};
        one.samples = direct.samples(4);
        tried.push_back(std::move(one));
    }
    const double safety = 0.5 + cost * 1e-9;
    for (const auto &[old, now] : changed) {
        for (const CanvasRect &moved : {old, now}) {
            if (moved == a || moved == b)
                return false;
            if (!LineRoutingGeometry::overlap(moved, neighbourhood))
                continue;
            // A little wider than the router's own tests, so that rounding cannot slip past.
            const CanvasRect blocker = LineRouting::inflate(moved, 5);
            const CanvasRect wall = LineRouting::inflate(moved, LineRouting::margin + 1);
            for (const Tried &one : tried) {
                // A card the direct curve does not enter neither blocked it nor blocks it now.
                if (LineRouting::crosses(one.samples, blocker))
                    return false;
                // No way from t1 to t2 through the wall is shorter than this.
                const double through =
                    std::max(LineRouting::length(one.t1, one.t2), routingLeastThrough(one.t1, one.t2, wall));
                if (!(LineRouting::length(one.p1, one.t1) + through + LineRouting::length(one.t2, one.p2)
                        > cost + safety))
                    return false;
            }
        }
    }
    return true;
}

// Whether a route kept through a move comes near none of the moved cards, old place or new:
// it then still keeps its clearance of every card while the move goes on.
bool routingClearOfMoves(const LineRoute &route, const std::vector<std::pair<CanvasRect, CanvasRect>> &changed)
{
    // Every sample of a piece, and every chord between two of them, lies within the box of the
    // piece's points: a moved card that meets none of the boxes is met by no sample, and the
    // route (thousands of samples for one across the board) need not be sampled for it.
    // Asked of every line held at every step of a drag: the boxes are made without a list of
    // points each.
    std::vector<CanvasRect> boxes;
    boxes.reserve(std::size_t(route.pieces.size()));
    CanvasPoint from = route.start;
    for (const LineRoute::Piece &piece : route.pieces) {
        const bool cubic = piece.kind == LineRoute::Piece::Kind::cubic;
        const CanvasPoint points[4] = { from, cubic ? piece.c1 : piece.to, piece.c2, piece.to };
        boxes.push_back(LineRoutingGeometry::boundsOf(points, points + (cubic ? 4 : 2)));
        from = piece.to;
    }
    std::optional<QList<CanvasPoint>> samples;
    for (const auto &[old, now] : changed) {
        for (const CanvasRect &moved : {old, now}) {
            const CanvasRect wall = LineRouting::inflate(moved, LineRouting::margin);
            const bool near = std::any_of(boxes.begin(), boxes.end(), [&](const CanvasRect &box) {
                return box.x <= wall.x + wall.w && wall.x <= box.x + box.w && box.y <= wall.y + wall.h
                    && wall.y <= box.y + box.h;
            });
            if (!near)
                continue;
            if (!samples)
                samples = route.samples(4);
            if (LineRouting::crosses(*samples, wall))
                return false;
        }
    }
    return true;
}

// Beyond this many moved cards a batch routes exactly: the test above would cost what routing
// saves.
constexpr std::size_t kRoutingMostMovedKept = 16;

// The cards that moved between two obstacle lists of one length in which cards may also have
// changed places in the order (a card brought to the front as its drag starts), each rectangle
// no longer there beside one that is new; none when more than kRoutingMostMovedKept did.
std::optional<std::vector<std::pair<CanvasRect, CanvasRect>>> routingMovesAnyOrder(
    const QList<CanvasRect> &before, const QList<CanvasRect> &after)
{
    std::map<std::array<double, 4>, int> counts;
    for (const CanvasRect &r : before)
        ++counts[LineRoutingGeometry::frameKey(r)];
    std::vector<CanvasRect> added;
    for (const CanvasRect &r : after) {
        const auto found = counts.find(LineRoutingGeometry::frameKey(r));
        if (found != counts.end() && found->second > 0) {
            --found->second;
        } else {
            added.push_back(r);
            if (added.size() > kRoutingMostMovedKept)
                return std::nullopt;
        }
    }
    std::vector<std::pair<CanvasRect, CanvasRect>> moves;
    std::size_t next = 0;
    for (const auto &[key, left] : counts) {
        for (int k = 0; k < left && next < added.size(); ++k)
            moves.emplace_back(CanvasRect{key[0], key[1], key[2], key[3]}, added[next++]);
    }
    return moves;
}

// Whether the line between a and b is routed around more cards than routedObstacles (the
// cards near it, as route() finds them, are more).
bool routingSpansTheBound(const CanvasRect &a, const CanvasRect &b, const QList<CanvasRect> &obstacles)
{
    const CanvasRect joint = LineRoutingGeometry::unite(a, b);
    const CanvasRect neighbourhood = LineRouting::inflate(joint, std::max(joint.w, joint.h) / 2 + 240);
    qsizetype near = 0;
    for (const CanvasRect &o : obstacles) {
        if (o == a || o == b || !LineRoutingGeometry::overlap(o, neighbourhood))
            continue;
        if (++near > LineRouting::routedObstacles)
            return true;
    }
    return false;
}

// The cards of `now` not in `before` (as many times as they are more often there), none when
// more than kRoutingMostMovedKept: the cards that moved since `before`, in their places now.
std::optional<QList<CanvasRect>> routingMovedSince(const QList<CanvasRect> &before, const QList<CanvasRect> &now)
{
    std::map<std::array<double, 4>, int> counts;
    for (const CanvasRect &r : before)
        ++counts[LineRoutingGeometry::frameKey(r)];
    QList<CanvasRect> moved;
    for (const CanvasRect &r : now) {
        const auto found = counts.find(LineRoutingGeometry::frameKey(r));
        if (found != counts.end() && found->second > 0) {
            --found->second;
            continue;
        }
        if (std::size_t(moved.size()) == kRoutingMostMovedKept)
            return std::nullopt;
        moved.append(r);
    }
    return moved;
}

// A stand-in for a line across the board: its last routed route mended round the cards that
// moved since it was routed. None when it has no such route or it cannot be mended.
std::optional<LineRoute> routingMendedFrom(const LineRoutingMemo::Base &base, const QList<CanvasRect> &obstacles)
{
    if (base.basis.isEmpty())
        return std::nullopt;
    const std::optional<QList<CanvasRect>> moved = routingMovedSince(base.basis, obstacles);
    if (!moved)
        return std::nullopt;
    return LineRouting::mended(base.route, obstacles, *moved);
}

// How long the way between the leads of a route is (0 for a direct curve): what the search of
// the same line's next routing may expect.
double routingExpected(const LineRoute &route)
{
    if (!route.detoured || route.pieces.isEmpty())
        return 0;
    const QList<CanvasPoint> points = LineRoutingGeometry::mendCorners(route);
    double along = 0;
    for (qsizetype i = 2; i + 1 < points.size(); ++i)
        along += LineRouting::length(points[i - 1], points[i]);
    return along;
}

// A stand-in base whose ends moved along their sides (their lines' ends were spread anew): the
// same corners between leads moved to the new ends. None when the sides differ or the route
// has no corners.
std::optional<LineRoutingMemo::Base> routingReanchored(
    const LineRoutingMemo::Base &base, const CanvasRect &a, const CanvasRect &b, const LineRouting::Ports &ports)
{
    const LineRoute &route = base.route;
    if (base.basis.isEmpty() || !route.detoured || route.startSide != ports.from || route.endSide != ports.to)
        return std::nullopt;
    QList<CanvasPoint> points = LineRoutingGeometry::mendCorners(route);
    if (points.size() < 4)
        return std::nullopt;
    const qsizetype last = points.size() - 1;
    points[0] = CardSides::anchor(a, ports.from, ports.fromOffset);
    points[1] = LineRoutingGeometry::plus(points[0], CardSides::normal(ports.from), 20);
    points[last] = CardSides::anchor(b, ports.to, ports.toOffset);
    points[last - 1] = LineRoutingGeometry::plus(points[last], CardSides::normal(ports.to), 20);
    return LineRoutingMemo::Base { { points[0], LineRouting::rounded(points), ports.from, ports.to, true }, base.basis, false };
}

// Whether the route `shown` is its base and the base stands for `obstacles` too: the line
// between a and b is routed around the very same cards in both (cards moved only where its
// routing does not look), so routing it again would give that route. A line held through a
// move far from it is so kept exactly once the cards rest, its search not run again.
bool routingStillExact(const CanvasRect &a, const CanvasRect &b, const LineRoute &shown,
    const LineRoutingMemo::Base &base, const QList<CanvasRect> &obstacles)
{
    if (!base.exact || base.basis.isEmpty() || !(shown == base.route))
        return false;
    bool cutThen = false, cutNow = false;
    const QList<CanvasRect> then = LineRoutingGeometry::aroundOf(a, b, base.basis, &cutThen);
    const QList<CanvasRect> now = LineRoutingGeometry::aroundOf(a, b, obstacles, &cutNow);
    return cutThen == cutNow && then == now;
}

struct RoutingPortEnd
{
    qsizetype index;
    bool isStart;
    CanvasRect other;
};

} // namespace

QHash<QString, LineRoute> LineRouting::routes(const QList<Line> &lines, const QHash<QString, CanvasRect> &cards,
    const QList<CanvasRect> &obstacles, LineRoutingMemo *memo)
{
    std::optional<std::vector<std::pair<CanvasRect, CanvasRect>>> changed;
    if (memo && memo->obstacles.size() == obstacles.size()) {
        changed.emplace();
        for (qsizetype i = 0; i < obstacles.size(); ++i) {
            if (!(memo->obstacles[i] == obstacles[i]))
                changed->emplace_back(memo->obstacles[i], obstacles[i]);
        }
    }
    WallsByPair shared;
    if (memo)
        shared.earlier = std::move(memo->walls);
    QSet<QString> kept;
    // Lines whose route stood although a card moved near them: their spread route stands only
    // by the same test.
    QSet<QString> keptAround;
    QSet<QString> routedAgain;
    // Lines keeping a stand-in route through this batch's move.
    QSet<QString> provisional;
    // The moves stand-ins are tested against: as found in order, or, when the order changed
    // too, whatever rectangles came and went.
    std::optional<std::vector<std::pair<CanvasRect, CanvasRect>>> moves;
    if (memo && memo->moving && changed && !changed->empty()) {
        if (changed->size() <= kRoutingMostMovedKept)
            moves = changed;
        else
            moves = routingMovesAnyOrder(memo->obstacles, obstacles);
    }
    // Lines that show a direct curve through the move, their ends spread as the routes' are.
    QSet<QString> directStandIns;
    // A change of order alone moves nothing: every line may keep its route as a stand-in.
    const bool standIns = moves.has_value();

    struct Routed
    {
        qsizetype index;
        CanvasRect a, b;
        LineRoute first;
        double cost = std::numeric_limits<double>::quiet_NaN();
        double fromOffset = 0, toOffset = 0;
        bool hasOffsets = false;
        LineRoutingMemo::Base base;
    };
    // Lines whose stand-ins were mended round the moved cards rather than routed afresh: a line
    // across the board passing a dragged card costs a search around a few cards, not hundreds.
    QSet<QString> mended;
    // Lines whose route stood, although held as a stand-in, because their routing reads nothing
    // that changed since it was routed.
    QSet<QString> proven;
    std::vector<Routed> routed;
    routed.reserve(std::size_t(lines.size()));
    // Nearly every line keeps its route at a drag's step: the sets are filled for the whole
    // board at each one.
    kept.reserve(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Line &line = lines[i];
        const auto from = cards.constFind(line.from), to = cards.constFind(line.to);
        if (from == cards.constEnd() || to == cards.constEnd())
            continue;
        Routed entry{i, *from, *to, {}};
        const auto was = memo ? memo->first.constFind(line.key) : QHash<QString, LineRoutingMemo::First>::const_iterator{};
        const bool remembered = memo && was != memo->first.constEnd();
        // A stand-in route is exact for no layout: only the move rule may keep it again.
        const bool known = remembered && !memo->provisional.contains(line.key);
        const bool sameEnds = remembered && entry.a == was->a && entry.b == was->b;
        if (known && routingUnchanged(entry.a, entry.b, *was, changed)) {
            entry.first = was->route;
            entry.cost = was->cost;
            entry.base = { entry.first, obstacles };
            kept.insert(line.key);
        } else if (known && changed && sameEnds
            && routingKeptAround(entry.a, entry.b, std::nullopt, was->cost, *changed)) {
            entry.first = was->route;
            entry.cost = was->cost;
            entry.base = { entry.first, obstacles };
            keptAround.insert(line.key);
        } else if (standIns && sameEnds && routingClearOfMoves(was->route, *moves)) {
            entry.first = was->route;
            entry.cost = was->cost;
            entry.base = was->base;
            provisional.insert(line.key);
        } else if (standIns && sameEnds && routingSpansTheBound(entry.a, entry.b, obstacles)) {
            // A line across the board that a moving card now blocks: its route mended round the
            // card, or where the card covers a lead, the direct curve, until the cards rest. Both
            // are mended from its last routed route at the next step.
            if (std::optional<LineRoute> mend = routingMendedFrom(was->base, obstacles)) {
                entry.first = std::move(*mend);
                mended.insert(line.key);
            } else {
                entry.first = route(entry.a, entry.b, {}, std::nullopt, nullptr);
                directStandIns.insert(line.key);
            }
            entry.base = was->base;
            provisional.insert(line.key);
        } else if (standIns && (!remembered || !(entry.a == was->a) || !(entry.b == was->b))
            && routingSpansTheBound(entry.a, entry.b, obstacles)) {
            // A line across the board from a moving card costs more to route at each step than
            // the whole step: it shows the direct curve a line shows while its route is on the
            // way, until the cards rest.
            entry.first = route(entry.a, entry.b, {}, std::nullopt, nullptr);
            provisional.insert(line.key);
            directStandIns.insert(line.key);
        } else if (sameEnds && routingStillExact(entry.a, entry.b, was->route, was->base, obstacles)) {
            entry.first = was->route;
            entry.cost = was->cost;
            entry.base = { entry.first, obstacles };
            proven.insert(line.key);
        } else {
            entry.first = route(entry.a, entry.b, obstacles, std::nullopt, &shared, &entry.cost,
                remembered ? routingExpected(was->route) : 0);
            entry.base = { entry.first, obstacles };
            routedAgain.insert(line.key);
        }
        routed.push_back(std::move(entry));
    }

    // Ends grouped by card and side; the card is named by its id. Each group is spread on its
    // own, so the groups' order is of no account: hashed, not ordered by comparing ids.
    QHash<std::pair<QString, int>, std::vector<RoutingPortEnd>> groups;
    groups.reserve(qsizetype(routed.size()) * 2);
    for (std::size_t k = 0; k < routed.size(); ++k) {
        const Routed &r = routed[k];
        const Line &line = lines[r.index];
        groups[{line.from, int(r.first.startSide)}].push_back({qsizetype(k), true, r.b});
        groups[{line.to, int(r.first.endSide)}].push_back({qsizetype(k), false, r.a});
    }
    for (auto group = groups.begin(); group != groups.end(); ++group) {
        const std::pair<QString, int> &where = group.key();
        std::vector<RoutingPortEnd> &ends = group.value();
        const CanvasRect card = cards.value(where.first);
        const auto side = CardSide(where.second);
        const bool alongX = side == CardSide::top || side == CardSide::bottom;
        std::stable_sort(ends.begin(), ends.end(), [&](const RoutingPortEnd &l, const RoutingPortEnd &r) {
            return alongX ? l.other.x + l.other.w / 2 < r.other.x + r.other.w / 2
                          : l.other.y + l.other.h / 2 < r.other.y + r.other.h / 2;
        });
        const auto n = double(ends.size());
        const double sideLength = alongX ? card.w : card.h;
        const double spacing = ends.size() > 1 ? std::min(std::max(sideLength - 32, 0.0) / (n - 1), portSpacing) : 0;
        for (std::size_t j = 0; j < ends.size(); ++j) {
            Routed &r = routed[std::size_t(ends[j].index)];
            const double offset = spacing * (double(j) - (n - 1) / 2);
            (ends[j].isStart ? r.fromOffset : r.toOffset) = offset;
            r.hasOffsets = true;
        }
    }

    QHash<QString, LineRoute> result;
    QHash<QString, LineRoutingMemo::Final> finals;
    result.reserve(qsizetype(routed.size()));
    finals.reserve(qsizetype(routed.size()));
    for (const Routed &r : routed) {
        const QString &key = lines[r.index].key;
        LineRoutingMemo::Final entry;
        if (!r.hasOffsets || (r.fromOffset == 0 && r.toOffset == 0)) {
            entry.route = r.first;
            entry.base = r.base;
        } else {
            const Ports ports{r.first.startSide, r.first.endSide, r.fromOffset, r.toOffset};
            entry.ports = ports;
            const auto was = memo ? memo->finals.constFind(key) : QHash<QString, LineRoutingMemo::Final>::const_iterator{};
            const bool same = memo && was != memo->finals.constEnd() && was->ports == ports;
            if (directStandIns.contains(key)) {
                entry.route = route(r.a, r.b, {}, ports, nullptr);
                if (same)
                    entry.base = was->base;
            } else if (same
                && (kept.contains(key)
                    || (keptAround.contains(key) && routingKeptAround(r.a, r.b, ports, was->cost, *changed)))) {
                entry.route = was->route;
                entry.cost = was->cost;
                entry.base = { entry.route, obstacles };
            } else if (same && provisional.contains(key) && routingClearOfMoves(was->route, *moves)) {
                entry.route = was->route;
                entry.cost = was->cost;
                entry.base = was->base;
            } else if (memo && was != memo->finals.constEnd() && provisional.contains(key)
                && routingSpansTheBound(r.a, r.b, obstacles)) {
                // A stand-in across the board, mended as its first route was; a spread that
                // moved its ends along their sides moves the ends of its last routed route.
                LineRoutingMemo::Base base = same ? was->base : routingReanchored(was->base, r.a, r.b, ports).value_or(LineRoutingMemo::Base {});
                if (std::optional<LineRoute> mend = routingMendedFrom(base, obstacles)) {
                    entry.route = std::move(*mend);
                    mended.insert(key);
                } else {
                    entry.route = route(r.a, r.b, {}, ports, nullptr);
                }
                entry.base = std::move(base);
            } else if (same && routingStillExact(r.a, r.b, was->route, was->base, obstacles)) {
                entry.route = was->route;
                entry.cost = was->cost;
                entry.base = { entry.route, obstacles };
            } else {
                entry.route = route(r.a, r.b, obstacles, ports, &shared, &entry.cost, routingExpected(r.first));
                entry.base = { entry.route, obstacles };
                routedAgain.insert(key);
            }
        }
        result.insert(key, entry.route);
        finals.insert(key, std::move(entry));
    }

    if (memo) {
        memo->obstacles = obstacles;
        memo->first.clear();
        memo->first.reserve(qsizetype(routed.size()));
        for (const Routed &r : routed)
            memo->first.insert(lines[r.index].key, {r.a, r.b, r.first, r.cost, r.base});
        memo->keptAroundMoves = keptAround.size();
        memo->routedAgain = std::move(routedAgain);
        memo->provisional = std::move(provisional);
        memo->mended = std::move(mended);
        memo->finals = std::move(finals);
        // Walls outlive the batch only for pairs that still have a line, and only within a
        // byte budget, largest first (they cost the most to build again): whatever the board,
        // the memo holds no more than the budget of them.
        std::set<WallsByPair::Pair> live;
        for (const Routed &r : routed)
            live.insert({LineRoutingGeometry::frameKey(r.a), LineRoutingGeometry::frameKey(r.b)});
        std::vector<std::tuple<std::size_t, WallsByPair::Pair, std::shared_ptr<Walls>>> offered;
        for (auto *from : {&shared.made, &shared.earlier}) {
            for (auto &[pair, walls] : *from) {
                if (live.contains(pair))
                    offered.emplace_back(walls->bytes(), pair, std::move(walls));
            }
        }
        std::stable_sort(offered.begin(), offered.end(),
            [](const auto &l, const auto &r) { return std::get<0>(l) > std::get<0>(r); });
        memo->walls.clear();
        std::size_t used = 0;
        for (auto &[size, pair, walls] : offered) {
            if (size > keptWallBytes - used)
                continue;
            if (memo->walls.emplace(pair, std::move(walls)).second)
                used += size;
        }
    }
    return result;
}

} // namespace quenby
