#pragma once

#include "CommandLine/CloudCommandAccount.h"
#include "CommandLine/CloudCommandContext.h"
#include "CommandLine/PlatformCLICommand.h"
#include "CommandLine/PresyncCLICommand.h"

#include <QString>

#include <QCoroTask>

#include <exception>
#include <optional>

namespace quenby {

class CommandLineConsole;

// The verbs of the command-line tool and what they share: each fetches what it needs from the
// platform and the local agent daemon, one request at a time, prints its results to standard
// output and its refusals to standard error, and answers the tool's exit code. Failures of the
// platform it does not handle itself are thrown to the driver, which prints them (report()).
//
// Every text that came from the platform is printed with its control characters replaced.
namespace CloudCommandVerbs {

// The daemon's time-out for the verbs' requests, and for the status question of presync.
inline constexpr double agentdTimeout = 15;
inline constexpr double presyncAgentdTimeout = 3;

// The sentences the verbs print themselves.
inline constexpr QStringView notAnsweringWords
    = u"Larkwell's server isn't answering for agents right now. Try again in a moment.";
inline constexpr QStringView notMadeWords = u"The agent wasn't made.";
inline constexpr QStringView madeNotStartedWords = u") was made but didn't start: ";
inline constexpr QStringView carriesOnBefore = u"It carries on by itself; `larkwell ls` shows where ";
inline constexpr QStringView carriesOnAfter = u" is.";

// This computer's device on the platform, or why there is none: its message is already
// printed then, and `exit` is the code to end with (13 when this computer is not set up).
struct ThisDevice
{
    std::optional<QString> device;
    int exit = 0;
};

// Settles this computer's device from the account's devices, the daemon's status and the
// daemon's login item. Nothing is printed while it is found; a failed device list counts as
// none, and a silent daemon is worded by its login item's state.
[[nodiscard]] QCoro::Task<ThisDevice> thisMacDevice(
    AgentdClient agentd, CloudCommandAccount account, CloudCommandContext context);

// Prints a failure a verb threw and answers the exit code: a CloudFailure as its user text,
// any other failure as "Failed: " and its description; 12, or 4 for "move_still_running" when
// `moveRule` (run and move).
int report(const std::exception_ptr &failure, CommandLineConsole &console, bool moveRule);

// Asks a yes or no question: the question and " [Y/n] " (or " [y/N] "), then one line of
// standard input, trimmed of spaces and tabs and read without letter case. An empty line is
// the default, "y" and "yes" are yes, anything else and the end of input are no.
[[nodiscard]] bool confirm(CommandLineConsole &console, const QString &question, bool defaultYes);

// ls: the table of the account's agents, and the copies kept ready.
[[nodiscard]] QCoro::Task<int> list(CloudCommandAccount account, CloudCommandContext context);

// run: starts a new agent from a profile, in the cloud or on this computer.
[[nodiscard]] QCoro::Task<int> runAgent(
    PlatformCLICommand::Run command, CloudCommandAccount account, CloudCommandContext context);

// move: moves an agent between the cloud and this computer and, unless asked not to, follows
// the move to its end (MoveTracker's interval and limit), printing its steps as they happen.
[[nodiscard]] QCoro::Task<int> moveAgent(
    PlatformCLICommand::Move command, CloudCommandAccount account, CloudCommandContext context);

// presync: keeps a copy of an agent ready at the other place, or stops keeping it.
[[nodiscard]] QCoro::Task<int> presyncAgent(
    PresyncCLICommand command, CloudCommandAccount account, CloudCommandContext context);

} // namespace CloudCommandVerbs
} // namespace quenby
