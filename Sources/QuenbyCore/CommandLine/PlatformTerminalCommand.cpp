#include "CommandLine/PlatformTerminalCommand.h"

#include "Board/BoardTools.h"
#include "Cloud/CloudHTTPClient.h"
#include "CommandLine/AttachSignals.h"
#include "CommandLine/PlatformCLI.h"
#include "CommandLine/PlatformTerminalBridge.h"
#include "CommandLine/StandardConsole.h"
#include "CommandLine/TerminalSize.h"
#include "Platform/AgentEndpoints.h"
#include "Platform/PlatformTerminalMessage.h"
#include "Support/Clock.h"
#include "Support/Failure.h"
#include "Support/TextRules.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::PlatformTerminalCommand {

namespace {

// A connection that lasted longer than this before it dropped starts the count again.
constexpr std::chrono::seconds kCommandSteadyConnection { 60 };
// The sixth drop in a row ends the command.
constexpr int kCommandMostDrops = 6;

// One message of the command, written in one piece.
void say(int fd, const QString &text)
{
    (void)StandardConsole::writeAll(fd, text.toUtf8());
}

void throwIfStopped(const std::stop_token &stop)
{
    if (stop.stop_requested())
        throw CancelledError();
}

} // namespace

Services Services::real()
{
    Services services;
    services.sleep = pauseFor;
    services.clock = Clock::system();
    return services;
}

QCoro::Task<int> run(
    CloudHTTPClient client, AttachRequest request, TerminalIO io, std::stop_token stop, Services services)
{
    if (!services.sleep)
        services.sleep = pauseFor;
    if (!services.clock)
        services.clock = Clock::system();
    // From here until the command returns a hang-up or a stop ends the process with the
    // terminal put back, whatever the command is waiting for.
    AttachSignals watched(io.input);

    const AgentEndpoints::AgentList listing = co_await AgentEndpoints::platformAgentList(client);
    throwIfStopped(stop);
    const auto picked = PlatformTerminalMessage::agent(request.agent, listing.agents);
    if (const auto *usage = std::get_if<CloudCLIUsageError>(&picked)) {
        say(io.error, TextRules::replacingControls(usage->message()) + u'\n');
        // A name no agent (or more than one) answers to is a usage error here: the terminal tab
        // reads 2 as an agent that is gone.
        co_return PlatformCLI::exitUsage;
    }
    const PlatformAgent &agent = std::get<PlatformAgent>(picked);
    // The platform's name goes to a terminal: nothing in it may move the cursor or retitle it.
    const QString name = TextRules::replacingControls(agent.name);

    bool first = true;
    int drops = 0;
    bool force = request.force;
    for (;;) {
        const TerminalSize size = TerminalSize::of(io.output);
        AgentEndpoints::TerminalOptions options;
        options.cols = size.cols;
        options.rows = size.rows;
        // Hold goes only with the first connection: a reconnect never takes the agent over.
        options.hold = request.hold && first;
        options.force = force;
        options.shell = request.shell;
        options.session = request.session;
        const QUrl url = AgentEndpoints::terminalURL(client, agent.id, options);
        const std::chrono::nanoseconds started = services.clock->monotonic();
        const QString token = co_await AgentEndpoints::bearer(client);
        throwIfStopped(stop);

        Outcome outcome;
        {
            Bridge bridge(url, token, size, io, watched, services.handshakeLimit);
            outcome = co_await bridge.run(stop);
        }
        throwIfStopped(stop);

        switch (outcome.kind) {
        case Outcome::Kind::exited:
            co_return PlatformCLI::exitDone;
        case Outcome::Kind::dropped:
            if (services.clock->monotonic() - started > kCommandSteadyConnection)
                drops = 0;
            ++drops;
            if (drops >= kCommandMostDrops) {
                say(io.error,
                    u"\r\nThe connection to "_s + name + u"'s terminal keeps dropping. Try again in a moment.\n"_s);
                co_return PlatformCLI::exitStillRunning;
            }
            say(io.error, u"\r\nReconnecting to "_s + name + u"\u2026\n"_s);
            co_await services.sleep(std::chrono::seconds(drops), stop);
            first = false;
            continue;
        case Outcome::Kind::refused:
            if (outcome.reason == u"turn_running"_s && !force) {
                if (io.ask && io.ask(name + u" is working. Switch anyway? The turn stops."_s)) {
                    force = true;
                    continue;
                }
                co_return PlatformCLI::exitDone;
            }
            const QString sentence
                = request.shell ? BoardTools::refusal(outcome.reason) : PlatformTerminalMessage::words(outcome.reason);
            say(io.error, TextRules::replacingControls(sentence) + u'\n');
            co_return PlatformCLI::exitConflicts;
        }
    }
}

} // namespace quenby::PlatformTerminalCommand
