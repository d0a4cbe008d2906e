#pragma once

#include "Placement/MovePlan.h"
#include "Placement/PlatformMove.h"
#include "Placement/ProgressLine.h"

#include <QList>
#include <QString>

#include <optional>

namespace quenby {

// The progress of a move as the command line's move verb prints it: three lines (four for a
// move into a folder), the running one saying what the platform is doing right now.
// Pure functions; the destination's name is the caller's.
namespace PlatformMoveProgress {

// The platform's steps per line for a move into a folder: handing over, starting, merging,
// reconnecting.
[[nodiscard]] const QList<MovePlan::Group> &folderGroups();
// The same for every other move, which has no merge.
[[nodiscard]] const QList<MovePlan::Group> &groups();

// The lines of a move; `to` names the destination, `from` is accepted and not shown.
[[nodiscard]] QList<ProgressLine> lines(const PlatformMove &move, const QString &from, const QString &to);

// What the platform does in `step` of `move`, in the present participle; an unknown step
// gives its name as given.
[[nodiscard]] QString doing(const PlatformMove::Step &step, const PlatformMove &move, const QString &to);

// What a merge step left: "3 files merged · 1 conflict" and the like; none when the record
// carries no count of changed files and did not skip.
[[nodiscard]] std::optional<QString> mergeWords(const PlatformMove::StepRecord &record);

} // namespace PlatformMoveProgress
} // namespace quenby
