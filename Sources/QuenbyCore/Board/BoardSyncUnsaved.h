#pragma once

#include "Board/BoardLayout.h"

#include <QSet>
#include <QUuid>

#include <optional>

namespace quenby {

class JSONValue;

// The edits of one board that must outlive the application: the layout the person left, the
// version it was based on and the card ids still to be saved. Kept in the user defaults.
struct BoardSyncUnsaved
{
    BoardLayout layout;
    qint64 version = 0;
    QSet<QUuid> changed;
    QSet<QUuid> removed;

    // One object with exactly "layout", "version", "changed" and "removed"; ids upper-case and
    // sorted, so the same edits always store the same text.
    [[nodiscard]] JSONValue json() const;
    // Nothing unless all four keys are there with the right types: "layout" an object,
    // "version" a whole number, "changed" and "removed" arrays of hyphenated UUID texts. A
    // record that half reads is worse than none: the board then starts from its stored layout.
    [[nodiscard]] static std::optional<BoardSyncUnsaved> fromJSON(const JSONValue &json);

    // What this computer keeps of the edits, bounded as its copy of a layout is: the layout as
    // BoardLayout::kept holds it, the changed ids of the cards kept, and the first
    // BoardLayout::keptCards removed ids in order. The platform may send a layout however
    // large and never answer a save; the settings the record lands among stay small. What is
    // left out of the platform's layout is not lost: saves go only after a read of its whole
    // layout, over which the kept cards are merged. Edits of cards past those kept live only
    // until the application quits, as those cards' places do on this computer.
    [[nodiscard]] BoardSyncUnsaved kept() const;

    friend bool operator==(const BoardSyncUnsaved &, const BoardSyncUnsaved &) = default;
};

} // namespace quenby
