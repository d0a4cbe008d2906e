#pragma once

#include "Library/McpTool.h"
#include "Support/JSONValue.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace quenby {

// The tools the platform listed for a connection, and when.
struct McpToolList
{
    // "version" a JSON number, its integer part taken (a number whose integer part does not
    // fit 64 bits gives no list); "at" an internet date-time with or without fractional
    // seconds; both required. "tools" an array (anything else is empty) whose elements that
    // make no tool are skipped; "error" when a string.
    [[nodiscard]] static std::optional<McpToolList> fromJSON(const JSONValue::Object &object);

    bool operator==(const McpToolList &) const = default;

    qint64 version = 0;
    QDateTime at;
    // In the server's order.
    QList<McpTool> tools;
    // Why listing failed; the list still stands and the pages show the reason.
    std::optional<QString> error;
};

} // namespace quenby
