#pragma once

#include "Conversation/ConversationApproval.h"
#include "Conversation/ConversationCommand.h"
#include "Support/JSONTape.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quenby {

class JSONValue;

// Where the agent's conversation stands, as the conversation service reports it. Every
// field reads on its own, so one bad member never costs another.
struct ConversationState
{
    struct Agent
    {
        QString id;
        QString name = QStringLiteral("The agent");

        // Both "id" and "name" are required text.
        [[nodiscard]] static std::optional<Agent> fromJSON(const std::optional<JSONValue> &json);
        [[nodiscard]] JSONValue json() const;
        [[nodiscard]] QByteArray jsonText() const;

        friend bool operator==(const Agent &, const Agent &) = default;
    };

    Agent agent;
    // "chat" by default; "terminal" while the agent's runtime is driven from its own terminal.
    QString holder = QStringLiteral("chat");
    // "running" while a turn is under way.
    QString turn = QStringLiteral("idle");
    std::optional<ConversationApproval> approval;
    QList<ConversationCommand> commands;
    // The newest event number the service holds; 0 when it sent none.
    qint64 last = 0;
    bool terminalResume = false;
    // What the agent accepts besides plain prompts ("steer"); read strictly, so one element
    // that is not text empties the list.
    QStringList accepts;
    // "last" as sent, so a sent 0 is told apart from a missing one. Never written back.
    std::optional<qint64> reportedLast;

    // Absent only for a value that is not an object.
    [[nodiscard]] static std::optional<ConversationState> fromJSON(const std::optional<JSONValue> &json);
    // The same reading of a value on a line's tape.
    [[nodiscard]] static std::optional<ConversationState> fromTape(const std::optional<JSONTape::Value> &json);
    // Keys "agent", "holder", "turn", "approval" when present, "commands", "last",
    // "terminalResume", "accepts".
    [[nodiscard]] JSONValue json() const;
    // The same members as json(), as compact text with the keys in the order listed there.
    [[nodiscard]] QByteArray jsonText() const;

    friend bool operator==(const ConversationState &, const ConversationState &) = default;
};

} // namespace quenby
