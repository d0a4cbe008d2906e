#include "FakeShellJobs.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QMap>
#include <QSet>
#include <QStringList>

#include <cerrno>
#include <csignal>
#include <thread>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quenby::test::FakeShellJobs {

namespace {

// The parent of every process of the system, read from /proc/PID/stat: the name in brackets may
// hold spaces and brackets of its own, so the fields are read after the last ')'. A zombie is
// left out: it has ended, and reaping it is its parent's.
QMap<pid_t, pid_t> shellJobsParents()
{
    QMap<pid_t, pid_t> parents;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool number = false;
        const pid_t pid = pid_t(entry.toInt(&number));
        if (!number || pid <= 0)
            continue;
        QFile stat(QStringLiteral("/proc/") + entry + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const qsizetype close = line.lastIndexOf(')');
        if (close < 0)
            continue;
        const QList<QByteArray> fields = line.mid(close + 1).trimmed().split(' ');
        if (fields.size() < 2 || fields.at(0) == "Z")
            continue;
        parents.insert(pid, pid_t(fields.at(1).toInt()));
    }
    return parents;
}

// This process's living descendants, parents before their children.
QList<pid_t> shellJobsBelow()
{
    const QMap<pid_t, pid_t> parents = shellJobsParents();
    QList<pid_t> found;
    QSet<pid_t> seen { ::getpid() };
    QList<pid_t> frontier { ::getpid() };
    while (!frontier.isEmpty()) {
        const pid_t parent = frontier.takeFirst();
        for (auto it = parents.cbegin(); it != parents.cend(); ++it) {
            if (it.value() != parent || seen.contains(it.key()))
                continue;
            seen.insert(it.key());
            found.append(it.key());
            frontier.append(it.key());
        }
    }
    return found;
}

// Reaps every child that has ended, without waiting.
void shellJobsReap()
{
    for (;;) {
        const pid_t reaped = ::waitpid(-1, nullptr, WNOHANG);
        if (reaped > 0 || (reaped < 0 && errno == EINTR))
            continue;
        return;
    }
}

} // namespace

QList<pid_t> below()
{
    return shellJobsBelow();
}

bool adopt()
{
    return ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) == 0;
}

int endAll(std::chrono::milliseconds grace)
{
    constexpr int kRounds = 5;
    constexpr auto kStep = std::chrono::milliseconds(20);
    QSet<pid_t> counted;
    for (int round = 0; round < kRounds; ++round) {
        shellJobsReap();
        const QList<pid_t> below = shellJobsBelow();
        if (below.isEmpty())
            break;
        for (const pid_t pid : below) {
            counted.insert(pid);
            // Each pid is a living descendant just read (pid > 0 and never this process), so
            // it names that one process and no group.
            ::kill(pid, SIGTERM);
            ::kill(pid, SIGCONT);
        }
        const auto until = std::chrono::steady_clock::now() + grace;
        while (std::chrono::steady_clock::now() < until) {
            shellJobsReap();
            if (shellJobsBelow().isEmpty())
                break;
            std::this_thread::sleep_for(kStep);
        }
        for (const pid_t pid : shellJobsBelow())
            ::kill(pid, SIGKILL);
        // What was killed ends at once, bar a process stuck in the kernel.
        const auto killed = std::chrono::steady_clock::now() + grace;
        while (std::chrono::steady_clock::now() < killed) {
            shellJobsReap();
            if (shellJobsBelow().isEmpty())
                break;
            std::this_thread::sleep_for(kStep);
        }
    }
    shellJobsReap();
    return int(counted.size());
}

} // namespace quenby::test::FakeShellJobs
