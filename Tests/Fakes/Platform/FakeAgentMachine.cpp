#include "FakeAgentMachine.h"

#include "FakeMachineSockets.h"
#include "FakeShellJobs.h"

#include <QMap>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quenby::test {

namespace {

// util-linux's, which every Debian system has: it joins a process's namespaces and runs a
// program there.
constexpr char kEnterProgram[] = "/usr/bin/nsenter";
// The keeper's end of its channel, the one descriptor it keeps besides the standard ones.
constexpr int kKeeperChannel = 3;

// What the keeper answers once it has made the network, or failed to at `stage`.
struct KeeperVerdict
{
    char made = 0;
    char stage = 0;
    int error = 0;
};

// The keeper runs between fork and its end in a child of a process with many threads, so
// everything it does is a plain system call: nothing that allocates or takes a lock.
bool keeperWrite(const char *path, const char *text, size_t length)
{
    const int file = ::open(path, O_WRONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    const bool written = ::write(file, text, length) == ssize_t(length);
    ::close(file);
    return written;
}

bool keeperLoopbackUp()
{
    const int control = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (control < 0)
        return false;
    ifreq request {};
    std::memcpy(request.ifr_name, "lo", 3);
    bool up = ::ioctl(control, SIOCGIFFLAGS, &request) == 0;
    if (up) {
        request.ifr_flags = short(request.ifr_flags | IFF_UP);
        up = ::ioctl(control, SIOCSIFFLAGS, &request) == 0;
    }
    ::close(control);
    return up;
}

// Answers each ask ('4' or '6') with a new TCP socket of its network, passed over the channel,
// until the channel closes.
[[noreturn]] void keeperServe()
{
    for (;;) {
        char ask = 0;
        const ssize_t got = ::recv(kKeeperChannel, &ask, 1, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got != 1)
            ::_exit(0);
        const int made = ::socket(ask == '6' ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        char answer = made >= 0 ? 'S' : 'F';
        iovec part { &answer, 1 };
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
        msghdr message {};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        if (made >= 0) {
            message.msg_control = control;
            message.msg_controllen = sizeof control;
            cmsghdr *passed = CMSG_FIRSTHDR(&message);
            passed->cmsg_level = SOL_SOCKET;
            passed->cmsg_type = SCM_RIGHTS;
            passed->cmsg_len = CMSG_LEN(sizeof(int));
            std::memcpy(CMSG_DATA(passed), &made, sizeof(int));
        }
        const ssize_t sent = ::sendmsg(kKeeperChannel, &message, MSG_NOSIGNAL);
        if (made >= 0)
            ::close(made);
        if (sent != 1)
            ::_exit(0);
    }
}

[[noreturn]] void keeperRun(
    int channel, const char *uidMap, size_t uidLength, const char *gidMap, size_t gidLength, int lastDescriptor)
{
    // Every signal at its default and none blocked: the handlers this process had are not the
    // keeper's, and a SIGTERM sent to end what the shells left ends it too.
    struct sigaction standard
    {
    };
    standard.sa_handler = SIG_DFL;
    for (int number = 1; number < NSIG; ++number)
        (void)::sigaction(number, &standard, nullptr);
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // Nothing of this process stays open in the keeper (a pipe a reader waits to see closed,
    // another keeper's channel) but its own channel.
    const int nothing = ::open("/dev/null", O_RDWR);
    for (int standardOne = 0; standardOne < 3 && nothing >= 0; ++standardOne)
        (void)::dup2(nothing, standardOne);
    if (channel != kKeeperChannel && ::dup2(channel, kKeeperChannel) != kKeeperChannel)
        ::_exit(1);
    if (::syscall(SYS_close_range, kKeeperChannel + 1, ~0U, 0) != 0) {
        for (int descriptor = kKeeperChannel + 1; descriptor <= lastDescriptor; ++descriptor)
            ::close(descriptor);
    }

    // Named for what it is in a list of processes, rather than as a second stand-in.
    (void)::prctl(PR_SET_NAME, "agent-network", 0, 0, 0);
    KeeperVerdict verdict;
    verdict.made = 'R';
    const auto failed = [&verdict](char stage) {
        verdict.made = 'F';
        verdict.stage = stage;
        verdict.error = errno;
    };
    // The person's own ids map to themselves, so files and processes keep their owner; a
    // process may give up groups only where the one who made the namespace could.
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0)
        failed('n');
    else if (!keeperWrite("/proc/self/setgroups", "deny", 4))
        failed('g');
    else if (!keeperWrite("/proc/self/uid_map", uidMap, uidLength))
        failed('u');
    else if (!keeperWrite("/proc/self/gid_map", gidMap, gidLength))
        failed('i');
    else if (!keeperLoopbackUp())
        failed('l');
    (void)::send(kKeeperChannel, &verdict, sizeof verdict, MSG_NOSIGNAL);
    if (verdict.made != 'R')
        ::_exit(1);
    keeperServe();
}

QString machineStageWords(char stage)
{
    switch (stage) {
    case 'n':
        return QStringLiteral("no user and network namespace");
    case 'g':
        return QStringLiteral("its groups cannot be set");
    case 'u':
        return QStringLiteral("its user id cannot be mapped");
    case 'i':
        return QStringLiteral("its group id cannot be mapped");
    case 'l':
        return QStringLiteral("its loopback cannot be brought up");
    default:
        return QStringLiteral("its keeper ended");
    }
}

} // namespace

std::shared_ptr<FakeAgentMachine> FakeAgentMachine::ownNetwork(QString *why)
{
    const auto refuse = [why](const QString &reason, int error) -> std::shared_ptr<FakeAgentMachine> {
        if (why)
            *why = error == 0 ? reason : reason + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
        return nullptr;
    };
    if (::access(kEnterProgram, X_OK) != 0)
        return refuse(QStringLiteral("no ") + QString::fromLatin1(kEnterProgram), 0);
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0)
        return refuse(QStringLiteral("no channel to its keeper"), errno);
    // Made before the fork: the child only makes system calls.
    const QByteArray uidMap = QByteArray::number(::geteuid()) + ' ' + QByteArray::number(::geteuid()) + " 1\n";
    const QByteArray gidMap = QByteArray::number(::getegid()) + ' ' + QByteArray::number(::getegid()) + " 1\n";
    rlimit open {};
    const int lastDescriptor = ::getrlimit(RLIMIT_NOFILE, &open) == 0 && open.rlim_cur != RLIM_INFINITY
        ? int(std::min<rlim_t>(open.rlim_cur, 1 << 20))
        : 1 << 16;
    const pid_t keeper = ::fork();
    if (keeper < 0) {
        const int error = errno;
        ::close(ends[0]);
        ::close(ends[1]);
        return refuse(QStringLiteral("no keeper process"), error);
    }
    if (keeper == 0)
        keeperRun(ends[1], uidMap.constData(), size_t(uidMap.size()), gidMap.constData(), size_t(gidMap.size()),
            lastDescriptor);
    ::close(ends[1]);
    std::shared_ptr<FakeAgentMachine> machine(new FakeAgentMachine);
    machine->m_keeper = keeper;
    machine->m_channel = ends[0];
    // The keeper answers once, at once; a keeper that died answers with the channel's end.
    KeeperVerdict verdict;
    ssize_t got = -1;
    do {
        got = ::recv(ends[0], &verdict, sizeof verdict, 0);
    } while (got < 0 && errno == EINTR);
    if (got != ssize_t(sizeof verdict) || verdict.made != 'R')
        return refuse(machineStageWords(got == ssize_t(sizeof verdict) ? verdict.stage : 0),
            got == ssize_t(sizeof verdict) ? verdict.error : 0);
    return machine;
}

