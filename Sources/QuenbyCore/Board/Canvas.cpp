/*
 * Computes where cards sit on an infinite board: free spots for new cards, frames after a drag or
 * resize, tidy and aligned layouts, and the minimap's scale and positions. Every function takes
 * its input by value or const reference and returns a new result, so callers must store what comes
 * back. The one thing that outlives a call is a cached table of search offsets. The layout
 * functions in detail work on parallel lists joined by index: readingOrderIndices decides the
 * sequence, tidyFrames and arrangeFrames turn it into positions, and arrangeFrames falls back on
 * place when its block would land on other cards.
 */
#include "Canvas.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <utility>

namespace quenby::Canvas {
namespace {

// A card joins a row while it is less than this far below the row's first card.
constexpr double kReadingRowTolerance = 100;
// Room kept around a rectangle when testing for a free spot.
constexpr double kClearancePadding = 10;
// Grid steps the free-spot search walks out from the base corner.
constexpr int kPlacementRings = 300;

// A negative inset pushes each side outward.
CanvasRect grownByClearance(const CanvasRect &rect)
{
    return rect.insetBy(-kClearancePadding);
}

// The grid offsets of one ring, in the order they are tried: nearest first, then the ones
// further right and down.
QList<std::pair<int, int>> placementRing(int ring)
{
    QList<std::pair<int, int>> offsets;
    if (ring == 0) {
        offsets.append({ 0, 0 });
        return offsets;
    }
    // Walks the four sides of the square at this distance. Each corner belongs to two sides and so
    // appears twice, which costs a repeated test but cannot change the result.
    offsets.reserve(4 * (2 * ring + 1));
    for (int d = -ring; d <= ring; ++d) {
        offsets.append({ ring, d });
        offsets.append({ -ring, d });
        offsets.append({ d, ring });
        offsets.append({ d, -ring });
    }
    // Ring 1 comes out as (1,0), (0,1), (0,-1), (-1,0), then (1,1), (1,-1), (-1,1), (-1,-1). Equal
    // distances prefer the larger sum, and equal sums the larger x step, so a new card leans right
    // and down.
    std::stable_sort(offsets.begin(), offsets.end(), [](const auto &a, const auto &b) {
        const int distanceA = a.first * a.first + a.second * a.second;
        const int distanceB = b.first * b.first + b.second * b.second;
        if (distanceA != distanceB)
            return distanceA < distanceB;
        if (a.first + a.second != b.first + b.second)
            return a.first + a.second > b.first + b.second;
        return a.first > b.first;
    });
    return offsets;
}

// Built once on first use and then shared, because the full table holds 362,401 offsets and
// sorting them for every placement would be wasteful.
const QList<QList<std::pair<int, int>>> &placementRings()
{
    static const QList<QList<std::pair<int, int>>> rings = [] {
        QList<QList<std::pair<int, int>>> all;
        all.reserve(kPlacementRings + 1);
        for (int ring = 0; ring <= kPlacementRings; ++ring)
            all.append(placementRing(ring));
        return all;
    }();
    return rings;
}

// The upper bound is applied last, so high wins if the bounds are ever crossed, a case std::clamp
// leaves undefined.
double clampedTo(double value, double low, double high)
{
    return std::min(std::max(value, low), high);
}

} // namespace

// Halves round away from zero: 1.5 grid steps become 2, and -1.5 become -2.
double snap(double value)
{
    return std::round(value / grid) * grid;
}

// Centres the card on the given point, snaps its corner, then takes the first unblocked offset
// ring by ring. Snapping the base keeps every candidate on the grid, since candidates differ from
// it by whole grid steps. The size is passed through unchanged.
CanvasRect place(CanvasSize size, CanvasPoint near, const QList<CanvasRect> &avoiding)
{
    const CanvasPoint base { snap(near.x - size.w / 2), snap(near.y - size.h / 2) };
    if (avoiding.isEmpty())
        return { base.x, base.y, size.w, size.h };

    // Obstacles are grown once here and the candidate is grown as well, so the padding counts from
    // both sides: two cards need 20 units between them, not 10.
    QList<CanvasRect> grown;
    grown.reserve(avoiding.size());
    for (const CanvasRect &rect : avoiding)
        grown.append(grownByClearance(rect));

    for (const auto &ring : placementRings()) {
        for (const auto &[dx, dy] : ring) {
            const CanvasRect candidate { base.x + grid * dx, base.y + grid * dy, size.w, size.h };
            const CanvasRect room = grownByClearance(candidate);
            const bool blocked = std::any_of(
                grown.begin(), grown.end(), [&room](const CanvasRect &rect) { return room.intersects(rect); });
            if (!blocked)
                return candidate;
        }
    }

    // Reached only when all rings are blocked. The card then goes under the lowest obstacle, in
    // the base column, so a caller always gets a position.
    double lowest = avoiding.first().maxY();
    for (const CanvasRect &rect : avoiding)
        lowest = std::max(lowest, rect.maxY());
    return { base.x, snap(lowest + gap), size.w, size.h };
}

// Arranging needs at least two cards; nullopt tells the caller there is nothing to arrange.
std::optional<QSet<QUuid>> arrangeTargets(const QSet<QUuid> &selection)
{
    if (selection.size() < 2)
        return std::nullopt;
    return selection;
}

// Dragging a member of a multiple selection moves the whole selection. Dragging a card outside it
// moves that card alone and leaves the selected ones where they are.
QSet<QUuid> dragGroup(const QUuid &card, const QSet<QUuid> &selection)
{
    if (selection.size() >= 2 && selection.contains(card))
        return selection;
    return { card };
}

QHash<QUuid, CanvasRect> translated(const QHash<QUuid, CanvasRect> &frames, double dx, double dy)
{
    QHash<QUuid, CanvasRect> moved = frames;
    for (CanvasRect &frame : moved) {
        frame.x += dx;
        frame.y += dy;
    }
    return moved;
}

// Bounds a frame to finite, limited numbers. The finite test must come first, because a NaN would
// pass through std::clamp unchanged. It sets no minimum size; settled does that.
CanvasRect held(const CanvasRect &frame)
{
    const auto within = [](double value, double most) {
        return std::isfinite(value) ? std::clamp(value, -reach, most) : 0.0;
    };
    return { within(frame.x, reach), within(frame.y, reach), within(frame.w, maximumSize.w),
        within(frame.h, maximumSize.h) };
}

// Sizes are clamped after snapping, so rounding cannot push a card below the minimum or above the
// maximum. held then limits the position.
CanvasRect settled(const CanvasRect &frame)
{
    return held({ snap(frame.x), snap(frame.y), clampedTo(snap(frame.w), minimumSize.w, maximumSize.w),
        clampedTo(snap(frame.h), minimumSize.h, maximumSize.h) });
}

// Applies a drag of one edge or corner without snapping; the edges that are not dragged stay in
// place.
CanvasRect resized(const CanvasRect &frame, Edge from, CanvasPoint by)
{
    CanvasRect result = frame;
    const bool left = from == Edge::left || from == Edge::topLeft || from == Edge::bottomLeft;
    const bool right = from == Edge::right || from == Edge::topRight || from == Edge::bottomRight;
    const bool top = from == Edge::top || from == Edge::topLeft || from == Edge::topRight;
    const bool bottom = from == Edge::bottom || from == Edge::bottomLeft || from == Edge::bottomRight;
    if (left) {
        // The width is clamped first and x derived from the fixed right edge. With x 100, w 400, a
        // drag of 350 and a minimum of 200, w becomes 200 and x 300, so the right edge stays at
        // 500. Adding the drag to x directly would make the card slide once it hit its minimum.
        result.w = clampedTo(frame.w - by.x, minimumSize.w, maximumSize.w);
        result.x = frame.maxX() - result.w;
    } else if (right) {
        result.w = clampedTo(frame.w + by.x, minimumSize.w, maximumSize.w);
    }
    if (top) {
        result.h = clampedTo(frame.h - by.y, minimumSize.h, maximumSize.h);
        result.y = frame.maxY() - result.h;
    } else if (bottom) {
        result.h = clampedTo(frame.h + by.y, minimumSize.h, maximumSize.h);
    }
    return result;
}

bool isZoomedOut(double zoom)
{
    return zoom < zoomedOutBelow;
}

namespace {

// The visible area is always included, so the view's outline stays on the map even when the user
// has scrolled away from every card, or there are none.
CanvasRect minimapContent(const QList<CanvasRect> &frames, const CanvasView &view, CanvasSize size)
{
    CanvasRect content = view.shown(size);
    for (const CanvasRect &frame : frames)
        content = content.united(frame);
    return content;
}

// An extent of 1 or less counts as 1, which avoids dividing by zero or by a tiny number.
double minimapScaleAcross(double room, double extent)
{
    return extent <= 1 ? room : room / extent;
}

} // namespace

// Pass the last result as previous to keep the map from rescaling with each small move. It is
// reused while it still contains everything and neither side is more than three times the
// content's: for content 1000 by 500, up to 3000 by 1500. Otherwise a new area is made, with the
// same margin on all four sides, taken from the longer side.
CanvasRect minimapWorld(const QList<CanvasRect> &frames, const CanvasView &view, CanvasSize size,
    const std::optional<CanvasRect> &previous)
{
    const CanvasRect content = minimapContent(frames, view, size);
    if (previous) {
        const bool holds = previous->x <= content.x && previous->y <= content.y && content.maxX() <= previous->maxX()
            && content.maxY() <= previous->maxY();
        const bool snug = previous->w <= 3 * content.w && previous->h <= 3 * content.h;
        if (holds && snug)
            return *previous;
    }
    return content.insetBy(-minimapRoom * std::max(content.w, content.h));
}

// The inverse of the mapping in minimapOf. With pad 10, scale 0.1 and bounds starting at -200, map
// x 60 gives 50 / 0.1 - 200 = 300.
CanvasPoint minimapTarget(CanvasPoint p, const CanvasMinimap &map)
{
    return { (p.x - map.pad.x) / map.scale + map.bounds.x, (p.y - map.pad.y) / map.scale + map.bounds.y };
}

// Dividing by the map's scale turns map distance into board distance, and multiplying by zoom
// turns that into view offset. At zoom 0.5 and scale 0.1, a drag of 10 lowers the offset by 50;
// the sign flips because the content moves against the view.
CanvasView minimapPan(const CanvasView &view, CanvasPoint delta, const CanvasMinimap &map)
{
    const double factor = view.zoom / map.scale;
    return { { view.offset.x - delta.x * factor, view.offset.y - delta.y * factor }, view.zoom };
}

namespace detail {

// ids and frames are parallel, so frames must be at least as long as ids.
CanvasMinimap minimapOf(const QList<QUuid> &ids, const QList<CanvasRect> &frames, const CanvasView &view,
    CanvasSize size, CanvasSize map, const std::optional<CanvasRect> &world)
{
    CanvasMinimap minimap;
    minimap.bounds = world ? *world : minimapContent(frames, view, size);
    const CanvasRect &bounds = minimap.bounds;
    // The smaller scale fits both directions and pad centres the rest. A 200 by 100 map of a 1000
    // by 1000 area gets scale 0.1, with 50 free at the left and right and 0 above and below.
    minimap.scale = std::min(minimapScaleAcross(map.w, bounds.w), minimapScaleAcross(map.h, bounds.h));
    minimap.pad = { (map.w - bounds.w * minimap.scale) / 2, (map.h - bounds.h * minimap.scale) / 2 };
    const auto mapped = [&minimap, &bounds](const CanvasRect &rect) {
        return CanvasRect { minimap.pad.x + (rect.x - bounds.x) * minimap.scale,
            minimap.pad.y + (rect.y - bounds.y) * minimap.scale, rect.w * minimap.scale, rect.h * minimap.scale };
    };
    for (qsizetype index = 0; index < ids.size(); ++index) {
        // For a repeated id the first frame wins.
        if (!minimap.cards.contains(ids[index]))
            minimap.cards.insert(ids[index], mapped(frames[index]));
    }
    minimap.view = mapped(view.shown(size));
    return minimap;
}


// Returns indices into frames, row by row and left to right within a row. Rows are measured from
// their first card, not the previous one: cards at y 0, 60 and 120 make the rows {0, 60} and
// {120}.
QList<qsizetype> readingOrderIndices(const QList<CanvasRect> &frames)
{
    QList<qsizetype> sorted(frames.size());
    for (qsizetype index = 0; index < frames.size(); ++index)
        sorted[index] = index;
    std::stable_sort(sorted.begin(), sorted.end(), [&frames](qsizetype a, qsizetype b) {
        if (frames[a].y != frames[b].y)
            return frames[a].y < frames[b].y;
        return frames[a].x < frames[b].x;
    });

    QList<qsizetype> ordered;
    ordered.reserve(sorted.size());
    const auto byX = [&frames](qsizetype a, qsizetype b) { return frames[a].x < frames[b].x; };
    qsizetype rowStart = 0;
    // Runs one step past the end so that the last row is closed too. The size test has to stay
    // first in the condition, as sorted has no element at that position.
    for (qsizetype at = 0; at <= sorted.size(); ++at) {
        const bool closesRow = at == sorted.size()
            || !(frames[sorted[at]].y - frames[sorted[rowStart]].y < kReadingRowTolerance);
        if (!closesRow)
            continue;
        QList<qsizetype> row(sorted.begin() + rowStart, sorted.begin() + at);
        std::stable_sort(row.begin(), row.end(), byX);
        ordered.append(row);
        rowStart = at;
    }
    return ordered;
}

// Flows the targeted cards in reading order into rows that start at their own top left corner,
// stepping around the cards that are not targeted. Sizes and untargeted frames stay as they were,
// and targeted must have an entry for each frame.
QList<CanvasRect> tidyFrames(const QList<CanvasRect> &frames, const QList<bool> &targeted, double width)
{
    QList<CanvasRect> targetFrames;
    QList<qsizetype> targetIndices;
    QList<CanvasRect> obstacles;
    for (qsizetype index = 0; index < frames.size(); ++index) {
        if (targeted[index]) {
            targetFrames.append(frames[index]);
            targetIndices.append(index);
        } else {
            obstacles.append(frames[index]);
        }
    }
    if (targetFrames.isEmpty())
        return frames;

    double originX = targetFrames.first().x;
    double originY = targetFrames.first().y;
    for (const CanvasRect &frame : targetFrames) {
        originX = std::min(originX, frame.x);
        originY = std::min(originY, frame.y);
    }
    const double rightLimit = originX + width;
    double cursor = originX;
    double rowTop = originY;
    double rowHeight = 0;

    QList<CanvasRect> result = frames;
    for (const qsizetype order : readingOrderIndices(targetFrames)) {
        const double w = targetFrames[order].w;
        const double h = targetFrames[order].h;
        for (;;) {
            // Wraps only when the cursor has left the row's start, so a card wider than the limit
            // still gets placed instead of wrapping forever.
            if (cursor > originX && cursor + w > rightLimit) {
                // The grid minimum guarantees progress when the row has no height yet, for
                // instance when it only met an obstacle ending 5 units above rowTop, whose padding
                // still reaches in.
                rowTop += std::max(rowHeight, grid) + gap;
                cursor = originX;
                rowHeight = 0;
            }
            const CanvasRect candidate { cursor, rowTop, w, h };
            // gap must clear kClearancePadding. With a smaller gap, the cursor would stop inside
            // the margin of the obstacle it just passed, and the same spot could be tested again
            // without end.
            const auto collision = std::find_if(obstacles.begin(), obstacles.end(),
                [&candidate](const CanvasRect &obstacle) { return candidate.intersects(grownByClearance(obstacle)); });
            if (collision == obstacles.end()) {
                result[targetIndices[order]] = candidate;
                // Placed cards become obstacles, so later ones cannot land on them.
                obstacles.append(candidate);
                cursor += w + gap;
                rowHeight = std::max(rowHeight, h);
                break;
            }
            // Every collision moves the cursor past the obstacle, and every new row starts
            // below the ones it met, so the walk ends.
            cursor = collision->maxX() + gap;
            rowHeight = std::max(rowHeight, collision->maxY() - rowTop);
        }
    }
    return result;
}

// Lays out the targeted cards as offsets from a common corner, then positions that block as a
// whole. At least one card must be targeted for any arrangement but tidy, since first() is called
// on the target list. targeted, groups and leads are indexed like frames, while offsets is keyed
// by position among the targets; targetIndices converts between the two.
QList<CanvasRect> arrangeFrames(const QList<CanvasRect> &frames, const QList<bool> &targeted,
    const QStringList &groups, const QList<bool> &leads, CanvasArrangement arrangement)
{
    QList<qsizetype> targetIndices;
    QList<CanvasRect> targetFrames;
    QList<CanvasRect> others;
    for (qsizetype index = 0; index < frames.size(); ++index) {
        if (targeted[index]) {
            targetIndices.append(index);
            targetFrames.append(frames[index]);
        } else {
            others.append(frames[index]);
        }
    }
    // Positions into targetIndices, in reading order.
    const QList<qsizetype> reading = readingOrderIndices(targetFrames);

    QHash<qsizetype, CanvasPoint> offsets;
    switch (arrangement) {
    case CanvasArrangement::tidy:
        // Frames come back untouched here; tidyFrames computes this layout.
        return frames;
    case CanvasArrangement::row: {
        double x = 0;
        for (const qsizetype at : reading) {
            offsets.insert(at, { x, 0 });
            x += targetFrames[at].w + gap;
        }
        break;
    }
    case CanvasArrangement::column: {
        double y = 0;
        for (const qsizetype at : reading) {
            offsets.insert(at, { 0, y });
            y += targetFrames[at].h + gap;
        }
        break;
    }
    case CanvasArrangement::grid: {
        // As square as possible: 5 cards give 3 columns and 2 rows, and the fifth (k = 4) lands in
        // column 1 of row 1, counted from 0. All cells take the largest width and height, so mixed
        // sizes cannot overlap.
        const auto columns = static_cast<qsizetype>(std::ceil(std::sqrt(static_cast<double>(reading.size()))));
        double cellWidth = targetFrames.first().w;
        double cellHeight = targetFrames.first().h;
        for (const CanvasRect &frame : targetFrames) {
            cellWidth = std::max(cellWidth, frame.w);
            cellHeight = std::max(cellHeight, frame.h);
        }
        for (qsizetype k = 0; k < reading.size(); ++k) {
            offsets.insert(reading[k], { (cellWidth + gap) * static_cast<double>(k % columns),
                                           (cellHeight + gap) * static_cast<double>(k / columns) });
        }
        break;
    }
    case CanvasArrangement::bySession: {
        // Leads go first, which puts each lead at the start of its row and groups with a lead
        // above groups without one. Reading order a2, b-lead, a-lead, c becomes b-lead, a-lead,
        // a2, c, giving rows b, a, c.
        QList<qsizetype> list;
        for (const qsizetype at : reading) {
            if (leads[targetIndices[at]])
                list.append(at);
        }
        for (const qsizetype at : reading) {
            if (!leads[targetIndices[at]])
                list.append(at);
        }
        QStringList groupOrder;
        for (const qsizetype at : list) {
            if (!groupOrder.contains(groups[targetIndices[at]]))
                groupOrder.append(groups[targetIndices[at]]);
        }
        double rowTop = 0;
        for (const QString &group : groupOrder) {
            double x = 0;
            double tallest = 0;
            bool first = true;
            for (const qsizetype at : list) {
                if (groups[targetIndices[at]] != group)
                    continue;
                offsets.insert(at, { x, rowTop });
                x += targetFrames[at].w + gap;
                tallest = first ? targetFrames[at].h : std::max(tallest, targetFrames[at].h);
                first = false;
            }
            rowTop += tallest + gap;
        }
        break;
    }
    }

    // Size of the box around all offsets, which is tested and moved as one piece.
    double blockWidth = 0;
    double blockHeight = 0;
    bool firstOffset = true;
    for (auto it = offsets.cbegin(); it != offsets.cend(); ++it) {
        const double right = it->x + targetFrames[it.key()].w;
        const double bottom = it->y + targetFrames[it.key()].h;
        blockWidth = firstOffset ? right : std::max(blockWidth, right);
        blockHeight = firstOffset ? bottom : std::max(blockHeight, bottom);
        firstOffset = false;
    }

    double smallestX = targetFrames.first().x;
    double smallestY = targetFrames.first().y;
    for (const CanvasRect &frame : targetFrames) {
        smallestX = std::min(smallestX, frame.x);
        smallestY = std::min(smallestY, frame.y);
    }
    CanvasPoint corner { snap(smallestX), snap(smallestY) };
    const CanvasRect block { corner.x, corner.y, blockWidth, blockHeight };
    const bool landsOnOthers = std::any_of(others.begin(), others.end(),
        [&block](const CanvasRect &other) { return block.intersects(grownByClearance(other)); });
    // The whole block moves when any other card touches it or its margin, even over an empty
    // corner. The search starts from the block's own centre, to keep it near where the cards were.
    if (landsOnOthers) {
        const CanvasRect spot = place({ blockWidth, blockHeight }, block.center(), others);
        corner = { spot.x, spot.y };
    }

    QList<CanvasRect> result = frames;
    for (auto it = offsets.cbegin(); it != offsets.cend(); ++it) {
        // Only the position is written, so each card keeps its size.
        CanvasRect &frame = result[targetIndices[it.key()]];
        frame.x = corner.x + it->x;
        frame.y = corner.y + it->y;
    }
    return result;
}

} // namespace detail
} // namespace quenby::Canvas
