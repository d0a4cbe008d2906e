#pragma once

#include <QString>

#include <optional>

namespace quenby {

struct ConversationModel;

// What the agent was asked to do: its declared task, or else its last real prompt.
struct CardTask
{
    std::optional<QString> name;
    QString text;

    // The model's task when it has one; otherwise the newest current prompt, on one line and
    // cut to 300 characters, passing over empty prompts and bare slash commands.
    [[nodiscard]] static std::optional<CardTask> of(const ConversationModel &model);

    friend bool operator==(const CardTask &, const CardTask &) = default;
};

} // namespace quenby
