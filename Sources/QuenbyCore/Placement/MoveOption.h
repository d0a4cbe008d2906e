#pragma once

#include "Placement/PlatformPlacement.h"

#include <QString>

#include <optional>

namespace quenby {

// A place an agent may be moved to, with the code of the reason it cannot go there now.
struct MoveOption
{
    PlatformPlacement to;
    // The menu or row title of the destination.
    QString title;
    // A failure code; absent when the move may be started.
    std::optional<QString> disabledBy;

    friend bool operator==(const MoveOption &, const MoveOption &) = default;
};

} // namespace quenby
