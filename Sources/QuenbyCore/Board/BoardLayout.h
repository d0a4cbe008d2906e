#pragma once

#include "Board/BoardCard.h"
#include "Support/JSONValue.h"

#include <QByteArray>
#include <QList>

#include <optional>

namespace quenby {

// The card layout of one board. Nothing in the document is lost on the way through: keys of
// its own, cards that do not read and tool cards all come back on the next write.
struct BoardLayout
{
    // The placed cards, in document order.
    QList<BoardCard> cards;
    // Every top-level key other than "cards" and "v".
    JSONValue::Object extra;
    // Entries of "cards" that are not placed: those that do not read as a card, and terminal
    // and web cards, which the board does not place from the layout.
    JSONValue::Array unreadable;

    // Never fails: anything that is not an object is an empty layout; "v" is not read.
    [[nodiscard]] static BoardLayout fromJSON(const std::optional<JSONValue> &json);
    // `extra`, "v" as 1, and "cards": the cards in order, then the unreadable entries.
    [[nodiscard]] JSONValue json() const;

    // The JSON form as text, for the board's local copy and its unsaved edits.
    [[nodiscard]] QByteArray encode() const;
    // Text that is not JSON is an empty layout.
    [[nodiscard]] static BoardLayout decode(const QByteArray &data);

    friend bool operator==(const BoardLayout &, const BoardLayout &) = default;
};

} // namespace quenby
