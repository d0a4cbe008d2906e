/*
 * Carries bytes between this process and an SFTP server over two non-blocking descriptors, usually
 * pipes to a child started here. Socket notifiers drive it: readable output goes to the bytes
 * handler, a writable input drains the queue, and a process descriptor reports the child's exit.
 * End of output, the child's exit and a failed queued write all meet in `end`, which reports once.
 * Handlers should be set with `listen` before control returns to the event loop, since chunks read
 * without one are dropped.
 */
#include "SFTPChannel.h"

#include "Support/ChildExec.h"
#include "Support/PosixError.h"

#include <QByteArrayList>
#include <QFile>
#include <QScopeGuard>
#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quenby {
namespace {

// One read from the server takes at most this much; a round of reads stops after
// `channelReadRounds` of them so one busy server cannot hold the event loop.
constexpr qsizetype channelReadSize = 65'536;
// 16 rounds of 65,536 bytes make at most 1 MiB for one activation.
constexpr int channelReadRounds = 16;
// How long a child that was told to terminate may take before it is killed.
constexpr std::chrono::milliseconds channelTerminateGrace(2000);

// Resetting to -1 lets the same variable be closed again without effect; the number itself may by
// then belong to another open file.
void closeDescriptor(int &descriptor)
{
    if (descriptor >= 0)
        ::close(descriptor);
    descriptor = -1;
}

// The child's standard descriptors are copied from these; one numbered 0 to 2 (this process
// started with a standard descriptor closed) would be overwritten before it was copied.
int aboveStandardDescriptors(int descriptor)
{
    if (descriptor > STDERR_FILENO)
        return descriptor;
    const int moved = ::fcntl(descriptor, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    const int error = errno;
    ::close(descriptor);
    if (moved < 0)
        throw PosixError(error);
    return moved;
}

// The flag belongs to the open file description. The child's pipe ends are separate descriptions,
// so its standard input and output stay blocking.
void setNonBlocking(int descriptor)
{
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags >= 0)
        ::fcntl(descriptor, F_SETFL, flags | O_NONBLOCK);
}

QByteArray channelWord(const QString &text)
{
    QByteArray bytes = QFile::encodeName(text);
    // A C string stops at the first NUL, so such a word would reach the child cut short.
    if (bytes.contains('\0'))
        throw PosixError(EINVAL);
    return bytes;
}

// Between fork and exec only async-signal-safe calls: this process has other threads.
[[noreturn]] void execWithPipes(
    int input, int output, int null, int report, const char *path, char *const *argv, char *const *envp)
{
    ::dup2(input, STDIN_FILENO);
    ::dup2(output, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    // Copies made by dup2 do not inherit close-on-exec, so the three standard descriptors outlive
    // the exec.
    ChildExec::execKeepingOnly(report, path, argv, envp);
}

// Gives -1 when the call fails; the channel then has no exit notifier, and `reapChild` checks at
// intervals instead.
int openProcessDescriptor(pid_t pid)
{
    return int(::syscall(SYS_pidfd_open, pid, 0));
}

} // namespace

// All allocation, encoding and descriptor work is done before the fork, because the child may not
// allocate. The third pipe tells whether the exec worked: success closes its write end and the
// parent reads end of file, while bytes read from it are an error number.
std::unique_ptr<SFTPChannel> SFTPChannel::start(const QString &program, const QStringList &arguments)
{
    const QByteArray path = channelWord(program);
    QByteArrayList words { path };
    for (const QString &argument : arguments)
        words.append(channelWord(argument));
    std::vector<char *> argv = ChildExec::cStrings(words);

    std::array<int, 2> toChild { -1, -1 };
    std::array<int, 2> fromChild { -1, -1 };
    std::array<int, 2> report { -1, -1 };
    int null = -1;
    // Captures by reference, so it closes whatever the variables hold on leaving, including
    // descriptors moved or given up later on.
    const auto closeAll = qScopeGuard([&] {
        for (int *descriptor :
            { &toChild[0], &toChild[1], &fromChild[0], &fromChild[1], &report[0], &report[1], &null })
            closeDescriptor(*descriptor);
    });
    if (::pipe2(toChild.data(), O_CLOEXEC) != 0 || ::pipe2(fromChild.data(), O_CLOEXEC) != 0
        || ::pipe2(report.data(), O_CLOEXEC) != 0)
        throw PosixError(errno);
    null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0)
        throw PosixError(errno);
    for (int *descriptor : { &toChild[0], &fromChild[1], &null, &report[1] }) {
        const int moved = aboveStandardDescriptors(*descriptor);
        *descriptor = moved;
    }

