#pragma once

#include "Board/BoardCardChip.h"

#include <QList>

namespace quenby {

struct PlatformAgent;
class PlatformAgentState;

// What the window's sidebar shows of the agent list: how many agents are live, how many wait
// for the person, and the agents that sit on no board. Worked out afresh from the whole list
// on every change (nothing is cached), in the platform's order.
namespace SidebarAgents {

// The most agents listed under "Not on a board"; the rest are not announced.
inline constexpr qsizetype looseShown = 12;

// Every agent that has not ended.
[[nodiscard]] qsizetype liveCount(const QList<PlatformAgent> &agents);
// The agents that need you (AgentGroups::needsYou: also those asleep with an approval open).
[[nodiscard]] qsizetype needsYouCount(const QList<PlatformAgent> &agents);
// The first `limit` live agents on no board, most recently updated first; an agent with no
// update time comes after every dated one, and agents with equal times keep the list's order.
[[nodiscard]] QList<PlatformAgent> loose(const QList<PlatformAgent> &agents, qsizetype limit = looseShown);
// The dot of a loose agent's row for the state it shows.
[[nodiscard]] BoardCardChip chip(const PlatformAgentState &shown);

} // namespace SidebarAgents
} // namespace quenby
