#include "Account/CallbackRelay.h"
#include "Account/LarkwellAccount.h"
#include "Agentd/AgentdClient.h"
#include "Agentd/AgentdCredentialsClient.h"
#include "Agentd/AgentdHelper.h"
#include "Agentd/AgentdLocation.h"
#include "Agentd/AgentdPeer.h"
#include "Agentd/DefaultsDeviceLedger.h"
#include "Agentd/ExternalLoginItems.h"
#include "Agentd/ProcessEnvironment.h"
#include "Agentd/SystemdLoginItems.h"
#include "Terminal/TerminalEnvironment.h"
#include "Terminal/TerminalPreferences.h"
#include "Terminal/TerminalRuntime.h"
#include "AppDelegate.h"
#include "Feedback/AppLog.h"
#include "AppMode.h"
#include "Desktop/ApplicationActivity.h"
#include "Desktop/AutostartLoginItems.h"
#include "Design/BrandExport.h"
#include "Credentials/ConnectHome.h"
#include "Credentials/ConnectMacSession.h"
#include "Desktop/DBusNotifier.h"
#include "Design/DMGBackground.h"
#include "Desktop/DesktopEntry.h"
#include "Desktop/FileReveal.h"
#include "EntryChecks.h"
#include "Dictation/Renders/CaptureStartupCheck.h"
#include "Dictation/Renders/DictationAvailabilityCheck.h"
#include "Dictation/Renders/DictationCheck.h"
#include "Dictation/Renders/InteractionCheck.h"
#include "ImportProviderCommand.h"
#include "Renders/LaneRenders.h"
#include "Design/LarkwellBrand.h"
#include "Desktop/LoginRegistration.h"
#include "Onboarding/Renders/TourRender.h"
#include "Renders/RenderScreen.h"
#include "Runtimes/ProviderSetup.h"
#include "Settings/Renders/PreviewRender.h"
#include "Shell/Renders/LocationRenders.h"
#include "Shell/Renders/ShellRender.h"
#include "Shell/ThisMac/Renders/ThisMacRenders.h"
#include "Shell/Board/Renders/BoardBackCheck.h"
#include "Shell/Board/Renders/PanSmoothCheck.h"
#include "Shell/Teams/Renders/BoardHitsCheck.h"
#include "Shell/Board/Renders/BoardCheck.h"
#include "Shell/Chat/Renders/ChatListenCheck.h"
#include "Shell/Chat/Renders/ChatScrollCheck.h"
#include "Shell/Chat/Renders/ChatSmoothCheck.h"
#include "Shell/Chat/Renders/ChatTypingCheck.h"
#include "Shell/Chat/Renders/LatestChatRender.h"
#include "Shell/Marketplace/Renders/MarketCacheCheck.h"
#include "Shell/Marketplace/Renders/MarketTypingCheck.h"
#include "Shell/Profiles/Renders/ProfileTypingCheck.h"
#include "Shell/Renders/ShellCheck.h"
#include "Settings/Renders/SettingsPaneRender.h"
#include "Shell/Board/Renders/SampleBoardWindow.h"
#include "Account/Renders/AccountMenuRender.h"
#include "Shell/Models/ApprovalNotifications.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/ThisMac/DialogFolderPicker.h"
#include "Support/Clock.h"
#include "Support/LinuxHostFacts.h"
#include "Support/Pause.h"
#include "Support/JsonFileDefaultsStore.h"
#include "Support/SignalWatcher.h"
#include "Updates/AppUpdater.h"
#include "Shell/AgentWeb/PreviewEngine.h"
#include "Testing/UiProbe.h"
#include "Desktop/DesktopUrlOpener.h"
#include "Desktop/UrlOpener.h"
#include "Design/WorkspaceFont.h"

#include <QApplication>
#include <QtGlobal>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stop_token>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;
// The window's half of the program: every mode that shows or draws something, opened by the
// executable (main.cpp) as a module, so the command line never maps any of it.

namespace {

Q_LOGGING_CATEGORY(lcLaunch, "launch")

// The application of every render: made on the render screen, with the application's own
// fonts and its version (the drawn about rows read it).
struct RenderApplication
{
    RenderApplication(int &argc, char **argv, RenderScreen::Platform platform = RenderScreen::Platform::callers)
        : screen(platform)
        , app(argc, argv)
    {
        screen.applicationMade();
        QApplication::setApplicationVersion(LarkwellBrand::version());
        WorkspaceFont::registerUnbundled();
    }

