/*
 * Finds the agents that a profile concerns, narrows them to those that may be restarted now, and
 * keeps one result per agent. restartable() runs the filters in turn: users(), followers(),
 * offered(), remaining() and last the restart asks. What record() stores feeds back into
 * remaining(), so an agent is left out of the offer while its restart is under way.
 */
#include "Presentation/ProfileRestarts.h"

#include "Platform/PlatformAgent.h"
#include "Platform/PlatformAgentState.h"
#include "Platform/PlatformDocument.h"
#include "Presentation/AgentSettingsCopy.h"
#include "Presentation/AgentSettingsNotice.h"
#include "Presentation/RestartAsks.h"
#include "Profiles/ProfileDraft.h"

#include <algorithm>
#include <iterator>

namespace quenby {
namespace {

// The result holds copies of the matching agents in their given order.
template<typename Keep> QList<PlatformAgent> agentsWhere(const QList<PlatformAgent> &agents, Keep keep)
{
    QList<PlatformAgent> kept;
    std::copy_if(agents.cbegin(), agents.cend(), std::back_inserter(kept), keep);
    return kept;
}

} // namespace

void ProfileRestarts::record(const PlatformAgent &agent, const AgentRestartOutcome &outcome)
{
    // A second report for the same id overwrites the first in place, so lines() keeps one line per
    // agent at its first position, with the latest name.
    const auto found = std::find_if(
        results.begin(), results.end(), [&agent](const Result &result) { return result.id == agent.id; });
    if (found == results.end()) {
        results.append(Result { agent.id, agent.name, outcome });
        return;
    }
    found->name = agent.name;
    found->outcome = outcome;
}

QList<PlatformAgent> ProfileRestarts::remaining(const QList<PlatformAgent> &agents) const
{
    return agentsWhere(agents, [this](const PlatformAgent &agent) {
        // Only an outcome still under way holds an agent back; one with any other recorded outcome
        // stays in the list and can be offered again.
        return std::none_of(results.cbegin(), results.cend(),
            [&agent](const Result &result) { return result.id == agent.id && result.outcome.isUnderWay(); });
    });
}

bool ProfileRestarts::anyRestarting() const
{
    return std::any_of(
        results.cbegin(), results.cend(), [](const Result &result) { return result.outcome.isUnderWay(); });
}

QStringList ProfileRestarts::lines() const
{
    QStringList lines;
    lines.reserve(results.size());
    for (const Result &result : results)
        lines.append(AgentSettingsCopy::restarted(result.name, result.outcome));
    return lines;
}

QList<PlatformAgent> ProfileRestarts::restartable(const QString &profile, const QList<PlatformAgent> &agents,
    const QList<PlatformDocument> &documents, const RestartAsks &asks) const
{
    // offers() repeats the notice's rule that offered() applies; the order of the steps is
    // kept as the page describes it.
    const QList<PlatformAgent> candidates = remaining(offered(followers(profile, agents, documents)));
    return agentsWhere(candidates, [&asks](const PlatformAgent &agent) { return asks.offers(agent); });
}

QSet<QString> ProfileRestarts::chain(const PlatformAgent &agent, const QList<PlatformDocument> &documents)
{
    // The agent's own profile goes in before the lookup, so an agent whose profile has no document
    // in the list still counts as a user of that profile, though of no ancestor.
    QSet<QString> ids { agent.profileID };
    const auto own = std::find_if(documents.cbegin(), documents.cend(),
        [&agent](const PlatformDocument &document) { return document.id() == agent.profileID; });
    if (own == documents.cend())
        return ids;
    for (const PlatformDocument &ancestor : ProfileDraft::ancestors(*own, documents))
        ids.insert(ancestor.id());
    return ids;
}

QList<PlatformAgent> ProfileRestarts::users(
    const QString &profile, const QList<PlatformAgent> &agents, const QList<PlatformDocument> &documents)
{
    return agentsWhere(agents, [&profile, &documents](const PlatformAgent &agent) {
        // The state is tested first, which spares terminated agents the walk through the
        // documents. An agent on a profile whose ancestor is "base" counts as a user of both.
        return agent.state.value() != PlatformAgentState::terminated && chain(agent, documents).contains(profile);
    });
}

qsizetype ProfileRestarts::usingCount(
    const QString &profile, const QList<PlatformAgent> &agents, const QList<PlatformDocument> &documents)
{
    // Counts every user, whether or not it needs a restart, so the number can be larger than the
    // list from followers().
    return users(profile, agents, documents).size();
}

QList<PlatformAgent> ProfileRestarts::followers(
    const QString &profile, const QList<PlatformAgent> &agents, const QList<PlatformDocument> &documents)
{
    return agentsWhere(
        users(profile, agents, documents), [](const PlatformAgent &agent) { return agent.restartToApply; });
}

QList<PlatformAgent> ProfileRestarts::offered(const QList<PlatformAgent> &agents)
{
    return agentsWhere(agents, [](const PlatformAgent &agent) { return AgentSettingsNotice::restartAllowed(agent); });
}

} // namespace quenby
