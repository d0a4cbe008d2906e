#pragma once

#include "CommandLine/AttachRequest.h"
#include "CommandLine/CloudCommandAccount.h"
#include "CommandLine/CloudCommandContext.h"

#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace quenby {

// One run of the command-line tool: the three grammars in their fixed order (presync, then
// run and move, then everything else), the usage error or help they may answer, the sign-in,
// exactly one verb, and the exit code. A failure a verb throws is printed and costs its code;
// nothing is retried.
//
// The sign-in is handed in (the application's account lives outside the model library), and
// so is everything the verbs reach (CloudCommandContext). Once the person interrupts the tool
// (the context's stop), the run answers `interruptedExit` without waiting for the verb's work
// under way, which goes on unwatched until the process ends. Attach is the exception: it is
// waited for, since it puts the terminal back before it returns.
namespace CloudCommandDispatch {

// The signed-in account, or none after printing why.
using SignIn = std::function<QCoro::Task<std::optional<CloudCommandAccount>>()>;
// Joins the terminal to an agent's and answers the exit code (PlatformTerminalCommand::run).
using Attach = std::function<QCoro::Task<int>(CloudCommandAccount account, AttachRequest request)>;

// The exit code of a run the person interrupted: 128 and SIGINT's number, as a shell reports
// it. Every other code is one of PlatformCLI's.
inline constexpr int interruptedExit = 130;

// `arguments` are the tool's words (the verb first), `directory` the folder it was started in
// and `home` the person's home folder, which the grammar reads "~" as.
[[nodiscard]] QCoro::Task<int> run(
    QStringList arguments, QString directory, QString home, SignIn signIn, Attach attach, CloudCommandContext context);

} // namespace CloudCommandDispatch
} // namespace quenby
