#include "CloudCommandDispatch.h"

#include "CommandLine/CloudCommandVerbs.h"
#include "CommandLine/CommandLineConsole.h"
#include "CommandLine/PresyncCLI.h"
#include "Support/UntilStopped.h"

#include <exception>
#include <utility>
#include <variant>

using namespace Qt::Literals::StringLiterals;

namespace quenby::CloudCommandDispatch {

namespace {

// A verb of a signed-in run, with the account it is given.
using Verb = std::function<QCoro::Task<int>(CloudCommandAccount)>;

// Signs in and runs the verb, printing a thrown failure by the general rule or, for run and
// move, the move rule. An interrupt ends the wait at once.
QCoro::Task<int> signedInVerb(SignIn signIn, Verb verb, bool moveRule, CloudCommandContext context)
{
    const std::stop_token stop = context.stop;
    const std::optional<std::optional<CloudCommandAccount>> account = co_await untilStopped(signIn(), stop);
    if (!account || stop.stop_requested())
        co_return interruptedExit;
    if (!*account)
        co_return signInExit;

    std::exception_ptr failure;
    std::optional<int> code;
    try {
        code = co_await untilStopped(verb(**account), stop);
    } catch (...) {
        failure = std::current_exception();
    }
    // The person stopped the tool: whatever the verb ended with was their doing.
    if (stop.stop_requested() || (!failure && !code))
        co_return interruptedExit;
    if (failure)
        co_return CloudCommandVerbs::report(failure, *context.console, moveRule);
    co_return *code;
}

} // namespace

QCoro::Task<int> run(QStringList arguments, QString directory, QString home, SignIn signIn, CloudCommandContext context)
{
    Q_UNUSED(directory);
    Q_UNUSED(home);
    CommandLineConsole &console = *context.console;

    if (const std::optional<PresyncCLI::Parsed> presync = PresyncCLI::parse(arguments)) {
        if (const auto *refused = std::get_if<CloudCLIUsageError>(&*presync)) {
            console.err(refused->message());
            co_return usageExit;
        }
        const PresyncCLICommand command = std::get<PresyncCLICommand>(*presync);
        Verb verb = [command, context](CloudCommandAccount account) {
            return CloudCommandVerbs::presyncAgent(command, std::move(account), context);
        };
        co_return co_await signedInVerb(std::move(signIn), std::move(verb), false, std::move(context));
    }

    console.err(u"Unknown command."_s);
    co_return usageExit;
}

} // namespace quenby::CloudCommandDispatch