    // Made first: the platform is chosen when the application is made.
    RenderScreen screen;
    QApplication app;
};

int renderAccountMenu(int argc, char **argv, const AppMode &mode)
{
    const RenderApplication application(argc, argv);
    if (const std::optional<QString> reason = AccountMenuRender::write(mode.sample, mode.output)) {
        std::fprintf(stderr, "Could not write %s: %s\n", qPrintable(mode.output), qPrintable(*reason));
        return 1;
    }
    return 0;
}

// The daemon's home folder, where its guest image lives: the packager's setting, else (in a
// developer's build) the environment's, else the default under the person's home.
QString thisMacDaemonHome(const QString &prefix, const QMap<QString, QString> &environment, bool honoursEnvironment)
{
    const std::optional<QString> set = AgentdLocation::helperInfo(prefix).value(AgentdHelper::homeKey.toString()).string();
    if (set && set->startsWith(u'/'))
        return *set;
    if (const QString variable = environment.value(u"LARKWELL_AGENTD_HOME"_s);
        honoursEnvironment && variable.startsWith(u'/'))
        return variable;
    return QDir(AgentdLocation::userHome()).filePath(AgentdHelper::defaultHome.toString());
}

// The live This Computer model over this desktop's daemon, service manager and defaults.
ThisMacModel *liveThisMac(const std::shared_ptr<DefaultsStore> &defaults,
    std::function<std::shared_ptr<DeviceAPI>()> devices, QObject *parent)
{
    const QString prefix = AgentdLocation::installedPrefix();
    const QMap<QString, QString> environment = AgentdLocation::processEnvironment();
    const bool honours = AgentdLocation::honoursEnvironment();
    const QString socket = AgentdLocation::socket(prefix, environment, honours);
    const QString daemon = AgentdLocation::daemonExecutable(prefix);

    ThisMacModel::Services services;
    // A developer's build pointed at a daemon of their own (or scripts/try-it's stand-in) polls
    // that one and never registers the installed one in its place. Otherwise a build without
    // the daemon beside it has nothing to register: the page stays hidden.
    if (AgentdLocation::redirected(environment, honours))
        services.loginItem = std::make_shared<ExternalLoginItems>();
    else if (QFileInfo(daemon).isFile())
        services.loginItem = SystemdLoginItems::system();
    services.client.emplace(
        socket, AgentdClient::defaultTimeout, AgentdClient::defaultAskTimeout, false, AgentdPeer::app());
    services.credentials.emplace(socket, AgentdClient::defaultTimeout, AgentdPeer::app());
    services.deviceAPI = std::move(devices);
    services.ledger = std::make_shared<DefaultsDeviceLedger>(defaults);
    services.defaults = defaults;
    services.host = LinuxHostFacts::system();
    services.clock = Clock::system();
    services.sleep = pauseFor;
    services.folders = std::make_shared<DialogFolderPicker>();
    services.reveal = FileReveal::system();
    services.account = []() -> std::optional<QString> {
        const std::optional<AccountUser> &user = LarkwellAccount::shared().user();
        return user ? user->email : std::nullopt;
    };
    // A package update writes a new file: its size and time tell one installed copy from
    // the next, since no daemon version ships with the application here.
    services.installedDaemon = [daemon]() -> std::optional<QString> {
        const QFileInfo file(daemon);
        if (!file.isFile())
            return std::nullopt;
        return QString::number(file.size()) + u' ' + QString::number(file.lastModified().toMSecsSinceEpoch());
    };
    services.daemonHome = thisMacDaemonHome(prefix, environment, honours);
    return new ThisMacModel(std::move(services), parent);
}

// The import as the task the event loop serves: it prints what the command says and ends
// the loop with its status.
QCoro::Task<int> importProviderJob(QPointer<ProviderSetup> setup, QString runtime, QString reportPath)
{
    const ImportProviderCommand::Outcome outcome = co_await ImportProviderCommand::run(
        std::move(setup), std::move(runtime), std::move(reportPath), Clock::system());
    std::fputs(outcome.output.toLocal8Bit().constData(), stdout);
    std::fputs(outcome.error.toLocal8Bit().constData(), stderr);
    co_return outcome.status;
}

int importProvider(int argc, char **argv, const AppMode &mode)
{
    QCoreApplication app(argc, argv);
    auto defaults = std::make_shared<JsonFileDefaultsStore>(JsonFileDefaultsStore::standardPath());
    ProviderSetup setup(ProviderSetup::Places::standard(), defaults);
    const int status = EntryChecks::runJob(importProviderJob(&setup, mode.runtime, mode.output));
    // The decision just recorded goes to disk before the process ends.
    defaults->flush();
    return status;
}

int runApplication(int argc, char **argv, const AppMode &mode)
{
    // Started from inside an agent session, the application would hand that session's
    // markers to every agent it starts; they go before any thread or child exists, with the
    // variables that would change how programs in its terminals behave (NO_COLOR, CI...).
    ProcessEnvironment::scrubSessionMarkers();
    TerminalEnvironment::scrubInherited();
    // The web previews' engine shares the widgets' drawing contexts: set before the application.
    PreviewEngine::prepareApplication();
    QApplication app(argc, argv);
    // A logout or a `kill` ends the application with SIGTERM or SIGHUP, a terminal's Ctrl+C
    // with SIGINT: each quits through the event loop as the tray's Quit does, so settings
    // still being written reach their file and the sign-in socket goes with the application.
    // Watched from here on, so a signal that comes while the socket is being made waits for it.
    SignalWatcher endings({ SIGTERM, SIGHUP, SIGINT });
    QObject::connect(&endings, &SignalWatcher::caught, &app, [] { QCoreApplication::quit(); });
    // Warnings and failures of this run are kept for feedback reports from here on.
    AppLog::install();
    // The engine's module is opened when the first web tab shows, never at start.
    PreviewEngine::setModulePaths(PreviewEngine::modulePathsBeside(QCoreApplication::applicationDirPath()));
    // A developer's end-to-end test may ask where things are on screen (never in a shipped build).
    UiProbe::fromEnvironment(&app);
    QApplication::setApplicationName(u"Larkwell"_s);
    QApplication::setApplicationVersion(LarkwellBrand::version());
    // The tray keeps the application running while its window is closed; where the desktop
    // has no tray, closing the window quits (the delegate decides).
    QApplication::setQuitOnLastWindowClosed(false);
    WorkspaceFont::registerUnbundled();
    AppDelegate::reportPlanRefusals();

    CallbackRelay &relay = CallbackRelay::shared();
    // A self-check runs on its own, beside any copy already running: it takes no sign-in
    // callbacks and never hands off, so its report and exit status speak for its own run.
    const bool selfCheck = !mode.launch.windowCheckReport.isEmpty();
    if (selfCheck) {
        qCInfo(lcLaunch) << "The window check runs on its own and takes no sign-in callbacks";
    } else if (!relay.listen()) {
        // One copy runs per user: two would each pair this computer and each take sign-in
        // callbacks. A copy already running is asked to come forward instead.
        if (CallbackRelay::askToShow(relay.name()) == CallbackRelay::Delivery::delivered) {
            qCInfo(lcLaunch) << "Larkwell is already running; it was asked to come forward";
            return 0;
        }
        qCWarning(lcLaunch) << "Sign-in callbacks will not reach this copy";
    }
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &relay, &CallbackRelay::close);

