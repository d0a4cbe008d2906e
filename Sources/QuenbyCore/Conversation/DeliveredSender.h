#pragma once

#include "Support/JSONTape.h"

#include <QString>

#include <optional>

namespace quenby {

class JSONValue;

// The agent that sent a message, task or result into this conversation.
struct DeliveredSender
{
    QString agent;
    QString name;
    // The handle by which team tools address the sending agent.
    QString handle;

    // All three of "agent", "name" and "handle" must be text; otherwise the line has no sender.
    [[nodiscard]] static std::optional<DeliveredSender> fromJSON(const std::optional<JSONValue> &json);
    // The same reading of a value on a line's tape.
    [[nodiscard]] static std::optional<DeliveredSender> fromTape(const std::optional<JSONTape::Value> &json);

    friend bool operator==(const DeliveredSender &, const DeliveredSender &) = default;
};

} // namespace quenby
