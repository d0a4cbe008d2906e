/*
 * Picks agents out of a list for the needs-you view and sums them up in one line. The lists hold
 * indices into the list passed in, not agents, so they are valid only for that same list in the
 * same order. The summary for agents runs the asking and working filters and hands their sizes to
 * the overload that writes the words.
 */
#include "Presentation/NeedsYouLists.h"

#include "Platform/PlatformAgent.h"
#include "Presentation/AgentGroups.h"
#include "Presentation/SidebarAgents.h"

#include <algorithm>
#include <limits>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace quenby::NeedsYouLists {
namespace {

// At work on its own state: a conversation turning, a start or a move under way, or a wait
// on another agent. Idle, asleep, archived and failed agents are at work in none of them.
bool needsYouWorks(const PlatformAgentState &state)
{
    // A state missing from these cases counts as not working, so a new working state has to be
    // added here.
    switch (state.value()) {
    case PlatformAgentState::running:
    case PlatformAgentState::starting:
    case PlatformAgentState::moving:
    case PlatformAgentState::waitingAgent:
        return true;
    default:
        return false;
    }
}

} // namespace

QList<qsizetype> live(const QList<PlatformAgent> &agents)
{
    QList<qsizetype> shown;
    for (qsizetype index = 0; index < agents.size(); ++index) {
        if (AgentGroups::live(agents.at(index)))
            shown.append(index);
    }
    return shown;
}

QList<qsizetype> asking(const QList<PlatformAgent> &agents)
{
    struct Ask
    {
        qint64 updated;
        qsizetype index;
    };
    // The smallest possible value puts agents without an update time after all dated ones in the
    // newest-first sort.
    constexpr qint64 undated = std::numeric_limits<qint64>::min();
    std::vector<Ask> asks;
    for (qsizetype index = 0; index < agents.size(); ++index) {
        const PlatformAgent &agent = agents.at(index);
        if (!AgentGroups::needsYou(agent))
            continue;
        asks.push_back({ agent.updatedAt ? agent.updatedAt->toMSecsSinceEpoch() : undated, index });
    }
    // Stable, so equal times, and undated agents among themselves, keep their list order. Updates
    // of 500, none and 900 give the indices 2, 0, 1.
    std::stable_sort(asks.begin(), asks.end(), [](const Ask &a, const Ask &b) { return a.updated > b.updated; });
    QList<qsizetype> shown;
    shown.reserve(qsizetype(asks.size()));
    for (const Ask &ask : asks)
        shown.append(ask.index);
    return shown;
}

QList<qsizetype> working(const QList<PlatformAgent> &agents)
{
    QList<qsizetype> shown;
    for (qsizetype index = 0; index < agents.size(); ++index) {
        const PlatformAgent &agent = agents.at(index);
        if (AgentGroups::live(agent) && needsYouWorks(agent.state))
            shown.append(index);
    }
    return shown;
}

QString summary(qsizetype asks, qsizetype running)
{
    // Asks come first and a zero part is dropped: 2 and 3 give "2 asks waiting · 3 running", 0 and
    // 3 give "3 running".
    if (asks > 0) {
        const QString phrase = asks == 1 ? u"1 ask waiting"_s : QString::number(asks) + u" asks waiting"_s;
        if (running == 0)
            return phrase;
        return phrase + u" · "_s + QString::number(running) + u" running"_s;
    }
    if (running == 0)
        return u"All quiet."_s;
    return QString::number(running) + u" running"_s;
}

QString summary(const QList<PlatformAgent> &agents)
{
    // The filters run independently, so an agent that passes both is counted in both numbers.
    return summary(asking(agents).size(), working(agents).size());
}

BoardCardChip chip(const PlatformAgent &agent)
{
    // Uses shownState(), whereas working() tests the agent's own state, so the chip and that list
    // need not agree.
    return SidebarAgents::chip(agent.shownState());
}

} // namespace quenby::NeedsYouLists