    auto defaults = std::make_shared<JsonFileDefaultsStore>(JsonFileDefaultsStore::standardPath());
    // The one keeper of the runtimes' homes for this run, over the one defaults store.
    ProviderSetup providerSetup(ProviderSetup::Places::standard(), defaults);
    // The terminal settings and the one runtime that hands them to every terminal of this run.
    TerminalPreferences terminalPreferences(defaults);
    TerminalRuntime terminalRuntime(&terminalPreferences);
    AppUpdater updates(AppUpdater::feedDriver(defaults));
    // Approval alerts go out through one poster that remembers which agent each is about, so
    // a click opens that agent; it is there before anything of the launch can post.
    auto desktopNotifier = std::make_shared<DBusNotifier>(u"Larkwell"_s, u"larkwell"_s);
    auto approvals = std::make_shared<ApprovalNotifications>(desktopNotifier);
    QObject::connect(desktopNotifier.get(), &DBusNotifier::activated, approvals.get(),
        [approvals = approvals.get()](
            const QString &identifier, const QString &token) { approvals->activate(identifier, token); });
    AppDelegate::Services services {
        .account = &LarkwellAccount::shared(),
        .defaults = defaults,
        .loginItem = AutostartLoginItems::system(),
        .updates = &updates,
        .providerSetup = &providerSetup,
        .terminalRuntime = &terminalRuntime,
        .prepareComputer =
            [] {
                DesktopEntry::install();
                AppDelegate::installCommandLineTool();
                // Runtime sign-ins cut short by a crash or a power cut leave their throw-away
                // homes; the ones older than an hour go, away from the main thread.
                if (const std::optional<QString> signInRoot = ConnectHome::defaultRoot())
                    (void)QtConcurrent::run(
                        [root = *signInRoot] { ConnectMacSession::sweep(root, QDateTime::currentDateTimeUtc()); });
            },
        .activity = std::make_shared<ApplicationActivity>(),
        .notifier = approvals,
        .opener = UrlOpener::system(),
        .thisMac =
            [defaults](std::function<std::shared_ptr<DeviceAPI>()> devices, QObject *parent) {
                return liveThisMac(defaults, std::move(devices), parent);
            },
    };
    AppDelegate delegate(services, mode.launch);
    approvals->setRaise([&delegate](const QString &token) {
        // Wayland raises a window only with the token the notification service handed over
        // with the click; Qt takes it from the environment when the window asks to activate.
        if (!token.isEmpty())
            qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());
        delegate.openWorkspace();
    });
    // A second launch hands over to this copy, which brings its window forward.
    QObject::connect(&relay, &CallbackRelay::showRequested, &delegate, &AppDelegate::openWorkspace);
    delegate.launch();
    return app.exec();
}

