#pragma once

#include "Board/CanvasCard.h"
#include "Support/JSONValue.h"

#include <QByteArray>
#include <QList>

namespace quenby {

// The card layout of one pod workspace: its cards and every other top-level key of the
// document it was read from, carried unchanged. Reading never fails: what cannot be read
// is dropped, down to an empty layout.
struct CanvasLayout
{
    QList<CanvasCard> cards;
    // Top-level keys other than "cards" and "v".
    JSONValue::Object extra;

    // A value that is not an object gives an empty layout; "cards" that is not an array
    // gives no cards; a card that does not read is dropped; "v" is not read.
    [[nodiscard]] static CanvasLayout fromJSON(const JSONValue &json);
    // JSON text; text that is not JSON gives an empty layout.
    [[nodiscard]] static CanvasLayout decode(const QByteArray &text);

    // The kept keys, then "v" set to 1 and "cards" to the cards' objects in order.
    [[nodiscard]] JSONValue json() const;

    friend bool operator==(const CanvasLayout &, const CanvasLayout &) = default;
};

} // namespace quenby
