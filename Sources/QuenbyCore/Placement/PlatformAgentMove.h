#pragma once

#include "Placement/PlatformMove.h"
#include "Placement/PlatformPlacement.h"
#include "Support/JSONValue.h"

#include <QString>

#include <optional>

namespace quenby {

// The move an agent is going through, as its agent record reports it; the move follower
// reads the full move separately.
struct PlatformAgentMove
{
    QString id;
    std::optional<PlatformPlacement> to;
    // Absent when the platform sends no text for them; unknown words are kept.
    std::optional<PlatformMove::State> state;
    std::optional<PlatformMove::Step> step;

    // Absent unless the value is an object with a non-empty string "id".
    [[nodiscard]] static std::optional<PlatformAgentMove> fromJSON(const std::optional<JSONValue> &json);

    friend bool operator==(const PlatformAgentMove &, const PlatformAgentMove &) = default;
};

} // namespace quenby
