#pragma once

#include "Placement/PlatformPlacement.h"

#include <QString>

#include <optional>

namespace quenby {

// Why the platform refused to start a move, kept (one per agent) so the move sheet can
// decide what to offer next.
struct MoveRefusal
{
    // The failure code of the refusal.
    QString code;
    // The destination that was asked for.
    std::optional<PlatformPlacement> to;

    friend bool operator==(const MoveRefusal &, const MoveRefusal &) = default;
};

} // namespace quenby
