#pragma once

#include <QList>
#include <QSet>
#include <QString>

namespace quenby {

struct TeamRun;

// Questions about the runs of saved teams, asked across boards.
namespace TeamRuns {

// The runs started from `team` that still have an agent outside `ended`, in the given order.
// A run that was unlinked from its team is never one of them.
[[nodiscard]] QList<TeamRun> live(const QList<TeamRun> &runs, const QString &team, const QSet<QString> &ended);

} // namespace TeamRuns
} // namespace quenby
