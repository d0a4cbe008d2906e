#pragma once

#include <QString>

namespace quenby {

// The board item of an agent page's menu.
namespace AgentBoardMenu {

[[nodiscard]] QString title(bool onBoard);

} // namespace AgentBoardMenu
} // namespace quenby
