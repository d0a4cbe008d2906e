#include "McpIcons.h"

#include "Library/PlatformMcp.h"
#include "Support/JSONValue.h"
#include "Support/JsonMembers.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::McpIcons {

std::optional<QString> name(const PlatformMcp &server)
{
    // The catalog origin is kept in the definition's "source" member: {"registry": "official",
    // "name", "version"}, all strings; anything else is a connection of the person's own.
    const auto source = server.unknown().constFind(u"source"_s);
    if (source == server.unknown().constEnd())
        return std::nullopt;
    if (stringMember(*source, u"registry"_s) != u"official"_s || !stringMember(*source, u"version"_s))
        return std::nullopt;
    return stringMember(*source, u"name"_s);
}

} // namespace quenby::McpIcons
