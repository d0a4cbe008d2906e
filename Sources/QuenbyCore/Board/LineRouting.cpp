#include "Board/LineRouting.h"

#include "Board/LineRoutingMemo.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <set>
#include <tuple>

namespace quenby {

namespace {

constexpr double kRoutingShrink = 0.000001;

struct RoutingBox
{
    double left, right, top, bottom;
};

RoutingBox routingBoxOf(const CanvasRect &r)
{
    return {r.x + kRoutingShrink, r.x + r.w - kRoutingShrink, r.y + kRoutingShrink, r.y + r.h - kRoutingShrink};
}

// Liang–Barsky clip of the segment against the box; it enters when more than a millionth of
// its parameter range is left.
bool segmentEntersBox(CanvasPoint p, CanvasPoint q, const RoutingBox &box)
{
    if (!(box.right - box.left > 0) || !(box.bottom - box.top > 0))
        return false;
    if (std::max(p.x, q.x) < box.left || std::min(p.x, q.x) > box.right || std::max(p.y, q.y) < box.top
        || std::min(p.y, q.y) > box.bottom)
        return false;
    double t0 = 0, t1 = 1;
    const auto clip = [&](double start, double delta, double low, double high) {
        if (delta == 0)
            return start >= low && start <= high;
        const double a = (low - start) / delta, b = (high - start) / delta;
        t0 = std::max(t0, std::min(a, b));
        t1 = std::min(t1, std::max(a, b));
        return true;
    };
    if (!clip(p.x, q.x - p.x, box.left, box.right) || !clip(p.y, q.y - p.y, box.top, box.bottom))
        return false;
    return t1 - t0 > kRoutingShrink;
}

bool routingRectsOverlap(const CanvasRect &r, const CanvasRect &o)
{
    return o.x < r.x + r.w && r.x < o.x + o.w && o.y < r.y + r.h && r.y < o.y + o.h;
}

CanvasRect routingUnion(const CanvasRect &r, const CanvasRect &o)
{
    const double x = std::min(r.x, o.x), y = std::min(r.y, o.y);
    return {x, y, std::max(r.x + r.w, o.x + o.w) - x, std::max(r.y + r.h, o.y + o.h) - y};
}

CanvasPoint routingPlus(CanvasPoint p, CanvasPoint v, double k)
{
    return {p.x + v.x * k, p.y + v.y * k};
}

std::array<double, 4> routingFrameKey(const CanvasRect &r)
{
    return {r.x, r.y, r.w, r.h};
}

} // namespace

double LineRouting::length(CanvasPoint a, CanvasPoint b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

CanvasRect LineRouting::inflate(const CanvasRect &r, double d)
{
    return {r.x - d, r.y - d, r.w + 2 * d, r.h + 2 * d};
}

namespace {

// The box around the points from `begin` to before `end`; every candidate route asks for the
// boxes of its runs of points, so no copy of a run is made.
CanvasRect routingBoundsOf(const CanvasPoint *begin, const CanvasPoint *end)
{
    if (begin == end)
        return {};
    double minX = begin->x, maxX = minX, minY = begin->y, maxY = minY;
    for (const CanvasPoint *p = begin; p != end; ++p) {
        minX = p->x < minX ? p->x : minX;
        maxX = maxX < p->x ? p->x : maxX;
        minY = p->y < minY ? p->y : minY;
        maxY = maxY < p->y ? p->y : maxY;
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

} // namespace

CanvasRect LineRouting::bounds(const QList<CanvasPoint> &points)
{
    return routingBoundsOf(points.constData(), points.constData() + points.size());
}

bool LineRouting::crosses(const QList<CanvasPoint> &points, const CanvasRect &rect)
{
    const RoutingBox box = routingBoxOf(rect);
    for (qsizetype i = 1; i < points.size(); ++i) {
        if (segmentEntersBox(points[i - 1], points[i], box))
            return true;
    }
    return false;
}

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
        runs.push_back({first, last, routingBoundsOf(points.constData() + first, points.constData() + last + 1)});
    }
    for (const CanvasRect &rect : rects) {
        const RoutingBox box = routingBoxOf(rect);
        for (const Run &run : runs) {
            if (run.box.x > box.right || run.box.x + run.box.w < box.left || run.box.y > box.bottom
                || run.box.y + run.box.h < box.top)
                continue;
            for (qsizetype i = run.first; i < run.last; ++i) {
                if (segmentEntersBox(points[i], points[i + 1], box))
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
        if (points.isEmpty() || length(points.last(), p) > 0.5)
            points.append(p);
    }
    QList<LineRoute::Piece> pieces;
    if (points.size() < 2)
        return pieces;
    for (qsizetype i = 1; i + 1 < points.size(); ++i) {
        const CanvasPoint p = points[i - 1], c = points[i], n = points[i + 1];
        const double back = length(c, p), ahead = length(c, n);
        const double r = std::min({turnRadius, back / 2, ahead / 2});
        const CanvasPoint k{c.x + (p.x - c.x) / back * r, c.y + (p.y - c.y) / back * r};
        const CanvasPoint x{c.x + (n.x - c.x) / ahead * r, c.y + (n.y - c.y) / ahead * r};
        pieces.append(LineRoute::Piece::line(k));
        pieces.append(LineRoute::Piece::cubic(x, {k.x + (c.x - k.x) * 0.5523, k.y + (c.y - k.y) * 0.5523},
            {x.x + (c.x - x.x) * 0.5523, x.y + (c.y - x.y) * 0.5523}));
    }
    pieces.append(LineRoute::Piece::line(points.last()));
    return pieces;
}

// --- Walls

LineRouting::Walls::Walls(const QList<CanvasRect> &rects)
    : m_rects(rects)
{
    build();
}

void LineRouting::Walls::build()
{
    const QList<CanvasRect> &rects = m_rects;
    count = int(rects.size());
    bounds.clear();
    corners.clear();
    m_cornerWall.clear();
    m_cornerOwn.clear();
    bounds.reserve(std::size_t(count) * 4);
    for (const CanvasRect &r : rects) {
        const RoutingBox box = routingBoxOf(r);
        bounds.insert(bounds.end(), {box.left, box.right, box.top, box.bottom});
    }
    // Touching pairs by a sweep over x instead of all pairs.
    std::vector<int> order(static_cast<std::size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return rects[a].x < rects[b].x; });
    std::vector<std::vector<int>> touching(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < order.size(); ++i) {
        const CanvasRect &one = rects[order[i]];
        for (std::size_t j = i + 1; j < order.size() && rects[order[j]].x <= one.x + one.w; ++j) {
            const CanvasRect &two = rects[order[j]];
            if (one.y <= two.y + two.h && two.y <= one.y + one.h) {
                touching[order[i]].push_back(order[j]);
                touching[order[j]].push_back(order[i]);
            }
        }
    }
    corners.reserve(std::size_t(count) * 4);
    for (int i = 0; i < count; ++i) {
        const CanvasRect &r = rects[i];
        const CanvasPoint own[4] = {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
        for (std::uint8_t k = 0; k < 4; ++k) {
            const CanvasPoint corner = own[k];
            const bool inside = std::any_of(touching[i].begin(), touching[i].end(), [&](int other) {
                const double *b = &bounds[std::size_t(other) * 4];
                return corner.x > b[0] && corner.x < b[1] && corner.y > b[2] && corner.y < b[3];
            });
            if (!inside) {
                corners.push_back(corner);
                m_cornerWall.push_back(i);
                m_cornerOwn.push_back(k);
            }
        }
    }
    m_index = WallIndex(bounds);
}

// A kept answer between two corners that did not move changes only through the moved
// rectangles: a clear pair turns blocked exactly when it enters one in its new place, and a
// blocked pair may turn clear only when it entered one in its old place (it is then asked
// anew). Pairs with a corner on a moved rectangle are forgotten.
bool LineRouting::Walls::moveTo(const QList<CanvasRect> &rects)
{
    // Beyond this many moved rectangles building afresh costs less than sorting out the cache.
    constexpr std::size_t mostMoved = 16;
    if (rects.size() != m_rects.size())
        return false;
    // Each rectangle stays in its place in the list or is found again in another (a card
    // brought to the front as its drag starts renumbers every one after it); the rest moved.
    const auto walls = std::size_t(rects.size());
    std::vector<int> wallTo(walls, -1);
    std::vector<char> taken(walls, 0);
    std::vector<int> elsewhere;
    for (std::size_t i = 0; i < walls; ++i) {
        if (rects[qsizetype(i)] == m_rects[qsizetype(i)]) {
            wallTo[i] = int(i);
            taken[i] = 1;
        } else {
            elsewhere.push_back(int(i));
        }
    }
    if (elsewhere.empty())
        return true;
    std::map<std::array<double, 4>, std::vector<int>> spare;
    for (auto it = elsewhere.rbegin(); it != elsewhere.rend(); ++it)
        spare[routingFrameKey(rects[*it])].push_back(*it);
    std::vector<RoutingBox> before, after;
    std::vector<int> moved;
    for (const int i : elsewhere) {
        const auto found = spare.find(routingFrameKey(m_rects[i]));
        if (found != spare.end() && !found->second.empty()) {
            wallTo[std::size_t(i)] = found->second.back();
            taken[std::size_t(found->second.back())] = 1;
            found->second.pop_back();
            continue;
        }
        const double *b = &bounds[std::size_t(i) * 4];
        before.push_back({b[0], b[1], b[2], b[3]});
    }
    for (const int j : elsewhere) {
        if (taken[std::size_t(j)])
            continue;
        if (moved.size() == mostMoved)
            return false;
        moved.push_back(j);
        after.push_back(routingBoxOf(rects[j]));
    }
    const std::vector<int> oldWall = std::move(m_cornerWall);
    const std::vector<std::uint8_t> oldOwn = std::move(m_cornerOwn);
    m_rects = rects;
    build();
    // A corner that appeared or vanished (a moved card now covers it, or no longer does) or a
    // rectangle found in another place renumbers corners: what is known of the others moves to
    // their new numbers. On a board whose cards touch, a dragged card does that at almost every
    // step.
    if (m_rows.empty())
        return true;
    if (m_cornerWall != oldWall || m_cornerOwn != oldOwn || moved.size() != elsewhere.size())
        renumber(oldWall, oldOwn, wallTo);
    std::vector<char> isMoved(std::size_t(count), 0);
    for (int wall : moved)
        isMoved[std::size_t(wall)] = 1;
    const auto entersAny = [](CanvasPoint p, CanvasPoint q, const std::vector<RoutingBox> &boxes) {
        return std::any_of(
            boxes.begin(), boxes.end(), [&](const RoutingBox &box) { return segmentEntersBox(p, q, box); });
    };
    const std::size_t n = corners.size();
    for (std::size_t i = 0; i < n; ++i) {
        std::uint8_t *row = m_rows[i].get();
        if (!row)
            continue;
        const bool rowMoved = isMoved[std::size_t(m_cornerWall[i])];
        const CanvasPoint p = corners[i];
        for (std::size_t at = 0; at < m_rowBytes; ++at) {
            std::uint8_t bits = row[at];
            if (!bits)
                continue;
            for (std::size_t k = 0; k < 4; ++k) {
                const int cell = (bits >> (2 * k)) & 3;
                if (!cell)
                    continue;
                const std::size_t j = at * 4 + k;
                int now = cell;
                if (rowMoved || isMoved[std::size_t(m_cornerWall[j])])
                    now = 0;
                else if (cell == 2 && entersAny(p, corners[j], before))
                    now = 0;
                else if (cell == 1 && entersAny(p, corners[j], after))
                    now = 2;
                if (now == cell)
                    continue;
                bits = std::uint8_t((bits & ~(3u << (2 * k))) | unsigned(now) << (2 * k));
                if (!now)
                    --m_known;
            }
            row[at] = bits;
        }
    }
    return true;
}

void LineRouting::Walls::renumber(
    const std::vector<int> &oldWall, const std::vector<std::uint8_t> &oldOwn, const std::vector<int> &wallTo)
{
    const std::size_t was = oldWall.size(), n = m_cornerWall.size();
    std::vector<int> cornerAt(std::size_t(count) * 4, -1);
    for (std::size_t k = 0; k < n; ++k)
        cornerAt[std::size_t(m_cornerWall[k]) * 4 + m_cornerOwn[k]] = int(k);
    std::vector<int> to(was, -1);
    for (std::size_t i = 0; i < was; ++i) {
        if (const int wall = wallTo[std::size_t(oldWall[i])]; wall >= 0)
            to[i] = cornerAt[std::size_t(wall) * 4 + oldOwn[i]];
    }
    std::vector<std::unique_ptr<std::uint8_t[]>> rows(n);
    const std::size_t rowBytes = (n + 3) / 4;
    std::size_t rowCount = 0, known = 0;
    for (std::size_t i = 0; i < was; ++i) {
        const std::uint8_t *row = m_rows[i].get();
        if (!row || to[i] < 0)
            continue;
        std::uint8_t *into = nullptr;
        for (std::size_t at = 0; at < m_rowBytes; ++at) {
            const std::uint8_t bits = row[at];
            for (std::size_t k = 0; bits && k < 4; ++k) {
                const unsigned cell = (bits >> (2 * k)) & 3u;
                const std::size_t j = at * 4 + k;
                if (!cell || j >= was || to[j] < 0)
                    continue;
                if (!into) {
                    rows[std::size_t(to[i])] = std::make_unique<std::uint8_t[]>(rowBytes);
                    into = rows[std::size_t(to[i])].get();
                    ++rowCount;
                }
                const auto column = std::size_t(to[j]);
                into[column / 4] |= std::uint8_t(cell << (2 * (column % 4)));
                ++known;
            }
        }
    }
    m_rows = std::move(rows);
    m_rowBytes = rowBytes;
    m_rowCount = rowCount;
    m_known = known;
}

std::size_t LineRouting::Walls::bytes() const
{
    return cacheBytes() + std::size_t(m_rects.size()) * sizeof(CanvasRect) + bounds.size() * sizeof(double)
        + corners.size() * (sizeof(CanvasPoint) + sizeof(int) + 1) + m_index.bytes();
}

bool LineRouting::Walls::clear(CanvasPoint p, CanvasPoint q) const
{
    return !m_index.any(p, q, [&](int i) {
        const double *b = &bounds[std::size_t(i) * 4];
        return segmentEntersBox(p, q, {b[0], b[1], b[2], b[3]});
    });
}

bool LineRouting::Walls::clearOfEvery(CanvasPoint p, CanvasPoint q) const
{
    for (int i = 0; i < count; ++i) {
        const double *b = &bounds[std::size_t(i) * 4];
        if (segmentEntersBox(p, q, {b[0], b[1], b[2], b[3]}))
            return false;
    }
    return true;
}

bool LineRouting::Walls::cornersSeeEachOther(int i, int j)
{
    if (m_rows.empty()) {
        m_rows.resize(corners.size());
        m_rowBytes = (corners.size() + 3) / 4;
    }
    const auto cell = [&](std::size_t row, std::size_t column) -> int {
        const std::uint8_t *bits = m_rows[row].get();
        return bits ? (bits[column / 4] >> (2 * (column % 4))) & 3 : 0;
    };
    const auto from = std::size_t(i), to = std::size_t(j);
    // Visibility is symmetric: an answer kept in either corner's row serves both.
    if (const int known = cell(from, to) ? cell(from, to) : cell(to, from))
        return known == 1;
    // A corner's own rectangle blocks every way into it; asking it first answers many pairs
    // without walking the index.
    const auto entersOwn = [&](std::size_t corner) {
        const double *b = &bounds[std::size_t(m_cornerWall[corner]) * 4];
        return segmentEntersBox(corners[from], corners[to], {b[0], b[1], b[2], b[3]});
    };
    const bool seen = !entersOwn(from) && !entersOwn(to) && clear(corners[from], corners[to]);
    if (!m_rows[from]) {
        m_rows[from] = std::make_unique<std::uint8_t[]>(m_rowBytes);
        ++m_rowCount;
    }
    m_rows[from][to / 4] |= std::uint8_t((seen ? 1 : 2) << (2 * (to % 4)));
    ++m_known;
    return seen;
}

bool LineRouting::Walls::strictlyInside(CanvasPoint p) const
{
    for (int i = 0; i < count; ++i) {
        const double *b = &bounds[std::size_t(i) * 4];
        if (p.x > b[0] && p.x < b[1] && p.y > b[2] && p.y < b[3])
            return true;
    }
    return false;
}

// --- Heap

bool LineRouting::Heap::before(std::size_t a, std::size_t b) const
{
    return m_priorities[a] < m_priorities[b] || (m_priorities[a] == m_priorities[b] && m_nodes[a] < m_nodes[b]);
}

void LineRouting::Heap::swapAt(std::size_t a, std::size_t b)
{
    std::swap(m_priorities[a], m_priorities[b]);
    std::swap(m_nodes[a], m_nodes[b]);
}

void LineRouting::Heap::push(double priority, int node)
{
    m_priorities.push_back(priority);
    m_nodes.push_back(node);
    std::size_t i = m_nodes.size() - 1;
    while (i > 0) {
        const std::size_t parent = (i - 1) / 2;
        if (!before(i, parent))
            break;
        swapAt(i, parent);
        i = parent;
    }
}

std::optional<std::pair<double, int>> LineRouting::Heap::pop()
{
    if (m_nodes.empty())
        return std::nullopt;
    const std::pair<double, int> top{m_priorities[0], m_nodes[0]};
    swapAt(0, m_nodes.size() - 1);
    m_priorities.pop_back();
    m_nodes.pop_back();
    std::size_t i = 0;
    const std::size_t n = m_nodes.size();
    for (;;) {
        const std::size_t l = 2 * i + 1, r = l + 1;
        std::size_t best = i;
        if (l < n && before(l, best))
            best = l;
        if (r < n && before(r, best))
            best = r;
        if (best == i)
            break;
        swapAt(i, best);
        i = best;
    }
    return top;
}

// --- Search

namespace {

// Two numbers side by side, for running the same arithmetic over two nodes at once; the
// compiler maps them onto vector registers where the target has them.
using RoutingLanes = double __attribute__((vector_size(16)));
using RoutingMask = long long __attribute__((vector_size(16)));

// A* over the visibility graph of A (node 0), B (node 1) and the corners listed in `window`
// (node k + 2 is corner k). The window lists its nodes in increasing order, so that steps of
// equal length are taken in the same order as over every corner.
struct RoutingSearchResult
{
    double distance;
    std::vector<int> previous;
};

RoutingSearchResult routingSearch(CanvasPoint from, CanvasPoint to, LineRouting::Walls &walls, double under,
    double cap, const std::vector<double> &estimate, const std::vector<int> &window)
{
    const std::size_t n = walls.corners.size() + 2;
    const auto pointOf = [&](std::size_t k) { return k == 0 ? from : k == 1 ? to : walls.corners[k - 2]; };
    constexpr double inf = std::numeric_limits<double>::infinity();
    std::vector<double> distance(n, inf);
    std::vector<int> previous(n, -1);
    // The window's open nodes side by side, so that the cheap tests of one expansion run over
    // plain arrays without a branch per node: `gate` is the node's distance while it is open
    // and minus infinity once closed (so no step into it passes), and `pass` marks the nodes
    // whose cheap tests passed. A node that closes is swapped out behind the `live` open ones.
    // The tests of one node read nothing another node's step writes, and the queue orders its
    // entries by priority and node whatever the order they come in, so testing them all first
    // and stepping afterwards, in any order, takes the same steps as testing and stepping node
    // by node in node order.
    const std::size_t m = window.size();
    // Padded to whole lanes; the padding is closed, so it never passes.
    const std::size_t padded = (m + 1) / 2 * 2;
    std::vector<double> xs(padded, 0), ys(padded, 0), estimates(padded, 0), gate(padded, -inf);
    std::vector<int> nodeAt(window);
    std::vector<unsigned char> pass(padded);
    std::vector<int> positionOf(n, -1);
    double farthest = 0;
    for (std::size_t p = 0; p < m; ++p) {
        const auto k = std::size_t(window[p]);
        const CanvasPoint point = pointOf(k);
        xs[p] = point.x;
        ys[p] = point.y;
        estimates[p] = estimate[k];
        gate[p] = inf;
        farthest = std::max(farthest, estimate[k]);
        positionOf[k] = int(p);
    }
    std::size_t live = m;
    distance[0] = 0;
    gate[std::size_t(positionOf[0])] = 0;
    LineRouting::Heap queue;
    queue.push(estimate[0], 0);
    while (const auto top = queue.pop()) {
        const auto node = std::size_t(top->second);
        const auto at = std::size_t(positionOf[node]);
        if (gate[at] == -inf)
            continue;
        if (node == 1)
            break;
        gate[at] = -inf;
        const std::size_t last = --live;
        if (at != last) {
            std::swap(xs[at], xs[last]);
            std::swap(ys[at], ys[last]);
            std::swap(estimates[at], estimates[last]);
            std::swap(gate[at], gate[last]);
            std::swap(nodeAt[at], nodeAt[last]);
            positionOf[std::size_t(nodeAt[at])] = int(at);
            positionOf[node] = int(last);
        }
        const std::size_t atB = std::size_t(positionOf[1]);
        const double best = distance[1];
        const double budget = std::min({under, best, cap});
        const CanvasPoint here = pointOf(node);
        const double reached = distance[node];
        // Each node's room is how much farther a step into it may reach and still pass; a
        // closed node has none, a node with no bound at all has unlimited room. Against the
        // squared distance with a margin that dwarfs every rounding, the room settles almost
        // every node without a square root and without a branch: surely out (0), surely in
        // (3), or too close to call (2), which the exact test below decides.
        const double slop = 1e-3 + (reached + farthest) * 1e-9;
        const RoutingLanes budgetLanes = budget - RoutingLanes{}, reachedLanes = reached - RoutingLanes{};
        const RoutingLanes hereX = here.x - RoutingLanes{}, hereY = here.y - RoutingLanes{};
        const RoutingLanes slopLanes = slop - RoutingLanes{};
        for (std::size_t p = 0; p < live; p += 2) {
            RoutingLanes g, e, x, y;
            std::memcpy(&g, &gate[p], sizeof g);
            std::memcpy(&e, &estimates[p], sizeof e);
            std::memcpy(&x, &xs[p], sizeof x);
            std::memcpy(&y, &ys[p], sizeof y);
            const RoutingLanes left = budgetLanes - e;
            const RoutingLanes room = (left < g ? left : g) - reachedLanes;
            const RoutingLanes narrow = room * (1 - 1e-6) - slopLanes, wide = room * (1 + 1e-6) + slopLanes;
            const RoutingLanes dx = x - hereX, dy = y - hereY;
            const RoutingLanes squared = dx * dx + dy * dy;
            const RoutingMask code = ((narrow > 0) & (squared < narrow * narrow) & 1)
                | ((wide >= 0) & (squared <= wide * wide) & 2);
            pass[p] = static_cast<unsigned char>(code[0]);
            pass[p + 1] = static_cast<unsigned char>(code[1]);
        }
        {
            const double dx = to.x - here.x, dy = to.y - here.y;
            const double atLeast = reached + std::sqrt(dx * dx + dy * dy) * (1 - 1e-12);
            pass[atB] = ((gate[atB] > atLeast) && (under > atLeast)) ? 3 : 0;
        }
        for (std::size_t p = 0; p < live; ++p) {
            if (!pass[p])
                continue;
            const auto i = std::size_t(nodeAt[p]);
            // A plain square root, shrunk far beyond its rounding, never exceeds the careful
            // length, and rounded sums keep that order: a step this cheaper length already
            // rules out is ruled out exactly.
            if (pass[p] == 2) {
                const double dx = xs[p] - here.x, dy = ys[p] - here.y;
                const double atLeast = reached + std::sqrt(dx * dx + dy * dy) * (1 - 1e-12);
                if (!(gate[p] > atLeast) || !(budget > atLeast + estimates[p]))
                    continue;
            }
            const bool corners = node >= 2 && i >= 2;
            // A pair already known to be blocked never gives a step: skip the careful length.
            const int known = corners ? walls.known(int(node - 2), int(i - 2)) : 0;
            if (known == 2)
                continue;
            const CanvasPoint there = pointOf(i);
            const double u = reached + LineRouting::length(here, there);
            if (!(distance[i] > u))
                continue;
            if (i == 1 ? !(under > u) : !(budget > u + estimate[i]))
                continue;
            const bool visible = !corners ? walls.clear(here, there)
                : known == 1              ? true
                                          : walls.cornersSeeEachOther(int(node - 2), int(i - 2));
            if (!visible)
                continue;
            distance[i] = u;
            gate[p] = u;
            previous[i] = int(node);
            queue.push(u + estimate[i], int(i));
        }
    }
    return {distance[1], std::move(previous)};
}

} // namespace

// No path through a corner is shorter than the corner's distance from A plus its distance to
// B, and the search never takes a node whose distance plus estimate exceeds the path it ends
// with. So a search over only the corners whose sum stays within a window gives exactly the
// result of the search over all of them once its path (or its limit) is below the window:
// every corner left out would only have been queued behind B, never expanded. The window
// starts a little wider than the straight line and grows until that holds. A path found in
// a window that was too narrow still bounds the shortest one, so the next search need not
// queue any node it could only reach at a greater length (those too would have come out
// behind B).
std::optional<QList<CanvasPoint>> LineRouting::shortest(
    CanvasPoint from, CanvasPoint to, Walls &walls, double under, double expected)
{
    const std::size_t n = walls.corners.size() + 2;
    const auto pointOf = [&](std::size_t k) { return k == 0 ? from : k == 1 ? to : walls.corners[k - 2]; };
    std::vector<double> estimate(n), through(n, 0);
    double farthest = 0;
    for (std::size_t k = 0; k < n; ++k) {
        estimate[k] = length(pointOf(k), to);
        if (k >= 2) {
            through[k] = length(from, pointOf(k)) + estimate[k];
            farthest = std::max(farthest, through[k]);
        }
    }
    const double straight = estimate[0];
    // Far above the rounding of sums of lengths, far below anything visible.
    const auto slack = [](double d) { return 0.001 + d * 1e-9; };
    // A window a little wider than the expected path finds it at the first search; one too
    // narrow only grows, as it would from the straight line.
    double reach = std::max(straight + std::max(straight * 0.02, 100.0), expected + std::max(expected * 0.01, 50.0));
    double cap = std::numeric_limits<double>::infinity();
    std::vector<int> window;
    window.reserve(n);
    for (;;) {
        const bool whole = !(reach < farthest);
        window.assign({0, 1});
        for (std::size_t k = 2; k < n; ++k) {
            if (whole || through[k] <= reach)
                window.push_back(int(k));
        }
        RoutingSearchResult result = routingSearch(from, to, walls, under, cap, estimate, window);
        const bool found = !std::isinf(result.distance) && !std::isnan(result.distance);
        if (found && (whole || result.distance + slack(result.distance) <= reach)) {
            QList<CanvasPoint> path;
            for (int k = 1; k != -1; k = result.previous[std::size_t(k)])
                path.prepend(pointOf(std::size_t(k)));
            return path;
        }
        if (!found && (whole || under + slack(under) <= reach))
            return std::nullopt;
        if (found) {
            cap = result.distance + slack(result.distance);
            reach = result.distance + 2 * slack(result.distance);
        } else {
            // Nothing at or beyond the limit can be taken, so the window need not go further.
            reach = std::min(straight + 2 * (reach - straight), under + 2 * slack(under));
        }
    }
}

// --- One line

QList<CardSide> LineRouting::facing(const CanvasRect &a, const CanvasRect &b)
{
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
            if (d < bestDistance) {
                bestDistance = d;
                best = {s, t};
            }
        }
    }
    return best;
}

namespace {

// The routedObstacles rectangles of `near` whose centres lie nearest the straight way between
// the centres of a and b, in their order in `near`; of equally near ones the earlier.
QList<CanvasRect> routingNearestWay(const QList<CanvasRect> &near, const CanvasRect &a, const CanvasRect &b)
{
    const CanvasPoint from { a.x + a.w / 2, a.y + a.h / 2 };
    const CanvasPoint to { b.x + b.w / 2, b.y + b.h / 2 };
    const double dx = to.x - from.x, dy = to.y - from.y;
    const double squared = dx * dx + dy * dy;
    const auto away = [&](const CanvasRect &o) {
        const CanvasPoint c { o.x + o.w / 2, o.y + o.h / 2 };
        const double projected = squared > 0 ? ((c.x - from.x) * dx + (c.y - from.y) * dy) / squared : 0;
        const double along = std::clamp(projected, 0.0, 1.0);
        return std::hypot(c.x - (from.x + along * dx), c.y - (from.y + along * dy));
    };
    std::vector<std::pair<double, qsizetype>> ranked;
    ranked.reserve(std::size_t(near.size()));
    for (qsizetype i = 0; i < near.size(); ++i)
        ranked.emplace_back(away(near[i]), i);
    const auto kept = ranked.begin() + std::ptrdiff_t(LineRouting::routedObstacles);
    std::nth_element(ranked.begin(), kept, ranked.end());
    std::vector<qsizetype> chosen;
    chosen.reserve(std::size_t(LineRouting::routedObstacles));
    for (auto it = ranked.begin(); it != kept; ++it)
        chosen.push_back(it->second);
    std::sort(chosen.begin(), chosen.end());
    QList<CanvasRect> out;
    out.reserve(qsizetype(chosen.size()));
    for (const qsizetype i : chosen)
        out.append(near[i]);
    return out;
}

} // namespace

namespace {

// The cards the line between a and b is routed around, as route() picks them: those near the
// two, cut to the ones nearest its way past routedObstacles (`cut`). route() reads the
// obstacles only through them.
QList<CanvasRect> routingAroundOf(const CanvasRect &a, const CanvasRect &b, const QList<CanvasRect> &obstacles, bool *cut)
{
    const CanvasRect joint = routingUnion(a, b);
    const CanvasRect neighbourhood = LineRouting::inflate(joint, std::max(joint.w, joint.h) / 2 + 240);
    QList<CanvasRect> near;
    for (const CanvasRect &o : obstacles) {
        if (o == a || o == b)
            continue;
        if (routingRectsOverlap(o, neighbourhood))
            near.append(o);
    }
    *cut = near.size() > LineRouting::routedObstacles;
    return *cut ? routingNearestWay(near, a, b) : near;
}

} // namespace

LineRoute LineRouting::route(const CanvasRect &a, const CanvasRect &b, const QList<CanvasRect> &obstacles)
{
    return route(a, b, obstacles, std::nullopt, nullptr);
}

LineRoute LineRouting::route(const CanvasRect &a, const CanvasRect &b, const QList<CanvasRect> &obstacles,
    const std::optional<Ports> &fixed, WallsByPair *shared, double *cost, double expected)
{
    using CardSides::anchor;
    if (cost)
        *cost = std::numeric_limits<double>::quiet_NaN();
    using CardSides::normal;
    const auto [fallbackFrom, fallbackTo] = fixed ? std::pair{fixed->from, fixed->to} : sides(a, b);
    const double fromOffset = fixed ? fixed->fromOffset : 0, toOffset = fixed ? fixed->toOffset : 0;

    bool cut = false;
    const QList<CanvasRect> near = routingAroundOf(a, b, obstacles, &cut);

    struct Candidate
    {
        CardSide s, t;
        bool facing;
        double distance;
    };
    std::vector<Candidate> candidates;
    if (fixed) {
        candidates.push_back({fixed->from, fixed->to, true, 0});
    } else {
        const QList<CardSide> fromFacing = facing(a, b), toFacing = facing(b, a);
        for (CardSide s : CardSides::allCases) {
            for (CardSide t : CardSides::allCases) {
                candidates.push_back({s, t, fromFacing.contains(s) && toFacing.contains(t),
                    length(anchor(a, s), anchor(b, t))});
            }
        }
        std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate &l, const Candidate &r) {
            if (l.facing != r.facing)
                return l.facing;
            return l.distance < r.distance;
        });
    }

