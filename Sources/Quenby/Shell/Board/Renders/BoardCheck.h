#pragma once

#include "Platform/PlatformAgent.h"
#include "Renders/SelfCheckReport.h"

#include <QList>
#include <QRect>
#include <QString>

#include <optional>

namespace quenby {

// The board's self-check: the real signed-in window, off-screen, on the board fixtures, driven
// with the calls and synthetic clicks a person would cause, measured through the probe
// registry, and reported as named checks and notes. Nothing reaches the platform: board A's
// writes go to in-process recorders and its agents' conversation stores send into a list.
//
// It holds the main thread for its whole run and moves the application on only while it
// pumps; it changes process-wide registries (probes, board models, conversation stores) for
// the rest of the process. Main thread only; a QApplication must exist.
namespace BoardCheck {

struct Inputs
{
    // The cards of board A, in order; none puts the launch-week agents there. A fixture
    // without the cards the cases use is reported as such, and nothing else is tried.
    std::optional<QList<PlatformAgent>> boardAgents;
};

// The only check a broken fixture records: the cases would measure nothing.
inline constexpr QStringView fixtureCheck = u"the board has an agent";

// The twenty idle cloud agents of the crowd board, "agt-000000000100" to "agt-000000000119".
[[nodiscard]] QList<PlatformAgent> twentyAgents();
// The window's start-up frame: the available area's origin, at most 1440 x 900; 1440 x 900
// at the origin without a screen.
[[nodiscard]] QRect windowFrame(const std::optional<QRect> &available);

// Runs every case once, in order, and answers the report.
[[nodiscard]] SelfCheckReport check(const Inputs &inputs = {});
// check(), then the report written to `reportPath`, replacing any file there (one that cannot
// be written is skipped); answers whether every check passed.
bool run(const QString &reportPath, const Inputs &inputs = {});

} // namespace BoardCheck
} // namespace quenby
