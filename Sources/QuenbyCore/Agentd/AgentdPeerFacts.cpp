#include "AgentdPeerFacts.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace quenby {

namespace {

// The folder part of a path's bytes, as dirname gives it.
QByteArray peerFactsFolderOf(const QByteArray &path)
{
    QByteArray trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith('/'))
        trimmed.chop(1);
    const qsizetype slash = trimmed.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    if (slash == 0)
        return QByteArrayLiteral("/");
    return trimmed.left(slash);
}

std::optional<QByteArray> peerFactsLinkTarget(const QByteArray &link)
{
    char target[PATH_MAX + 1];
    const ssize_t length = ::readlink(link.constData(), target, sizeof target);
    // A target that fills the whole buffer may have been cut short.
    if (length <= 0 || std::size_t(length) >= sizeof target)
        return std::nullopt;
    return QByteArray(target, length);
}

std::optional<QByteArray> peerFactsCanonical(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    char *resolved = ::realpath(QFile::encodeName(path).constData(), nullptr);
    if (!resolved)
        return std::nullopt;
    QByteArray canonical(resolved);
    std::free(resolved);
    return canonical;
}

// A process descriptor for `pid`, close-on-exec by the system's own rule; -1 when the
// process is gone or the system has no such call.
int peerFactsPin(pid_t pid)
{
    if (pid <= 0)
        return -1;
    return int(::syscall(SYS_pidfd_open, pid, 0));
}

// A process descriptor turns readable once its process has exited.
bool peerFactsAlive(int pinned)
{
    pollfd watch { pinned, POLLIN, 0 };
    int ready = 0;
    do {
        ready = ::poll(&watch, 1, 0);
    } while (ready < 0 && errno == EINTR);
    return ready == 0;
}

} // namespace

AgentdPeerFacts AgentdPeerFacts::gather(int descriptor, const QString &socketPath, const QString &expectedExecutable)
{
    AgentdPeerFacts facts;
    facts.ownUid = ::geteuid();

    ucred credentials {};
    socklen_t length = sizeof credentials;
    if (::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 && length == sizeof credentials) {
        facts.peerUid = credentials.uid;
        facts.peerPid = credentials.pid;
    }

    // Pinned before its executable is read: were the process to exit and its number go to
    // another process while we look, the descriptor would show it.
    const int pinned = peerFactsPin(facts.peerPid);
    facts.pinned = pinned >= 0;

    struct stat folder
    {
    };
    if (::stat(peerFactsFolderOf(QFile::encodeName(socketPath)).constData(), &folder) == 0)
        facts.folder = Folder { folder.st_uid, folder.st_mode };

    if (facts.pinned)
        facts.executable = peerFactsLinkTarget("/proc/" + QByteArray::number(facts.peerPid) + "/exe");
    facts.expectedExecutable = peerFactsCanonical(expectedExecutable);

    if (facts.pinned) {
        facts.aliveAfter = peerFactsAlive(pinned);
        ::close(pinned);
    }
    return facts;
}

} // namespace quenby
