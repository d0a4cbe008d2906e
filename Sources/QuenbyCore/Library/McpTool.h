#pragma once

#include "Library/McpToolAnnotations.h"

#include <QString>

#include <optional>

namespace quenby {

class JSONValue;

// One tool a connection offers the agents.
struct McpTool
{
    // An object with a non-empty string "name"; anything else gives none. "description" is
    // read when a string (else empty), "annotations" when an object (else none).
    [[nodiscard]] static std::optional<McpTool> fromJSON(const JSONValue &value);

    bool operator==(const McpTool &) const = default;

    // Never empty.
    QString name;
    // Empty when the server gave none.
    QString description;
    std::optional<McpToolAnnotations> annotations;
};

} // namespace quenby