    const pid_t pid = ::fork();
    if (pid == 0)
        execWithPipes(toChild[0], fromChild[1], null, report[1], path.constData(), argv.data(), environ);
    if (pid < 0)
        throw PosixError(errno);
    // Has to come before the read below: while this process holds a write end itself, the read
    // would never see end of file.
    closeDescriptor(report[1]);
    closeDescriptor(toChild[0]);
    // A copy kept here would hide the end of the output after the child has gone.
    closeDescriptor(fromChild[1]);
    closeDescriptor(null);

    int error = 0;
    ssize_t count = 0;
    do {
        count = ::read(report[0], &error, sizeof error);
    } while (count < 0 && errno == EINTR);
    if (count > 0) {
        // The child exists even though its exec failed, so it is collected before throwing and
        // leaves no zombie.
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) { }
        throw PosixError(error);
    }

    // Exchanging with -1 passes both descriptors to the channel, and the guard then skips them.
    // Plain `new` is used since `make_unique` cannot reach the private constructor.
    return std::unique_ptr<SFTPChannel>(
        new SFTPChannel(std::exchange(toChild[1], -1), std::exchange(fromChild[0], -1), pid));
}

SFTPChannel::SFTPChannel(int input, int output)
    : SFTPChannel(input, output, -1)
{ }

SFTPChannel::SFTPChannel(int input, int output, pid_t pid)
    : m_input(input)
    , m_output(output)
    , m_pid(pid)
    // Without a process descriptor (an old kernel) the end of the output alone ends the
    // connection.
    , m_pidDescriptor(pid > 0 ? openProcessDescriptor(pid) : -1)
{
    setNonBlocking(m_input);
    setNonBlocking(m_output);
    startNotifiers();
}

SFTPChannel::~SFTPChannel()
{
    *m_alive = false;
    for (Owned<QSocketNotifier> *notifier : { &m_readable, &m_writable, &m_exited }) {
        // Unregistered before its descriptor closes, deleted once control is back in the
        // event loop: the channel may be going from inside one of the notifier's own signals.
        if (*notifier)
            (*notifier)->setEnabled(false);
        notifier->reset();
    }
    closeDescriptor(m_input);
    closeDescriptor(m_output);
    // Runs after the pipes are closed, so the child also sees its input end, and before the
    // process descriptor closes, since the wait polls it. This can block the thread for the whole
    // grace period.
    reapChild();
    closeDescriptor(m_pidDescriptor);
}

void SFTPChannel::startNotifiers()
{
    m_readable.reset(new QSocketNotifier(m_output, QSocketNotifier::Read));
    QObject::connect(m_readable.get(), &QSocketNotifier::activated, m_readable.get(), [this] { readOutput(false); });
    m_writable.reset(new QSocketNotifier(m_input, QSocketNotifier::Write));
    // An empty pipe is almost always writable, so this notifier is on only while something is
    // queued; otherwise it would fire without pause.
    m_writable->setEnabled(false);
    QObject::connect(m_writable.get(), &QSocketNotifier::activated, m_writable.get(), [this] { flush(); });
    if (m_pidDescriptor >= 0) {
        m_exited.reset(new QSocketNotifier(m_pidDescriptor, QSocketNotifier::Read));
        QObject::connect(m_exited.get(), &QSocketNotifier::activated, m_exited.get(), [this] { childExited(); });
    }
}

void SFTPChannel::listen(std::function<void(const QByteArray &)> bytes, std::function<void()> ended)
{
    m_bytes = std::move(bytes);
    m_endedHandler = std::move(ended);
}

void SFTPChannel::readOutput(bool untilEmpty)
{
    // A local share of the flag, because the member itself goes away with the channel.
    const std::shared_ptr<bool> alive = m_alive;
    for (int round = 0; m_output >= 0 && !m_ended && (untilEmpty || round < channelReadRounds); ++round) {
        QByteArray chunk(channelReadSize, Qt::Uninitialized);
        const ssize_t count = ::read(m_output, chunk.data(), size_t(chunk.size()));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        // Zero is end of file; any other read error is treated the same way.
        if (count <= 0) {
            end();
            return;
        }
        chunk.truncate(count);
        if (m_bytes)
            m_bytes(chunk);
        // Checked before the loop condition, which reads members that no longer exist if the
        // handler destroyed the channel.
        if (!*alive)
            return;
    }
}

