#pragma once

#include <QStringList>

#include <optional>

namespace quenby {

// The account's board order (board ids, first board first) after a board is moved in the
// sidebar. Nothing means no change.
namespace BoardOrder {

// The board swapped with the one `by` places away; nothing when the board is not in the
// order, `by` is 0, or that place is outside the order.
[[nodiscard]] std::optional<QStringList> moved(const QStringList &order, const QString &id, qint64 by);
// The board taken out and put in the gap `at` (0 before the first board, the order's length
// after the last); nothing when the board is not in the order, the gap does not exist, or
// it is one of the two gaps beside the board.
[[nodiscard]] std::optional<QStringList> dropped(const QStringList &order, const QString &id, qint64 at);

} // namespace BoardOrder
} // namespace quenby
