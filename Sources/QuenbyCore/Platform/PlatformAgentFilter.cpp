/*
 * Sorts agents into the filters of a list and decides which filters to offer. selects is the
 * single test behind both apply and count, so a filter's number agrees with the agents it lists.
 * shown and settled work on the same list: when it changes, settled has to be asked again, since
 * the selected filter may no longer be offered.
 */
#include "PlatformAgentFilter.h"

#include "Platform/PlatformAgent.h"
#include "Presentation/AgentGroups.h"

#include <QHashFunctions>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// Looks at the stored state, not at shownState, so what the interface displays does not affect
// whether an agent has ended.
bool endedForFilter(const PlatformAgent &agent)
{
    return agent.state == PlatformAgentState::terminated;
}

// Live, not moving, and placed as asked.
bool settledForFilter(const PlatformAgent &agent, PlatformPlacement::Kind kind)
{
    return !endedForFilter(agent) && !agent.move && agent.placement.kind() == kind;
}

} // namespace

const std::array<PlatformAgentFilter, 5> PlatformAgentFilter::allCases { all, needsYou, cloud, local, ended };

QString PlatformAgentFilter::name() const
{
    switch (m_value) {
    case all:
        return u"All"_s;
    case needsYou:
        return u"Needs you"_s;
    case cloud:
        return u"Cloud"_s;
    case local:
        return u"Local"_s;
    case ended:
        return u"Ended"_s;
    }
    // Reached only by a value outside the enum. Without a default label, a compiler that checks
    // enum switches can point out a new case that has no word.
    return QString();
}

QString PlatformAgentFilter::title(qsizetype count) const
{
    return name() + u' ' + QString::number(count);
}

bool PlatformAgentFilter::selects(const PlatformAgent &agent) const
{
    switch (m_value) {
    case all:
        // Despite its name this leaves ended agents out; they are found under ended.
        return !endedForFilter(agent);
    case needsYou:
        return AgentGroups::needsYou(agent);
    case cloud:
        // Cloud and local need not add up to all: of five live agents with three in the cloud, one
        // local and one moving, they count 3 and 1, and all counts 5.
        return settledForFilter(agent, PlatformPlacement::Kind::cloud);
    case local:
        return settledForFilter(agent, PlatformPlacement::Kind::local);
    case ended:
        return endedForFilter(agent);
    }
    return false;
}

QList<PlatformAgent> PlatformAgentFilter::apply(PlatformAgentFilter filter, const QList<PlatformAgent> &agents)
{
    QList<PlatformAgent> selected;
    std::copy_if(agents.cbegin(), agents.cend(), std::back_inserter(selected),
        [filter](const PlatformAgent &agent) { return filter.selects(agent); });
    return selected;
}

qsizetype PlatformAgentFilter::count(const QList<PlatformAgent> &agents, PlatformAgentFilter filter)
{
    return std::count_if(
        agents.cbegin(), agents.cend(), [filter](const PlatformAgent &agent) { return filter.selects(agent); });
}

QList<PlatformAgentFilter> PlatformAgentFilter::shown(const QList<PlatformAgent> &agents)
{
    QList<PlatformAgentFilter> filters { all, needsYou, cloud, local };
    if (std::any_of(agents.cbegin(), agents.cend(), endedForFilter))
        filters.append(ended);
    return filters;
}

PlatformAgentFilter PlatformAgentFilter::settled(PlatformAgentFilter selected, const QList<PlatformAgent> &agents)
{
    // Falls back when ended was selected and the last ended agent has left the list; the other
    // four are offered even for an empty list.
    return shown(agents).contains(selected) ? selected : PlatformAgentFilter(all);
}

size_t qHash(const PlatformAgentFilter &filter, size_t seed) noexcept
{
    // The leading colons reach Qt's overload for int, which this function's own name would
    // otherwise hide.
    return ::qHash(static_cast<int>(filter.value()), seed);
}

} // namespace quenby
