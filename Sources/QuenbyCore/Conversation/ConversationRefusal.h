#pragma once

#include <QString>

#include <optional>

namespace quenby {

// The conversation service refused to serve the conversation.
struct ConversationRefusal
{
    QString code;
    std::optional<QString> reason;
    std::optional<QString> credential;
    // Where the refusal arose (the line's "where").
    std::optional<QString> location;

    // Reconnecting cannot help: "agent_unavailable" for an agent that was never started,
    // only created, failed, ended, archived or has an invalid profile.
    [[nodiscard]] bool isFinal() const;

    friend bool operator==(const ConversationRefusal &, const ConversationRefusal &) = default;
};

} // namespace quenby
