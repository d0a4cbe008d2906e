#include "BoardShowMe.h"

#include "Board/BoardCard.h"
#include "Board/Canvas.h"

namespace quenby::BoardShowMe {

std::optional<QUuid> next(const QSet<QUuid> &asking, const QList<BoardCard> &cards, const std::optional<QUuid> &after)
{
    QList<QUuid> order;
    for (const BoardCard &card : Canvas::readingOrder(cards)) {
        // A card id that a layout holds twice is visited once, or the button would step from
        // that card to itself and never reach the cards after it.
        if (asking.contains(card.id) && !order.contains(card.id))
            order.append(card.id);
    }
    if (order.isEmpty())
        return std::nullopt;
    const qsizetype at = after ? order.indexOf(*after) : -1;
    if (at < 0)
        return order.first();
    return order[(at + 1) % order.size()];
}

} // namespace quenby::BoardShowMe
