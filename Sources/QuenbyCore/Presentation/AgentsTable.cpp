#include "AgentsTable.h"

#include "Board/BoardsSupport.h"

#include <algorithm>

namespace quenby::AgentsTable {

std::optional<QString> boardName(const std::optional<QString> &id, const BoardsSupport &boards)
{
    // `boards()` is empty unless the boards are present, so unknown and absent find nothing.
    if (!id)
        return std::nullopt;
    const auto &list = boards.boards();
    const auto found = std::ranges::find(list, *id, &PlatformBoard::id);
    if (found == list.end())
        return std::nullopt;
    return found->name;
}

} // namespace quenby::AgentsTable
