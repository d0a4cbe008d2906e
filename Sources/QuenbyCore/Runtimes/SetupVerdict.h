#pragma once

#include "Runtimes/SetupItem.h"

#include <QString>

#include <cstddef>
#include <optional>

namespace quenby {

// What checking one setup item found: why it cannot go to a cloud machine as it is, or,
// for an instruction file only, something the person should change once it is there.
struct SetupVerdict
{
    SetupItem item;
    // Absent when the item can be imported as it is.
    std::optional<QString> reason;
    // Only for instruction files, and only when there is no reason.
    std::optional<QString> warning;

    friend bool operator==(const SetupVerdict &, const SetupVerdict &) = default;
};

[[nodiscard]] size_t qHash(const SetupVerdict &value, size_t seed = 0) noexcept;

} // namespace quenby
