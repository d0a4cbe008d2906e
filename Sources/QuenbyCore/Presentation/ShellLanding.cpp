/*
 * Settles the landing page through checks in a fixed order, each returning as soon as it can
 * decide. The platform comes before the boards, so an absent platform lands on the agents page
 * even while the boards are still unknown.
 */
#include "ShellLanding.h"

#include "Board/BoardsSupport.h"
#include "Platform/PlatformSupport.h"

namespace quenby {

std::optional<ShellLanding> ShellLanding::page(const PlatformSupport &platform,
                                               const BoardsSupport &boards,
                                               const std::optional<QString> &last,
                                               bool chosen)
{
    if (chosen || platform.value() == PlatformSupport::Case::unknown)
        return std::nullopt;
    if (platform.value() == PlatformSupport::Case::absent)
        return agents();
    if (boards.value() == BoardsSupport::Case::unknown)
        return std::nullopt;
    // The empty check also protects first() at the end, which needs at least one board.
    if (boards.value() == BoardsSupport::Case::absent || boards.boards().isEmpty())
        return agents();
    if (last) {
        for (const PlatformBoard &board : boards.boards()) {
            if (board.id == *last)
                return ShellLanding::board(board.id);
        }
    }
    return ShellLanding::board(boards.boards().first().id);
}

std::optional<ShellLanding> ShellLanding::page(const PlatformSupport &platform, bool chosen)
{
    if (chosen || platform.value() == PlatformSupport::Case::unknown)
        return std::nullopt;
    // Absent or present makes no difference here; just the unknown platform waits.
    return agents();
}

} // namespace quenby
