#pragma once

#include <QString>

#include <optional>

namespace quenby {

// The text of the update-available pill in the workspace.
namespace UpdatePill {

// "Update to " followed by the offered version; none when no version (or an empty one) is
// offered, or while the update is being installed.
[[nodiscard]] std::optional<QString> title(const std::optional<QString> &available, bool installing);

} // namespace UpdatePill
} // namespace quenby
