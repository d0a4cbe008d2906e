#include "NativeCommand.h"

#include "Cloud/CloudFailure.h"
#include "Support/ChildExec.h"
#include "Support/Clock.h"
#include "Support/Failure.h"
#include "Support/PosixError.h"
#include "Support/NamedPool.h"

#include <QByteArrayList>
#include <QFile>
#include <QFuture>
#include <QScopeGuard>
#include <QThreadPool>
#include <QtConcurrentRun>

#include <QCoroFuture>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace quenby::NativeCommand {
namespace {

// Longer than anything will ever wait, and short enough that a deadline on the nanosecond
// clock cannot overflow.
constexpr std::chrono::milliseconds longestTimeLimit = std::chrono::years(100);
// How long the reading loop waits for output at most before it looks again at the child,
// the deadline and the stop request.
constexpr std::chrono::milliseconds nativeCommandTick = 10ms;
// A child sent SIGKILL is normally gone at once; this bounds the wait for one stuck in the
// kernel.
constexpr std::chrono::seconds reapLimit = 5s;
constexpr std::chrono::milliseconds reapStep = 5ms;

[[noreturn]] void failNativeCommand(const QString &code)
{
    throw CloudFailure(code, std::nullopt);
}

// The runs wait on their children, they do not compute, so there are more of them at once
// than there are processors.
QThreadPool &nativeCommandPool()
{
    static NamedPool pool(u"NativeCommand"_s, 16);
    return pool;
}

// A descriptor closed when it goes, unless it was handed on.
class NativeDescriptor
{
public:
    explicit NativeDescriptor(int descriptor)
        : m_descriptor(descriptor)
    { }
    NativeDescriptor(const NativeDescriptor &) = delete;
    NativeDescriptor &operator=(const NativeDescriptor &) = delete;
    ~NativeDescriptor()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }

    [[nodiscard]] int get() const { return m_descriptor; }
    [[nodiscard]] int release() { return std::exchange(m_descriptor, -1); }

private:
    int m_descriptor;
};

// What the system is handed: every text as the bytes it takes, the executable first among
// the arguments as programs expect.
struct NativeLaunch
{
    QByteArray path;
    QByteArrayList arguments;
    std::optional<QByteArrayList> environment;
};

// The system takes C strings, so a NUL would cut a word short and run something else than was
// asked; and a name holding "=" would set another variable than the one named.
NativeLaunch prepareLaunch(
    const QString &executable, const QStringList &arguments, const std::optional<QMap<QString, QString>> &environment)
{
    const auto word = [](const QString &text) {
        QByteArray bytes = text.toUtf8();
        if (bytes.contains('\0'))
            throw PosixError(EINVAL);
        return bytes;
    };
    NativeLaunch launch;
    launch.path = QFile::encodeName(executable);
    if (launch.path.contains('\0'))
        throw PosixError(EINVAL);
    launch.arguments.append(launch.path);
    for (const QString &argument : arguments)
        launch.arguments.append(word(argument));
    if (environment) {
        launch.environment.emplace();
        for (auto it = environment->cbegin(); it != environment->cend(); ++it) {
            const QByteArray name = word(it.key());
            if (name.contains('='))
                throw PosixError(EINVAL);
            launch.environment->append(name + '=' + word(it.value()));
        }
    }
    return launch;
}

