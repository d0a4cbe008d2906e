#pragma once

#include "Placement/PlatformMove.h"

#include <QList>

#include <optional>

namespace quenby {

// The reckoning that the move sheet's step list and the command line's progress share: the
// platform's steps gathered into groups (one shown line each), how far a move has come
// through them, and so the state of every group's line.
namespace MovePlan {

using StepCase = PlatformMove::Step::Case;
// The steps one line stands for, in the order a move passes them.
using Group = QList<StepCase>;

// How a line stands; `current` is the one line being worked on while the move runs.
enum class LineState { done, current, later, failed };

// The plan: every group's steps one after the other.
[[nodiscard]] QList<StepCase> steps(const QList<Group> &groups);
// The known step of a case.
[[nodiscard]] const PlatformMove::Step &stepOf(StepCase step);
// A step's index in the plan; none for a step that is not in it (an unknown step included).
[[nodiscard]] std::optional<qsizetype> position(const QList<StepCase> &plan, const PlatformMove::Step &step);
// The highest plan position among the recorded steps and the current step; -1 for none.
[[nodiscard]] qsizetype furthest(const PlatformMove &move, const QList<StepCase> &plan);
// One state per group: done once the move finished or got past the group's last step;
// failed for the group holding the failed step; the first other group of a running move is
// current, and every group after that comes later.
[[nodiscard]] QList<LineState> lineStates(const PlatformMove &move, const QList<Group> &groups);

} // namespace MovePlan
} // namespace quenby
