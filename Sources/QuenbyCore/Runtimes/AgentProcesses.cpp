/*
 * Scans the process table for this user's processes, works out which agent runtime each one is,
 * and ends chosen ones by signal. `discover` narrows the table step by step and hands what is left
 * to `classify`, which may start the program itself to ask its version. What it finds carries an
 * identity made of process id and start time, and `terminate` and `stop` compare that identity
 * with a fresh record before each signal. Version answers sit in a cache shared by all callers
 * behind one mutex.
 */
#include "AgentProcesses.h"
#include "Support/Pause.h"

#include "Agentd/NativeCommand.h"
#include "Cloud/CloudFailure.h"
#include "Pods/CloudTerminals.h"
#include "Runtimes/AgentAdapter.h"
#include "Runtimes/AgentAdapterRegistry.h"
#include "Support/TextRules.h"

#include <QHash>

#include <algorithm>
#include <csignal>
#include <mutex>

using namespace Qt::Literals::StringLiterals;

namespace quenby::AgentProcesses {
namespace {

constexpr qsizetype mostProcessIDs = 999'999;
// Only the executable and this many arguments are searched for a runtime's name or package.
constexpr qsizetype classifiedArguments = 3;

// The interpreters whose second argument is the script they run. Asking such a launcher for
// its version means running the script; for node that is how the runtime answers, but a shell
// script would do whatever it does with "--version" appended, so shells are never asked.
// Debian's /bin/sh is dash, which is what the process table shows for an sh script.
const QSet<QString> &shellInterpreters()
{
    static const QSet<QString> names { u"sh"_s, u"bash"_s, u"dash"_s, u"zsh"_s };
    return names;
}

// Guards `versionCache` and must be held for every look into it. Being local to a function, the
// mutex is made on first use, whichever thread comes first.
std::mutex &versionLock()
{
    static std::mutex lock;
    return lock;
}

// Three states matter: no entry means never asked, an entry without a value means asked in vain,
// and an entry with text is the answer.
QHash<QString, std::optional<QString>> &versionCache()
{
    static QHash<QString, std::optional<QString>> cache;
    return cache;
}

// "/usr/bin/ssh" gives "ssh", a name without a slash comes back whole, and a path ending in a
// slash gives an empty string.
QString lastPathComponent(const QString &path)
{
    return path.section(u'/', -1);
}

// Blocks the calling thread until the program ends or the limit of 5 seconds is reached, so
// `classify` and `discover` can block too.
std::optional<QString> runVersionProbe(const QString &executable, const QStringList &launcher, const Clock *clock)
{
    try {
        const NativeCommand::Result result = NativeCommand::runBlocking(
            executable, launcher + QStringList { u"--version"_s }, std::nullopt, versionProbeSeconds, false, {}, clock);
        return TextRules::strictUtf8(result.output, true);
    } catch (...) {
        // A program that cannot start, runs past the limit or floods its output has no
        // version to tell.
        return std::nullopt;
    }
}

std::optional<CLIProvider> providerOf(const AgentAdapter &adapter, const AgentAdapterRegistry &registry)
{
    return CLIProvider::fromRawValue(adapter.id, registry);
}

// A zombie has already ended and only waits for its parent to collect it. No signal can remove it,
// so counting it as live would make the waits below run to their limit.
bool liveRecordOfThisUser(const std::optional<ProcessRecord> &record, const ProcessTable &table)
{
    return record && record->uid == table.effectiveUserID() && !record->isZombie();
}

QList<AgentProcessIdentity> sessionClients(
    const QUuid &session, const std::optional<std::optional<QString>> &terminal, const ProcessTable &table)
{
    // The list search below compares whole arguments, so the alias has to stand as one argument of
    // its own, in lower case.
    const QString marker = u"HostKeyAlias=larkwell-"_s + session.toString(QUuid::WithoutBraces).toLower();
    QList<std::pair<AgentProcessIdentity, qint32>> found;
    for (const qint32 pid : processIDs(table)) {
        const auto record = table.record(pid);
        if (!liveRecordOfThisUser(record, table))
            continue;
        // The path is the cheaper test and spares reading the command line of most processes. A
        // process whose path cannot be read is not dropped yet: the name from its command line
        // decides further down.
        const auto path = table.executable(pid);
        if (path && lastPathComponent(*path) != u"ssh"_s)
            continue;
        const auto read = table.command(pid, {});
        if (!read)
            continue;
        if (lastPathComponent(path.value_or(read->executable)) != u"ssh"_s)
            continue;
        const QStringList &arguments = read->arguments;
        // ssh's "-tt" forces a terminal even without a local one, and "-N" runs no remote command,
        // so a client with "-N" only forwards and carries no terminal.
        if (!arguments.contains(marker) || !arguments.contains(u"-tt"_s) || arguments.contains(u"-N"_s))
            continue;
        // The outer optional says whether to filter at all, the inner one which name to match. An
        // outer value holding nothing therefore keeps just the clients that name no terminal.
        if (terminal && CloudTerminals::named(arguments) != *terminal)
            continue;
        found.append({ identity(*record, table), record->parent });
    }
    return outermostClients(found);
}

// Signals the process only while it is the run `wanted` names: the identity is checked here,
// and the table checks the start ticks again on a handle that pins the process.
bool signalRun(const AgentProcessIdentity &wanted, int number, const ProcessTable &table)
{
    const auto record = table.record(wanted.pid);
    if (!liveRecordOfThisUser(record, table) || identity(*record, table) != wanted)
        return false;
    return table.signal(wanted.pid, record->startTicks, number);
}

// The result is dropped on purpose: a run that ended in the meantime is no failure, and the wait
// that follows decides whether all are gone.
void signalAlive(const QList<AgentProcessIdentity> &identities, int number, const ProcessTable &table)
{
    for (const AgentProcessIdentity &each : identities)
        (void)signalRun(each, number, table);
}

// False for an empty list, so waiting for no processes succeeds at once.
bool anyAlive(const QList<AgentProcessIdentity> &identities, const ProcessTable &table)
{
    return std::any_of(
        identities.cbegin(), identities.cend(), [&](const AgentProcessIdentity &each) { return isAlive(each, table); });
}

// The records below `root` among this user's processes, in the order they are found: each
// pass over the table takes in the children of what is already taken, until one adds
// nothing. Zombies still link their children.
QList<ProcessRecord> recordsBelow(qint32 root, const ProcessTable &table)
{
    // The records are read once, so that all passes work on the same picture while real processes
    // come and go.
    QList<ProcessRecord> snapshot;
    for (const qint32 pid : processIDs(table)) {
        auto record = table.record(pid);
        if (record && record->uid == table.effectiveUserID())
            snapshot.append(std::move(*record));
    }
    QList<ProcessRecord> below;
    // Starting with the root keeps it out of the result, and testing membership before adding
    // takes each id once, so the loop ends even if parent links form a circle.
    QSet<qint32> members { root };
    // Records may list a child before its parent. With root 10 and the records 30 (parent 20) and
    // 20 (parent 10), the first pass takes 20, the second 30, and the third adds nothing and ends
    // the loop.
    for (bool grew = true; grew;) {
        grew = false;
        for (const ProcessRecord &record : std::as_const(snapshot)) {
            if (members.contains(record.parent) && !members.contains(record.pid)) {
                members.insert(record.pid);
                below.append(record);
                grew = true;
            }
        }
    }
    return below;
}

// Pauses up to `pauses` times until none is alive; true when all ended. After the last pause
// nothing is checked any more: the caller escalates or gives up.
QCoro::Task<bool> awaitEnded(
    QList<AgentProcessIdentity> identities, int pauses, std::stop_token stop, const ProcessTable *table, Sleep sleep)
{
    // Looked at before the first pause, so processes that have already gone cost no waiting.
    if (!anyAlive(identities, *table))
        co_return true;
    for (int pause = 1; pause <= pauses; ++pause) {
        // A stopped token makes the sleep throw, which leaves this task and its caller without any
        // further signal.
        co_await sleep(signalPause, stop);
        if (pause < pauses && !anyAlive(identities, *table))
            co_return true;
    }
    co_return false;
}

} // namespace

QSet<QString> environmentKeys(const AgentAdapterRegistry &registry)
{
    QSet<QString> keys { u"LARKWELL_TAB_ID"_s, u"HOME"_s };
    for (const AgentAdapter &adapter : registry.all())
        keys.insert(adapter.homeEnvironmentKey);
    return keys;
}

const QSet<QString> &environmentKeys()
{
    static const QSet<QString> keys = environmentKeys(AgentAdapters::shared());
    return keys;
}

const QMap<QString, QString> &versionMarker()
{
    static const QMap<QString, QString> markers { { u"claude"_s, u"claude code"_s }, { u"codex"_s, u"codex"_s } };
    return markers;
}

const QMap<QString, QString> &nativeInstallPath()
{
    static const QMap<QString, QString> paths { { u"claude"_s, u"/claude/versions/"_s } };
    return paths;
}

// With boot second 1000, 100 ticks a second and start tick 12345, the seconds are 1000 + 123 =
// 1123 and the microseconds 45 * 1'000'000 / 100 = 450000. Identities are compared exactly, so any
// change to this rounding makes identities stored earlier stop matching.
AgentProcessIdentity identity(const ProcessRecord &record, const ProcessTable &table)
{
    // At least 1, because a table reporting 0 ticks would otherwise cause a division by zero.
    const quint64 perSecond = std::max<quint64>(table.ticksPerSecond(), 1);
    return AgentProcessIdentity {
        record.pid,
        table.bootSeconds() + record.startTicks / perSecond,
        (record.startTicks % perSecond) * 1'000'000 / perSecond,
    };
}

bool isAlive(const AgentProcessIdentity &wanted, const ProcessTable &table)
{
    // Read afresh on each call. When the id has passed to a new process, the start time differs
    // and the comparison fails.
    const auto record = table.record(wanted.pid);
    return liveRecordOfThisUser(record, table) && identity(*record, table) == wanted;
}

QList<AgentProcessIdentity> alive(const QList<AgentProcessIdentity> &identities, const ProcessTable &table)
{
    QList<AgentProcessIdentity> kept;
    for (const AgentProcessIdentity &each : identities) {
        if (isAlive(each, table))
            kept.append(each);
    }
    return kept;
}

// An unusable count becomes an empty list, which callers treat as a table where nothing was found.
QList<qint32> processIDs(const ProcessTable &table)
{
    QList<qint32> pids = table.processIDs();
    if (pids.isEmpty() || pids.size() > mostProcessIDs)
        return {};
    return pids;
}

QList<qint32> descendants(const AgentProcessIdentity &root, const ProcessTable &table)
{
    // Without this check an id that now belongs to a new process would yield that process's
    // children.
    if (!isAlive(root, table))
        return {};
    QList<qint32> sorted { root.pid };
    for (const ProcessRecord &record : recordsBelow(root.pid, table))
        sorted.append(record.pid);
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

std::optional<ProcessCommand> command(qint32 pid, const ProcessTable &table)
{
    return table.command(pid, environmentKeys());
}

// A coarse filter that lets too much through rather than too little; `classify` makes the real
// decision. Node is let in by name alone because a runtime run as a script shows up only in the
// arguments.
bool mentionsProvider(const QString &executable, const AgentAdapterRegistry &registry)
{
    const QString lowered = executable.toLower();
    for (const AgentAdapter &adapter : registry.all()) {
        if (lowered.contains(adapter.command.toLower()))
            return true;
    }
    return lastPathComponent(executable) == u"node"_s;
}

std::optional<CLIProvider> classify(
    const QString &executable, const QStringList &arguments, const AgentAdapterRegistry &registry, const Clock *clock)
{
    const QString name = lastPathComponent(executable);
    // The arguments begin with the name the process was started under, so the three searched are
    // that name, usually the script, and one more. A prompt further along that mentions a runtime
    // cannot mislead the search. Taking the smaller size keeps `first` within a shorter list.
    const QString commandLine
        = (QStringList { executable } + arguments.first(std::min(arguments.size(), classifiedArguments))).join(u' ');

    // The slashes on both sides make the package match whole folders: "a/b" is found in
    // "/node_modules/a/b/cli.js" but not in "/node_modules/a/b-extra/cli.js".
    for (const AgentAdapter &adapter : registry.all()) {
        if (adapter.command == name || adapter.command + u".exe"_s == name
            || commandLine.contains(u'/' + adapter.install.package + u'/'))
            return providerOf(adapter, registry);
    }
    // Catches installations whose file name is not the command: a program at
    // "/claude/versions/1.2.3" has the name "1.2.3", which the loop above misses. Only the program
    // path is searched here, not the arguments.
    for (const AgentAdapter &adapter : registry.all()) {
        const auto fragment = nativeInstallPath().constFind(adapter.id);
        if (fragment != nativeInstallPath().cend() && executable.contains(*fragment))
            return providerOf(adapter, registry);
    }

    // From here on the program would be started, so its line must first mention some runtime's
    // command; an unrelated node script is turned away without being run.
    const QString loweredLine = commandLine.toLower();
    const bool named = std::any_of(registry.all().cbegin(), registry.all().cend(),
        [&](const AgentAdapter &adapter) { return loweredLine.contains(adapter.command.toLower()); });
    if (!named || shellInterpreters().contains(name))
        return std::nullopt;
    // Node alone would answer with its own version, so the script goes along and the probe becomes
    // node, script, "--version".
    QStringList launcher;
    if (name == u"node"_s && arguments.size() > 1)
        launcher.append(arguments[1]);
    const auto text = versionText(executable, launcher, clock);
    if (!text)
        return std::nullopt;
    const QString lowered = text->toLower();

    // Longer markers are tried first, so output holding two of them goes to the more specific one:
    // "claude code" is tested before "codex". Adapters without a marker count as length 0, sort
    // last and are skipped below, and the stable sort keeps catalogue order among equals. The
    // pointers refer into the registry, which must stay unchanged meanwhile.
    QList<const AgentAdapter *> byMarker;
    for (const AgentAdapter &adapter : registry.all())
        byMarker.append(&adapter);
    const auto markerLength = [](const AgentAdapter *adapter) { return versionMarker().value(adapter->id).size(); };
    std::stable_sort(byMarker.begin(), byMarker.end(),
        [&](const AgentAdapter *a, const AgentAdapter *b) { return markerLength(a) > markerLength(b); });
    for (const AgentAdapter *adapter : std::as_const(byMarker)) {
        const auto marker = versionMarker().constFind(adapter->id);
        if (marker != versionMarker().cend() && lowered.contains(*marker))
            return providerOf(*adapter, registry);
    }
    return std::nullopt;
}

std::optional<QString> versionText(const QString &executable, const QStringList &launcher, const Clock *clock)
{
    // Joined with a NUL, which no path or argument can contain, so the program "a b" alone and the
    // program "a" with launcher "b" get different keys.
    const QString key = (QStringList { executable } + launcher).join(QChar(u'\0'));
    {
        std::lock_guard guard(versionLock());
        const auto cached = versionCache().constFind(key);
        // This may return an empty answer too, which keeps a program that failed once from being
        // started again on every scan.
        if (cached != versionCache().cend())
            return *cached;
    }
    // Outside the lock: a probe can take seconds, and other keys must not wait for it.
    std::optional<QString> answer = runVersionProbe(executable, launcher, clock);
    std::lock_guard guard(versionLock());
    versionCache().insert(key, answer);
    return answer;
}

QList<AgentProcessIdentity> outermostClients(const QList<std::pair<AgentProcessIdentity, qint32>> &clients)
{
    // All ids are gathered before any is judged, so order does not matter: from (20, parent 10)
    // and (10, parent 1) only 10 remains.
    QSet<qint32> pids;
    for (const auto &[identity, parent] : clients)
        pids.insert(identity.pid);
    QList<AgentProcessIdentity> outermost;
    for (const auto &[identity, parent] : clients) {
        if (!pids.contains(parent))
            outermost.append(identity);
    }
    return outermost;
}

QList<AgentProcessIdentity> remoteTerminals(const QUuid &session, const ProcessTable &table)
{
    return sessionClients(session, std::nullopt, table);
}

QList<AgentProcessIdentity> remoteTerminals(
    const QUuid &session, const std::optional<QString> &terminal, const ProcessTable &table)
{
    // Passing the optional on wraps it in a second one that always has a value, so an absent
    // `terminal` still filters. The overload above passes no outer value and gets every terminal.
    return sessionClients(session, terminal, table);
}

QList<AgentProcess> discover(
    const QUuid &tab, const ProcessTable &table, const AgentAdapterRegistry &registry, const Clock *clock)
{
    const QString wanted = tab.toString(QUuid::WithoutBraces).toLower();
    // Taken from the given registry rather than the shared one, so the home variables of its own
    // runtimes are read as well.
    const QSet<QString> keys = environmentKeys(registry);
    QList<AgentProcess> found;
    for (const qint32 pid : processIDs(table)) {
        const auto record = table.record(pid);
        if (!liveRecordOfThisUser(record, table))
            continue;
        const auto path = table.executable(pid);
        if (path && !mentionsProvider(*path, registry))
            continue;
        auto read = table.command(pid, keys);
        if (!read)
            continue;
        // A process without the variable was not started in a tab, and one with another id belongs
        // to a different tab. Both are dropped before `classify`, which keeps other tabs' programs
        // from being started for a probe.
        const auto tabID = read->environment.constFind(u"LARKWELL_TAB_ID"_s);
        if (tabID == read->environment.cend() || tabID->toLower() != wanted)
            continue;
        const QString executable = path.value_or(read->executable);
        // Repeated for processes whose path could not be read: they passed the first test unseen,
        // and the name from the command line is known only now.
        if (!mentionsProvider(executable, registry))
            continue;
        const auto provider = classify(executable, read->arguments, registry, clock);
        if (!provider)
            continue;
        found.append(AgentProcess { identity(*record, table), record->parent, record->group, *provider, executable,
            std::move(read->arguments), std::move(read->environment) });
    }
    // Drops a process whose direct parent is also in the list and is the same runtime. A different
    // runtime started by the first one stays.
    QList<AgentProcess> outermost;
    for (const AgentProcess &process : std::as_const(found)) {
        const bool startedBySameRuntime = std::any_of(found.cbegin(), found.cend(), [&](const AgentProcess &other) {
            return other.identity.pid == process.parent && other.provider == process.provider;
        });
        if (!startedBySameRuntime)
            outermost.append(process);
    }
    return outermost;
}

// The list and the sleep function are taken by value because the coroutine can suspend and resume
// after the caller's own objects are gone.
QCoro::Task<void> terminate(
    QList<AgentProcessIdentity> identities, std::stop_token stop, const ProcessTable *table, Sleep sleep)
{
    if (!table)
        table = &LocalProcessTable::shared();
    if (!sleep)
        sleep = pauseFor;
    signalAlive(identities, SIGTERM, *table);
    // Each answer is awaited into a variable: gcc 12 never destroys the task of a co_await
    // written inside an if condition when that task has already finished, leaking its frame.
    const bool endedOnTerminate = co_await awaitEnded(identities, terminatePauses, stop, table, sleep);
    if (endedOnTerminate)
        co_return;
    // Reached after 30 pauses of 100 ms, about 3 seconds. The whole list is passed again, but each
    // identity is checked anew, so runs that have ended get no signal.
    signalAlive(identities, SIGKILL, *table);
    const bool endedOnKill = co_await awaitEnded(identities, killPauses, stop, table, sleep);
    if (endedOnKill)
        co_return;
    throw CloudFailure(u"terminal_busy"_s, std::nullopt);
}

QCoro::Task<void> stop(AgentProcess process, std::stop_token stopToken, const ProcessTable *table, Sleep sleep)
{
    if (!table)
        table = &LocalProcessTable::shared();
    if (!sleep)
        sleep = pauseFor;
    // A runtime that has already ended counts as stopped, and no child is looked for or signalled.
    if (!isAlive(process.identity, *table))
        co_return;
    // The set is fixed here, and the wait covers exactly these runs. Parents come before their
    // children, so reversing 10, 20, 30 signals 30, then 20, then 10. Zombies may be in it, but
    // they count as ended and are neither signalled nor waited for.
    QList<AgentProcessIdentity> targets { process.identity };
    for (const ProcessRecord &record : recordsBelow(process.identity.pid, *table))
        targets.append(identity(record, *table));
    // The runtime last: its children should not see it go and be restarted or orphaned first.
    QList<AgentProcessIdentity> reversed(targets.crbegin(), targets.crend());
    signalAlive(reversed, SIGTERM, *table);
    // Up to 50 pauses of 100 ms, about 5 seconds, for the runtime to finish its work on its own.
    const bool ended = co_await awaitEnded(targets, stopPauses, stopToken, table, sleep);
    if (ended)
        co_return;
    throw CloudFailure(u"source_running"_s, std::nullopt);
}

std::optional<QString> workingDirectory(qint32 pid, const ProcessTable &table)
{
    // As root the kernel shows every process's folder; another user's is still not ours to read.
    const auto record = table.record(pid);
    if (!record || record->uid != table.effectiveUserID())
        return std::nullopt;
    // An empty path is treated like a missing one, so a caller that gets a value can rely on it
    // not being empty.
    auto folder = table.workingDirectory(pid);
    if (!folder || folder->isEmpty())
        return std::nullopt;
    return folder;
}

std::optional<QStringList> openFiles(qint32 pid, const ProcessTable &table)
{
    // The owner is checked before the files are read, as for the working folder. Zombies are not
    // excluded by this test, unlike in `isAlive`.
    const auto record = table.record(pid);
    if (!record || record->uid != table.effectiveUserID())
        return std::nullopt;
    return table.openFiles(pid);
}

} // namespace quenby::AgentProcesses