pid_t spawnChild(NativeLaunch &launch, int writeEnd, bool captureErrors)
{
    posix_spawn_file_actions_t actions;
    if (const int error = posix_spawn_file_actions_init(&actions))
        throw PosixError(error);
    posix_spawnattr_t attributes;
    if (const int error = posix_spawnattr_init(&attributes)) {
        posix_spawn_file_actions_destroy(&actions);
        throw PosixError(error);
    }
    const auto destroy = qScopeGuard([&] {
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    });

    // The pipe's write end is copied before the null device is opened: when this process
    // runs with a standard descriptor closed, the pipe may have been given that number.
    int error = posix_spawn_file_actions_adddup2(&actions, writeEnd, STDOUT_FILENO);
    if (!error) {
        error = captureErrors ? posix_spawn_file_actions_adddup2(&actions, writeEnd, STDERR_FILENO)
                              : posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    if (!error)
        error = posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Descriptors that some library opened without close-on-exec stay here too.
    if (!error)
        error = posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);

    // A process group of its own, so the child and whatever it starts can be killed together;
    // no signal blocked or ignored because this process blocks or ignores it.
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    if (!error)
        error = posix_spawnattr_setflags(
            &attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    if (!error)
        error = posix_spawnattr_setpgroup(&attributes, 0);
    if (!error)
        error = posix_spawnattr_setsigmask(&attributes, &none);
    if (!error)
        error = posix_spawnattr_setsigdefault(&attributes, &all);
    if (error)
        throw PosixError(error);

    std::vector<char *> argv = ChildExec::cStrings(launch.arguments);
    std::vector<char *> envp;
    if (launch.environment)
        envp = ChildExec::cStrings(*launch.environment);
    pid_t pid = 0;
    error = posix_spawn(
        &pid, launch.path.constData(), &actions, &attributes, argv.data(), launch.environment ? envp.data() : environ);
    if (error)
        throw PosixError(error);
    return pid;
}

// Waits for a child that has ended or been killed. Past the limit (a child stuck in the
// kernel) a thread of its own takes over, so no zombie is left behind for good.
void reapNativeChild(pid_t pid)
{
    const auto clock = Clock::system();
    const auto until = clock->monotonic() + reapLimit;
    for (;;) {
        const pid_t reaped = ::waitpid(pid, nullptr, WNOHANG);
        if (reaped == pid || (reaped < 0 && errno != EINTR))
            return;
        if (reaped == 0 && clock->monotonic() >= until) {
            std::thread([pid] {
                while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) { }
            }).detach();
            return;
        }
        if (reaped == 0)
            std::this_thread::sleep_for(reapStep);
    }
}

// The launched child. Unless the run succeeded, it goes with a SIGKILL to the child's whole
// process group; either way the child is reaped. The child is only ever observed, never
// reaped, before then: while it is unreaped its process id, which is also its group's id,
// cannot be given to another process, so the kill cannot hit a stranger.
class NativeChild
{
public:
    explicit NativeChild(pid_t pid)
        : m_pid(pid)
    { }
    NativeChild(const NativeChild &) = delete;
    NativeChild &operator=(const NativeChild &) = delete;
    ~NativeChild()
    {
        if (m_lost)
            return;
        if (!m_succeeded) {
            ::kill(-m_pid, SIGKILL);
            // The child may have moved itself to another group.
            ::kill(m_pid, SIGKILL);
        }
        reapNativeChild(m_pid);
    }

