#pragma once

#include <QString>

#include <optional>

namespace quenby {

struct PlatformMcp;

// Where a saved connection's icon is found.
namespace McpIcons {

// The registry name of the catalog server the connection was added from; none for a
// connection made by hand.
[[nodiscard]] std::optional<QString> name(const PlatformMcp &server);

} // namespace McpIcons
} // namespace quenby
