#pragma once

#include <QString>

#include <QCoroTask>

#include <optional>

namespace quenby {

class PlatformModel;

// Puts an agent on a board, or with no board takes it off its board, from the agents list's
// row menu. A sample model only changes the agent's board in its list; otherwise the platform
// is asked, the agent it answers goes into the model's list and the model reads again.
// Answers none on success, else the failure's sentence; never throws.
namespace AgentsBoardMove {

[[nodiscard]] QCoro::Task<std::optional<QString>> setBoard(
    PlatformModel *model, QString agent, std::optional<QString> board);

} // namespace AgentsBoardMove
} // namespace quenby
