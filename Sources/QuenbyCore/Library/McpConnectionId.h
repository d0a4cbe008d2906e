#pragma once

#include <QString>

#include <optional>

namespace quenby {

// How a connection id travels in a platform address, as a path segment or a query value.
// Ids come back from the platform as stored, so they may hold anything; each call that puts
// one into an address goes through here rather than keeping a copy of the rules.
namespace McpConnectionId {

// Whether the id may be sent at all: not empty (it would name the collection), not "." or
// ".." (a server, or a proxy on the way, that maps the address onto a path reads them as
// steps), and valid text.
[[nodiscard]] bool canTravel(const QString &id);
// The id as its UTF-8 bytes with everything but ASCII letters, digits, "-", "_", "." and "~"
// percent-encoded, "/" and "%" included, so it stays one path segment or one query value and
// no address parser rewrites it; none for an id that cannot travel.
[[nodiscard]] std::optional<QString> escaped(const QString &id);

} // namespace McpConnectionId
} // namespace quenby