// The self-check jobs run as one task while the event loop keeps the process alive.
int runEntryJob(int argc, char **argv, const AppMode &mode)
{
    if (mode.kind == AppModeKind::RenderSettingsPane) {
        const RenderApplication application(argc, argv);
        return SettingsPaneRender::run(mode.flag, mode.width, mode.output);
    }
    if (mode.kind == AppModeKind::RenderPreview || mode.kind == AppModeKind::RenderShell) {
        const RenderApplication application(argc, argv);
        if (mode.kind == AppModeKind::RenderShell) {
            // The This Computer pieces' flags begin as the shell's own do: theirs come first, then
            // the agent location scenes; any other scene is the whole window's.
            if (ThisMacRenders::render(AppMode::argumentsOf(argc, argv)))
                return 0;
            if (LocationRenders::render({ QCoreApplication::applicationFilePath(), mode.flag, mode.output }))
                return 0;
            return ShellRender::run(mode.flag, mode.output);
        }
        return PreviewRender::run(mode.flag, mode.output);
    }
    if (mode.kind == AppModeKind::RenderTour) {
        const RenderApplication application(argc, argv);
        const QString output = QDir::current().absoluteFilePath(mode.output);
        return TourRender::run(mode.flag, output) ? 0 : 1;
    }
    if (mode.kind == AppModeKind::GenerateIcons) {
        // Drawing the pictures needs a GUI application, but no display.
        RenderScreen screen;
        QGuiApplication app(argc, argv);
        screen.applicationMade();
        return EntryChecks::generateIcons(mode.output);
    }
    QCoreApplication app(argc, argv);
    switch (mode.kind) {
    case AppModeKind::CheckPermissions:
        return EntryChecks::runJob(EntryChecks::checkPermissions(
            AutostartLoginItems::system(), mode.output.isEmpty() ? std::nullopt : std::optional<QString>(mode.output)));
    case AppModeKind::CheckLoginItem:
        return EntryChecks::runJob(EntryChecks::checkLoginItem(AutostartLoginItems::system(), mode.output));
    case AppModeKind::RefreshLoginItem:
        return EntryChecks::runJob(EntryChecks::refreshLoginItem(AutostartLoginItems::system(),
            std::make_shared<JsonFileDefaultsStore>(JsonFileDefaultsStore::standardPath()),
            LoginRegistration::currentPath(), mode.output));
    case AppModeKind::CheckCaptureStart:
        return EntryChecks::runJob(EntryChecks::checkCaptureStart(mode.output));
    default:
        return 2;
    }
}

