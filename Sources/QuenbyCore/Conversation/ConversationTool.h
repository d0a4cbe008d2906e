#pragma once

#include <QString>

#include <optional>

namespace quenby {

// One tool call as the conversation shows it, built from tool events and changed by tool
// updates that name its id.
struct ConversationTool
{
    QString id;
    QString tool;
    QString title;
    QString status;
    // For a team-tool call, the team-tool line replaces the call's own summary.
    QString summary;
    std::optional<QString> detail;

    friend bool operator==(const ConversationTool &, const ConversationTool &) = default;
};

} // namespace quenby
