#pragma once

#include "Onboarding/GuidedTourStep.h"
#include "Shell/Tour/TourTarget.h"

#include <QList>
#include <QRectF>

namespace quenby {

// Which parts of the window each step of the guided tour lights up, and the holes they make
// in the dimmed window. The targets are the views' own vocabulary, so this lives with them.
namespace GuidedTourTargets {

// The groups of targets a step lights, in the order of its holes; each group becomes one
// hole. Card steps answer one empty group. The agent step lights the Agents page's side panel
// when the window has a live agent, else the "All agents" row.
[[nodiscard]] QList<QList<TourTarget>> spots(GuidedTourStep step, bool hasAgents);

// The holes of a step over `frames`: per group the frames found (missing targets skipped),
// clipped to the sidebar's frame when every one of them meets it (but on the sidebar step),
// united and grown by 6 points. Empty when no group has a usable frame.
[[nodiscard]] QList<QRectF> holes(GuidedTourStep step, bool hasAgents, const TourTargets::Frames &frames);

} // namespace GuidedTourTargets
} // namespace quenby
