#pragma once

#include "Agentd/FolderGrantFlow.h"
#include "Agentd/LoginItemStatus.h"
#include "Cloud/CloudFailure.h"
#include "CommandLine/PlatformCLICommand.h"
#include "Placement/PlatformLocalBase.h"
#include "Placement/PlatformPlacement.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <QCoroTask>

#include <exception>
#include <functional>
#include <optional>
#include <variant>

class QDateTime;

namespace quenby {

struct AgentdStatus;
struct PlatformAgent;
struct PlatformDevice;
struct PlatformMove;

// The texts and decisions of the command-line tool's agent commands: the table ls prints,
// the sentence run prints, this computer's device and a move's destination, and the tool's
// one table of exit codes. The move printer is PlatformCLI::MovePrinter. Everything the
// platform names (agents, profiles, computers, states) is printed with its control
// characters replaced (TextRules::replacingControls), so a name cannot act on the terminal.
namespace PlatformCLI {

// ---- Exit codes: one table for every verb, the driver and the terminal bridge -----------
// The command did what was asked; also help.
inline constexpr qint32 exitDone = 0;
// The words were refused by a grammar, or the terminal bridge found no such agent.
inline constexpr qint32 exitUsage = 2;
// The move ended with the agent moved and file conflicts left to resolve; a terminal refused.
inline constexpr qint32 exitConflicts = 3;
// The move had not ended when the tool stopped following it.
inline constexpr qint32 exitStillRunning = 4;
// Not signed in, or no deployment configured.
inline constexpr qint32 exitNotSignedIn = 10;
// The move ended without moving the agent, or a platform call failed.
inline constexpr qint32 exitFailed = 12;
// This computer is not set up as an agent host.
inline constexpr qint32 exitNotSetUp = 13;
// No agent (or more than one) matches the reference given.
inline constexpr qint32 exitNotFound = 14;
// The folder given is not granted on this computer.
inline constexpr qint32 exitFolderNotGranted = 15;
// The attached terminal hung up (SIGHUP) or the command was asked to end (SIGTERM): the
// shell's 128 + signal number.
inline constexpr qint32 exitHangUp = 129;
inline constexpr qint32 exitTerminated = 143;

// The tool's usage text: nine lines without a final line feed, forms indented by two
// spaces and descriptions by 30. Lists ls, run, move and attach; presync and help are
// accepted but not listed.
[[nodiscard]] QString usage();

// ---- ls and run --------------------------------------------------------------------------
// What `larkwell ls` prints: the table of live agents (ID, NAME, PROFILE, STATE, WHERE, LAST;
// cells cut to their column's most characters with "…", columns padded to the widest cell,
// two spaces between) and the count of ended agents left out; or the one line that says there
// are none. No final line feed.
[[nodiscard]] QString table(
    const QList<PlatformAgent> &agents, const QList<PlatformDevice> &devices, const QDateTime &now);
// The WHERE cell: "cloud", the computer's name, "a computer no longer connected", or
// "elsewhere".
[[nodiscard]] QString place(const PlatformAgent &agent, const QList<PlatformDevice> &devices);
// The LAST cell: "just now" (also for a time ahead of `now`), "5m ago", "3h ago", "2d ago".
[[nodiscard]] QString ago(const QDateTime &date, const QDateTime &now);
// What `larkwell run` prints for an agent that starts.
[[nodiscard]] QString started(
    const QString &name, const QString &id, const PlatformPlacement &placement, const QList<PlatformDevice> &devices);

// ---- This computer's device ------------------------------------------------------------
// A device id, or the failure that says why there is none.
using DeviceResult = std::variant<QString, CloudFailure>;
// What the daemon answered to the status question, or what its call threw.
using AgentdOutcome = std::variant<AgentdStatus, std::exception_ptr>;

// The platform device this computer is paired with: "this_mac_not_set_up" when it is not
// paired (or paired to a device the account does not list), "device_not_ready" while its
// guest image has no ready version.
[[nodiscard]] DeviceResult localDevice(const std::optional<AgentdStatus> &status, const QList<PlatformDevice> &devices);
// As above from the daemon's answer; when the daemon did not answer, the failure says why,
// by the error ("agentd_too_old") or else by the state of the daemon's login item.
[[nodiscard]] DeviceResult localDevice(
    const AgentdOutcome &agentd, std::optional<LoginItemStatus> loginItem, const QList<PlatformDevice> &devices);

// ---- A move's destination ----------------------------------------------------------------
using DestinationResult = std::variant<PlatformPlacement, CloudFailure>;
// This computer's device id, or why there is none.
using DeviceLookup = std::function<QCoro::Task<DeviceResult>()>;
// The granted folder at a path, or why there is none (FolderGrantFlow::existing fits).
using GrantLookup = std::function<QCoro::Task<FolderGrantFlow::Grant>(QString)>;

// The placement a move asks for. A move into a folder goes only back into the folder the
// agent came from ("move_folder_unrelated" otherwise), and only where the platform moves
// folders at all ("move_folder_pending", before either lookup). A failed lookup is passed on.
[[nodiscard]] QCoro::Task<DestinationResult> moveDestination(PlatformCLICommand::Destination to,
    std::optional<QString> folder, std::optional<PlatformLocalBase> localBase, bool movesFolders, DeviceLookup device,
    GrantLookup grants);

// The exit code of `larkwell move` once following stops, from the last record: still running
// 4; moved with conflicts left 3; moved 0; ended without moving the agent 12. The outcome
// decides, not the move's error.
[[nodiscard]] qint32 exitCode(const PlatformMove &move);

} // namespace PlatformCLI
} // namespace quenby
