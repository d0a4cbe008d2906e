#pragma once

#include <QString>

#include <optional>

namespace quenby {

// Why a pod's connection or the pod itself went away, in the words the terminals and the
// command line show.
namespace CloudReconnect {

// A short phrase for the four stop reasons the platform reports ("ran out of memory"), and
// nothing for an absent or unknown reason, so callers can leave the part out.
[[nodiscard]] std::optional<QString> cause(const std::optional<QString> &reason);

} // namespace CloudReconnect
} // namespace quenby
