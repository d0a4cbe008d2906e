/*
 * Works out a new order on a copy of the list, refusing steps and gaps that would change nothing
 * or fall outside it.
 */
#include "BoardOrder.h"

namespace quenby::BoardOrder {

std::optional<QStringList> moved(const QStringList &order, const QString &id, qint64 by)
{
    const qsizetype from = order.indexOf(id);
    if (from < 0 || by == 0)
        return std::nullopt;
    // Compared as distances so a step of any size cannot overflow.
    if (by < 0 ? -(by + 1) >= from : by >= order.size() - from)
        return std::nullopt;
    QStringList result = order;
    result.swapItemsAt(from, from + by);
    return result;
}

std::optional<QStringList> dropped(const QStringList &order, const QString &id, qint64 at)
{
    const qsizetype from = order.indexOf(id);
    if (from < 0 || at < 0 || at > order.size() || at == from || at == from + 1)
        return std::nullopt;
    QStringList result = order;
    result.removeAt(from);
    // Taking the board out shifts later gaps down by one: in a, b, c, dropping a at 2 inserts it
    // at 1 and gives b, a, c.
    result.insert(from < at ? at - 1 : at, id);
    return result;
}

} // namespace quenby::BoardOrder
