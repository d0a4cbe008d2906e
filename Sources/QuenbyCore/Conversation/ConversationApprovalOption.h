#pragma once

#include "Support/JSONTape.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace quenby {

class JSONValue;

// One choice offered with an approval; its id is its identity.
struct ConversationApprovalOption
{
    QString id;
    QString label;
    QString kind = QStringLiteral("other");

    // The choice lets the agent go ahead: its kind begins with "allow" (letter case counts).
    [[nodiscard]] bool allows() const;

    // Absent for a value that is not an object or has no text "id"; the label defaults to the id.
    [[nodiscard]] static std::optional<ConversationApprovalOption> fromJSON(const std::optional<JSONValue> &json);
    // The same reading of a value on a line's tape.
    [[nodiscard]] static std::optional<ConversationApprovalOption> fromTape(const std::optional<JSONTape::Value> &json);
    [[nodiscard]] JSONValue json() const;
    // The same members as json(), as compact text with the keys in the order listed there.
    [[nodiscard]] QByteArray jsonText() const;

    friend bool operator==(const ConversationApprovalOption &, const ConversationApprovalOption &) = default;
};

} // namespace quenby
