#pragma once

#include "Placement/PlatformMerge.h"

#include <QString>

#include <optional>

namespace quenby {

// What merging a fork back answers: the merge the platform made (conflicts and all) on
// success, the sentence to show otherwise.
struct PlatformMergeResult
{
    std::optional<PlatformMerge> merge;
    std::optional<QString> failure;

    friend bool operator==(const PlatformMergeResult &, const PlatformMergeResult &) = default;
};

} // namespace quenby
