#include "MovePlan.h"

#include <algorithm>

namespace quenby::MovePlan {
namespace {

// Done, or ended with the agent moved (a move cancelled once it had moved counts as done).
bool finishedMove(const PlatformMove &move)
{
    if (move.state && *move.state == PlatformMove::State::done)
        return true;
    return move.isEnded() && move.outcome && *move.outcome == PlatformMove::Outcome::moved;
}

// Only a failed move has one: the step its failure names when that is in the plan, else the
// step after the furthest one reached.
std::optional<qsizetype> failedPosition(const PlatformMove &move, const QList<StepCase> &plan, qsizetype furthest)
{
    if (!move.state || *move.state != PlatformMove::State::failed)
        return std::nullopt;
    if (move.error && move.error->step) {
        if (const std::optional<qsizetype> named = position(plan, *move.error->step))
            return named;
    }
    return furthest + 1;
}

// The known steps are listed in the order of their cases, so a case indexes them.
static_assert(listsCasesInOrder(PlatformMove::StepWords::words));

} // namespace

const PlatformMove::Step &stepOf(StepCase step)
{
    return PlatformMove::Step::known().at(qsizetype(step));
}

QList<StepCase> steps(const QList<Group> &groups)
{
    QList<StepCase> plan;
    for (const Group &group : groups)
        plan.append(group);
    return plan;
}

std::optional<qsizetype> position(const QList<StepCase> &plan, const PlatformMove::Step &step)
{
    if (step == PlatformMove::Step::unknown)
        return std::nullopt;
    const qsizetype index = plan.indexOf(step.value());
    return index < 0 ? std::nullopt : std::optional(index);
}

qsizetype furthest(const PlatformMove &move, const QList<StepCase> &plan)
{
    qsizetype highest = -1;
    for (const PlatformMove::StepRecord &record : move.steps)
        highest = std::max(highest, position(plan, record.step).value_or(-1));
    if (move.step)
        highest = std::max(highest, position(plan, *move.step).value_or(-1));
    return highest;
}

QList<LineState> lineStates(const PlatformMove &move, const QList<Group> &groups)
{
    const QList<StepCase> plan = steps(groups);
    const qsizetype reached = furthest(move, plan);
    const bool finished = finishedMove(move);
    const std::optional<qsizetype> failed = failedPosition(move, plan, reached);
    bool running = !move.isEnded();

    QList<LineState> states;
    qsizetype first = 0;
    for (const Group &group : groups) {
        const qsizetype last = first + group.size() - 1;
        // The failed group first: the step a failure names counts as reached, so a failure at
        // the last step of its group would otherwise read as that group done.
        if (!finished && failed && first <= *failed && *failed <= last) {
            states.append(LineState::failed);
        } else if (finished || reached >= last) {
            states.append(LineState::done);
        } else if (running) {
            states.append(LineState::current);
            running = false;
        } else {
            states.append(LineState::later);
        }
        first = last + 1;
    }
    return states;
}

} // namespace quenby::MovePlan
