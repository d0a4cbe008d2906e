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
        std::fputs(qPrintable(AppMode::usage()), stdout);
        return 0;
    case AppModeKind::UsageError:
        std::fprintf(stderr, "%s\n\n%s", qPrintable(mode.problem), qPrintable(AppMode::usage()));
        return 2;
    case AppModeKind::SignInCallback:
        return deliverCallback(argc, argv, mode.callback);
    default:
        return runDesktop(argc, argv);
    }
}
