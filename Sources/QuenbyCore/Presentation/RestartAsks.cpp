/*
 * Keeps one restart answer per agent id beside a snapshot of the agent's state and flag, and
 * compares that snapshot with the agent on every read. A lapsed answer therefore stops counting at
 * once, even before prune removes it.
 */
#include "Presentation/RestartAsks.h"

#include "Platform/PlatformAgent.h"
#include "Presentation/AgentSettingsNotice.h"

#include <algorithm>

namespace quenby {

bool RestartAsks::Ask::stillFits(const PlatformAgent &agent) const
{
    return state == agent.state && restartToApply == agent.restartToApply;
}

void RestartAsks::record(const PlatformAgent &agent, const AgentRestartOutcome &outcome)
{
    m_asks.insert(agent.id, Ask { outcome, agent.state, agent.restartToApply });
}

std::optional<AgentRestartOutcome> RestartAsks::answer(const PlatformAgent &agent) const
{
    const auto found = m_asks.constFind(agent.id);
    if (found == m_asks.cend() || !found->stillFits(agent))
        return std::nullopt;
    return found->outcome;
}

bool RestartAsks::offers(const PlatformAgent &agent) const
{
    // The notice is asked first, so an agent it refuses gets no offer whatever answer is stored.
    if (!AgentSettingsNotice::restartAllowed(agent))
        return false;
    const std::optional<AgentRestartOutcome> given = answer(agent);
    return !given || !given->isUnderWay();
}

void RestartAsks::prune(const QList<PlatformAgent> &agents)
{
    m_asks.removeIf([&agents](const QHash<QString, Ask>::iterator &entry) {
        // The list is scanned for each stored answer, so an empty list drops them all.
        return std::none_of(agents.cbegin(), agents.cend(),
            [&entry](const PlatformAgent &agent) { return agent.id == entry.key() && entry.value().stillFits(agent); });
    });
}

} // namespace quenby
