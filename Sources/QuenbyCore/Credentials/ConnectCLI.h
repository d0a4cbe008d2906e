#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <chrono>
#include <optional>
#include <stop_token>
#include <utility>

namespace quenby {

class ConnectRuntime;

// Finds a runtime's command-line tool the way the person's own terminal would: one shell
// script, run by a login shell, prints the tool's path, the search path and the folders of
// the Node version and package managers that may have installed it, each on a line of its own
// that begins with `marker()`; `parse` reads those lines back.
namespace ConnectCLI {

// The run of the script stops after this long.
inline constexpr std::chrono::milliseconds lookupLimit = std::chrono::seconds(10);

// "__larkwell_connect__": every line the script means to report begins with it, so greetings
// and prompts of the person's shell set-up are passed over.
[[nodiscard]] QString marker();
// The variables that may reach the tool's environment, in the order the script tests them.
[[nodiscard]] const QStringList &passedThrough();
// The folder assumed, in shell syntax, when the login shell leaves a variable empty; those
// without an entry have no default.
[[nodiscard]] const QList<std::pair<QString, QString>> &defaults();

struct Found
{
    // The tool's absolute path.
    QString path;
    // The login shell's search path, as it printed it.
    QString searchPath;
    // Only names of `passedThrough`, only absolute folders.
    QMap<QString, QString> environment;

    friend bool operator==(const Found &, const Found &) = default;
};

// The script for a runtime; empty for one without a tool of its own.
[[nodiscard]] QString lookupScript(ConnectRuntime runtime);
// Reads the script's output; never fails, malformed output finds nothing.
[[nodiscard]] std::optional<Found> parse(const QString &output);

// The shell that runs the script: the person's login shell when it speaks the sh language
// (an absolute path to zsh, bash, sh, dash or ksh), else /bin/bash.
[[nodiscard]] QString lookupShell(const QString &loginShell);
// The login shell of the user this process runs as, from the user database; empty when
// there is none.
[[nodiscard]] QString loginShell();

// Runs the script with `shell` and "-lc", then, when that finds no executable tool, once more
// with "-ilc" (an interactive shell reads the set-up that only terminals read). Each run gets
// this process's environment, the null device as its input and for its errors, and a session
// of its own without a controlling terminal (so an interactive shell never waits at the
// terminal the application was started from); past `limit` its process group is killed.
// Nothing found for a runtime without a tool, or when neither run gives an executable file.
// Throws CancelledError when `stop` is requested.
[[nodiscard]] QCoro::Task<std::optional<Found>> find(ConnectRuntime runtime, QString shell,
    std::chrono::milliseconds limit = lookupLimit, std::stop_token stop = {});

} // namespace ConnectCLI

} // namespace quenby
