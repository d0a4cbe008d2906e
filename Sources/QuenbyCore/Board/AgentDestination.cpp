/*
 * Resolves an agent to the place where the window opens it. The id form finds the record and hands
 * it to the record form, which asks BoardsSupport for the board.
 */
#include "AgentDestination.h"

#include "Board/BoardsSupport.h"
#include "Platform/PlatformAgent.h"

#include <algorithm>

namespace quenby {

AgentDestination AgentDestination::of(const PlatformAgent &agent, const BoardsSupport &boards)
{
    if (const std::optional<PlatformBoard> board = boards.board(agent))
        return AgentDestination::board(board->id, agent.id);
    return AgentDestination::agent(agent.id);
}

AgentDestination AgentDestination::of(const QString &id, const QList<PlatformAgent> &agents, const BoardsSupport &boards)
{
    const auto found = std::ranges::find(agents, id, &PlatformAgent::id);
    // With no record there is nothing to ask the boards about, so the id alone decides.
    if (found == agents.end())
        return AgentDestination::agent(id);
    return of(*found, boards);
}

} // namespace quenby
