#include "ConnectTerminal.h"

#include "Support/ChildExec.h"

#include <QScopeGuard>

#include <array>
#include <cerrno>
#include <csignal>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace quenby {
namespace {

// Between fork and exec only async-signal-safe calls are made: this process has other
// threads, whose locks the child's copy of memory may hold.
[[noreturn]] void execInTerminal(
    int slave, int report, const char *directory, const char *path, char *const *argv, char *const *envp)
{
    if (directory)
        (void)::chdir(directory);
    ::setsid();
    ::ioctl(slave, TIOCSCTTY, 0);
    ::dup2(slave, STDIN_FILENO);
    ::dup2(slave, STDOUT_FILENO);
    ::dup2(slave, STDERR_FILENO);
    // The report pipe is close-on-exec: it stays open until exec succeeds, to carry an error.
    ChildExec::execKeepingOnly(report, path, argv, envp);
}

} // namespace

ConnectTerminal::ConnectTerminal(ConnectTerminal &&other) noexcept
    : m_master(std::exchange(other.m_master, -1))
    , m_slave(std::exchange(other.m_slave, -1))
    , m_pid(std::exchange(other.m_pid, -1))
    , m_reaped(std::exchange(other.m_reaped, false))
{ }

ConnectTerminal::~ConnectTerminal()
{
    if (m_pid > 0 && !m_reaped) {
        signal(SIGKILL);
        reap(std::chrono::seconds(3), std::chrono::milliseconds(10));
    }
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
}

std::optional<ConnectTerminal> ConnectTerminal::open(unsigned short rows, unsigned short columns)
{
    // posix_openpt in place of openpty: openpty cannot open its descriptors close-on-exec,
    // and a child that another thread starts meanwhile would keep the terminal open.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0)
        return std::nullopt;
    auto closeMaster = qScopeGuard([master] { ::close(master); });
    std::array<char, 128> name {};
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0 || ::ptsname_r(master, name.data(), name.size()) != 0)
        return std::nullopt;
    const int slave = ::open(name.data(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0)
        return std::nullopt;
    closeMaster.dismiss();
    ConnectTerminal terminal(master, slave);
    winsize size {};
    size.ws_row = rows;
    size.ws_col = columns;
    const int flags = ::fcntl(master, F_GETFL);
    if (::ioctl(slave, TIOCSWINSZ, &size) != 0 || flags < 0 || ::fcntl(master, F_SETFL, flags | O_NONBLOCK) != 0)
        return std::nullopt;
    return terminal;
}

bool ConnectTerminal::spawn(
    const QByteArray &path, const QByteArrayList &arguments, const QByteArrayList &environment, const QByteArray &directory)
{
    QByteArrayList argumentWords = arguments;
    QByteArrayList environmentWords = environment;
    std::vector<char *> argv = ChildExec::cStrings(argumentWords);
    std::vector<char *> envp = ChildExec::cStrings(environmentWords);
    const auto closeSlave = qScopeGuard([this] {
        ::close(m_slave);
        m_slave = -1;
    });

    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return false;
    const pid_t pid = ::fork();
    if (pid == 0)
        execInTerminal(m_slave, report[1], directory.isEmpty() ? nullptr : directory.constData(), path.constData(),
            argv.data(), envp.data());
    ::close(report[1]);
    if (pid < 0) {
        ::close(report[0]);
        return false;
    }
    m_pid = pid;
    int error = 0;
    ssize_t count = 0;
    do {
        count = ::read(report[0], &error, sizeof error);
    } while (count < 0 && errno == EINTR);
    ::close(report[0]);
    if (count > 0) {
        reap(std::chrono::seconds(3), std::chrono::milliseconds(10));
        m_pid = -1;
        return false;
    }
    return true;
}

ConnectTerminal::ReadResult ConnectTerminal::read(QByteArray &into, qsizetype most)
{
    const qsizetype had = into.size();
    into.resize(had + most);
    ssize_t count = 0;
    do {
        count = ::read(m_master, into.data() + had, size_t(most));
    } while (count < 0 && errno == EINTR);
    const int error = errno;
    into.resize(had + std::max<ssize_t>(count, 0));
    if (count > 0)
        return ReadResult::Bytes;
    if (count < 0 && (error == EAGAIN || error == EWOULDBLOCK))
        return ReadResult::Nothing;
    return ReadResult::End;
}

void ConnectTerminal::write(const QByteArray &bytes)
{
    qsizetype done = 0;
    int waits = 0;
    while (done < bytes.size()) {
        const ssize_t count = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
        if (count > 0) {
            done += count;
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        // A tool that never reads its input must not hold the sign-in up for long.
        if (count < 0 && errno == EAGAIN && ++waits < 50) {
            pollfd entry { m_master, POLLOUT, 0 };
            ::poll(&entry, 1, 20);
            continue;
        }
        return;
    }
}

std::optional<int> ConnectTerminal::ended()
{
    if (m_pid <= 0 || m_reaped)
        return std::nullopt;
    siginfo_t info {};
    while (::waitid(P_PID, id_t(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
        if (errno == EINTR)
            continue;
        // Someone else reaped it (SIGCHLD ignored, a stray wait): it has ended, its status is
        // gone, and its id may already be another process's, so nothing is sent to it again.
        m_reaped = true;
        return 0;
    }
    if (info.si_pid == 0)
        return std::nullopt;
    return info.si_code == CLD_EXITED ? info.si_status : 128 + info.si_status;
}

void ConnectTerminal::signal(int number)
{
    if (m_pid <= 0 || m_reaped)
        return;
    ::kill(-m_pid, number);
    // The child may have left its group.
    ::kill(m_pid, number);
}

bool ConnectTerminal::awaitEnd(std::chrono::milliseconds limit, std::chrono::milliseconds step)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (ended())
            return true;
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(step);
    }
}

void ConnectTerminal::reap(std::chrono::milliseconds limit, std::chrono::milliseconds step)
{
    if (m_pid <= 0 || m_reaped)
        return;
    // Whatever the child left behind in its group goes with it; the child itself is not yet
    // reaped, so the group's id is still its own.
    ::kill(-m_pid, SIGKILL);
    const pid_t pid = m_pid;
    m_reaped = true;
    const auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const pid_t reaped = ::waitpid(pid, nullptr, WNOHANG);
        if (reaped == pid || (reaped < 0 && errno != EINTR))
            return;
        if (reaped == 0 && std::chrono::steady_clock::now() >= until) {
            // A child stuck in the kernel: a thread of its own waits for it, so none is left
            // a zombie for good.
            std::thread([pid] {
                while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) { }
            }).detach();
            return;
        }
        if (reaped == 0)
            std::this_thread::sleep_for(step);
    }
}

} // namespace quenby
