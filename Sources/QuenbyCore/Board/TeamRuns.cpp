/*
 * Filters runs by their team and by whether any of their agents is still going.
 */
#include "TeamRuns.h"

#include "Board/TeamRun.h"

#include <algorithm>

namespace quenby::TeamRuns {

QList<TeamRun> live(const QList<TeamRun> &runs, const QString &team, const QSet<QString> &ended)
{
    QList<TeamRun> kept;
    for (const TeamRun &run : runs) {
        // One agent outside `ended` is enough; a run with no agents gives false and is dropped.
        const bool running = std::any_of(
            run.agents.cbegin(), run.agents.cend(), [&ended](const QString &agent) { return !ended.contains(agent); });
        if (run.team == team && running)
            kept.append(run);
    }
    return kept;
}

} // namespace quenby::TeamRuns
