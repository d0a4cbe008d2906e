#include "McpIcons.h"

#include "Library/PlatformMcp.h"

namespace quenby::McpIcons {

std::optional<QString> name(const PlatformMcp &server)
{
    // Only a connection added from the catalog has an icon there, under its registry name.
    if (const std::optional<PlatformMcp::RegistrySource> source = server.registrySource())
        return source->name;
    return std::nullopt;
}

} // namespace quenby::McpIcons
