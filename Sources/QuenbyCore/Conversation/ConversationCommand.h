#pragma once

#include "Support/JSONTape.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace quenby {

class JSONValue;

// A slash command the agent's runtime offers; its name is its identity.
struct ConversationCommand
{
    QString name;
    QString description;
    std::optional<QString> hint;

    [[nodiscard]] const QString &id() const { return name; }

    // Absent for a value that is not an object or has no text "name".
    [[nodiscard]] static std::optional<ConversationCommand> fromJSON(const std::optional<JSONValue> &json);
    // The same reading of a value on a line's tape.
    [[nodiscard]] static std::optional<ConversationCommand> fromTape(const std::optional<JSONTape::Value> &json);
    // Keys "name", "description", then "hint" when there is one.
    [[nodiscard]] JSONValue json() const;
    // The same members as json(), as compact text with the keys in the order listed there.
    [[nodiscard]] QByteArray jsonText() const;

    friend bool operator==(const ConversationCommand &, const ConversationCommand &) = default;
};

} // namespace quenby
