#pragma once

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
// (the context's stop), the run answers `interruptedExit` without waiting for the work under
// way, which goes on unwatched until the process ends.
namespace CloudCommandDispatch {

// The signed-in account, or none after printing why.
using SignIn = std::function<QCoro::Task<std::optional<CloudCommandAccount>>()>;

// The exit codes the driver sets itself: a usage error, no signed-in account, an interrupt.
inline constexpr int usageExit = 2;
inline constexpr int signInExit = 10;
inline constexpr int interruptedExit = 130;

// `arguments` are the tool's words (the verb first), `directory` the folder it was started in
// and `home` the person's home folder, which the grammar reads "~" as.
[[nodiscard]] QCoro::Task<int> run(
    QStringList arguments, QString directory, QString home, SignIn signIn, CloudCommandContext context);

} // namespace CloudCommandDispatch
} // namespace quenby
