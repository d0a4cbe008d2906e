#include "Platform/AgentListChange.h"

#include "Platform/PlatformAgent.h"

#include <algorithm>
#include <utility>

namespace quenby {

namespace {

// Past one record in eight changed, the readers read the whole list faster than the positions.
constexpr qsizetype kAgentListManyChanged = 8;
// Comparing two whole records reads both from end to end, three to four times what the readers
// together read of one (a board, a state, a reason, whether it moves): once a difference is
// found, the rest of the list is lined up only while at most a quarter of it is left. A list
// of a few records is always lined up to its end.
constexpr qsizetype kAgentListFinishShare = 4;
constexpr qsizetype kAgentListAlwaysFinished = 16;

} // namespace

AgentListChange AgentListChange::everything(quint64 serial)
{
    return { .serial = serial, .all = true, .positions = {} };
}

AgentListChange AgentListChange::at(quint64 serial, QList<qsizetype> positions)
{
    return { .serial = serial, .all = false, .positions = std::move(positions) };
}

qsizetype AgentListChange::limit(qsizetype length)
{
    return std::max<qsizetype>(16, length / kAgentListManyChanged);
}

namespace {

enum class AgentListWalk : bool { mayStopEarly, toTheEnd };

std::optional<AgentListChange> agentListWalked(
    const QList<PlatformAgent> &was, const QList<PlatformAgent> &now, quint64 serial, AgentListWalk walk)
{
    using Change = AgentListChange;
    const auto everything = [serial] { return Change::everything(serial); };
    if (was.size() != now.size())
        return everything();
    // The same list again, shared: nothing to read.
    if (was.constData() == now.constData())
        return std::nullopt;
    const qsizetype length = now.size();
    const qsizetype most = Change::limit(length);
    QList<qsizetype> positions;
    for (qsizetype index = 0; index < length; ++index) {
        const PlatformAgent &before = was.at(index);
        const PlatformAgent &after = now.at(index);
        if (before == after)
            continue;
        if (before.id != after.id)
            return everything();
        if (walk == AgentListWalk::mayStopEarly && positions.isEmpty() && length > kAgentListAlwaysFinished
            && length - index > length / kAgentListFinishShare)
            return everything();
        positions.append(index);
        if (positions.size() > most)
            return everything();
    }
    if (positions.isEmpty())
        return std::nullopt;
    return Change::at(serial, std::move(positions));
}

} // namespace

std::optional<AgentListChange> AgentListChange::between(
    const QList<PlatformAgent> &was, const QList<PlatformAgent> &now, quint64 serial)
{
    return agentListWalked(was, now, serial, AgentListWalk::mayStopEarly);
}

std::optional<AgentListChange> AgentListChange::lineUp(
    const QList<PlatformAgent> &was, const QList<PlatformAgent> &now, quint64 serial)
{
    return agentListWalked(was, now, serial, AgentListWalk::toTheEnd);
}

} // namespace quenby
