#pragma once

#include "Board/CanvasCard.h"
#include "Board/CanvasRect.h"
#include "Board/CanvasSize.h"
#include "Support/JSONValue.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QUuid>

#include <functional>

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
    // `json()` as JSON text.
    [[nodiscard]] QByteArray encode() const;

    friend bool operator==(const CanvasLayout &, const CanvasLayout &) = default;
};

namespace Canvas {

// The sizes of a pod workspace's new cards, in canvas points.
inline constexpr CanvasSize sessionSize { 330, 400 };
inline constexpr CanvasSize previewSize { 420, 300 };
inline constexpr CanvasSize terminalSize { 380, 260 };

// The pod workspace canvas brought in line with its live sessions: cards of sessions that
// are neither in `sessions` nor in `keep` go, and every session in `sessions` without a chat
// card gets one, placed left to right in free spots from the top-left of `view` (only its
// origin counts). Kept cards keep their order and frames; new cards follow them. `newId`
// gives each new card its identity.
[[nodiscard]] CanvasLayout reconcile(const CanvasLayout &layout, const QList<QUuid> &sessions, const QSet<QUuid> &keep,
    const CanvasRect &view, const std::function<QUuid()> &newId = &QUuid::createUuid);

} // namespace Canvas
} // namespace quenby