std::shared_ptr<FakeAgentMachine> FakeAgentMachine::thisComputer()
{
    return std::shared_ptr<FakeAgentMachine>(new FakeAgentMachine);
}

FakeAgentMachine::~FakeAgentMachine()
{
    if (m_channel >= 0)
        ::close(m_channel);
    if (m_keeper <= 0)
        return;
    // A child of this process not yet reaped, so its pid is still its own.
    ::kill(m_keeper, SIGKILL);
    while (::waitpid(m_keeper, nullptr, 0) < 0 && errno == EINTR) { }
}

std::pair<QByteArray, QByteArrayList> FakeAgentMachine::command(
    const QByteArray &path, const QByteArrayList &arguments) const
{
    if (!hasOwnNetwork())
        return { path, arguments };
    // The user namespace first, where the person may then join its network; their own ids
    // stay theirs. The program's own name becomes its path.
    QByteArrayList entering { "nsenter", "--target", QByteArray::number(m_keeper), "--user", "--net",
        "--preserve-credentials", "--", path };
    entering += arguments.mid(1);
    return { kEnterProgram, entering };
}

QList<pid_t> FakeAgentMachine::processes() const
{
    return hasOwnNetwork() ? FakeMachineSockets::sharingNetworkWith(m_keeper) : FakeShellJobs::below();
}