    const auto directCurve = [&](CardSide s, CardSide t) {
        const CanvasPoint start = anchor(a, s, fromOffset), end = anchor(b, t, toOffset);
        const double k = std::clamp(0.42 * length(start, end), 28.0, 170.0);
        LineRoute direct;
        direct.start = start;
        direct.pieces = {LineRoute::Piece::cubic(end, routingPlus(start, normal(s), k), routingPlus(end, normal(t), k))};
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
        const CanvasRect hull = bounds({direct.start, curve.c1, curve.c2, curve.to});
        QList<CanvasRect> kept;
        for (const CanvasRect &o : near) {
            const CanvasRect grown = inflate(o, 4);
            if (grown.x <= hull.x + hull.w && hull.x <= grown.x + grown.w && grown.y <= hull.y + hull.h
                && hull.y <= grown.y + grown.h)
                kept.append(grown);
        }
        if (kept.isEmpty() || !crossesAny(direct.samples(4), kept))
            return direct;
    }

    std::shared_ptr<Walls> walls;
    const WallsByPair::Pair pair{routingFrameKey(a), routingFrameKey(b)};
    if (shared) {
        if (const auto found = shared->made.find(pair); found != shared->made.end())
            walls = found->second;
    }
    if (!walls) {
        QList<CanvasRect> grown;
        grown.reserve(near.size() + 2);
        for (const CanvasRect &o : std::as_const(near))
            grown.append(inflate(o, margin));
        grown.append(inflate(a, margin));
        grown.append(inflate(b, margin));
        if (shared) {
            if (const auto found = shared->earlier.find(pair); found != shared->earlier.end()) {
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
        if (best && !candidate.facing)
            continue;
        const CanvasPoint p1 = anchor(a, candidate.s, fromOffset);
        const CanvasPoint t1 = routingPlus(p1, normal(candidate.s), 20);
        const CanvasPoint p2 = anchor(b, candidate.t, toOffset);
        const CanvasPoint t2 = routingPlus(p2, normal(candidate.t), 20);
        const double penalty = candidate.facing ? 0 : 160;
        const double bound = length(t1, p1) + length(t2, t1) + length(p2, t2) + penalty;
        if (best && bestCost <= bound)
            continue;
        if (walls->strictlyInside(t1) || walls->strictlyInside(t2))
            continue;
        const double limit = best ? bestCost - (bound - length(t2, t1)) + 0.000001
                                  : std::numeric_limits<double>::infinity();
        const std::optional<QList<CanvasPoint>> found = shortest(t1, t2, *walls, limit, expected);
        if (!found)
            continue;
        QList<CanvasPoint> polyline{p1, t1};
        for (qsizetype i = 1; i + 1 < found->size(); ++i)
            polyline.append(found->at(i));
        polyline.append(t2);
        polyline.append(p2);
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
        if (cost && bestFacing && !cut)
            *cost = bestCost;
        return *best;
    }
    return directCurve(fallbackFrom, fallbackTo);
}

// --- Mending a route through a move

namespace {

// The polyline a detoured route was rounded from: its start, each corner (found back from the
// first control point of the curve rounding it) and its end.
QList<CanvasPoint> routingMendCorners(const LineRoute &route)
{
    QList<CanvasPoint> points { route.start };
    CanvasPoint from = route.start;
    for (const LineRoute::Piece &piece : route.pieces) {
        if (piece.kind == LineRoute::Piece::Kind::cubic)
            points.append({ from.x + (piece.c1.x - from.x) / 0.5523, from.y + (piece.c1.y - from.y) / 0.5523 });
        from = piece.to;
    }
    if (route.pieces.last().kind == LineRoute::Piece::Kind::line)
        points.append(route.pieces.last().to);
    return points;
}

// Room kept around the blocked stretch and the cards that block it, and the thickness of the
// frame that holds the search inside the window.
constexpr double kRoutingMendRoom = 240;
constexpr double kRoutingMendFrame = 8;

} // namespace

std::optional<LineRoute> LineRouting::mended(
    const LineRoute &route, const QList<CanvasRect> &obstacles, const QList<CanvasRect> &moved)
{
    if (!route.detoured || route.pieces.isEmpty())
        return std::nullopt;
    std::vector<RoutingBox> blocking;
    for (const CanvasRect &card : moved)
        blocking.push_back(routingBoxOf(inflate(card, margin)));
    const QList<CanvasPoint> points = routingMendCorners(route);
    const auto blocked = [&](CanvasPoint p, CanvasPoint q) {
        return std::any_of(blocking.begin(), blocking.end(), [&](const RoutingBox &box) { return segmentEntersBox(p, q, box); });
    };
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
    for (double room = kRoutingMendRoom; room <= 4 * kRoutingMendRoom; room *= 2) {
        std::optional<Walls> walls;
        CanvasRect window;
        for (;;) {
            if (begin < 1 || end > points.size() - 2)
                return std::nullopt;
            window = routingBoundsOf(points.constData() + begin, points.constData() + end + 1);
            for (const CanvasRect &card : moved)
                window = routingUnion(window, inflate(card, margin));
            window = inflate(window, room);
            QList<CanvasRect> grown;
            for (const CanvasRect &card : obstacles) {
                const CanvasRect wall = inflate(card, margin);
                if (routingRectsOverlap(wall, window))
                    grown.append(wall);
            }
            // A frame just outside the window: a way found inside it goes round every card there
            // is, as no card outside the window was given to the search.
            const double f = kRoutingMendFrame;
            grown.append({ window.x - f, window.y - f, window.w + 2 * f, f });
            grown.append({ window.x - f, window.y + window.h, window.w + 2 * f, f });
            grown.append({ window.x - f, window.y, f, window.h });
            grown.append({ window.x + window.w, window.y, f, window.h });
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
        QList<CanvasPoint> polyline = points.first(begin + 1);
        for (qsizetype i = 1; i + 1 < found->size(); ++i)
            polyline.append(found->at(i));
        polyline.append(points.sliced(end));
        return LineRoute { route.start, rounded(polyline), route.startSide, route.endSide, true };
    }
    return std::nullopt;
}

// --- A board's lines

namespace {

bool routingUnchanged(const CanvasRect &a, const CanvasRect &b, const LineRoutingMemo::First &was,
    const std::optional<std::vector<std::pair<CanvasRect, CanvasRect>>> &changed)
{
    if (!changed || !(a == was.a) || !(b == was.b))
        return false;
    const CanvasRect joint = routingUnion(a, b);
    const CanvasRect neighbourhood = LineRouting::inflate(joint, std::max(joint.w, joint.h) / 2 + 240);
    for (const auto &[old, now] : *changed) {
        for (const CanvasRect &r : {old, now}) {
            if (r == a || r == b)
                continue;
            if (routingRectsOverlap(r, neighbourhood))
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
    const CanvasRect joint = routingUnion(a, b);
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
        one.t1 = routingPlus(one.p1, normal(s), 20);
        one.t2 = routingPlus(one.p2, normal(t), 20);
        const double k = std::clamp(0.42 * LineRouting::length(one.p1, one.p2), 28.0, 170.0);
        LineRoute direct;
        direct.start = one.p1;
        direct.pieces = {
            LineRoute::Piece::cubic(one.p2, routingPlus(one.p1, normal(s), k), routingPlus(one.p2, normal(t), k))};
        one.samples = direct.samples(4);
        tried.push_back(std::move(one));
    }
    const double safety = 0.5 + cost * 1e-9;
    for (const auto &[old, now] : changed) {
        for (const CanvasRect &moved : {old, now}) {
            if (moved == a || moved == b)
                return false;
            if (!routingRectsOverlap(moved, neighbourhood))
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
        boxes.push_back(routingBoundsOf(points, points + (cubic ? 4 : 2)));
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
        ++counts[routingFrameKey(r)];
    std::vector<CanvasRect> added;
    for (const CanvasRect &r : after) {
        const auto found = counts.find(routingFrameKey(r));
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
    const CanvasRect joint = routingUnion(a, b);
    const CanvasRect neighbourhood = LineRouting::inflate(joint, std::max(joint.w, joint.h) / 2 + 240);
    qsizetype near = 0;
    for (const CanvasRect &o : obstacles) {
        if (o == a || o == b || !routingRectsOverlap(o, neighbourhood))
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
        ++counts[routingFrameKey(r)];
    QList<CanvasRect> moved;
    for (const CanvasRect &r : now) {
        const auto found = counts.find(routingFrameKey(r));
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
    const QList<CanvasPoint> points = routingMendCorners(route);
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
    QList<CanvasPoint> points = routingMendCorners(route);
    if (points.size() < 4)
        return std::nullopt;
    const qsizetype last = points.size() - 1;
    points[0] = CardSides::anchor(a, ports.from, ports.fromOffset);
    points[1] = routingPlus(points[0], CardSides::normal(ports.from), 20);
    points[last] = CardSides::anchor(b, ports.to, ports.toOffset);
    points[last - 1] = routingPlus(points[last], CardSides::normal(ports.to), 20);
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
    const QList<CanvasRect> then = routingAroundOf(a, b, base.basis, &cutThen);
    const QList<CanvasRect> now = routingAroundOf(a, b, obstacles, &cutNow);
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
            live.insert({routingFrameKey(r.a), routingFrameKey(r.b)});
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
