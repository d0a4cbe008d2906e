/*
 * Counts agents, picks the ones that belong to no board, and maps an agent's state to its chip.
 * The live count and the loose list share one test of whether an agent has ended, so both leave
 * out the same agents. The loose list is ordered through small date and index entries, and only
 * the agents it returns are copied.
 */
#include "Presentation/SidebarAgents.h"

#include "Platform/PlatformAgent.h"
#include "Platform/PlatformAgentState.h"
#include "Presentation/AgentGroups.h"
#include "Support/WordTable.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <vector>

namespace quenby::SidebarAgents {
namespace {

struct SidebarChipRow
{
    PlatformAgentState::Case value;
    BoardCardChip chip;
};

// Indexed by the state's case. A state this copy does not know reads as idle: the agent is
// there, and nothing says it needs anyone.
constexpr std::array<SidebarChipRow, 12> kSidebarChips { {
    { PlatformAgentState::created, BoardCardChip::starting },
    { PlatformAgentState::starting, BoardCardChip::starting },
    { PlatformAgentState::running, BoardCardChip::running },
    { PlatformAgentState::waitingUser, BoardCardChip::user },
    { PlatformAgentState::waitingAgent, BoardCardChip::running },
    { PlatformAgentState::idle, BoardCardChip::idle },
    { PlatformAgentState::suspended, BoardCardChip::asleep },
    { PlatformAgentState::archived, BoardCardChip::archived },
    { PlatformAgentState::moving, BoardCardChip::moving },
    { PlatformAgentState::failed, BoardCardChip::failed },
    { PlatformAgentState::terminated, BoardCardChip::ended },
    { PlatformAgentState::unknown, BoardCardChip::idle },
} };

static_assert(listsCasesInOrder(kSidebarChips), "the chip rows are read by the state's case");

bool live(const PlatformAgent &agent)
{
    return !agent.state.isEnded();
}

} // namespace

qsizetype liveCount(const QList<PlatformAgent> &agents)
{
    return std::count_if(agents.cbegin(), agents.cend(), live);
}

qsizetype needsYouCount(const QList<PlatformAgent> &agents)
{
    return AgentGroups::count(agents, AgentGroups::Group::needsYou);
}

// Picks live agents without a board. With limit 2 and four such agents updated at 50, undated, 90
// and 50, the order of indexes is 2, 0, 3, 1, and the agents at 2 and 0 are returned.
QList<PlatformAgent> loose(const QList<PlatformAgent> &agents, qsizetype limit)
{
    struct Candidate
    {
        qint64 updated;
        // Position in the given list; it breaks ties and later fetches the agent.
        qsizetype index;
    };
    // An undated agent sorts as the distant past.
    constexpr qint64 undated = std::numeric_limits<qint64>::min();
    std::vector<Candidate> candidates;
    for (qsizetype i = 0; i < agents.size(); ++i) {
        const PlatformAgent &agent = agents.at(i);
        if (!live(agent) || agent.board)
            continue;
        // A date that is present but invalid counts as undated too, so it is tested before being
        // turned into milliseconds.
        const qint64 updated
            = agent.updatedAt && agent.updatedAt->isValid() ? agent.updatedAt->toMSecsSinceEpoch() : undated;
        candidates.push_back(Candidate { updated, i });
    }
    // Newest first, ties in list order: the same as a stable sort, and only the rows shown
    // need ordering.
    const auto newer = [](const Candidate &a, const Candidate &b) {
        // std::partial_sort is not stable, so the index comparison is what keeps agents with equal
        // dates in list order.
        return a.updated != b.updated ? a.updated > b.updated : a.index < b.index;
    };
    // Clamped at both ends: a negative limit gives an empty list, and a limit above the number of
    // candidates would otherwise put the middle iterator past the end.
    const auto shown = static_cast<std::ptrdiff_t>(std::clamp<qsizetype>(limit, 0, qsizetype(candidates.size())));
    std::partial_sort(candidates.begin(), candidates.begin() + shown, candidates.end(), newer);

    QList<PlatformAgent> picked;
    picked.reserve(shown);
    for (std::ptrdiff_t i = 0; i < shown; ++i)
        picked.append(agents.at(candidates[std::size_t(i)].index));
    return picked;
}

BoardCardChip chip(const PlatformAgentState &shown)
{
    // The case's value is the row number, which holds because the table is checked against the
    // enum order at build time.
    return kSidebarChips[static_cast<std::size_t>(shown.value())].chip;
}

} // namespace quenby::SidebarAgents