bool SFTPChannel::write(const QByteArray &bytes)
{
    if (m_input < 0)
        return false;
    // While older bytes wait, new ones join behind them; writing directly would let them overtake
    // and mix up the packets.
    if (m_queuedFrom < m_queued.size()) {
        m_queued.append(bytes);
        return true;
    }
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t count = ::write(m_input, bytes.constData() + done, size_t(bytes.size() - done));
        if (count > 0) {
            done += count;
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        return false;
    }
    if (done < bytes.size()) {
        // If the pipe takes 4 of 10 bytes, the last 6 are queued and sending resumes from offset 0
        // of the queue.
        m_queued = bytes.mid(done);
        m_queuedFrom = 0;
        m_writable->setEnabled(true);
    }
    return true;
}

void SFTPChannel::flush()
{
    while (m_input >= 0 && m_queuedFrom < m_queued.size()) {
        const ssize_t count
            = ::write(m_input, m_queued.constData() + m_queuedFrom, size_t(m_queued.size() - m_queuedFrom));
        if (count > 0) {
            // Only the offset advances, which avoids shifting the remaining bytes after each
            // partial write.
            m_queuedFrom += count;
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        // Part of a packet may be gone already: nothing sent after it could be understood.
        m_queued.clear();
        m_queuedFrom = 0;
        m_writable->setEnabled(false);
        // Last use of the channel here, since the ended handler may destroy it.
        end();
        return;
    }
    m_queued.clear();
    m_queuedFrom = 0;
    if (m_writable)
        m_writable->setEnabled(false);
}

void SFTPChannel::closeInput()
{
    if (m_writable)
        m_writable->setEnabled(false);
    m_queued.clear();
    m_queuedFrom = 0;
    closeDescriptor(m_input);
}

void SFTPChannel::terminate()
{
    if (m_pid > 0 && !m_reaped)
        ::kill(m_pid, SIGTERM);
}

std::optional<pid_t> SFTPChannel::processId() const
{
    if (m_pid > 0 && !m_reaped)
        return m_pid;
    return std::nullopt;
}

void SFTPChannel::childExited()
{
    // An exited process keeps its descriptor readable, so the notifier would otherwise fire again
    // and again.
    m_exited->setEnabled(false);
    if (m_pid > 0 && !m_reaped) {
        while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) { }
        // From here the kernel may give the pid to another process; `terminate`, `processId` and
        // `reapChild` check this flag before using it.
        m_reaped = true;
    }
    // What the child wrote before it went is still taken in; a process it left behind that
    // holds the pipe open does not keep the connection alive.
    const std::shared_ptr<bool> alive = m_alive;
    readOutput(true);
    // `readOutput` may already have reported the end, in which case this call does nothing.
    if (*alive)
        end();
}

void SFTPChannel::end()
{
    if (m_ended)
        return;
    // Set before the handler runs, so a nested call returns at once and the handler is not called
    // twice.
    m_ended = true;
    if (m_readable)
        m_readable->setEnabled(false);
    if (m_endedHandler)
        m_endedHandler();
}

void SFTPChannel::reapChild()
{
    if (m_pid <= 0 || m_reaped)
        return;
    m_reaped = true;
    ::kill(m_pid, SIGTERM);
    bool ended = false;
    if (m_pidDescriptor >= 0) {
        pollfd entry { m_pidDescriptor, POLLIN, 0 };
        int ready = 0;
        do {
            // An interrupted poll starts again with the full 2000 ms.
            ready = ::poll(&entry, 1, int(channelTerminateGrace.count()));
        } while (ready < 0 && errno == EINTR);
        ended = ready > 0;
    } else {
        const auto until = std::chrono::steady_clock::now() + channelTerminateGrace;
        siginfo_t info {};
        while (!ended && std::chrono::steady_clock::now() < until) {
            info.si_pid = 0;
            // WNOWAIT only looks: the child stays uncollected, so its pid cannot be reused before
            // the kill below, and the final waitpid still finds it. With WNOHANG a running child
            // leaves si_pid at the 0 set above.
            if (::waitid(P_PID, id_t(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 && errno != EINTR)
                break;
            ended = info.si_pid != 0;
            if (!ended)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    if (!ended)
        ::kill(m_pid, SIGKILL);
    // Blocks until the child is gone, whether it ended by itself or was killed.
    while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) { }
}

} // namespace quenby
