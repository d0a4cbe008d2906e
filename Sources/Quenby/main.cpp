#include "Account/CallbackRelay.h"
#include "AppMode.h"
#include "Cloud/CloudCommand.h"
#include "CommandLine/StandardConsole.h"
#include "Support/JsonFileDefaultsStore.h"
#include "Support/ProgramModule.h"
#include "Support/SignalWatcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QLoggingCategory>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stop_token>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;

// The executable is the command-line tool and the door to the window. The window (every mode
// that shows or draws something) lives in a module of its own, opened only by those modes, so
// the command line, the capability answers and the sign-in callback start without mapping
// Widgets or anything drawn: see DesktopMain.cpp.

namespace {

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
      "  larkwell --check-capture-start FILE\n"
      "  larkwell --check-window FILE | --check-shell FILE\n"
      "  larkwell --check-board-pan FILE | --check-board-back FILE | --check-board-hits FILE\n"
      "  larkwell --check-board FILE | --check-profile-typing FILE\n"
      "  larkwell --check-market-cache FILE | --check-market-typing FILE\n"
      "  larkwell --check-dictation-availability FILE | --check-interaction FILE\n"
      "  larkwell --check-input-startup FILE | --check-capture-latency FILE\n"
      "  larkwell --check-cloud-dictation AUDIO ADDRESS FILE\n"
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
      "                                for a moment of the opening, or opening-gif\n"
      "  larkwell --render-launch-kit-light FILE | --render-launch-kit-dark FILE\n"
      "                                draw the design kit's gallery, every piece in every\n"
      "                                state, to a PNG file\n"
      "  larkwell --render-launch-board[-STATE]-light FILE | ...-dark FILE\n"
      "                                draw the sample board to a PNG file; STATE as needs,\n"
      "                                empty, add, add-panel, selected, back, menu, toast,\n"
      "                                end, card-NAME, zoom-PERCENT, rail[-low|-out]\n"
      "                                [-hoverboard][-hoveraccount]\n"
      "  larkwell --render-launch-teams-STATE-LOOK FILE\n"
      "                                draw a Teams page scene (empty, mine-cards, mine-list,\n"
      "                                explore, page, page-menu, page-zoomed, page-running,\n"
      "                                add-to-board) to a PNG file; LOOK is dark or light\n"
      "  larkwell --render-launch-board-STATE-LOOK FILE\n"
      "                                draw a board scene to a PNG file; lines and teams as\n"
      "                                connect, lines, lines-zoomed, save-team, team-running,\n"
      "                                team-running-menu; the boards group as sidebar-rename,\n"
      "                                sidebar-reorder, sidebar-menu, sidebar-delete\n"
      "  larkwell --render-shell-platform[-WORDS] FILE | --render-workspace[-WORDS] FILE\n"
      "                                draw the whole window over sample data to a PNG file;\n"
      "                                WORDS as platform-agents, platform-agent-, platform-needs,\n"
      "                                platform-merge[-move], dark or light, compact, -rail\n"
      "  larkwell --sample-board [--dark] [--fresh]\n"
      "                                open a window on sample boards to try by hand; no\n"
      "                                account needed, nothing is sent, board writes are\n"
      "                                printed; --fresh leaves the conversations unseeded\n"
      "  larkwell --render-preview FILE\n"
      "                                draw a fixed preview to a PNG file; in place of\n"
      "                                --render-preview: --render-dark, --render-updates[-dark],\n"
      "                                --render-writing[-dark], --render-markdown,\n"
      "                                --render-lid-warning, --render-overlay-light|dark|system,\n"
      "                                --render-live-overlay-light|dark\n";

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

// The window's modes, from the module beside this program; the module decides the mode again
// from the same arguments.
int runDesktop(int argc, char **argv)
{
    const QString path
        = ProgramModule::firstPresent(ProgramModule::pathsBeside(ProgramModule::executableFolder(), u"larkwell-desktop.so"));
    if (path.isEmpty()) {
        std::fputs("Larkwell's window is not installed beside this program (larkwell-desktop.so).\n", stderr);
        return 1;
    }
    QLibrary module(path);
    // Its symbols are made visible to what it opens in turn: the web engine's module resolves
    // the window's types from it.
    module.setLoadHints(QLibrary::ExportExternalSymbolsHint);
    using Entry = int (*)(int, char **);
    const auto entry = reinterpret_cast<Entry>(module.resolve("larkwell_desktop_main"));
    if (!entry) {
        std::fprintf(stderr, "Larkwell's window did not open: %s\n", qPrintable(module.errorString()));
        return 1;
    }
    // The module stays loaded until the process ends: its objects live that long.
    return entry(argc, argv);
}

} // namespace

int main(int argc, char **argv)
{
    const AppMode mode = AppMode::decide(AppMode::argumentsOf(argc, argv));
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
    default:
        return runDesktop(argc, argv);
    }
}
