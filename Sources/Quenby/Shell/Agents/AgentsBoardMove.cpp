/*
 * Changes an agent's board in one coroutine that holds the model weakly, because the model can be
 * destroyed while the platform's answer is awaited.
 */
#include "AgentsBoardMove.h"

#include "Board/BoardEndpoints.h"
#include "Platform/PlatformAgent.h"
#include "Shell/Models/PlatformModel.h"

#include <QPointer>

namespace quenby::AgentsBoardMove {

QCoro::Task<std::optional<QString>> setBoard(PlatformModel *model, QString agent, std::optional<QString> board)
{
    const QPointer<PlatformModel> held(model);
    if (!held)
        co_return std::nullopt;
    if (held->seeded()) {
        QList<PlatformAgent> agents = held->agents();
        for (PlatformAgent &listed : agents) {
            if (listed.id == agent)
                listed.board = board;
        }
        PlatformModel::Context(*held).publishAgents(std::move(agents));
        co_return std::nullopt;
    }
    try {
        // Kept in the coroutine's frame, so the request has its client for the whole await even if
        // the model goes.
        const CloudHTTPClient client = held->client();
        QCoro::Task<PlatformAgent> moving = BoardEndpoints::setAgentBoard(client, agent, board);
        const PlatformAgent answered = co_await std::move(moving);
        // Checked again after the await: with the model gone there is no list to update, and no
        // failure to show.
        if (!held)
            co_return std::nullopt;
        held->replace(answered);
        co_await held->refresh();
    } catch (const std::exception &failure) {
        co_return PlatformModel::sentence(failure);
    }
    co_return std::nullopt;
}

} // namespace quenby::AgentsBoardMove
