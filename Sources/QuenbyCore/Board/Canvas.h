#pragma once

#include "Board/CanvasArrangement.h"
#include "Board/CanvasPlaceable.h"
#include "Board/CanvasRect.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QUuid>

#include <algorithm>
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
// The frame snapped after a drag or resize, its size kept within the card limits.
[[nodiscard]] CanvasRect settled(const CanvasRect &frame);
// The frame resized from one handle by a movement; not snapped.
[[nodiscard]] CanvasRect resized(const CanvasRect &frame, Edge from, CanvasPoint by);

// The frame-level work behind the generic operations below, kept out of the templates.
namespace detail {
[[nodiscard]] QList<qsizetype> readingOrderIndices(const QList<CanvasRect> &frames);
[[nodiscard]] QList<CanvasRect> tidyFrames(
    const QList<CanvasRect> &frames, const QList<bool> &targeted, double width);
[[nodiscard]] QList<CanvasRect> arrangeFrames(const QList<CanvasRect> &frames, const QList<bool> &targeted,
    const QStringList &groups, const QList<bool> &leads, CanvasArrangement arrangement);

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

} // namespace Canvas
} // namespace quenby
