#include "Board/LineRouting.h"

#include "Board/LineRoutingGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace quenby {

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

} // namespace quenby
