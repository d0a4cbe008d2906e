#pragma once

#include "Placement/PlatformPlacement.h"
#include "Support/JSONValue.h"

#include <optional>

namespace quenby {

// What the person asked for when starting a move.
struct PlatformMoveRequest
{
    PlatformPlacement to;
    // Stop the turn in progress and move at once rather than wait for it to end.
    bool force = false;
    // Move from the last saved version rather than save the latest work first, for when the
    // agent's current machine cannot be reached.
    bool fromVersion = false;

    // {"to": placement} plus "force": true and "fromVersion": true only when set (a false
    // flag is left out). Absent when the destination has no JSON form.
    [[nodiscard]] std::optional<JSONValue> json() const;

    friend bool operator==(const PlatformMoveRequest &, const PlatformMoveRequest &) = default;
};

} // namespace quenby
