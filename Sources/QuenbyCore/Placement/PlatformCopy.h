#pragma once

#include "Placement/PlatformPlacement.h"
#include "Support/JSONValue.h"
#include "Support/KeptWord.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace quenby {

// A copy of an agent's work that the platform keeps at a place, so that a move there only
// has to carry the changes.
struct PlatformCopy
{
    struct StateWords
    {
        enum Case { kept, unverified, stranded, releasing, unknown };
        static constexpr WordTable<Case, 4> words { {
            { kept, u"kept" },
            { unverified, u"unverified" },
            { stranded, u"stranded" },
            { releasing, u"releasing" },
        } };
    };
    using State = KeptWord<StateWords>;

    QString id;
    std::optional<PlatformPlacement> at;
    // The saved version of the agent's work that the copy holds.
    std::optional<qint64> version;
    std::optional<State> state;
    std::optional<QDateTime> keptUntil;
    std::optional<QDateTime> createdAt;

    // Absent unless the value is an object with a non-empty string "id".
    [[nodiscard]] static std::optional<PlatformCopy> fromJSON(const std::optional<JSONValue> &json);

    friend bool operator==(const PlatformCopy &, const PlatformCopy &) = default;
};

} // namespace quenby
