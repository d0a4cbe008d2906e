#pragma once

#include "Board/BoardCardChip.h"

#include <QList>
#include <QString>

namespace quenby {

struct PlatformAgent;

// What the Needs-you page shows of the agent list: the agents waiting for the person (the
// asks), latest first, and the agents at work, with the one-line count under the title.
// Worked out afresh from the whole list on every read, nothing cached, in the platform's
// order except where the asks sort. Indices point into the list given.
namespace NeedsYouLists {

// Every agent that has not ended.
[[nodiscard]] QList<qsizetype> live(const QList<PlatformAgent> &agents);
// The agents that need you (AgentGroups::needsYou: also those asleep with an approval open),
// the most recently updated first; an undated ask sorts as the distant past, and asks with
// equal times keep the list's order.
[[nodiscard]] QList<qsizetype> asking(const QList<PlatformAgent> &agents);
// The live agents whose own state is running, starting, moving or waiting on another agent,
// wherever they run: the list under "Running".
[[nodiscard]] QList<qsizetype> working(const QList<PlatformAgent> &agents);
// "2 asks waiting · 3 running", "1 ask waiting", "3 running" or "All quiet.".
[[nodiscard]] QString summary(qsizetype asks, qsizetype running);
[[nodiscard]] QString summary(const QList<PlatformAgent> &agents);

// The state chip of an agent: the sidebar's rule for the state it shows.
[[nodiscard]] BoardCardChip chip(const PlatformAgent &agent);

} // namespace NeedsYouLists
} // namespace quenby
