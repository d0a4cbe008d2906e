#include "CloudCommandDispatch.h"

#include "CommandLine/CloudCLIGrammar.h"
#include "CommandLine/CloudCommandVerbs.h"
#include "CommandLine/CommandLineConsole.h"
#include "CommandLine/PlatformCLI.h"
#include "CommandLine/PresyncCLI.h"
#include "Support/Overloaded.h"
#include "Support/UntilStopped.h"

#include <exception>
#include <utility>
#include <variant>

using namespace Qt::Literals::StringLiterals;

namespace quenby::CloudCommandDispatch {

namespace {

// A verb of a signed-in run, with the account it is given.
using Verb = std::function<QCoro::Task<int>(CloudCommandAccount)>;

// How a verb is waited for: raced against the interrupt, or to its end (attach, which puts
// the terminal back itself).
enum class Wait { untilStopped, toTheEnd };

// How a failure the verb throws is printed (CloudCommandVerbs::report).
enum class Rule { general, move };

QCoro::Task<int> waitedVerb(Verb verb, CloudCommandAccount account, Wait wait, std::stop_token stop)
{
    // Tasks are made before they are awaited: gcc 12 destroys some temporaries inside a
    // co_await twice.
    QCoro::Task<int> running = verb(std::move(account));
    if (wait == Wait::toTheEnd)
        co_return co_await std::move(running);
    const std::optional<int> code = co_await untilStopped(std::move(running), stop);
    co_return code.value_or(interruptedExit);
}

// Signs in and runs the verb, printing what it throws by `rule`.
QCoro::Task<int> signedInVerb(SignIn signIn, Verb verb, Rule rule, Wait wait, CloudCommandContext context)
{
    const std::stop_token stop = context.stop;
    QCoro::Task<std::optional<CloudCommandAccount>> signingIn = signIn();
    const std::optional<std::optional<CloudCommandAccount>> account = co_await untilStopped(std::move(signingIn), stop);
    if (!account || stop.stop_requested())
        co_return interruptedExit;
    if (!*account)
        co_return PlatformCLI::exitNotSignedIn;

    std::exception_ptr failure;
    int code = interruptedExit;
    try {
        code = co_await waitedVerb(std::move(verb), std::move(**account), wait, stop);
    } catch (...) {
        failure = std::current_exception();
    }
    // The person stopped the tool: whatever the verb ended with was their doing.
    if (stop.stop_requested())
        co_return interruptedExit;
    if (failure)
        co_return CloudCommandVerbs::report(failure, *context.console, rule == Rule::move);
    co_return code;
}

} // namespace

QCoro::Task<int> run(
    QStringList arguments, QString directory, QString home, SignIn signIn, Attach attach, CloudCommandContext context)
{
    CommandLineConsole &console = *context.console;

    if (const std::optional<PresyncCLI::Parsed> presync = PresyncCLI::parse(arguments)) {
        if (const auto *refused = std::get_if<CloudCLIUsageError>(&*presync)) {
            console.err(refused->message());
            co_return PlatformCLI::exitUsage;
        }
        const PresyncCLICommand command = std::get<PresyncCLICommand>(*presync);
        Verb verb = [command, context](CloudCommandAccount account) {
            return CloudCommandVerbs::presyncAgent(command, std::move(account), context);
        };
        co_return co_await signedInVerb(
            std::move(signIn), std::move(verb), Rule::general, Wait::untilStopped, std::move(context));
    }

    if (const std::optional<CloudCLI::PlatformParsed> platform = CloudCLI::parsePlatform(arguments, home, directory)) {
        if (const auto *refused = std::get_if<CloudCLIUsageError>(&*platform)) {
            console.err(refused->message());
            co_return PlatformCLI::exitUsage;
        }
        const PlatformCLICommand command = std::get<PlatformCLICommand>(*platform);
        Verb verb = std::visit(Overloaded {
                                   [context](const PlatformCLICommand::Run &run) -> Verb {
                                       return [run, context](CloudCommandAccount account) {
                                           return CloudCommandVerbs::runAgent(run, std::move(account), context);
                                       };
                                   },
                                   [context](const PlatformCLICommand::Move &move) -> Verb {
                                       return [move, context](CloudCommandAccount account) {
                                           return CloudCommandVerbs::moveAgent(move, std::move(account), context);
                                       };
                                   },
                               },
            command.value);
        co_return co_await signedInVerb(
            std::move(signIn), std::move(verb), Rule::move, Wait::untilStopped, std::move(context));
    }

    const CloudCLI::Parsed parsed = CloudCLI::parse(arguments);
    if (const auto *refused = std::get_if<CloudCLIUsageError>(&parsed)) {
        console.err(refused->message());
        co_return PlatformCLI::exitUsage;
    }
    const CloudCLICommand command = std::get<CloudCLICommand>(parsed);
    if (std::holds_alternative<CloudCLICommand::Help>(command.value)) {
        console.out(CloudCLI::usage());
        co_return PlatformCLI::exitDone;
    }
    if (const auto *joining = std::get_if<CloudCLICommand::Attach>(&command.value)) {
        const AttachRequest request { joining->agent, joining->hold, joining->force, joining->shell, joining->session };
        Verb verb = [attach, request](CloudCommandAccount account) { return attach(std::move(account), request); };
        co_return co_await signedInVerb(
            std::move(signIn), std::move(verb), Rule::general, Wait::toTheEnd, std::move(context));
    }
    Verb verb = [context](CloudCommandAccount account) { return CloudCommandVerbs::list(std::move(account), context); };
    co_return co_await signedInVerb(
        std::move(signIn), std::move(verb), Rule::general, Wait::untilStopped, std::move(context));
}

} // namespace quenby::CloudCommandDispatch
