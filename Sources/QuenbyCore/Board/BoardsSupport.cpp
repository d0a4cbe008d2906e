/*
 * Finds an agent's board and merges new reads into the known value. Only an unknown read is
 * ignored; an absent one does replace the boards held so far.
 */
#include "BoardsSupport.h"

#include "Platform/PlatformAgent.h"

#include <algorithm>

namespace quenby {

std::optional<PlatformBoard> BoardsSupport::board(const PlatformAgent &agent) const
{
    if (!isPresent() || !agent.board)
        return std::nullopt;
    const auto found = std::ranges::find(m_boards, *agent.board, &PlatformBoard::id);
    if (found == m_boards.end())
        return std::nullopt;
    return *found;
}

BoardsSupport BoardsSupport::refreshed(BoardsSupport next) const
{
    if (next.value() == Case::unknown)
        return *this;
    return next;
}

} // namespace quenby
