#pragma once

#include "Board/PlatformBoard.h"
#include "Support/Failure.h"

namespace quenby {

// A layout save the platform refused because the board's layout version moved on since it
// was read. It carries the board as the platform has it now, so the saver can merge its own
// edits over it and save again.
class BoardLayoutConflict final : public Failure
{
public:
    explicit BoardLayoutConflict(PlatformBoard board);

    [[nodiscard]] const PlatformBoard &board() const { return m_board; }

    // "board_layout_conflict", and its sentence from the failure table.
    [[nodiscard]] QString code() const override;
    [[nodiscard]] QString userText() const override;

private:
    PlatformBoard m_board;
};

} // namespace quenby
