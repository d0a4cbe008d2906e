#pragma once

#include <QString>
#include <QStringList>

namespace quenby {

// What each render lane draws, under the application in the window's module; which lane a run
// belongs to is decided before that, from the arguments alone (RenderLane).
namespace LaneRenders {

// Hands `arguments` (the whole vector, program first) to the lane named `lane`, which draws
// them and answers true, or ends the process with its own status; false when no lane of that
// name draws here or the lane declines them.
[[nodiscard]] bool render(const QString &lane, const QStringList &arguments);
// Whether a lane of that name draws here: every lane the start can name does.
[[nodiscard]] bool draws(const QString &lane);

} // namespace LaneRenders
} // namespace quenby
