#pragma once

#include "Board/CanvasArrangement.h"
#include "Board/CanvasMinimap.h"
#include "Board/CanvasPlaceable.h"
#include "Board/CanvasRect.h"
#include "Board/CanvasView.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <optional>

namespace quenby {

// The pure geometry that moves cards on a canvas. Every operation takes cards and returns
// new cards (or frames): the order of the cards is kept and only frames change.
namespace Canvas {

// Snapping step, and the row-height floor of tidy.
inline constexpr double grid = 20;
// Space between arranged cards, rows and groups.
inline constexpr double gap = 40;
inline constexpr CanvasSize minimumSize { 240, 160 };
inline constexpr CanvasSize maximumSize { 1200, 1200 };
// The canvas's own bounds: a card's x and y lie within this far of the origin either way, and
// its width and height no further below zero. Far past any board a person arranges (some two
// hundred screens across), and near enough that a line between the two farthest cards is a
// route of bounded length and every view coordinate fits an int at any zoom.
inline constexpr double reach = 100000;

// Below this zoom the board draws cards in their simpler, zoomed-out form.
inline constexpr double zoomedOutBelow = 0.6;
// Extra room around the minimap's content, as a share of its larger side.
inline constexpr double minimapRoom = 0.25;

// The handle a card is resized from.
enum class Edge { top, bottom, left, right, topLeft, topRight, bottomLeft, bottomRight };

// value / 20 rounded to the nearest whole number, halves away from zero, times 20.
[[nodiscard]] double snap(double value);

// A free, grid-aligned rectangle of the size close to the point, keeping at least 20 from
// every avoided rectangle when one is found near enough.
[[nodiscard]] CanvasRect place(CanvasSize size, CanvasPoint near, const QList<CanvasRect> &avoiding);

// nil (every card) when fewer than two ids are selected, else the selection.
[[nodiscard]] std::optional<QSet<QUuid>> arrangeTargets(const QSet<QUuid> &selection);
// The ids a drag of one card moves.
[[nodiscard]] QSet<QUuid> dragGroup(const QUuid &card, const QSet<QUuid> &selection);
[[nodiscard]] QHash<QUuid, CanvasRect> translated(const QHash<QUuid, CanvasRect> &frames, double dx, double dy);
// The frame held within the canvas's bounds, each number by itself (so holding a held frame
// changes nothing): its width and height no larger than a card can be made, so no layout read
// asks for a card whose picture takes gigabytes; a number that is not finite becomes 0.
[[nodiscard]] CanvasRect held(const CanvasRect &frame);
// The frame snapped after a drag or resize, its size kept within the card limits and its place
// within the canvas.
[[nodiscard]] CanvasRect settled(const CanvasRect &frame);
// The frame resized from one handle by a movement; not snapped.
[[nodiscard]] CanvasRect resized(const CanvasRect &frame, Edge from, CanvasPoint by);

[[nodiscard]] bool isZoomedOut(double zoom);

// The world a minimap shows: the previous one while the content stays inside it and fills
// at least a third of it each way, so the minimap stands still during small moves.
[[nodiscard]] CanvasRect minimapWorld(const QList<CanvasRect> &frames, const CanvasView &view, CanvasSize size,
    const std::optional<CanvasRect> &previous);
// The canvas point under a minimap point.
[[nodiscard]] CanvasPoint minimapTarget(CanvasPoint p, const CanvasMinimap &map);
// The view moved so its rectangle follows a drag of `delta` minimap points.
[[nodiscard]] CanvasView minimapPan(const CanvasView &view, CanvasPoint delta, const CanvasMinimap &map);

// The frame-level work behind the generic operations below, kept out of the templates.
namespace detail {
[[nodiscard]] QList<qsizetype> readingOrderIndices(const QList<CanvasRect> &frames);
[[nodiscard]] QList<CanvasRect> tidyFrames(
    const QList<CanvasRect> &frames, const QList<bool> &targeted, double width);
[[nodiscard]] QList<CanvasRect> arrangeFrames(const QList<CanvasRect> &frames, const QList<bool> &targeted,
    const QStringList &groups, const QList<bool> &leads, CanvasArrangement arrangement);
[[nodiscard]] CanvasMinimap minimapOf(const QList<QUuid> &ids, const QList<CanvasRect> &frames,
    const CanvasView &view, CanvasSize size, CanvasSize map, const std::optional<CanvasRect> &world);

template<CanvasPlaceable T>
QList<CanvasRect> framesOf(const QList<T> &cards)
{
    QList<CanvasRect> frames;
    frames.reserve(cards.size());
    for (const T &card : cards)
        frames.append(card.frame);
    return frames;
}

template<CanvasPlaceable T>
QList<bool> targetedOf(const QList<T> &cards, const std::optional<QSet<QUuid>> &ids)
{
    QList<bool> targeted;
    targeted.reserve(cards.size());
    for (const T &card : cards)
        targeted.append(!ids || ids->contains(card.id));
    return targeted;
}

template<CanvasPlaceable T>
QList<T> withFrames(QList<T> cards, const QList<CanvasRect> &frames)
{
    for (qsizetype index = 0; index < cards.size(); ++index)
        cards[index].frame = frames[index];
    return cards;
}
} // namespace detail

// Rows from top to bottom, left to right within a row; a card joins a row while it is less
// than 100 below the row's first card.
template<CanvasPlaceable T>
QList<T> readingOrder(const QList<T> &cards)
{
    QList<T> ordered;
    ordered.reserve(cards.size());
    for (const qsizetype index : detail::readingOrderIndices(detail::framesOf(cards)))
        ordered.append(cards[index]);
    return ordered;
}

// Flows the chosen cards (every card for nil) into rows that go around the other cards.
template<CanvasPlaceable T>
QList<T> tidy(const QList<T> &cards, const std::optional<QSet<QUuid>> &ids, double width)
{
    return detail::withFrames(
        cards, detail::tidyFrames(detail::framesOf(cards), detail::targetedOf(cards, ids), width));
}

template<CanvasPlaceable T>
QList<T> arrange(
    const QList<T> &cards, const std::optional<QSet<QUuid>> &ids, CanvasArrangement arrangement, double width)
{
    const QList<bool> targeted = detail::targetedOf(cards, ids);
    if (std::count(targeted.begin(), targeted.end(), true) < 2)
        return cards;
    if (arrangement == CanvasArrangement::tidy)
        return tidy(cards, ids, width);
    QStringList groups;
    QList<bool> leads;
    for (const T &card : cards) {
        groups.append(card.group());
        leads.append(canvasLeadsGroup(card));
    }
    return detail::withFrames(
        cards, detail::arrangeFrames(detail::framesOf(cards), targeted, groups, leads, arrangement));
}

// The cards, in order, whose frames overlap the visible part of the canvas grown by
// `margin` view points.
template<CanvasPlaceable T>
QList<T> visible(const QList<T> &cards, const CanvasView &view, CanvasSize size, double margin)
{
    const CanvasRect area = view.shown(size).insetBy(-margin / view.zoom);
    QList<T> shown;
    for (const T &card : cards) {
        if (card.frame.intersects(area))
            shown.append(card);
    }
    return shown;
}

// The cards whose frames overlap the rectangle spanned by two canvas points.
template<CanvasPlaceable T>
QSet<QUuid> lasso(CanvasPoint from, CanvasPoint to, const QList<T> &cards)
{
    const CanvasRect area { std::min(from.x, to.x), std::min(from.y, to.y), std::abs(to.x - from.x),
        std::abs(to.y - from.y) };
    QSet<QUuid> ids;
    for (const T &card : cards) {
        if (card.frame.intersects(area))
            ids.insert(card.id);
    }
    return ids;
}

// The card drawn on top under a view point: the last one drawn wins, edges included.
template<CanvasPlaceable T>
std::optional<QUuid> top(CanvasPoint at, const QList<T> &cards, const CanvasView &view)
{
    for (auto it = cards.crbegin(); it != cards.crend(); ++it) {
        if (view.toScreen(it->frame).contains(at))
            return it->id;
    }
    return std::nullopt;
}

template<CanvasPlaceable T>
CanvasRect minimapWorld(
    const QList<T> &cards, const CanvasView &view, CanvasSize size, const std::optional<CanvasRect> &previous)
{
    return minimapWorld(detail::framesOf(cards), view, size, previous);
}

// The minimap of a canvas at the size `map`; without a world, just the content.
template<CanvasPlaceable T>
CanvasMinimap minimap(const QList<T> &cards, const CanvasView &view, CanvasSize size, CanvasSize map,
    const std::optional<CanvasRect> &world)
{
    QList<QUuid> ids;
    ids.reserve(cards.size());
    for (const T &card : cards)
        ids.append(card.id);
    return detail::minimapOf(ids, detail::framesOf(cards), view, size, map, world);
}

} // namespace Canvas
} // namespace quenby
