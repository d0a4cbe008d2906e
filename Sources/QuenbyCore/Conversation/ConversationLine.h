#pragma once

#include "Conversation/ConversationContext.h"
#include "Conversation/ConversationEvent.h"
#include "Conversation/ConversationRefusal.h"
#include "Conversation/ConversationRunningModel.h"
#include "Conversation/ConversationState.h"
#include "Conversation/ConversationTask.h"

#include <QString>

#include <optional>
#include <variant>

namespace quenby {

// One decoded incoming line of the conversation stream.
struct ConversationLine
{
    // Streamed reply text of the given kind.
    struct Delta
    {
        QString kind;
        QString text;
        friend bool operator==(const Delta &, const Delta &) = default;
    };
    struct Progress
    {
        QString message;
        QString thought;
        friend bool operator==(const Progress &, const Progress &) = default;
    };
    // The model the agent runs on; its id is the line's "current".
    struct Models
    {
        ConversationRunningModel model;
        friend bool operator==(const Models &, const Models &) = default;
    };
    struct Usage
    {
        ConversationContext context;
        friend bool operator==(const Usage &, const Usage &) = default;
    };
    // No task clears the agent's current task.
    struct Task
    {
        std::optional<ConversationTask> task;
        friend bool operator==(const Task &, const Task &) = default;
    };

    using Payload
        = std::variant<ConversationState, ConversationEvent, Delta, Progress, ConversationRefusal, Models, Usage, Task>;

    Payload payload;

    friend bool operator==(const ConversationLine &, const ConversationLine &) = default;
};

} // namespace quenby