// The dictation self-checks: the sound server's and the service's checks need no display;
// the state owner's check runs on the render screen, as the renders' state does.
int runDictationCheck(int argc, char **argv, const AppMode &mode)
{
    if (mode.kind == AppModeKind::CheckDictationAvailability) {
        const RenderApplication application(argc, argv);
        return EntryChecks::runJob(DictationAvailabilityCheck::runToReport(mode.output));
    }
    if (mode.kind == AppModeKind::CheckInteraction || mode.kind == AppModeKind::InteractionFixture) {
        // Real windows, the real clipboard and XTEST: the desktop's own platform, never the
        // render screen.
        QApplication app(argc, argv);
        QApplication::setApplicationName(u"Larkwell"_s);
        WorkspaceFont::registerUnbundled();
        if (mode.kind == AppModeKind::InteractionFixture)
            return InteractionCheck::fixture(mode.output);
        return EntryChecks::runJob(InteractionCheck::run(QDir::current().absoluteFilePath(mode.output)));
    }
    QCoreApplication app(argc, argv);
    switch (mode.kind) {
    case AppModeKind::CheckInputStartup:
        return EntryChecks::runJob(CaptureStartupCheck::runProduction(mode.output));
    case AppModeKind::CheckCaptureLatency:
        return EntryChecks::runJob(CaptureStartupCheck::run(mode.output));
    case AppModeKind::CheckCloudDictation:
        return EntryChecks::runJob(DictationCheck::runToReport(mode.audio, mode.address, mode.output));
    default:
        return 2;
    }
}

// The brand's pictures: drawn off-screen, fonts from the application's own resources.
int runBrandJob(int argc, char **argv, const AppMode &mode)
{
    // Read before the application takes its own options out of argv.
    const QStringList arguments = AppMode::argumentsOf(argc, argv);
    const RenderApplication application(argc, argv);
    if (mode.kind == AppModeKind::ExportBranding)
        return BrandExport::run(mode.output);
    return DMGBackground::render(arguments).value_or(2);
}

// The interface checks drive a live window over sample data, on the render screen.
int runInterfaceCheck(int argc, char **argv, const AppMode &mode)
{
    // The board check clicks where the window lays its parts out on the render screen, so it
    // takes that screen whatever platform the caller's environment names, or says why not.
    const bool ownScreen = mode.kind == AppModeKind::CheckBoard;
    if (ownScreen) {
        if (const std::optional<QString> refusal = RenderScreen::ownRefusal()) {
            std::fprintf(stderr, "%s\n", qPrintable(*refusal));
            return 2;
        }
    }
    const RenderApplication application(
        argc, argv, ownScreen ? RenderScreen::Platform::own : RenderScreen::Platform::callers);
    // A report path stands for the file in the folder the check was started in.
    const QString report = QDir::current().absoluteFilePath(mode.output);
    switch (mode.kind) {
    case AppModeKind::CheckBoardPan:
        return PanSmoothCheck::run(report) ? 0 : 1;
    case AppModeKind::CheckBoardBack:
        return BoardBackCheck::run(report) ? 0 : 1;
    case AppModeKind::CheckBoardHits:
        return BoardHitsCheck::run(report) ? 0 : 1;
    case AppModeKind::CheckBoard:
        return BoardCheck::run(report) ? 0 : 1;
    case AppModeKind::CheckShell:
        return ShellCheck::run(report) ? 0 : 1;
    case AppModeKind::CheckProfileTyping:
        return ProfileTypingCheck::run(report) ? 0 : 1;
    case AppModeKind::CheckMarketCache:
        return MarketCacheCheck::run(report) ? 0 : 1;
    case AppModeKind::CheckMarketTyping:
        return MarketTypingCheck::run(report) ? 0 : 1;
    default:
        return 2;
    }
}

