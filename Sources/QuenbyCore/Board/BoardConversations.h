#pragma once

#include "Conversation/ConversationModel.h"

#include <QString>

namespace quenby {

class PlatformAgentState;
struct PlatformAgent;

// When a board keeps a conversation open with an agent, and when a prompt may go to it.
namespace BoardConversations {

// The agent's conversation can be reached in this state.
[[nodiscard]] bool reachable(const PlatformAgentState &state);
// The board keeps a conversation open with the agent: it sits on the board and can be reached.
[[nodiscard]] bool connects(const PlatformAgent &agent, const QString &board);
// A sleeping agent from which nothing has been heard yet.
[[nodiscard]] bool quiet(const PlatformAgentState &state, bool heard);
// A message to a quiet agent is sent and wakes it; otherwise only an idle, running,
// connected conversation takes one.
[[nodiscard]] bool canPrompt(const ConversationModel::Status &status, bool running, bool connected, bool quiet);

} // namespace BoardConversations
} // namespace quenby
