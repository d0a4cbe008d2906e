#pragma once

#include "Support/JSONValue.h"

#include <QString>

#include <optional>

namespace quenby {

// A server's hints about one of its tools, as the Model Context Protocol names them.
struct McpToolAnnotations
{
    // Each hint when it is a JSON boolean and the title when it is a string; any other value
    // counts as absent, so the string "true" is no hint.
    [[nodiscard]] static McpToolAnnotations fromJSON(const JSONValue::Object &object);

    bool operator==(const McpToolAnnotations &) const = default;

    std::optional<bool> readOnlyHint;
    std::optional<bool> destructiveHint;
    std::optional<bool> idempotentHint;
    std::optional<bool> openWorldHint;
    std::optional<QString> title;
};

} // namespace quenby
