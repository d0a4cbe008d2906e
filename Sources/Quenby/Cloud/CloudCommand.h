#pragma once

#include "CommandLine/CloudCommandAccount.h"
#include "CommandLine/CloudCommandContext.h"

#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <memory>
#include <optional>
#include <stop_token>

namespace quenby {

class CommandLineConsole;
class DefaultsStore;

// The larkwell command-line tool as this executable runs it: the grammars, the sign-in from
// the session the application stored, one verb, and one exit code. Everything the verbs do is
// in the model library (CloudCommandVerbs, CloudCommandDispatch); this adds what only the
// application has: its account, its keyring, its defaults and the local daemon's place.
namespace CloudCommand {

using Account = CloudCommandAccount;

// Runs the tool once for `arguments` (the verb first) started in `directory`, and answers the
// exit code. Usage errors and help touch neither the account nor the network.
[[nodiscard]] QCoro::Task<int> run(
    QStringList arguments, QString directory, std::shared_ptr<DefaultsStore> defaults, CloudCommandContext context);

// The account of this run, signed in from the stored session with one attempt (a missing
// keyring, session bus or network fails at once), or none after printing why on the console.
[[nodiscard]] QCoro::Task<std::optional<Account>> signedIn(
    std::shared_ptr<DefaultsStore> defaults, std::shared_ptr<CommandLineConsole> console);

// A read-only client of the local agent daemon with the time-out given, in seconds.
[[nodiscard]] AgentdClient agentd(double timeout);

// The context of this process: its console, its daemon, the daemon's login item, the real
// clock and pauses, and `stop`.
[[nodiscard]] CloudCommandContext context(std::shared_ptr<CommandLineConsole> console, std::stop_token stop);

} // namespace CloudCommand
} // namespace quenby