std::optional<FakeAgentMachine::Server> FakeAgentMachine::server(quint16 port) const
{
    QList<FakeMachineSockets::Listening> found;
    for (const FakeMachineSockets::Listening &listening : FakeMachineSockets::read(hasOwnNetwork()
                 ? QStringLiteral("/proc/") + QString::number(m_keeper) + QStringLiteral("/net")
                 : QStringLiteral("/proc/self/net"))) {
        if (listening.port == port && FakeMachineSockets::reachedAt(listening.address))
            found.append(listening);
    }
    if (found.isEmpty())
        return std::nullopt;
    if (!hasOwnNetwork()) {
        // On this computer's network a server counts only when a process below this one holds it.
        QSet<quint64> inodes;
        for (const FakeMachineSockets::Listening &listening : found)
            inodes.insert(listening.inode);
        const QMap<quint64, QString> held = FakeMachineSockets::holders(inodes, processes());
        found.removeIf(
            [&held](const FakeMachineSockets::Listening &listening) { return !held.contains(listening.inode); });
        if (found.isEmpty())
            return std::nullopt;
    }
    return Server { *FakeMachineSockets::reachedAt(found.first().address), port };
}

QList<std::pair<quint16, QString>> FakeAgentMachine::ports() const
{
    const QList<FakeMachineSockets::Listening> listening = FakeMachineSockets::read(hasOwnNetwork()
            ? QStringLiteral("/proc/") + QString::number(m_keeper) + QStringLiteral("/net")
            : QStringLiteral("/proc/self/net"));
    QSet<quint64> inodes;
    for (const FakeMachineSockets::Listening &one : listening) {
        if (FakeMachineSockets::reachedAt(one.address))
            inodes.insert(one.inode);
    }
    const QMap<quint64, QString> held = FakeMachineSockets::holders(inodes, processes());
    QMap<quint16, QString> byPort;
    for (const FakeMachineSockets::Listening &one : listening) {
        if (!inodes.contains(one.inode))
            continue;
        const auto holder = held.constFind(one.inode);
        // On this computer's network only what a process below this one holds is the agent's.
        if (!hasOwnNetwork() && holder == held.constEnd())
            continue;
        QString &name = byPort[one.port];
        if (name.isEmpty() && holder != held.constEnd())
            name = *holder;
    }
    QList<std::pair<quint16, QString>> found;
    for (auto it = byPort.cbegin(); it != byPort.cend(); ++it)
        found.append({ it.key(), it.value() });
    return found;
}

int FakeAgentMachine::listenerOn(quint16 port) const
{
    const int made = socketFor(QHostAddress(QHostAddress::LocalHost));
    if (made < 0)
        return -1;
    // As servers do, so that a port a server left a moment ago is taken again.
    const int reuse = 1;
    sockaddr_in at {};
    at.sin_family = AF_INET;
    at.sin_port = htons(port);
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::setsockopt(made, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse) != 0
        || ::bind(made, reinterpret_cast<const sockaddr *>(&at), sizeof at) != 0 || ::listen(made, SOMAXCONN) != 0) {
        ::close(made);
        return -1;
    }
    return made;
}

int FakeAgentMachine::socketFor(const QHostAddress &address) const
{
    const bool six = address.protocol() == QAbstractSocket::IPv6Protocol;
    if (!hasOwnNetwork())
        return ::socket(six ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    QMutexLocker guard(&m_asking);
    const char ask = six ? '6' : '4';
    if (::send(m_channel, &ask, 1, MSG_NOSIGNAL) != 1)
        return -1;
    char answer = 0;
    iovec part { &answer, 1 };
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr message {};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t got = -1;
    do {
        got = ::recvmsg(m_channel, &message, MSG_CMSG_CLOEXEC);
    } while (got < 0 && errno == EINTR);
    const cmsghdr *passed = got == 1 ? CMSG_FIRSTHDR(&message) : nullptr;
    int made = -1;
    if (passed && passed->cmsg_level == SOL_SOCKET && passed->cmsg_type == SCM_RIGHTS
        && passed->cmsg_len == CMSG_LEN(sizeof(int)))
        std::memcpy(&made, CMSG_DATA(passed), sizeof(int));
    if (made >= 0 && (answer != 'S' || (message.msg_flags & MSG_CTRUNC) != 0)) {
        ::close(made);
        made = -1;
    }
    return made;
}

} // namespace quenby::test
