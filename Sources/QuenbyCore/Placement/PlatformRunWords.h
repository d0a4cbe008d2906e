#pragma once

#include "Placement/PlatformPlacement.h"

#include <QString>

#include <optional>

namespace quenby {

struct FolderGrant;

namespace PlatformRunWords {

// An agent on the computer `device`, in `grant` when one is given: read-only when the grant
// allows nothing else or `readOnly` asks for it. Without a grant, no folder.
[[nodiscard]] PlatformPlacement placement(
    const QString &device, const std::optional<FolderGrant> &grant, bool readOnly);

} // namespace PlatformRunWords
} // namespace quenby
