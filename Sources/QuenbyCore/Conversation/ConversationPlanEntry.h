#pragma once

#include "Support/JSONTape.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace quenby {

class JSONValue;

// One step of the agent's plan.
struct ConversationPlanEntry
{
    QString text;
    QString status = QStringLiteral("pending");

    // Absent for a value that is not an object or has no text "text".
    [[nodiscard]] static std::optional<ConversationPlanEntry> fromJSON(const std::optional<JSONValue> &json);
    // The same reading of a value on a line's tape.
    [[nodiscard]] static std::optional<ConversationPlanEntry> fromTape(const std::optional<JSONTape::Value> &json);
    [[nodiscard]] JSONValue json() const;
    // The same members as json(), as compact text with the keys in the order listed there.
    [[nodiscard]] QByteArray jsonText() const;

    friend bool operator==(const ConversationPlanEntry &, const ConversationPlanEntry &) = default;
};

} // namespace quenby
