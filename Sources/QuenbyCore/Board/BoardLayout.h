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

    // The most of `unreadable`, as JSON text, that this computer's copy keeps.
    static constexpr qsizetype keptUnreadableBytes = 64 * 1024;
    // The most cards this computer's copy keeps, and the longest kind and agent text of a card
    // it keeps (an agent's id is 16 characters, a kind a word).
    static constexpr qsizetype keptCards = 1000;
    static constexpr qsizetype keptTextLength = 64;

    // What this computer keeps of the layout so the board opens at once: the first
    // `keptCards` cards whose kind and agent are no longer than `keptTextLength`, as the board
    // reads them (of their own keys only a content zoom), the entries it cannot read in order
    // as far as `keptUnreadableBytes` allows, and none of the document's own keys. The platform
    // sends the layout however large; the settings it lands among stay small. The board saves
    // only after a read of the platform's whole layout, so nothing left out here is lost there.
    [[nodiscard]] BoardLayout kept() const;

    // The JSON form as text, for the board's local copy and its unsaved edits.
    [[nodiscard]] QByteArray encode() const;
    // Text that is not JSON is an empty layout.
    [[nodiscard]] static BoardLayout decode(const QByteArray &data);

    friend bool operator==(const BoardLayout &, const BoardLayout &) = default;
};

} // namespace quenby
