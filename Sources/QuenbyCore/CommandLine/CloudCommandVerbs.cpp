/*
 * Carries out the tool's list, run, move and presync commands as coroutines that turn platform and
 * daemon answers into printed lines and an exit code. Small helpers sort failures: a read that
 * only costs detail, such as the device list, becomes an empty result, while others are printed
 * with a code or thrown on to report. The commands that change something settle the agent, device
 * and folder they need before sending the changing request, so a refusal found by then leaves the
 * platform as it was. Coroutines take clients, account and context by value so that their frames
 * own them across suspensions.
 */
#include "CloudCommandVerbs.h"

#include "Agentd/DeviceEndpoints.h"
#include "Agentd/FolderGrantFlow.h"
#include "Agentd/LoginItems.h"
#include "Cloud/CloudFailure.h"
#include "Cloud/CloudWords.h"
#include "CommandLine/CommandLineConsole.h"
#include "CommandLine/MovePrinter.h"
#include "CommandLine/PlatformCLI.h"
#include "CommandLine/PresyncCLI.h"
#include "Placement/MoveCapability.h"
#include "Placement/MoveChoices.h"
#include "Placement/MoveTracker.h"
#include "Placement/PlatformLocation.h"
#include "Placement/PlatformMoveRequest.h"
#include "Platform/AgentEndpoints.h"
#include "Platform/MoveEndpoints.h"
#include "Platform/PlatformCredential.h"
#include "Platform/PlatformDocument.h"
#include "Platform/PlatformSupport.h"
#include "Platform/PlatformTerminalMessage.h"
#include "Platform/ProfileEndpoints.h"
#include "Profiles/PlatformLaunch.h"
#include "Support/Clock.h"
#include "Support/Overloaded.h"
#include "Support/TextRules.h"

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby::CloudCommandVerbs {

namespace {

using PlatformCLI::exitDone;
using PlatformCLI::exitFailed;
using PlatformCLI::exitFolderNotGranted;
using PlatformCLI::exitNotFound;
using PlatformCLI::exitNotSetUp;
using PlatformCLI::exitStillRunning;

// Text from elsewhere as it may reach the terminal: line breaks stay, every other control
// character is replaced, so a failure's detail cannot move the cursor or retitle the window.
QString verbShown(const QString &text)
{
    // The text is cut at line breaks first because a line break is itself a control character and
    // would be replaced too: "a\nb" goes through as "a" and "b" and is joined again with the break
    // between them.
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
        // Callers use the list for names and for finding a device, so a failed read must not stop
        // a command that could still finish.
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
    // Reached both when the daemon throws and when it answers without a pairing, so the caller
    // cannot tell the two apart.
    co_return std::nullopt;
}

// The agent's granted credentials; with the library unreadable, those of no profile.
QCoro::Task<QList<PlatformCredential>> grantedOrNone(CloudHTTPClient client, PlatformAgent agent)
{
    ProfileEndpoints::LibraryExport library;
    try {
        library = co_await ProfileEndpoints::platformDocuments(std::move(client));
    } catch (...) {
        // An empty library lets the call below run the same way after a failure, with no profiles
        // or credentials to draw on.
        library = {};
    }
    co_return PlatformLocation::granted(agent, library.profiles, library.credentials);
}

// A refusal as a person reads it: the failure table's sentence, its general one for a code it
// does not list, never the bare code.
QString refusalSentence(const CloudFailure &failure)
{
    return CloudWords::sentence(failure.code());
}

// The agent the person named among the account's agents, or the exit code after saying why
// none is (14).
QCoro::Task<std::variant<PlatformAgent, int>> namedAgent(
    CloudHTTPClient client, QString query, std::shared_ptr<CommandLineConsole> console)
{
    // This read is not guarded: without the list no agent can be matched, so its failure passes
    // through the calling verb to the driver.
    const AgentEndpoints::AgentList listed = co_await AgentEndpoints::platformAgentList(std::move(client));
    std::variant<PlatformAgent, CloudCLIUsageError> found = PlatformTerminalMessage::agent(query, listed.agents);
    if (const auto *refused = std::get_if<CloudCLIUsageError>(&found)) {
        console->err(verbShown(refused->message()));
        co_return exitNotFound;
    }
    co_return std::get<PlatformAgent>(std::move(found));
}

// The move's device lookup: this computer's device, or the failure that stands for the exit
// code kept in `early` (its message is printed already).
QCoro::Task<PlatformCLI::DeviceResult> moveDevice(
    CloudCommandAccount account, CloudCommandContext context, std::shared_ptr<std::optional<int>> early)
{
    AgentdClient agentd = context.agentd(agentdTimeout);
    const ThisDevice found = co_await thisMacDevice(std::move(agentd), std::move(account), std::move(context));
    if (found.device)
        co_return *found.device;
    *early = found.exit;
    // moveAgent looks at `early` before it reads this failure, so this value only says that there
    // is no device and its sentence is not printed a second time. The lookup's result can hold a
    // CloudFailure but no exit code, hence the shared slot.
    co_return CloudFailure(u"this_mac_not_set_up"_s, std::nullopt);
}

} // namespace

// Gathers the device list, the daemon's status and the login item's state in turn, then lets
// PlatformCLI::localDevice weigh them together. A failure of either of the first two is carried
// along as data instead of ending the search.
QCoro::Task<ThisDevice> thisMacDevice(AgentdClient agentd, CloudCommandAccount account, CloudCommandContext context)
{
    const QList<PlatformDevice> devices = co_await devicesOrNone(account.client);
    // Starts empty so that either path can fill it: the status on success, or the caught exception
    // kept as a value. It is set after both, which the dereference below relies on.
    std::optional<PlatformCLI::AgentdOutcome> outcome;
    try {
        outcome.emplace(co_await agentd.status());
    } catch (...) {
        outcome.emplace(std::current_exception());
    }
    std::optional<LoginItemStatus> loginItem;
    if (context.daemonLoginItem)
        loginItem = co_await context.daemonLoginItem->status();

    const PlatformCLI::DeviceResult result = PlatformCLI::localDevice(*outcome, loginItem, devices);
    if (const auto *device = std::get_if<QString>(&result))
        co_return ThisDevice { *device, exitDone };
    const CloudFailure &failure = std::get<CloudFailure>(result);
    context.console->err(verbShown(refusalSentence(failure)));
    // Only the set-up refusal has an exit code of its own; other failures end with the general
    // one.
    co_return ThisDevice { std::nullopt, failure.code() == u"this_mac_not_set_up"_s ? exitNotSetUp : exitFailed };
}

int report(const std::exception_ptr &failure, CommandLineConsole &console, bool moveRule)
{
    // Rethrowing gives the stored exception its type back so that the handlers can sort it; the
    // pointer must not be null. CloudFailure is caught first, so that its user text goes out
    // without the "Failed: " prefix and its code can be tested for the move rule.
    try {
        std::rethrow_exception(failure);
    } catch (const CloudFailure &cloud) {
        console.err(verbShown(cloud.userText()));
        return moveRule && cloud.code() == u"move_still_running"_s ? exitStillRunning : exitFailed;
    } catch (const std::exception &other) {
        console.err(u"Failed: "_s + verbShown(Failure::sentenceOf(other)));
    } catch (...) {
        console.err(u"Failed: an unknown error"_s);
    }
    return exitFailed;
}

bool confirm(CommandLineConsole &console, const QString &question, bool defaultYes)
{
    // End of input gives no line and answers no even when the default is yes, so a closed input
    // cannot agree to anything.
    const std::optional<QString> line = console.ask(question + (defaultYes ? u" [Y/n] "_s : u" [y/N] "_s));
    if (!line)
        return false;
    // For example, "  YES\t" becomes "yes" and is accepted, while a line of spaces alone becomes
    // empty and takes the default.
    const QString answer
        = TextRules::trimmedBy(*line, [](QChar c) { return c == u' ' || c == u'\t'; }).toString().toLower();
    if (answer.isEmpty())
        return defaultYes;
    return answer == u"y"_s || answer == u"yes"_s;
}

QCoro::Task<int> list(CloudCommandAccount account, CloudCommandContext context)
{
    CommandLineConsole &console = *context.console;
    // The probe runs before the agent list is asked for, so a platform without agent support gets
    // one plain sentence. Any case other than `present` ends the command here.
    const PlatformSupport support = co_await PlatformSupport::probe(account.client);
    if (support.value() != PlatformSupport::Case::present) {
        console.err(notAnsweringWords.toString());
        co_return exitFailed;
    }
    const AgentEndpoints::AgentList listed = co_await AgentEndpoints::platformAgentList(account.client);
    const QList<PlatformDevice> devices = co_await devicesOrNone(account.client);
    // One reading of the clock serves both the table and the marks, so they judge times against
    // the same moment.
    const QDateTime now = context.clock->now();
    console.out(PlatformCLI::table(listed.agents, devices, now));
    if (const std::optional<QString> marks = PresyncCLI::marks(listed.agents, devices, now))
        console.out(u'\n' + *marks);
    co_return exitDone;
}

QCoro::Task<int> runAgent(PlatformCLICommand::Run command, CloudCommandAccount account, CloudCommandContext context)
{
    CommandLineConsole &console = *context.console;
    // Stays the cloud unless `local` is set. The folder is read only inside that branch, so it has
    // no effect on a cloud run.
    PlatformPlacement placement = PlatformPlacement::cloud();
    if (command.local) {
        // One client for the status question and the folder list alike.
        const AgentdClient agentd = context.agentd(agentdTimeout);
        const ThisDevice found = co_await thisMacDevice(agentd, account, context);
        if (!found.device)
            co_return found.exit;
        std::optional<PlatformPlacement::FolderRef> folder;
        if (command.folder) {
            // The grant is looked up before the launch, so a folder that is refused leaves no
            // agent behind.
            const FolderGrantFlow::Grant grant
                = co_await FolderGrantFlow::existing(*command.folder, std::make_shared<AgentdClient>(agentd));
            if (const auto *failure = std::get_if<CloudFailure>(&grant)) {
                console.err(verbShown(refusalSentence(*failure)));
                co_return failure->code() == u"folder_not_granted"_s ? exitFolderNotGranted : exitFailed;
            }
            const FolderGrant &granted = std::get<FolderGrant>(grant);
            // Read-only wins from either side: if the command asks for writing (false) but the
            // grant is read-only (true), the result is true. The command can narrow a grant but
            // not widen it.
            folder = PlatformPlacement::FolderRef { granted.id, command.readOnly || granted.readOnlyOnly };
        }
        placement = PlatformPlacement::local(*found.device, folder);
    }

    const PlatformLaunch::Outcome outcome
        = co_await PlatformLaunch::run(account.client, command.profile, command.name, placement, std::nullopt);
    // The outcome is sorted by agent first: no agent, with or without a failure text; then an
    // agent with a failure, which exists but did not start; then an agent alone, which is success.
    if (!outcome.agent) {
        console.err(verbShown(outcome.failure.value_or(notMadeWords.toString())));
        co_return exitFailed;
    }
    const PlatformAgent &agent = *outcome.agent;
    if (outcome.failure) {
        // The id is printed because the agent now exists and the person may need to find it.
        // verbShown keeps line breaks, so they are turned into spaces afterwards to hold the
        // notice on one line.
        console.err(
            verbShown(agent.name + u" ("_s + agent.id + madeNotStartedWords + *outcome.failure).replace(u'\n', u' '));
        co_return exitFailed;
    }
    // Needed only to word the result. If this read fails the list is empty and the run still
    // counts as done.
    const QList<PlatformDevice> devices = co_await devicesOrNone(account.client);
    console.out(PlatformCLI::started(agent.name, agent.id, placement, devices));
    co_return exitDone;
}

QCoro::Task<int> moveAgent(PlatformCLICommand::Move command, CloudCommandAccount account, CloudCommandContext context)
{
    CommandLineConsole &console = *context.console;
    // Answers two questions: an empty value means moves are unavailable and ends the command
    // before an agent is looked up, and otherwise movesFolders() is used when the destination is
    // settled.
    const std::optional<MoveCapability> capability = co_await MoveEndpoints::moveCapability(account.client);
    if (!capability) {
        console.err(CloudWords::sentenceOrCode(u"move_unavailable"_s));
        co_return exitFailed;
    }
    const std::variant<PlatformAgent, int> named = co_await namedAgent(account.client, command.agent, context.console);
    if (const int *exit = std::get_if<int>(&named))
        co_return *exit;
    const PlatformAgent agent = std::get<PlatformAgent>(named);

    // Shared with the device lookup below, which fills it when it has already printed a refusal;
    // it stays empty when the lookup is not called or finds a device.
    const auto early = std::make_shared<std::optional<int>>();
    // Both lookups are handed over as functions, so the daemon is asked only if moveDestination
    // calls them. They capture by value, and pass copies on to the coroutines they start.
    PlatformCLI::DeviceLookup device = [account, context, early]() { return moveDevice(account, context, early); };
    PlatformCLI::GrantLookup grants = [context](QString folder) {
        return FolderGrantFlow::existing(
            std::move(folder), std::make_shared<AgentdClient>(context.agentd(agentdTimeout)));
    };
    const PlatformCLI::DestinationResult destination = co_await PlatformCLI::moveDestination(
        command.to, command.folder, agent.localBase, capability->movesFolders(), std::move(device), std::move(grants));
    // `early` is tested first: if it holds a code, the message is already on the screen and only
    // that code is returned. Otherwise the failure came from elsewhere in the destination search
    // and still has to be printed.
    if (const auto *failure = std::get_if<CloudFailure>(&destination)) {
        if (*early)
            co_return **early;
        console.err(verbShown(CloudWords::sentenceOrCode(failure->code())));
        co_return failure->code() == u"folder_not_granted"_s ? exitFolderNotGranted : exitFailed;
    }

    const QList<PlatformDevice> devices = co_await devicesOrNone(account.client);
    PlatformMoveRequest request;
    request.to = std::get<PlatformPlacement>(destination);
    // A refusal goes to the driver, which prints it as every failure of a move is printed.
    const PlatformMove move = co_await MoveEndpoints::requestMove(account.client, agent.id, request);
    console.out(verbShown(MoveChoices::title(agent.name, move.to, devices, false)));
    // Without waiting, exit code done means that the platform took the request, not that the move
    // has finished.
    if (!command.wait) {
        console.out(verbShown(carriesOnBefore + agent.name + carriesOnAfter));
        co_return exitDone;
    }

    // One printer serves both the change callback and the loop after the follower returns, so what
    // it keeps between calls spans the whole move. Shared ownership keeps it alive for as long as
    // the callback exists.
    auto printer = std::make_shared<PlatformCLI::MovePrinter>(agent.name, MoveChoices::placeName(move.from, devices),
        MoveChoices::placeName(move.to, devices), context.clock);
    const std::shared_ptr<CommandLineConsole> out = context.console;
    MoveTracker::OnChange onChange = [printer, out](const PlatformMove &changed) {
        for (const QString &line : printer->lines(changed))
            out->out(line);
    };
    const std::shared_ptr<Clock> clock = context.clock;
    MoveTracker::Now now = [clock] { return clock->now(); };
    // The deadline is fixed once, from the same clock that `now` reads later: a limit of 60
    // seconds starting at 12:00:00 would give 12:01:00. The stop token is passed on so that the
    // follower can see an interrupt.
    const PlatformMove last = co_await MoveTracker::follow(MoveEndpoints::api(account.client), agent.id, move.id,
        MoveTracker::interval, clock->now().addSecs(MoveTracker::limit.count()), std::move(now),
        context.sleep ? context.sleep : Sleep(pauseFor), std::move(onChange), context.stop);
    for (const QString &line : printer->lines(last))
        console.out(line);
    // The code comes from the last state the follower returned, so a move that ended badly is not
    // reported as done merely because following it worked.
    co_return PlatformCLI::exitCode(last);
}

QCoro::Task<int> presyncAgent(PresyncCLICommand command, CloudCommandAccount account, CloudCommandContext context)
{
    CommandLineConsole &console = *context.console;
    const QString query = std::visit(Overloaded { [](const PresyncCLICommand::On &on) { return on.agent; },
                                         [](const PresyncCLICommand::Off &off) { return off.agent; } },
        command.value);

    const std::variant<PlatformAgent, int> named = co_await namedAgent(account.client, query, context.console);
    if (const int *exit = std::get_if<int>(&named))
        co_return *exit;
    const PlatformAgent agent = std::get<PlatformAgent>(named);

    const QList<PlatformDevice> devices = co_await devicesOrNone(account.client);
    const std::optional<MoveCapability> capability = co_await MoveEndpoints::moveCapability(account.client);
    // Made before it is awaited: gcc 12 destroys some temporaries inside a co_await twice.
    AgentdClient agentd = context.agentd(presyncAgentdTimeout);
    const std::optional<QString> thisDevice = co_await pairedDevice(std::move(agentd));
    const QList<PlatformCredential> credentials = co_await grantedOrNone(account.client, agent);
    // Devices, this device and credentials may each be empty after a failed read, and the toggle
    // is worked out from what is left. Off checks it here, while On passes it, even when empty, to
    // PresyncCLI::device.
    const std::optional<PresyncToggle> toggle
        = PlatformLocation::presync(agent, capability, devices, thisDevice, credentials, context.clock->now());

    if (std::holds_alternative<PresyncCLICommand::Off>(command.value)) {
        if (!toggle) {
            console.err(PresyncCLI::cannotKeep(agent.name));
            co_return exitFailed;
        }
        // If this request throws, the confirmation below is not printed and the failure goes to
        // the driver.
        co_await MoveEndpoints::clearPresync(account.client, agent.id);
        console.out(PresyncCLI::saidOff(agent.name));
        co_return exitDone;
    }

    // Off has returned by now, so the variant holds On and std::get cannot throw.
    const std::optional<QString> mac = std::get<PresyncCLICommand::On>(command.value).mac;
    const std::variant<QString, CloudCLIUsageError> chosen = PresyncCLI::device(agent, toggle, mac, devices);
    if (const auto *refused = std::get_if<CloudCLIUsageError>(&chosen)) {
        console.err(refused->message());
        co_return exitFailed;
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
    // Worked out again from `kept`, because the first toggle was taken before the request and
    // describes the earlier state.
    const std::optional<PresyncToggle> now
        = PlatformLocation::presync(kept, capability, devices, thisDevice, {}, context.clock->now());
    console.out(PresyncCLI::said(kept, now));
    co_return exitDone;
}

} // namespace quenby::CloudCommandVerbs
