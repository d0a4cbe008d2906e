#include "ConnectCLI.h"

#include "ConnectRuntime.h"
#include "Support/ChildExec.h"
#include "Support/Failure.h"

#include <QByteArrayList>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QScopeGuard>
#include <QThreadPool>
#include <QtConcurrentRun>

#include <QCoroFuture>

#include <array>
#include <cerrno>
#include <csignal>
#include <exception>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::ConnectCLI {
namespace {

bool isSpaceOrTab(QChar c)
{
    return c == u' ' || c == u'\t';
}

QString trimmedSpacesAndTabs(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSpaceOrTab(text[begin]))
        ++begin;
    while (end > begin && isSpaceOrTab(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

bool isExecutableFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

// The second try runs an interactive shell, which reads the set-up that only terminals read.
QStringList lookupFlags()
{
    return { u"-lc"_s, u"-ilc"_s };
}

// More than any search path and ten folders; a shell set-up that prints without end is cut off.
constexpr qsizetype lookupOutputLimit = 1'048'576;
constexpr std::chrono::milliseconds lookupTick { 10 };

QThreadPool &lookupPool()
{
    static QThreadPool pool;
    return pool;
}

// Between fork and exec only async-signal-safe calls: this process has other threads.
[[noreturn]] void execLookupShell(int nullDevice, int output, int report, const char *path, char *const *argv)
{
    // A session of its own has no controlling terminal: an interactive shell started from
    // an application that was itself started in a terminal would otherwise open that terminal,
    // find itself in a background group and stop until it is killed.
    ::setsid();
    ::dup2(nullDevice, STDIN_FILENO);
    ::dup2(output, STDOUT_FILENO);
    ::dup2(nullDevice, STDERR_FILENO);
    ChildExec::execKeepingOnly(report, path, argv, environ);
}

// Waits for the shell, which is stopped first unless it ended: a shell that ended is only
// reaped, and what it left running in the background is its own business.
void endLookupShell(pid_t pid, bool kill)
{
    if (kill) {
        ::kill(-pid, SIGKILL);
        ::kill(pid, SIGKILL);
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        const pid_t reaped = ::waitpid(pid, nullptr, WNOHANG);
        if (reaped == pid || (reaped < 0 && errno != EINTR))
            return;
        if (reaped == 0 && std::chrono::steady_clock::now() >= until) {
            std::thread([pid] {
                while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) { }
            }).detach();
            return;
        }
        if (reaped == 0)
            std::this_thread::sleep_for(lookupTick);
    }
}

struct LookupRun
{
    // The shell's standard output, when it ran and ended within the limit.
    std::optional<QByteArray> output;
    bool cancelled = false;
};

// Runs `shell` with `flags` and `script` in a session of its own, input from the null
// device, errors dropped, the environment this process has. Blocks the calling thread.
LookupRun runLookupShell(const QString &shell, const QString &flags, const QString &script,
    std::chrono::milliseconds limit, const std::stop_token &stop)
{
    QByteArrayList words { QFile::encodeName(shell), flags.toUtf8(), script.toUtf8() };
    for (const QByteArray &word : words) {
        if (word.contains('\0'))
            return {};
    }
    std::vector<char *> argv = ChildExec::cStrings(words);

    const int nullDevice = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (nullDevice < 0)
        return {};
    int output[2];
    int report[2];
    if (::pipe2(output, O_CLOEXEC) != 0) {
        ::close(nullDevice);
        return {};
    }
    if (::pipe2(report, O_CLOEXEC) != 0) {
        ::close(nullDevice);
        ::close(output[0]);
        ::close(output[1]);
        return {};
    }
    const pid_t pid = ::fork();
    if (pid == 0)
        execLookupShell(nullDevice, output[1], report[1], argv[0], argv.data());
    ::close(nullDevice);
    ::close(output[1]);
    ::close(report[1]);
    const int readEnd = output[0];
    const auto closeReadEnd = qScopeGuard([readEnd] { ::close(readEnd); });
    if (pid < 0) {
        ::close(report[0]);
        return {};
    }
    int error = 0;
    ssize_t reported = 0;
    do {
        reported = ::read(report[0], &error, sizeof error);
    } while (reported < 0 && errno == EINTR);
    ::close(report[0]);
    if (reported > 0) {
        endLookupShell(pid, false);
        return {};
    }
    const int flagsNow = ::fcntl(readEnd, F_GETFL);
    if (flagsNow >= 0)
        ::fcntl(readEnd, F_SETFL, flagsNow | O_NONBLOCK);

    const auto deadline = std::chrono::steady_clock::now() + limit;
    QByteArray collected;
    bool open = true;
    for (;;) {
        if (stop.stop_requested()) {
            endLookupShell(pid, true);
            return { std::nullopt, true };
        }
        if (std::chrono::steady_clock::now() >= deadline || collected.size() > lookupOutputLimit) {
            endLookupShell(pid, true);
            return {};
        }
        bool gotBytes = false;
        while (open) {
            char chunk[16'384];
            const ssize_t count = ::read(readEnd, chunk, sizeof chunk);
            if (count > 0) {
                collected.append(chunk, count);
                gotBytes = true;
                if (collected.size() > lookupOutputLimit)
                    break;
                continue;
            }
            if (count < 0 && errno == EINTR)
                continue;
            open = count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
            break;
        }
        if (gotBytes)
            continue;
        siginfo_t info {};
        const int waited = ::waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT);
        if ((waited == 0 && info.si_pid == pid) || (waited != 0 && errno == ECHILD)) {
            // Output written before the end is in the pipe by now.
            while (open) {
                char chunk[16'384];
                const ssize_t count = ::read(readEnd, chunk, sizeof chunk);
                if (count <= 0 || collected.size() > lookupOutputLimit)
                    break;
                collected.append(chunk, count);
            }
            endLookupShell(pid, false);
            return { collected, false };
        }
        pollfd entry { open ? readEnd : -1, POLLIN, 0 };
        ::poll(&entry, 1, int(lookupTick.count()));
    }
}

} // namespace

QString marker()
{
    return u"__larkwell_connect__"_s;
}

const QStringList &passedThrough()
{
    static const QStringList names { u"VOLTA_HOME"_s, u"ASDF_DATA_DIR"_s, u"ASDF_DIR"_s, u"MISE_DATA_DIR"_s,
        u"NVM_DIR"_s, u"FNM_DIR"_s, u"NODENV_ROOT"_s, u"PNPM_HOME"_s, u"BUN_INSTALL"_s, u"N_PREFIX"_s };
    return names;
}

const QList<std::pair<QString, QString>> &defaults()
{
    static const QList<std::pair<QString, QString>> folders {
        { u"VOLTA_HOME"_s, u"$HOME/.volta"_s },
        { u"ASDF_DATA_DIR"_s, u"$HOME/.asdf"_s },
        { u"MISE_DATA_DIR"_s, u"${XDG_DATA_HOME:-$HOME/.local/share}/mise"_s },
        { u"NVM_DIR"_s, u"$HOME/.nvm"_s },
        { u"NODENV_ROOT"_s, u"$HOME/.nodenv"_s },
        { u"BUN_INSTALL"_s, u"$HOME/.bun"_s },
    };
    return folders;
}

QString lookupScript(ConnectRuntime runtime)
{
    const std::optional<QString> binary = runtime.binary();
    if (!binary)
        return {};
    QString script = u"printf '\\n"_s + marker() + u"%s\\n"_s + marker() + u"%s\\n' \"$(command -v "_s + *binary
        + u" 2>/dev/null)\" \"$PATH\"; "_s;
    QStringList tests;
    for (const QString &name : passedThrough()) {
        QString fallback;
        for (const auto &[variable, folder] : defaults()) {
            if (variable == name)
                fallback = folder;
        }
        tests.append(u"v=\"${"_s + name + u":-"_s + fallback + u"}\"; [ -n \"$v\" ] && [ -d \"$v\" ] && printf '"_s
            + marker() + name + u"=%s\\n' \"$v\""_s);
    }
    script += tests.join(u"; "_s);
    script += u"; true"_s;
    return script;
}

std::optional<Found> parse(const QString &output)
{
    const QString mark = marker();
    QStringList kept;
    for (const QString &line : output.split(u'\n')) {
        if (line.startsWith(mark))
            kept.append(line.sliced(mark.size()));
    }
    if (kept.size() < 2)
        return std::nullopt;
    Found found;
    found.path = trimmedSpacesAndTabs(kept[0]);
    found.searchPath = kept[1];
    if (!found.path.startsWith(u'/') || found.path.contains(u" aliased "_s) || found.searchPath.isEmpty())
        return std::nullopt;
    // A shell that reports "PATH=/..." in place of the value has not printed a search path.
    if (found.searchPath.contains(u'=') && !found.searchPath.startsWith(u'/'))
        return std::nullopt;
    for (qsizetype i = 2; i < kept.size(); ++i) {
        const QString &line = kept[i];
        qsizetype start = 0;
        while (start < line.size() && line[start] == u'=')
            ++start;
        const qsizetype equals = line.indexOf(u'=', start);
        if (equals < 0)
            continue;
        const QString name = line.sliced(start, equals - start);
        const QString value = line.sliced(equals + 1);
        if (name.isEmpty() || value.isEmpty() || !passedThrough().contains(name) || !value.startsWith(u'/'))
            continue;
        found.environment.insert(name, value);
    }
    return found;
}

QString lookupShell(const QString &loginShell)
{
    static const std::array<QString, 5> shLike { u"zsh"_s, u"bash"_s, u"sh"_s, u"dash"_s, u"ksh"_s };
    if (loginShell.startsWith(u'/')) {
        const QString name = loginShell.sliced(loginShell.lastIndexOf(u'/') + 1);
        for (const QString &known : shLike) {
            if (name == known)
                return loginShell;
        }
    }
    return u"/bin/bash"_s;
}

QString loginShell()
{
    // getpwuid_r: the lookup runs on whichever thread asks, and other code may read the user
    // database at the same time.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    QByteArray buffer(size > 0 ? qsizetype(size) : 16'384, '\0');
    passwd entry {};
    passwd *result = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), size_t(buffer.size()), &result) != 0 || !result
        || !result->pw_shell)
        return {};
    return QString::fromLocal8Bit(result->pw_shell);
}

QCoro::Task<std::optional<Found>> find(ConnectRuntime runtime, QString shell, std::chrono::milliseconds limit,
    std::stop_token stop)
{
    const QString script = lookupScript(runtime);
    if (script.isEmpty())
        co_return std::nullopt;
    const QStringList tries = lookupFlags();
    for (const QString &flags : tries) {
        QFuture<LookupRun> work = QtConcurrent::run(&lookupPool(),
            [shell, flags, script, limit, stop] { return runLookupShell(shell, flags, script, limit, stop); });
        const LookupRun run = co_await work;
        if (run.cancelled || stop.stop_requested())
            throw CancelledError();
        if (!run.output)
            continue;
        std::optional<Found> found = parse(QString::fromUtf8(*run.output));
        if (found && isExecutableFile(found->path))
            co_return found;
    }
    co_return std::nullopt;
}

} // namespace quenby::ConnectCLI
