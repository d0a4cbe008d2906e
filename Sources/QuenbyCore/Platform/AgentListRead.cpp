#include "Platform/AgentListRead.h"

#include "Support/PoolTask.h"
#include "Support/NamedPool.h"

#include <QThreadPool>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// Reads come one at a time from each of the model's two loops; a pool of their own keeps a
// long decode from waiting behind other blocking work.
QThreadPool &agentListPool()
{
    static NamedPool pool(u"AgentList"_s, 2);
    return pool;
}

// Its own function, so the work is a named value rather than a temporary in a co_await.
QCoro::Task<AgentListRead> agentListOnPool(
    QByteArray data, QList<PlatformAgent> against, std::optional<QSet<QString>> idsBefore)
{
    return onPool<AgentListRead>(agentListPool(),
        [data = std::move(data), against = std::move(against), idsBefore = std::move(idsBefore)] {
            return AgentListRead::of(data, against, idsBefore);
        });
}

} // namespace

AgentListRead AgentListRead::of(
    const QByteArray &data, QList<PlatformAgent> against, std::optional<QSet<QString>> idsBefore)
{
    AgentListRead read { .list = AgentEndpoints::agentList(data), .against = std::move(against), .change = {} };
    read.change = AgentListChange::lineUp(read.against, read.list.agents, 1);
    if (idsBefore && *idsBefore == read.list.ids)
        read.list.ids = std::move(*idsBefore);
    return read;
}

QCoro::Task<AgentListRead> AgentListRead::read(
    CloudHTTPClient client, QList<PlatformAgent> against, std::optional<QSet<QString>> idsBefore)
{
    QCoro::Task<QByteArray> asking = AgentEndpoints::agentListBody(std::move(client));
    const QByteArray reply = co_await std::move(asking);
    QCoro::Task<AgentListRead> reading = agentListOnPool(reply, std::move(against), std::move(idsBefore));
    co_return co_await std::move(reading);
}

} // namespace quenby
