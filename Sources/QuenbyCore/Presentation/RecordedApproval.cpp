/*
 * Hands back the waiting field of a given agent, and nothing when a conversation exists, whatever
 * that conversation holds.
 */
#include "RecordedApproval.h"

#include "Conversation/ConversationState.h"
#include "Platform/PlatformAgent.h"

namespace quenby::RecordedApproval {

std::optional<PlatformWaiting> shown(
    const std::optional<PlatformAgent> &agent, const std::optional<ConversationState> &heard)
{
    if (heard || !agent)
        return std::nullopt;
    return agent->waiting;
}

} // namespace quenby::RecordedApproval
