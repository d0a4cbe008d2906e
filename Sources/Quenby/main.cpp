#include "Account/CallbackRelay.h"
#include "Account/LarkwellAccount.h"
#include "Agentd/ProcessEnvironment.h"
#include "Terminal/TerminalEnvironment.h"
#include "Terminal/TerminalPreferences.h"
#include "Terminal/TerminalRuntime.h"
#include "AppDelegate.h"
#include "AppLog.h"
#include "AppMode.h"
#include "Desktop/ApplicationActivity.h"
#include "Desktop/AutostartLoginItems.h"
#include "Design/BrandExport.h"
#include "Cloud/CloudCommand.h"
#include "CommandLine/StandardConsole.h"
#include "Credentials/ConnectHome.h"
#include "Credentials/ConnectMacSession.h"
#include "Desktop/DBusNotifier.h"
#include "Design/DMGBackground.h"
#include "Desktop/DesktopEntry.h"
#include "EntryChecks.h"
#include "ImportProviderCommand.h"
#include "Design/LarkwellBrand.h"
#include "Desktop/LoginRegistration.h"
#include "Onboarding/TourRender.h"
#include "Runtimes/ProviderSetup.h"
#include "Settings/SettingsPaneRender.h"
#include "Account/AccountMenuRender.h"
#include "Shell/Models/ApprovalNotifications.h"
#include "Support/Clock.h"
#include "Support/JsonFileDefaultsStore.h"
#include "Support/SignalWatcher.h"
#include "Updates/AppUpdater.h"
#include "Shell/AgentWeb/PreviewEngine.h"
#include "Testing/UiProbe.h"
#include "Desktop/UrlOpener.h"
#include "Design/WorkspaceFont.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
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

