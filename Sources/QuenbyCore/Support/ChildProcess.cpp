/*
 * Starts a program in the background with its standard streams on /dev/null and follows it until
 * it ends. start() prepares all words before the fork, then reads a pipe that closes when exec
 * succeeds or brings back the child's errno, so a program that cannot be run is thrown as an
 * error. After that the child is reaped once, by poll() or waitForExit(), and the status kept in
 * m_status answers later calls.
 */
#include "ChildProcess.h"

#include "Support/ChildExec.h"
#include "Support/PosixError.h"

#include <QByteArrayList>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quenby {
namespace {

QByteArray childWord(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    // Exec ends a word at its first null byte, so such a text would reach the child cut short.
    if (bytes.contains('\0'))
        throw PosixError(EINVAL);
    return bytes;
}

// Between fork and exec only async-signal-safe calls: this process has other threads.
[[noreturn]] void execBackgroundChild(
    int nullDevice, int report, const char *path, char *const *argv, char *const *envp)
{
    ::setsid();
    ::dup2(nullDevice, STDIN_FILENO);
    ::dup2(nullDevice, STDOUT_FILENO);
    ::dup2(nullDevice, STDERR_FILENO);
    ChildExec::execKeepingOnly(report, path, argv, envp);
}

// Folds both endings into one number: a child ended by SIGTERM gives 15, and so does one that
// exits with 15.
int statusOf(int raw)
{
    return WIFSIGNALED(raw) ? WTERMSIG(raw) : WEXITSTATUS(raw);
}

} // namespace

std::shared_ptr<ChildProcess> ChildProcess::start(
    const QString &program, const QStringList &arguments, const std::optional<QMap<QString, QString>> &environment)
{
    QByteArrayList words { QFile::encodeName(program) };
    if (words.first().contains('\0'))
        throw PosixError(EINVAL);
    for (const QString &argument : arguments)
        words.append(childWord(argument));
    // The pointers lead into `words`, as those of `envp` lead into `entries`, so both lists must
    // stay unchanged until the fork.
    std::vector<char *> argv = ChildExec::cStrings(words);
    QByteArrayList entries;
    std::vector<char *> envp;
    if (environment) {
        for (auto it = environment->cbegin(); it != environment->cend(); ++it) {
            const QByteArray name = childWord(it.key());
            // The child splits an entry at its first "=": the name "A=B" with the value "C" would
            // arrive as "A" with "B=C".
            if (name.contains('='))
                throw PosixError(EINVAL);
            entries.append(name + '=' + childWord(it.value()));
        }
        envp = ChildExec::cStrings(entries);
    }

    const int nullDevice = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (nullDevice < 0)
        throw PosixError(errno);
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        const int error = errno;
        ::close(nullDevice);
        throw PosixError(error);
    }
    const pid_t pid = ::fork();
    if (pid == 0)
        execBackgroundChild(nullDevice, report[1], argv[0], argv.data(), environment ? envp.data() : environ);
    // Saved before close() can change errno. The parent's copy of the write end must be closed
    // before the read below, which would otherwise never reach end of file.
    const int forkError = errno;
    ::close(nullDevice);
    ::close(report[1]);
    if (pid < 0) {
        ::close(report[0]);
        throw PosixError(forkError);
    }
    int execError = 0;
    ssize_t reported = 0;
    do {
        reported = ::read(report[0], &execError, sizeof execError);
    } while (reported < 0 && errno == EINTR);
    ::close(report[0]);
    // The child is ending with 127 and no ChildProcess will own it, so it is reaped here rather
    // than left as a zombie.
    if (reported > 0) {
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) { }
        throw PosixError(execError);
    }
    return std::shared_ptr<ChildProcess>(new ChildProcess(pid));
}

ChildProcess::ChildProcess(pid_t pid)
    : m_pid(pid)
{ }

ChildProcess::~ChildProcess()
{
    if (m_status)
        return;
    poll();
    if (m_status)
        return;
    ::kill(m_pid, SIGTERM);
    // The child may take long to act on SIGTERM, so a detached thread reaps it and the destructor
    // does not block. The pid is copied because the object is gone by then.
    std::thread([pid = m_pid] {
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) { }
    }).detach();
}

// Called with m_lock held, except from the destructor. While the child still runs, waitpid()
// returns 0 and m_status stays empty.
void ChildProcess::poll()
{
    if (m_status)
        return;
    int raw = 0;
    pid_t reaped = 0;
    do {
        reaped = ::waitpid(m_pid, &raw, WNOHANG);
    } while (reaped < 0 && errno == EINTR);
    if (reaped == m_pid)
        m_status = statusOf(raw);
    else if (reaped < 0)
        m_status = -1; // not our child any more (someone else reaped it): it is gone all the same
}

bool ChildProcess::isRunning()
{
    std::lock_guard guard(m_lock);
    poll();
    return !m_status;
}

void ChildProcess::terminate()
{
    std::lock_guard guard(m_lock);
    poll();
    // Only a child not yet reaped still owns its process id, so the signal cannot reach a
    // stranger that was given the same number.
    if (!m_status)
        ::kill(m_pid, SIGTERM);
}

std::optional<int> ChildProcess::exitStatus()
{
    std::lock_guard guard(m_lock);
    poll();
    return m_status;
}

int ChildProcess::waitForExit()
{
    std::lock_guard guard(m_lock);
    if (!m_status) {
        int raw = 0;
        pid_t reaped = 0;
        do {
            reaped = ::waitpid(m_pid, &raw, 0);
        } while (reaped < 0 && errno == EINTR);
        // Storing the status keeps a second call from waiting on a pid already reaped, which would
        // fail and turn the real status into -1.
        m_status = reaped == m_pid ? statusOf(raw) : -1;
    }
    return *m_status;
}

} // namespace quenby