// The chat's interface checks and its Latest render: each hands its verdict to the exit code.
int runChatCheck(int argc, char **argv, const AppMode &mode)
{
    const RenderApplication application(argc, argv);
    // A report or folder path stands for the one in the folder the run was started in.
    const QString output = QDir::current().absoluteFilePath(mode.output);
    switch (mode.kind) {
    case AppModeKind::RenderChatLatest:
        return LatestChatRender::render(output) ? 0 : 1;
    case AppModeKind::CheckChatScroll:
        return ChatScrollCheck::run(output) ? 0 : 1;
    case AppModeKind::CheckChatSmooth:
        return ChatSmoothCheck::run(output) ? 0 : 1;
    case AppModeKind::CheckChatListen:
        return ChatListenCheck::run(output) ? 0 : 1;
    case AppModeKind::CheckChatTyping:
        return ChatTypingCheck::run(output) ? 0 : 1;
    default:
        return 2;
    }
}

// A design render that a lane claimed: the lane draws the run, or ends the process itself.
int runLaneRender(int argc, char **argv, const AppMode &mode)
{
    // Read before the application takes its own options out of argv.
    const QStringList arguments = AppMode::argumentsOf(argc, argv);
    const RenderApplication application(argc, argv);
    return LaneRenders::render(mode.lane, arguments) ? 0 : 2;
}

// The sample boards in a window of the desktop, to try by hand: no account, no service.
int runSampleBoard(int argc, char **argv)
{
    // Read before the application takes its own options out of argv.
    const QStringList arguments = AppMode::argumentsOf(argc, argv);
    QApplication app(argc, argv);
    // A developer's end-to-end test may ask where things are on screen (never in a shipped build).
    UiProbe::fromEnvironment(&app);
    QApplication::setApplicationName(u"Larkwell"_s);
    QApplication::setApplicationVersion(LarkwellBrand::version());
    WorkspaceFont::registerUnbundled();
    return SampleBoardWindow::run(arguments);
}

} // namespace

extern "C" Q_DECL_EXPORT int larkwell_desktop_main(int argc, char **argv)
{
    // Addresses open in the desktop's browser from here on (the command line opens none).
    UrlOpener::install(DesktopUrlOpener::make());
    const AppMode mode = AppMode::decide(AppMode::argumentsOf(argc, argv));
    switch (mode.kind) {
    case AppModeKind::RenderAccountMenu:
        return renderAccountMenu(argc, argv, mode);
    case AppModeKind::ImportProvider:
        return importProvider(argc, argv, mode);
    case AppModeKind::CheckPermissions:
    case AppModeKind::CheckLoginItem:
    case AppModeKind::RefreshLoginItem:
    case AppModeKind::CheckCaptureStart:
    case AppModeKind::GenerateIcons:
    case AppModeKind::RenderSettingsPane:
    case AppModeKind::RenderPreview:
    case AppModeKind::RenderShell:
    case AppModeKind::RenderTour:
        return runEntryJob(argc, argv, mode);
    case AppModeKind::CheckDictationAvailability:
    case AppModeKind::CheckInputStartup:
    case AppModeKind::CheckCaptureLatency:
    case AppModeKind::CheckCloudDictation:
    case AppModeKind::CheckInteraction:
    case AppModeKind::InteractionFixture:
        return runDictationCheck(argc, argv, mode);
    case AppModeKind::ExportBranding:
    case AppModeKind::RenderDMGBackground:
        return runBrandJob(argc, argv, mode);
    case AppModeKind::CheckBoardPan:
    case AppModeKind::CheckBoardBack:
    case AppModeKind::CheckBoardHits:
    case AppModeKind::CheckBoard:
    case AppModeKind::CheckShell:
    case AppModeKind::CheckProfileTyping:
    case AppModeKind::CheckMarketCache:
    case AppModeKind::CheckMarketTyping:
        return runInterfaceCheck(argc, argv, mode);
    case AppModeKind::RenderChatLatest:
    case AppModeKind::CheckChatScroll:
    case AppModeKind::CheckChatSmooth:
    case AppModeKind::CheckChatListen:
    case AppModeKind::CheckChatTyping:
        return runChatCheck(argc, argv, mode);
    case AppModeKind::LaneRender:
        return runLaneRender(argc, argv, mode);
    case AppModeKind::RenderList:
        std::fputs(LaneRenders::sceneLines().toUtf8().constData(), stdout);
        return 0;
    case AppModeKind::SampleBoard:
        return runSampleBoard(argc, argv);
    case AppModeKind::Application:
        return runApplication(argc, argv, mode);
    default:
        // The executable answers the other modes itself.
        return 2;
    }
}
