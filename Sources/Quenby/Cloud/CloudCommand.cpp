#include "CloudCommand.h"

#include "Account/AccountConfiguration.h"
#include "Account/AccountCredentials.h"
#include "Account/AccountError.h"
#include "Account/KeyringSecretStore.h"
#include "Account/LarkwellAccount.h"
#include "Agentd/AgentdLocation.h"
#include "Agentd/AgentdPeer.h"
#include "Agentd/SystemdLoginItems.h"
#include "CommandLine/CloudCommandDispatch.h"
#include "CommandLine/CloudCommandVerbs.h"
#include "CommandLine/CloudDeviceIdentifier.h"
#include "CommandLine/CommandLineConsole.h"
#include "CommandLine/PlatformTerminalCommand.h"
#include "Support/Clock.h"

#include <QDir>

#include <utility>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace quenby::CloudCommand {

namespace {

const QString noDeploymentSentence = u"No deployment is configured."_s;
const QString signInFirstSentence = u"Sign in first: open Larkwell, sign in, then run this again."_s;

// The waits before each restore attempt as LARKWELL_RESTORE_WAITS_MS gives them ("0,0,0"): at
// most as many as the account makes, each within a minute; none when it is unset or malformed.
// Only a development build reads it, so that the tests running the tool as a program of its
// own need not wait out the account's minute of retries.
std::optional<QList<std::chrono::milliseconds>> cloudRestoreWaitsFromEnvironment()
{
    if (!AgentdLocation::honoursEnvironment() || !qEnvironmentVariableIsSet("LARKWELL_RESTORE_WAITS_MS"))
        return std::nullopt;
    const QStringList parts = qEnvironmentVariable("LARKWELL_RESTORE_WAITS_MS").split(u',');
    if (parts.size() > LarkwellAccount::defaultRestoreDelays().size())
        return std::nullopt;
    QList<std::chrono::milliseconds> waits;
    for (const QString &part : parts) {
        bool number = false;
        const int ms = part.trimmed().toInt(&number);
        if (!number || ms < 0 || ms > 60000)
            return std::nullopt;
        waits.append(std::chrono::milliseconds(ms));
    }
    return waits;
}

} // namespace

QCoro::Task<std::optional<Account>> signedIn(
    std::shared_ptr<DefaultsStore> defaults, std::shared_ptr<CommandLineConsole> console)
{
    std::optional<AccountConfiguration> configuration;
    try {
        configuration = AccountConfiguration::current();
    } catch (const AccountError &) {
        console->err(noDeploymentSentence);
        co_return std::nullopt;
    }

    // The tool's own account, restored as the application's is: a keyring, session bus or
    // network that is not there yet is tried again over the account's waits.
    LarkwellAccount::Services services;
    services.configuration = configuration;
    services.secrets = std::make_shared<KeyringSecretStore>();
    if (std::optional<QList<std::chrono::milliseconds>> waits = cloudRestoreWaitsFromEnvironment())
        services.restoreDelays = std::move(*waits);
    const auto account = std::make_shared<LarkwellAccount>(std::move(services));
    co_await account->restore();
    if (!account->user()) {
        // Whatever kept the stored session from giving a user (nothing stored, the keyring
        // refused, the account could not be reached, the session expired), the tool says one
        // thing: sign in in the application, which shows why.
        console->err(signInFirstSentence);
        co_return std::nullopt;
    }

    // The client asks the account for a token on every request, so a renewal needed during a
    // long move is made as the application would make it.
    CloudHTTPClient client(configuration->baseURL(), [account]() { return account->accessToken(); });
    // The identity folder is only named; nothing is made on disk.
    co_return Account { std::move(client), CloudDeviceIdentifier::current(*defaults),
        CloudSSHIdentity::inDataFolder(AccountCredentials::dataFolder()) };
}

AgentdClient agentd(double timeout)
{
    return AgentdClient(AgentdLocation::socket(AgentdLocation::installedPrefix(), AgentdLocation::processEnvironment(),
                            AgentdLocation::honoursEnvironment()),
        timeout, AgentdClient::defaultAskTimeout, true, AgentdPeer::app());
}

CloudCommandContext context(std::shared_ptr<CommandLineConsole> console, std::stop_token stop)
{
    return CloudCommandContext {
        .console = std::move(console),
        .agentd = &CloudCommand::agentd,
        .daemonLoginItem = SystemdLoginItems::system(),
        .clock = Clock::system(),
        .sleep = {},
        .stop = std::move(stop),
    };
}

QCoro::Task<int> run(
    QStringList arguments, QString directory, std::shared_ptr<DefaultsStore> defaults, CloudCommandContext context)
{
    std::shared_ptr<CommandLineConsole> console = context.console;
    CloudCommandDispatch::SignIn signIn = [defaults, console]() { return signedIn(defaults, console); };
    CloudCommandDispatch::Attach attach = [console, stop = context.stop](Account account, AttachRequest request) {
        TerminalIO io;
        // The bridge asks before it takes over a running turn; it is no unless the person says so.
        io.ask = [console](const QString &question) { return CloudCommandVerbs::confirm(*console, question, false); };
        return PlatformTerminalCommand::run(std::move(account.client), std::move(request), std::move(io), stop);
    };
    co_return co_await CloudCommandDispatch::run(std::move(arguments), std::move(directory), QDir::homePath(),
        std::move(signIn), std::move(attach), std::move(context));
}

} // namespace quenby::CloudCommand