    [[nodiscard]] bool hasEnded()
    {
        siginfo_t info {};
        while (::waitid(P_PID, id_t(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
            if (errno == EINTR)
                continue;
            // Someone else reaped it (SIGCHLD ignored, a stray wait): its status is gone and
            // its id may already be another process's.
            m_lost = true;
            failNativeCommand(u"command_unavailable"_s);
        }
        if (info.si_pid == 0)
            return false;
        // The exit code for a child that exited, the signal's number for one a signal ended.
        m_status = info.si_status;
        return true;
    }

    [[nodiscard]] qint32 status() const { return m_status; }
    void succeed() { m_succeeded = true; }

private:
    pid_t m_pid;
    qint32 m_status = 0;
    bool m_lost = false;
    bool m_succeeded = false;
};

enum class NativeRead { Bytes, End, Nothing };

NativeRead readNativeOutput(int readEnd, QByteArray &output)
{
    const qsizetype had = output.size();
    output.resize(had + readSize);
    ssize_t count = 0;
    do {
        count = ::read(readEnd, output.data() + had, size_t(readSize));
    } while (count < 0 && errno == EINTR);
    const int error = errno;
    output.resize(had + std::max<ssize_t>(count, 0));
    if (count > 0) {
        if (output.size() > outputLimit)
            failNativeCommand(u"command_output_limit"_s);
        return NativeRead::Bytes;
    }
    if (count == 0)
        return NativeRead::End;
    if (error == EAGAIN || error == EWOULDBLOCK)
        return NativeRead::Nothing;
    failNativeCommand(u"command_unavailable"_s);
}

// Waits until the pipe has something to read (when it is still open) or one tick passes,
// whichever comes first, and never past the deadline.
void awaitNativeOutput(int readEnd, std::chrono::nanoseconds remaining)
{
    const auto wait = std::min<std::chrono::milliseconds>(
        nativeCommandTick, std::chrono::ceil<std::chrono::milliseconds>(remaining));
    pollfd entry { readEnd, POLLIN, 0 };
    // An interrupted wait is only a shorter one: the loop looks again either way.
    ::poll(&entry, 1, int(wait.count()));
}

struct NativeCommandOutcome
{
    std::optional<Result> result;
    std::exception_ptr failure;
};

} // namespace

std::chrono::milliseconds timeLimit(double seconds)
{
    if (!(seconds >= 0.001))
        return 1ms;
    const double milliseconds = seconds * 1000.0;
    if (milliseconds >= double(longestTimeLimit.count()))
        return longestTimeLimit;
    return std::chrono::milliseconds(qint64(milliseconds));
}

Result runBlocking(const QString &executable, const QStringList &arguments,
    const std::optional<QMap<QString, QString>> &environment, double timeout, bool captureErrors, std::stop_token stop,
    const Clock *clock)
{
    const Clock &time = clock ? *clock : *Clock::system();
    NativeLaunch launch = prepareLaunch(executable, arguments, environment);
    if (stop.stop_requested())
        throw CancelledError();
    // The limit runs from before the child exists: read after it started, a clock that moved
    // on meanwhile (the child already at work) would give it more than its time.
    const auto deadline = time.monotonic() + timeLimit(timeout);

    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        throw PosixError(errno);
    NativeDescriptor readEnd(ends[0]);
    NativeDescriptor writeEnd(ends[1]);
    // Only the reading end: the child's writes must block when the pipe is full, not fail.
    const int flags = ::fcntl(readEnd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(readEnd.get(), F_SETFL, flags | O_NONBLOCK) != 0)
        failNativeCommand(u"command_unavailable"_s);

    NativeChild child(spawnChild(launch, writeEnd.get(), captureErrors));
    // The pipe reaches its end only once no process holds the write end, this one included.
    // Linux frees the descriptor even when close reports a failure.
    if (::close(writeEnd.release()) != 0)
        throw PosixError(errno);

    QByteArray output;
    bool pipeOpen = true;
    for (;;) {
        if (stop.stop_requested())
            throw CancelledError();
        const auto remaining = deadline - time.monotonic();
        if (remaining <= 0ns)
            failNativeCommand(u"command_timeout"_s);
        if (pipeOpen) {
            const NativeRead read = readNativeOutput(readEnd.get(), output);
            if (read == NativeRead::Bytes)
                continue;
            pipeOpen = read != NativeRead::End;
        }
        if (child.hasEnded())
            break;
        // A child that closed its output but runs on is only watched until it ends.
        awaitNativeOutput(pipeOpen ? readEnd.get() : -1, remaining);
    }
    // What the child wrote before it ended is all in the pipe by now; something it left
    // running may still be writing, so this takes only what is there.
    while (pipeOpen && readNativeOutput(readEnd.get(), output) == NativeRead::Bytes) { }

    child.succeed();
    return Result { child.status(), std::move(output) };
}

QCoro::Task<Result> run(QString executable, QStringList arguments, std::optional<QMap<QString, QString>> environment,
    double timeout, bool captureErrors, std::stop_token stop, std::shared_ptr<Clock> clock)
{
    QFuture<NativeCommandOutcome> work = QtConcurrent::run(&nativeCommandPool(),
        [executable = std::move(executable), arguments = std::move(arguments), environment = std::move(environment),
            timeout, captureErrors, stop = std::move(stop), clock = std::move(clock)] {
            NativeCommandOutcome outcome;
            try {
                outcome.result
                    = runBlocking(executable, arguments, environment, timeout, captureErrors, stop, clock.get());
            } catch (...) {
                outcome.failure = std::current_exception();
            }
            return outcome;
        });
    NativeCommandOutcome outcome = co_await work;
    if (outcome.failure)
        std::rethrow_exception(outcome.failure);
    co_return std::move(*outcome.result);
}

QString quote(const QString &text)
{
    QString word = text;
    word.replace(u'\'', u"'\\''"_s);
    return u'\'' + word + u'\'';
}

} // namespace quenby::NativeCommand