namespace {

Q_LOGGING_CATEGORY(lcLaunch, "launch")

QStringList argumentsOf(int argc, char **argv)
{
    QStringList arguments;
    arguments.reserve(argc);
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

constexpr const char *usage
    = "Larkwell: a desktop home for AI coding agents.\n"
      "\n"
      "Usage:\n"
      "  larkwell                      start the desktop application; it also takes\n"
      "                                --menu-bar-only (start in the tray), --settings (open the\n"
      "                                settings) and --workspace-preview (no updates)\n"
      "  larkwell --larkwell FOLDER [VERB...]\n"
      "                                the larkwell command (ls, run, move, presync, attach,\n"
      "                                help) run in FOLDER; the installed shim calls this\n"
      "  larkwell --help               show this text\n"
      "  larkwell --cloud-capability   print the cloud capability and exit\n"
      "  larkwell --larkwell-commands-v2\n"
      "                                print the command-line capability and exit\n"
      "  larkwell --render-account-menu STATE FILE\n"
      "                                draw the account menu to a PNG file; STATE is one of\n"
      "                                signed-out, signing-in, signed-in-free, signed-in-paid,\n"
      "                                no-config\n"
      "  larkwell --import-provider RUNTIME FILE\n"
      "                                import the runtime's own setup into the home it runs\n"
      "                                with and write the import report to FILE\n"
      "  larkwell --check-permissions [FILE]\n"
      "  larkwell --check-login-item FILE | --refresh-login-item FILE\n"
      "  larkwell --check-window FILE\n"
      "                                self-checks: write a JSON report, exit 0 on a pass\n"
      "  larkwell --generate-icons FOLDER\n"
      "                                write the application's icon set\n"
      "  larkwell --render-settings-pane[-TAB-][STATE-][light] WIDTH FILE\n"
      "                                draw the settings at WIDTH points to a PNG file; TAB\n"
      "                                as General or general, STATE as for the account menu\n"
      "  larkwell --export-branding FOLDER\n"
      "                                write the brand assets (icons, mark, wordmark, card)\n"
      "  larkwell --render-dmg-background FILE\n"
      "                                draw the installer window's background to a TIFF file\n"
      "  larkwell --render-tour-SPEC FILE\n"
      "                                draw the first-run sheet: a step (welcome, around,\n"
      "                                dictation, finish; add -replay, -on, -light), opening-MS\n"
      "                                for a moment of the opening, or opening-gif\n";

// The copy the desktop starts with the sign-in callback: hand the address over and go.
int deliverCallback(int argc, char **argv, const QString &callback)
{
    QCoreApplication app(argc, argv);
    switch (CallbackRelay::send(callback)) {
    case CallbackRelay::Delivery::delivered:
        return 0;
    case CallbackRelay::Delivery::noListener:
        std::fputs("Larkwell is not running, so the sign-in cannot finish. Open Larkwell and sign in again.\n", stderr);
        return 1;
    case CallbackRelay::Delivery::notTaken:
        std::fputs("Larkwell was not waiting for this sign-in address. Sign in again from Larkwell.\n", stderr);
        return 1;
    case CallbackRelay::Delivery::refused:
        std::fputs("Larkwell did not take the sign-in address. Sign in again from Larkwell.\n", stderr);
        return 1;
    }
    return 1;
}

int renderAccountMenu(int argc, char **argv, const AppMode &mode)
{
    // Renders need no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    WorkspaceFont::registerUnbundled();
    if (!AccountMenuRender::write(mode.sample, mode.output)) {
        std::fprintf(stderr, "Could not write %s\n", qPrintable(mode.output));
        return 1;
    }
    return 0;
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
    // Warnings and failures of this run are kept for feedback reports from here on.
    AppLog::install();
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
    if (!relay.listen()) {
        // One copy runs per user: two would each pair this computer and each take sign-in
        // callbacks. A copy already running is asked to come forward instead.
        if (CallbackRelay::askToShow(relay.name()) == CallbackRelay::Delivery::delivered) {
            qCInfo(lcLaunch) << "Larkwell is already running; it was asked to come forward";
            return 0;
        }
        qCWarning(lcLaunch) << "Sign-in callbacks will not reach this copy";
    }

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

// One run of the command-line tool, as the task the event loop serves; it ends the loop with
// the tool's exit code.
QCoro::Task<void> runTool(QStringList words, QString folder, std::shared_ptr<DefaultsStore> defaults,
    CloudCommandContext context, int *status)
{
    *status = co_await CloudCommand::run(std::move(words), std::move(folder), std::move(defaults), std::move(context));
    QCoreApplication::exit(*status);
}

// The larkwell command: no display and no fonts, one task on the main thread, and Ctrl+C
// turned into a stop request that the run answers.
int runCommandLine(int argc, char **argv, const AppMode &mode)
{
    QCoreApplication app(argc, argv);
    // The tool speaks through its console only; the libraries' log lines stay out of what it
    // prints (QT_LOGGING_RULES still turns them on for a developer).
    QLoggingCategory::setFilterRules(u"*=false"_s);

    std::stop_source stop;
    SignalWatcher interrupts({ SIGINT });
    QObject::connect(&interrupts, &SignalWatcher::caught, &app, [&stop](int) { stop.request_stop(); });
    auto console = std::make_shared<StandardConsole>([] { return SignalWatcher::deliveries(SIGINT) > 0; });

    auto defaults = std::make_shared<JsonFileDefaultsStore>(JsonFileDefaultsStore::standardPath());
    const QString folder = mode.folder.isEmpty() ? QDir::currentPath() : mode.folder;
    int status = 1;
    QCoro::Task<void> tool;
    // Started from the loop, so a run that ends without waiting still ends the loop.
    QTimer::singleShot(0, &app, [&] {
        tool = runTool(mode.toolArguments, folder, defaults, CloudCommand::context(console, stop.get_token()), &status);
    });
    app.exec();
    // The device identifier a first run stored goes to disk before the process ends.
    defaults->flush();
    if (stop.stop_requested()) {
        // Work the interrupt left behind (a request, a daemon exchange) is not waited for.
        std::_Exit(status);
    }
    return status;
}

// The self-check jobs run as one task while the event loop keeps the process alive.
int runEntryJob(int argc, char **argv, const AppMode &mode)
{
    if (mode.kind == AppModeKind::RenderSettingsPane) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        QApplication::setApplicationVersion(LarkwellBrand::version());
        WorkspaceFont::registerUnbundled();
        return SettingsPaneRender::run(mode.flag, mode.width, mode.output);
    }
    if (mode.kind == AppModeKind::RenderTour) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        WorkspaceFont::registerUnbundled();
        const QString output = QDir::current().absoluteFilePath(mode.output);
        return TourRender::run(mode.flag, output) ? 0 : 1;
    }
    if (mode.kind == AppModeKind::GenerateIcons) {
        // Drawing the pictures needs a GUI application, but no display.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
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
    default:
        return 2;
    }
}

// The brand's pictures: drawn off-screen, fonts from the application's own resources.
int runBrandJob(int argc, char **argv, const AppMode &mode)
{
    // Read before the application takes its own options out of argv.
    const QStringList arguments = argumentsOf(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    WorkspaceFont::registerUnbundled();
    if (mode.kind == AppModeKind::ExportBranding)
        return BrandExport::run(mode.output);
    return DMGBackground::render(arguments).value_or(2);
}

} // namespace

int main(int argc, char **argv)
{
    const AppMode mode = AppMode::decide(argumentsOf(argc, argv));
    switch (mode.kind) {
    case AppModeKind::CloudCapability:
        std::fputs("cloud-1\n", stdout);
        return 0;
    case AppModeKind::CommandsCapability:
        std::fputs("larkwell-2\n", stdout);
        return 0;
    case AppModeKind::CommandLine:
        return runCommandLine(argc, argv, mode);
    case AppModeKind::Help:
        std::fputs(usage, stdout);
        return 0;
    case AppModeKind::UsageError:
        std::fprintf(stderr, "%s\n\n%s", qPrintable(mode.problem), usage);
        return 2;
    case AppModeKind::SignInCallback:
        return deliverCallback(argc, argv, mode.callback);
    case AppModeKind::RenderAccountMenu:
        return renderAccountMenu(argc, argv, mode);
    case AppModeKind::ImportProvider:
        return importProvider(argc, argv, mode);
    case AppModeKind::CheckPermissions:
    case AppModeKind::CheckLoginItem:
    case AppModeKind::RefreshLoginItem:
    case AppModeKind::GenerateIcons:
    case AppModeKind::RenderSettingsPane:
    case AppModeKind::RenderTour:
        return runEntryJob(argc, argv, mode);
    case AppModeKind::ExportBranding:
    case AppModeKind::RenderDMGBackground:
        return runBrandJob(argc, argv, mode);
    case AppModeKind::Application:
        break;
    }
    return runApplication(argc, argv, mode);
}
