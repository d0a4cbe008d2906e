#pragma once

#include <QString>

#include <optional>

namespace quenby {

// The model the agent runs on.
struct ConversationRunningModel
{
    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<QString> description;

    friend bool operator==(const ConversationRunningModel &, const ConversationRunningModel &) = default;
};

} // namespace quenby
