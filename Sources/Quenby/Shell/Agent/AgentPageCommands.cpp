/*
 * Runs the page header's operations as coroutines that turn each result into an optional failure
 * sentence. Parameters are taken by value so they live in the coroutine's frame while it is
 * suspended. Each one tests its weak pointer before the call and does not touch it after the
 * await.
 */
#include "AgentPageCommands.h"

#include "Presentation/AgentRestartOutcome.h"
#include "Shell/Board/BoardsModel.h"
#include "Shell/Models/PlatformModel.h"

namespace quenby::AgentPageCommands {

QCoro::Task<std::optional<QString>> start(QPointer<PlatformModel> model, QString id)
{
    if (!model)
        co_return std::nullopt;
    const std::optional<QString> failure = co_await model->start(id);
    co_return failure;
}

QCoro::Task<std::optional<QString>> restartNow(QPointer<PlatformModel> model, QString id)
{
    if (!model)
        co_return std::nullopt;
    const AgentRestartOutcome outcome = co_await model->restart(id);
    // A restart that did not fail ends here whatever its kind, so its reason is not passed on.
    if (outcome.kind() != AgentRestartOutcome::failed)
        co_return std::nullopt;
    co_return outcome.reason();
}

QCoro::Task<std::optional<QString>> setPresync(
    QPointer<PlatformModel> model, PlatformAgent agent, bool on, std::optional<QString> device)
{
    if (!model)
        co_return std::nullopt;
    const std::optional<QString> failure = co_await model->setPresync(agent, on, device);
    co_return failure;
}

QCoro::Task<std::optional<QString>> setBoard(QPointer<BoardsModel> boards, QString agent, QString board)
{
    if (!boards)
        co_return std::nullopt;
    // The task is kept in a local, so it stays in this frame until the await has finished.
    QCoro::Task<std::optional<QString>> moving = boards->setBoard(std::move(agent), std::move(board));
    const std::optional<QString> failure = co_await std::move(moving);
    co_return failure;
}

} // namespace quenby::AgentPageCommands
