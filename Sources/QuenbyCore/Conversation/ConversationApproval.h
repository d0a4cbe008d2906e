#pragma once

#include "Conversation/ConversationApprovalOption.h"
#include "Support/JSONTape.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace quenby {

class JSONValue;

// The agent asks to be allowed to go on; its id is its identity.
struct ConversationApproval
{
    QString id;
    QString title = QStringLiteral("The agent wants to continue");
    std::optional<QString> detail;
    QList<ConversationApprovalOption> options;

    // The one-click "allow": the first option whose kind is exactly "allow_once".
    [[nodiscard]] std::optional<ConversationApprovalOption> quickAllow() const;

    // Absent for a value that is not an object or has no text "id"; unreadable options are skipped.
    [[nodiscard]] static std::optional<ConversationApproval> fromJSON(const std::optional<JSONValue> &json);
    // The same reading of a value on a line's tape.
    [[nodiscard]] static std::optional<ConversationApproval> fromTape(const std::optional<JSONTape::Value> &json);
    // Keys "id", "title", "detail" when there is one, "options".
    [[nodiscard]] JSONValue json() const;
    // The same members as json(), as compact text with the keys in the order listed there.
    [[nodiscard]] QByteArray jsonText() const;

    friend bool operator==(const ConversationApproval &, const ConversationApproval &) = default;
};

} // namespace quenby
