#pragma once

#include "Agentd/FolderGrant.h"
#include "Agentd/PlatformDevice.h"
#include "Agentd/ThisMacStatus.h"
#include "Placement/MoveRefusal.h"
#include "Placement/PlatformMove.h"
#include "Placement/PlatformNotice.h"
#include "Platform/PlatformAgent.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <memory>

namespace quenby {

class PlatformModel;
class ThisMacModel;

// Fixed records of where agents run and how they move between the cloud and a computer: the
// account's paired computers, the folders shared on this one, eight agents spread over the
// cloud, this computer, a second computer and two odd places, two states of the This
// Computer page and six moments of moves. The renders of agents' places draw them; other
// sample sets (the agent pages, the presync and board samples) read the same values, so
// none of them may drift.
//
// Every value is made once, on first use, and kept; reading one is safe from any thread. The
// two builders make a new seeded model on every call, on the main thread, which reaches no
// service and keeps no setting; the caller owns it.
namespace LocationSamples {

// The fixed clock every time below counts from: the platform samples' clock,
// 2026-10-10 00:00:00 UTC.
[[nodiscard]] const QDateTime &now();
// The home folder of the person running the process; two granted folders lie under it.
[[nodiscard]] QString home();

// The account's three computers: this one ("dev-0123456789ab"), "Studio" and "Attic".
[[nodiscard]] const QList<PlatformDevice> &devices();
// The three folders shared on this computer.
[[nodiscard]] const QList<FolderGrant> &grants();
// The notice that the "site" folder was replaced and its agent paused.
[[nodiscard]] const PlatformNotice &replaced();
// The eight agents, in order: "Lead", "site-fix", "Reviewer", "Docs writer", "Researcher",
// "Papers reader", "Night shift" (of a place kind nobody knows) and "Old Mac agent" (on a
// computer the device list does not hold).
[[nodiscard]] const QList<PlatformAgent> &agents();

// This computer ready, and not set up.
[[nodiscard]] const ThisMacStatus &ready();
[[nodiscard]] const ThisMacStatus &unset();

// Moves of "Reviewer" between this computer and the cloud, and two moments of "site-fix"
// coming from the cloud into its shared folder.
[[nodiscard]] const PlatformMove &restored();
[[nodiscard]] const PlatformMove &waiting();
[[nodiscard]] const PlatformMove &failed();
[[nodiscard]] const PlatformMove &unknownStep();
[[nodiscard]] const PlatformMove &merging();
[[nodiscard]] const PlatformMove &mergedWithConflicts();

// One record per step, in order, the first at the moves' creation (now − 120 s) and each
// next 5 s later; every other field absent.
[[nodiscard]] QList<PlatformMove::StepRecord> steps(const QList<PlatformMove::Step> &steps);

// A new seeded platform model over the samples, following `following` and refused
// `refusals`, both by agent id, with the platform samples' runtimes, credentials and profile
// documents and their summaries.
[[nodiscard]] std::unique_ptr<PlatformModel> platform(
    const QMap<QString, PlatformMove> &following = {}, const QMap<QString, MoveRefusal> &refusals = {});
// A new seeded This Computer model showing `status`: ready shows this computer with all
// three devices and the granted folders; any other state no device of its own, the two other
// computers and no folders.
[[nodiscard]] std::unique_ptr<ThisMacModel> thisMac(const ThisMacStatus &status);

} // namespace LocationSamples
} // namespace quenby
