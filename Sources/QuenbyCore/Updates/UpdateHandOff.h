#pragma once

#include "Agentd/NativeCommand.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <optional>
#include <stop_token>

namespace quenby {

// How an update is installed on this system: by the package manager that installed the
// application. The hand-off finds the package that owns the running program (dpkg-query) and
// opens the desktop's software updater on its updates page, where the person installs it.
// Programs are started directly with fixed arguments; nothing from the update feed ever
// reaches a command line.
namespace UpdateHandOff {

enum class Outcome {
    handedOver, // the software updater was opened
    notPackaged, // no package owns the program (a build run from the source tree, a copy)
    noUpdater, // no known software updater is installed
};

// The system calls the hand-off makes, injected so tests can stand in for them.
struct Tools
{
    // Runs a program to its end and gives its status and output.
    std::function<QCoro::Task<NativeCommand::Result>(QString program, QStringList arguments, std::stop_token stop)> run;
    // The full path of a program on PATH; empty when there is none.
    std::function<QString(const QString &name)> findProgram;
    // Starts a program on its own, not waited for; false when it could not be started.
    std::function<bool(const QString &program, const QStringList &arguments)> startDetached;

    // The real ones: NativeCommand, QStandardPaths, QProcess.
    [[nodiscard]] static Tools system();
};

// A software updater and the fixed arguments that open it on its updates page.
struct Updater
{
    QString program;
    QStringList arguments;
};

// The software updaters tried, in order: GNOME Software, KDE Discover, Ubuntu's Software
// Updater.
[[nodiscard]] QList<Updater> updaters();

// The first package named in dpkg-query's answer for one path ("larkwell: /usr/bin/larkwell",
// or "a, b: /path" when several share it; diversion lines are skipped); none when no line
// names a well-formed package.
[[nodiscard]] std::optional<QString> owningPackage(const QByteArray &dpkgQueryOutput);

// Hands the update of the program at `executable` to the system.
[[nodiscard]] QCoro::Task<Outcome> run(QString executable, Tools tools, std::stop_token stop);

} // namespace UpdateHandOff
} // namespace quenby
