#pragma once

#include "Placement/PlatformMove.h"
#include "Support/JSONValue.h"
#include "Support/KeptWord.h"

#include <QList>
#include <QString>

#include <optional>

namespace quenby {

// Which kinds of move the platform supports, with the account's moves as it lists them.
// No capability at all means the platform offers no moves.
struct MoveCapability
{
    struct SupportWords
    {
        enum Case { managed, folder, unknown };
        static constexpr WordTable<Case, 2> words { {
            { managed, u"managed" },
            { folder, u"folder" },
        } };
    };
    using Support = KeptWord<SupportWords>;

    // In the order given, duplicates kept.
    QList<Support> supports;
    QList<PlatformMove> moves;

    // Absent unless the value is an object with a "supports" array; string elements of it
    // become supports, and the readable moves of an optional "moves" array are kept.
    [[nodiscard]] static std::optional<MoveCapability> fromJSON(const std::optional<JSONValue> &json);

    // Folder moves are offered: an agent in a granted folder may move, and one may move back
    // into its folder.
    [[nodiscard]] bool movesFolders() const;

    friend bool operator==(const MoveCapability &, const MoveCapability &) = default;
};

} // namespace quenby
