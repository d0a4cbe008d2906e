#include "Board/LineRouting.h"

#include "Board/LineRoutingGeometry.h"

#include <algorithm>
#include <cmath>

namespace quenby {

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
        const LineRoutingGeometry::Box box = LineRoutingGeometry::boxOf(r);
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
        spare[LineRoutingGeometry::frameKey(rects[*it])].push_back(*it);
    std::vector<LineRoutingGeometry::Box> before, after;
    std::vector<int> moved;
    for (const int i : elsewhere) {
        const auto found = spare.find(LineRoutingGeometry::frameKey(m_rects[i]));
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
        after.push_back(LineRoutingGeometry::boxOf(rects[j]));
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
    const auto entersAny = [](CanvasPoint p, CanvasPoint q, const std::vector<LineRoutingGeometry::Box> &boxes) {
        return std::any_of(
            boxes.begin(), boxes.end(), [&](const LineRoutingGeometry::Box &box) { return LineRoutingGeometry::segmentEntersBox(p, q, box); });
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
        return LineRoutingGeometry::segmentEntersBox(p, q, {b[0], b[1], b[2], b[3]});
    });
}

bool LineRouting::Walls::clearOfEvery(CanvasPoint p, CanvasPoint q) const
{
    for (int i = 0; i < count; ++i) {
        const double *b = &bounds[std::size_t(i) * 4];
        if (LineRoutingGeometry::segmentEntersBox(p, q, {b[0], b[1], b[2], b[3]}))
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
        return LineRoutingGeometry::segmentEntersBox(corners[from], corners[to], {b[0], b[1], b[2], b[3]});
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

} // namespace quenby
