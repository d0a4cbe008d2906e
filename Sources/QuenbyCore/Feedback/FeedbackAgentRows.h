#pragma once

#include "Feedback/FeedbackDiagnostics.h"

#include <QList>
#include <QString>

namespace quenby {

class PlatformPlacement;
struct PlatformAgent;

// The agent rows a problem report carries: one per agent of the account, in the list's order,
// each with its id, its runtime, where it runs and its state as the platform words them, so a
// report can be read against the platform's own records.
namespace FeedbackAgentRows {

[[nodiscard]] QList<FeedbackDiagnostics::Agent> of(const QList<PlatformAgent> &agents);

// "cloud"; "local on " and the device id, then ", folder " and the folder grant's id (with
// " (read-only)") when the placement names one; the raw target of a place this copy does not
// know.
[[nodiscard]] QString place(const PlatformPlacement &placement);

} // namespace FeedbackAgentRows
} // namespace quenby
