#pragma once

#include "Library/McpToolList.h"

#include <optional>

namespace quenby {

class JSONValue;

// The platform's answer about a saved connection's tools.
struct McpToolsAnswer
{
    // A non-empty object: `remote` false exactly when "kind" is the string "local", `list`
    // read from a "tools" object. Any other value: remote with no list. Never fails.
    [[nodiscard]] static McpToolsAnswer fromJSON(const JSONValue &value);

    bool operator==(const McpToolsAnswer &) const = default;

    // False when the connection runs on the agent's machine, where the platform cannot list it.
    bool remote = true;
    // The platform's list, when it has one.
    std::optional<McpToolList> list;
};

} // namespace quenby
