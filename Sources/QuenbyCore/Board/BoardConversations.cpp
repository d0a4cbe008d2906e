/*
 * Decides from an agent's state whether a board holds a conversation with it and when a prompt may
 * go out. connects builds on reachable, while canPrompt takes quietness as a plain flag that its
 * caller supplies.
 */
#include "BoardConversations.h"

#include "Platform/PlatformAgent.h"
#include "Platform/PlatformAgentState.h"

namespace quenby::BoardConversations {

bool reachable(const PlatformAgentState &state)
{
    switch (state.value()) {
    case PlatformAgentState::idle:
    case PlatformAgentState::running:
    case PlatformAgentState::waitingUser:
    case PlatformAgentState::suspended:
    case PlatformAgentState::archived:
        return true;
    case PlatformAgentState::created:
    case PlatformAgentState::starting:
    case PlatformAgentState::waitingAgent:
    case PlatformAgentState::moving:
    case PlatformAgentState::failed:
    case PlatformAgentState::terminated:
    case PlatformAgentState::unknown:
        return false;
    }
    return false;
}

bool connects(const PlatformAgent &agent, const QString &board)
{
    return agent.board == board && reachable(agent.state);
}

// Both sleeping states are also reachable, so a board can hold a conversation that is still quiet.
bool quiet(const PlatformAgentState &state, bool heard)
{
    return !heard && (state == PlatformAgentState::suspended || state == PlatformAgentState::archived);
}

bool canPrompt(const ConversationModel::Status &status, bool running, bool connected, bool quiet)
{
    // Must come first: a sleeping agent may be neither running nor connected, and the check below
    // would refuse the message that wakes it.
    if (quiet)
        return true;
    return running && connected && std::holds_alternative<ConversationModel::Idle>(status);
}

} // namespace quenby::BoardConversations
