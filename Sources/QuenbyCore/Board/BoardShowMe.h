#pragma once

#include <QList>
#include <QSet>
#include <QUuid>

#include <optional>

namespace quenby {

struct BoardCard;

// The board's "Show me" button: the next card, in reading order, whose agent asks for the
// person.
namespace BoardShowMe {

// The first asking card when `after` is none or no longer asks; the one after `after`
// otherwise, wrapping round to the first.
[[nodiscard]] std::optional<QUuid> next(const QSet<QUuid> &asking, const QList<BoardCard> &cards,
                                        const std::optional<QUuid> &after);

} // namespace BoardShowMe
} // namespace quenby
