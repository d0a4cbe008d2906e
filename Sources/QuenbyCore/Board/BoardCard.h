#pragma once

#include "Board/CanvasRect.h"
#include "Board/CanvasSize.h"
#include "Support/JSONValue.h"

#include <QString>
#include <QStringView>
#include <QUuid>

#include <array>
#include <optional>

namespace quenby {

// One card of a board's layout: where an agent's card (or a tool card) sits. Keys the card
// does not know are carried unchanged so a newer copy's data survives a save.
struct BoardCard
{
    static constexpr QStringView agentKind = u"agent";
    static constexpr QStringView terminalKind = u"terminal";
    static constexpr QStringView webKind = u"web";
    // The size of a new card.
    static constexpr CanvasSize size { 400, 188 };
    // The keys the card reads itself; everything else goes to `extra`.
    static constexpr std::array<QStringView, 7> known { u"id", u"kind", u"agent", u"x", u"y", u"w", u"h" };
    // The one key of `extra` the board itself reads: a tool card's content zoom.
    static constexpr QStringView zoomKey = u"zoom";

    QUuid id;
    // "agent" for an agent card; any non-empty text is kept.
    QString kind;
    // The agent the card shows.
    QString agent;
    CanvasRect frame;
    JSONValue::Object extra;

    // Nothing unless the value is an object whose "id" is a UUID in its plain hyphenated form
    // (either case), "kind" and "agent" are non-empty strings and "x", "y", "w", "h" are finite
    // numbers. The frame is held within the canvas's bounds (Canvas::held): every reader of a
    // layout (the platform's, this computer's copy, the unsaved edits) comes through here, so
    // no card sits farther away than the board can draw a line to. No other size rule: a zero
    // or negative width reads unchanged.
    [[nodiscard]] static std::optional<BoardCard> fromJSON(const JSONValue &json);
    // The kept keys with the fields on top, so a stale copy in `extra` never wins; the id in
    // lower case.
    [[nodiscard]] JSONValue json() const;

    // A terminal or web card rather than an agent's own.
    [[nodiscard]] bool isAgentTool() const { return kind == terminalKind || kind == webKind; }
    // The cards of one agent arrange together.
    [[nodiscard]] QString group() const { return agent; }
    [[nodiscard]] bool leadsGroup() const { return false; }

    friend bool operator==(const BoardCard &, const BoardCard &) = default;
};

} // namespace quenby
