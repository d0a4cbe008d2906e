#include "CloudCommandVerbs.h"

#include "Agentd/DeviceEndpoints.h"
#include "Cloud/CloudFailure.h"
#include "CommandLine/CommandLineConsole.h"
#include "CommandLine/PresyncCLI.h"
#include "Placement/MoveCapability.h"
#include "Placement/PlatformLocation.h"
#include "Platform/AgentEndpoints.h"
#include "Platform/MoveEndpoints.h"
#include "Platform/PlatformCredential.h"
#include "Platform/PlatformDocument.h"
#include "Platform/PlatformTerminalMessage.h"
#include "Platform/ProfileEndpoints.h"
#include "Support/Clock.h"
#include "Support/Overloaded.h"
#include "Support/TextRules.h"

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby::CloudCommandVerbs {

namespace {

// The exit codes these verbs answer.
constexpr int verbDone = 0;
constexpr int verbStillRunning = 4;
constexpr int verbFailed = 12;
constexpr int verbNotFound = 14;

// Text from elsewhere as it may reach the terminal: line breaks stay, every other control
// character is replaced, so a failure's detail cannot move the cursor or retitle the window.
QString verbShown(const QString &text)
{
    QStringList lines = text.split(u'\n');
    for (QString &line : lines)
        line = TextRules::replacingControls(line);
    return lines.join(u'\n');
}

// The account's devices; a failed read counts as none, and says nothing.
QCoro::Task<QList<PlatformDevice>> devicesOrNone(CloudHTTPClient client)
{
    try {
        co_return co_await DeviceEndpoints::devices(std::move(client));
    } catch (...) {
        co_return QList<PlatformDevice>();
    }
}

// The device this computer's daemon is paired with, when it answers and has one.
QCoro::Task<std::optional<QString>> pairedDevice(AgentdClient agentd)
{
    try {
        const AgentdStatus status = co_await agentd.status();
        if (status.pairing)
            co_return status.pairing->device;
    } catch (...) { }
    co_return std::nullopt;
}

// The agent's granted credentials; with the library unreadable, those of no profile.
QCoro::Task<QList<PlatformCredential>> grantedOrNone(CloudHTTPClient client, PlatformAgent agent)
{
    ProfileEndpoints::LibraryExport library;
    try {
        library = co_await ProfileEndpoints::platformDocuments(std::move(client));
    } catch (...) {
        library = {};
    }
    co_return PlatformLocation::granted(agent, library.profiles, library.credentials);
}

} // namespace

int report(const std::exception_ptr &failure, CommandLineConsole &console, bool moveRule)
{
    try {
        std::rethrow_exception(failure);
    } catch (const CloudFailure &cloud) {
        console.err(verbShown(cloud.userText()));
        return moveRule && cloud.code() == u"move_still_running"_s ? verbStillRunning : verbFailed;
    } catch (const std::exception &other) {
        console.err(u"Failed: "_s + verbShown(Failure::sentenceOf(other)));
    } catch (...) {
        console.err(u"Failed: an unknown error"_s);
    }
    return verbFailed;
}

bool confirm(CommandLineConsole &console, const QString &question, bool defaultYes)
{
    const std::optional<QString> line = console.ask(question + (defaultYes ? u" [Y/n] "_s : u" [y/N] "_s));
    if (!line)
        return false;
    const QString answer
        = TextRules::trimmedBy(*line, [](QChar c) { return c == u' ' || c == u'\t'; }).toString().toLower();
    if (answer.isEmpty())
        return defaultYes;
    return answer == u"y"_s || answer == u"yes"_s;
}

QCoro::Task<int> presyncAgent(PresyncCLICommand command, CloudCommandAccount account, CloudCommandContext context)
{
    CommandLineConsole &console = *context.console;
    const QString query = std::visit(Overloaded { [](const PresyncCLICommand::On &on) { return on.agent; },
                                         [](const PresyncCLICommand::Off &off) { return off.agent; } },
        command.value);

    const AgentEndpoints::AgentList listed = co_await AgentEndpoints::platformAgentList(account.client);
    const std::variant<PlatformAgent, CloudCLIUsageError> found = PlatformTerminalMessage::agent(query, listed.agents);
    if (const auto *refused = std::get_if<CloudCLIUsageError>(&found)) {
        console.err(verbShown(refused->message()));
        co_return verbNotFound;
    }
    const PlatformAgent agent = std::get<PlatformAgent>(found);

    const QList<PlatformDevice> devices = co_await devicesOrNone(account.client);
    const std::optional<MoveCapability> capability = co_await MoveEndpoints::moveCapability(account.client);
    const std::optional<QString> thisDevice = co_await pairedDevice(context.agentd(presyncAgentdTimeout));
    const QList<PlatformCredential> credentials = co_await grantedOrNone(account.client, agent);
    const std::optional<PresyncToggle> toggle
        = PlatformLocation::presync(agent, capability, devices, thisDevice, credentials, context.clock->now());

    if (std::holds_alternative<PresyncCLICommand::Off>(command.value)) {
        if (!toggle) {
            console.err(PresyncCLI::cannotKeep(agent.name));
            co_return verbFailed;
        }
        co_await MoveEndpoints::clearPresync(account.client, agent.id);
        console.out(PresyncCLI::saidOff(agent.name));
        co_return verbDone;
    }

    const std::optional<QString> mac = std::get<PresyncCLICommand::On>(command.value).mac;
    const std::variant<QString, CloudCLIUsageError> chosen = PresyncCLI::device(agent, toggle, mac, devices);
    if (const auto *refused = std::get_if<CloudCLIUsageError>(&chosen)) {
        console.err(refused->message());
        co_return verbFailed;
    }
    const QString device = std::get<QString>(chosen);
    const std::optional<PlatformPresync> answered
        = co_await MoveEndpoints::setPresync(account.client, agent.id, device);

    PlatformAgent kept = agent;
    if (answered) {
        kept.presync = answered;
    } else {
        PlatformPresync preparing;
        preparing.device = device;
        preparing.state = PlatformPresync::State::preparing;
        kept.presync = preparing;
    }
    const std::optional<PresyncToggle> now
        = PlatformLocation::presync(kept, capability, devices, thisDevice, {}, context.clock->now());
    console.out(PresyncCLI::said(kept, now));
    co_return verbDone;
}

} // namespace quenby::CloudCommandVerbs
