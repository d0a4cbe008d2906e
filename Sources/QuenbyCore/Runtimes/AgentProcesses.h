#pragma once

#include "Runtimes/AgentAdapters.h"
#include "Runtimes/AgentProcess.h"
#include "Runtimes/AgentProcessIdentity.h"
#include "Runtimes/CLIProvider.h"
#include "Runtimes/LocalProcessTable.h"
#include "Runtimes/ProcessCommand.h"
#include "Support/Pause.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <optional>
#include <stop_token>
#include <utility>

namespace quenby {

class Clock;

// Finding, naming, telling apart and stopping the agent runtimes' local processes. Every
// operation reads the process table it is given (this machine's by default); those that only
// read never throw: a process they cannot read, or that ends while it is read, is simply left
// out. Only processes of the user this application runs as are ever taken into account.
namespace AgentProcesses {

// The names of the variables kept from a process's environment: every runtime's home
// variable, "LARKWELL_TAB_ID" and "HOME". The form without a catalogue is built once from
// the shared one.
[[nodiscard]] QSet<QString> environmentKeys(const AgentAdapterRegistry &registry);
[[nodiscard]] const QSet<QString> &environmentKeys();
// Runtime id to the text its lower-cased "--version" output holds.
[[nodiscard]] const QMap<QString, QString> &versionMarker();
// Runtime id to a path fragment of the runtime's own native installation.
[[nodiscard]] const QMap<QString, QString> &nativeInstallPath();

// The longest a version probe may run before it and everything it started are killed.
inline constexpr double versionProbeSeconds = 5.0;

// The identity of the process run a record describes.
[[nodiscard]] AgentProcessIdentity identity(const ProcessRecord &record, const ProcessTable &table);

// Whether that exact run still exists, runs as this user and is not a zombie.
[[nodiscard]] bool isAlive(
    const AgentProcessIdentity &identity, const ProcessTable &table = LocalProcessTable::shared());
// The identities of `identities` that are alive, in the same order.
[[nodiscard]] QList<AgentProcessIdentity> alive(
    const QList<AgentProcessIdentity> &identities, const ProcessTable &table = LocalProcessTable::shared());

// The ids of all processes in the table's order; empty when the count is outside 1 to 999,999.
[[nodiscard]] QList<qint32> processIDs(const ProcessTable &table = LocalProcessTable::shared());
// The root's id and those of all its descendants of this user, ascending; empty when the root
// is not alive. Zombies still link their children.
[[nodiscard]] QList<qint32> descendants(
    const AgentProcessIdentity &root, const ProcessTable &table = LocalProcessTable::shared());
// The process's program, argument vector and variables named in `environmentKeys()`.
[[nodiscard]] std::optional<ProcessCommand> command(
    qint32 pid, const ProcessTable &table = LocalProcessTable::shared());

// Whether a program path can belong to a runtime: it holds a runtime's command (in any case),
// or its last component is "node".
[[nodiscard]] bool mentionsProvider(
    const QString &executable, const AgentAdapterRegistry &registry = AgentAdapters::shared());

// Which runtime a program is: by its name or npm package folder, else by a native install
// path, else by what the program prints for "--version". A script run by sh, bash, dash or
// zsh is never started to ask: running it with "--version" would run the whole script.
// `clock` times the probe (the system's when null).
[[nodiscard]] std::optional<CLIProvider> classify(const QString &executable, const QStringList &arguments,
    const AgentAdapterRegistry &registry = AgentAdapters::shared(), const Clock *clock = nullptr);

// What `executable` prints on its standard output when started with `launcher` followed by
// "--version": nothing when it cannot start, prints text that is not UTF-8, or still runs
// after `versionProbeSeconds` (then it and its whole process group are killed). Each program
// and launcher is asked once per run of the application; the answer, nothing included, is
// kept.
[[nodiscard]] std::optional<QString> versionText(
    const QString &executable, const QStringList &launcher, const Clock *clock = nullptr);

// The identities, in order, of the pairs (identity, parent id) whose parent is not one of the
// listed processes: an ssh client started by another listed client is dropped.
[[nodiscard]] QList<AgentProcessIdentity> outermostClients(
    const QList<std::pair<AgentProcessIdentity, qint32>> &clients);

// The outermost ssh clients of this user that carry the cloud session's remote terminals
// ("-tt" and the session's host key alias, never "-N").
[[nodiscard]] QList<AgentProcessIdentity> remoteTerminals(
    const QUuid &session, const ProcessTable &table = LocalProcessTable::shared());
// The same, limited to the clients naming `terminal`, or naming none when it is absent.
[[nodiscard]] QList<AgentProcessIdentity> remoteTerminals(const QUuid &session, const std::optional<QString> &terminal,
    const ProcessTable &table = LocalProcessTable::shared());

// The runtime processes started in the terminal tab `tab` (found by their "LARKWELL_TAB_ID",
// in any case), in the table's order, without those a runtime started of itself.
[[nodiscard]] QList<AgentProcess> discover(const QUuid &tab, const ProcessTable &table = LocalProcessTable::shared(),
    const AgentAdapterRegistry &registry = AgentAdapters::shared(), const Clock *clock = nullptr);

// Waits for the given time; throws CancelledError when the token is stopped.
using Sleep = quenby::Sleep;

// The pause between two looks at whether signalled processes have ended, and how many pauses
// `terminate` makes after SIGTERM and after SIGKILL, and `stop` after SIGTERM.
inline constexpr std::chrono::milliseconds signalPause { 100 };
inline constexpr int terminatePauses = 30;
inline constexpr int killPauses = 20;
inline constexpr int stopPauses = 50;

// Sends SIGTERM to the identities that are alive, in order; those still alive after
// `terminatePauses` pauses get SIGKILL. Fails with CloudFailure "terminal_busy" when one is
// still alive `killPauses` pauses later. A process is signalled only while it is the run its
// identity names. `table` is this machine's when null and must outlive the task; `sleep` is a
// precise timer when empty. Cancelling ends the wait with CancelledError; signals sent stay sent.
[[nodiscard]] QCoro::Task<void> terminate(QList<AgentProcessIdentity> identities, std::stop_token stop = {},
    const ProcessTable *table = nullptr, Sleep sleep = {});

// Sends SIGTERM to the process and everything it started that runs as this user, the
// process itself last, and waits for them all to end; fails with CloudFailure
// "source_running" when one is still alive after `stopPauses` pauses. Never sends SIGKILL.
[[nodiscard]] QCoro::Task<void> stop(
    AgentProcess process, std::stop_token stop = {}, const ProcessTable *table = nullptr, Sleep sleep = {});

// The current folder of a process of this user; absent for another user's or a gone process.
[[nodiscard]] std::optional<QString> workingDirectory(
    qint32 pid, const ProcessTable &table = LocalProcessTable::shared());

// The files a process of this user holds open; absent for another user's or a gone process.
[[nodiscard]] std::optional<QStringList> openFiles(qint32 pid, const ProcessTable &table = LocalProcessTable::shared());

} // namespace AgentProcesses
} // namespace quenby
