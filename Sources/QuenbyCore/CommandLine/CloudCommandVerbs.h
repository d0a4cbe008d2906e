#pragma once

#include "CommandLine/CloudCommandAccount.h"
#include "CommandLine/CloudCommandContext.h"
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

// Prints a failure a verb threw and answers the exit code: a CloudFailure as its user text,
// any other failure as "Failed: " and its description; 12, or 4 for "move_still_running" when
// `moveRule` (run and move).
int report(const std::exception_ptr &failure, CommandLineConsole &console, bool moveRule);

// Asks a yes or no question: the question and " [Y/n] " (or " [y/N] "), then one line of
// standard input, trimmed of spaces and tabs and read without letter case. An empty line is
// the default, "y" and "yes" are yes, anything else and the end of input are no.
[[nodiscard]] bool confirm(CommandLineConsole &console, const QString &question, bool defaultYes);

// presync: keeps a copy of an agent ready at the other place, or stops keeping it.
[[nodiscard]] QCoro::Task<int> presyncAgent(
    PresyncCLICommand command, CloudCommandAccount account, CloudCommandContext context);

} // namespace CloudCommandVerbs
} // namespace quenby
