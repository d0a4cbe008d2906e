#pragma once

#include "Board/Canvas.h"
#include "Board/CanvasCommand.h"
#include "Board/CanvasKey.h"
#include "Board/CanvasPlaceable.h"
#include "Board/CanvasShortcut.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace quenby {

// The board canvas's keyboard: the shortcut table that both binds keys and fills the
// shortcut help, and the commands that walk the cards in reading order.
namespace Canvas {

// The help's rows in the order it shows them.
[[nodiscard]] const QList<CanvasShortcut> &shortcuts();

// The keys of the help's first row that binds `command`, as the help spells them ("Shift+1"),
// so a tooltip that names a canvas key reads as the help does; empty when no row binds it.
[[nodiscard]] QString keysOf(const CanvasCommand &command);

// The command of the first binding whose name and whole modifier set match the press, so
// an extra modifier cancels a shortcut.
[[nodiscard]] std::optional<CanvasCommand> command(const CanvasKey &key);

// Whether the command changes the zoom.
[[nodiscard]] bool zoomsContent(const CanvasCommand &command);

namespace detail {
[[nodiscard]] std::optional<QUuid> stepIds(
    const QList<QUuid> &ordered, const std::optional<QUuid> &current, bool backwards);

template<CanvasPlaceable T>
QList<QUuid> readingOrderIds(const QList<T> &cards)
{
    QList<QUuid> ids;
    ids.reserve(cards.size());
    for (const T &card : readingOrder(cards))
        ids.append(card.id);
    return ids;
}
} // namespace detail

// The card to select next in reading order, wrapping at both ends. Without a current card,
// or one no longer among the cards, forwards starts at the first card and backwards at the
// last.
template<CanvasPlaceable T>
std::optional<QUuid> step(const std::optional<QUuid> &current, const QList<T> &cards, bool backwards)
{
    return detail::stepIds(detail::readingOrderIds(cards), current, backwards);
}

// The id of the card at `index` (from 0) in reading order; nothing out of range.
template<CanvasPlaceable T>
std::optional<QUuid> card(int index, const QList<T> &cards)
{
    if (index < 0 || index >= cards.size())
        return std::nullopt;
    return detail::readingOrderIds(cards).at(index);
}

} // namespace Canvas
} // namespace quenby
