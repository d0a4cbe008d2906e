/*
 * Tests the board on screen, then the last one used, against the current list and returns the
 * first match. Boards not yet known and no match both give nullopt, so a caller cannot tell them
 * apart.
 */
#include "BoardChoice.h"

#include "Board/BoardsSupport.h"

#include <algorithm>

namespace quenby::BoardChoice {

std::optional<QString> defaultBoard(
    const std::optional<QString> &onScreen, const std::optional<QString> &last, const BoardsSupport &boards)
{
    if (!boards.isPresent())
        return std::nullopt;
    const auto exists = [&boards](const QString &id) {
        return std::any_of(boards.boards().begin(), boards.boards().end(),
            [&id](const PlatformBoard &board) { return board.id == id; });
    };
    for (const std::optional<QString> &candidate : { onScreen, last }) {
        if (candidate && exists(*candidate))
            return candidate;
    }
    return std::nullopt;
}

} // namespace quenby::BoardChoice
