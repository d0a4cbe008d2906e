#include "Support/ChildSignal.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>

#include <optional>

#include <cerrno>
#include <cstring>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

// The fields of /proc/PID/stat a signal's checks read.
struct ChildSignalStat
{
    char state = '?';
    qint64 parent = 0;
    qint64 group = 0;
};

std::optional<ChildSignalStat> childSignalStat(qint64 pid)
{
    QFile file(u"/proc/"_s + QString::number(pid) + u"/stat"_s);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray text = file.readAll();
    // The command's name, in parentheses, may itself hold spaces and parentheses.
    const qsizetype closing = text.lastIndexOf(')');
    if (closing < 0)
        return std::nullopt;
    const QList<QByteArray> fields = text.mid(closing + 2).split(' ');
    if (fields.size() < 3 || fields[0].isEmpty())
        return std::nullopt;
    bool parentRead = false;
    bool groupRead = false;
    ChildSignalStat stat { fields[0].at(0), fields[1].toLongLong(&parentRead), fields[2].toLongLong(&groupRead) };
    if (!parentRead || !groupRead)
        return std::nullopt;
    return stat;
}

ChildSignal childSignalRefused(QString code, QString sentence)
{
    return ChildSignal { std::move(code), std::move(sentence) };
}

// Why `pid` is no running child of this process; none when it is one.
std::optional<ChildSignal> childSignalCheck(qint64 pid)
{
    const QString named = QString::number(pid);
    if (pid <= 0) {
        return childSignalRefused(u"pid_not_positive"_s,
            u"Process id "_s + named
                + u" names no single process: 0 is the test's whole process group, and below 0 a group or every "
                  u"process."_s);
    }
    const std::optional<ChildSignalStat> stat = childSignalStat(pid);
    if (!stat || stat->parent != qint64(::getpid()))
        return childSignalRefused(u"not_a_child"_s, u"Process "_s + named + u" is not a child of this test."_s);
    if (stat->state == 'Z' || stat->state == 'X')
        return childSignalRefused(u"child_ended"_s, u"Process "_s + named + u" has ended."_s);
    return std::nullopt;
}

ChildSignal childSignalFailed(qint64 pid, int error)
{
    return childSignalRefused(u"send_failed"_s,
        u"The signal to process "_s + QString::number(pid) + u" failed: "_s + QString::fromLocal8Bit(std::strerror(error))
            + u'.');
}

} // namespace

ChildSignal ChildSignal::send(qint64 pid, int number)
{
    if (pid <= 0)
        return *childSignalCheck(pid);
    // Held open across the check, the descriptor names the very process checked: were it to
    // end and its id be taken by another between the check and the send, the send fails
    // rather than reach the other.
    // Through syscall(): Debian 12's C library declares its wrappers without C linkage.
    const int handle = int(::syscall(SYS_pidfd_open, pid_t(pid), 0U));
    const int openError = errno;
    std::optional<ChildSignal> refused = childSignalCheck(pid);
    // Without pidfds (before Linux 5.3) the plain send below stands in.
    if (!refused && handle < 0 && openError != ENOSYS)
        refused = childSignalFailed(pid, openError);
    if (refused) {
        if (handle >= 0)
            ::close(handle);
        return *refused;
    }
    const int result = handle >= 0 ? int(::syscall(SYS_pidfd_send_signal, handle, number, nullptr, 0U))
                                   : ::kill(pid_t(pid), number);
    const int error = errno;
    if (handle >= 0)
        ::close(handle);
    if (result != 0)
        return childSignalFailed(pid, error);
    return {};
}

ChildSignal ChildSignal::send(const QProcess &process, int number)
{
    if (process.state() == QProcess::NotRunning)
        return childSignalRefused(u"not_running"_s, u"The program "_s + process.program() + u" is not running."_s);
    return send(process.processId(), number);
}

ChildSignal ChildSignal::sendGroup(qint64 leader, int number)
{
    if (std::optional<ChildSignal> refused = childSignalCheck(leader))
        return *refused;
    const std::optional<ChildSignalStat> stat = childSignalStat(leader);
    if (!stat || stat->group != leader || stat->group == qint64(::getpgrp())) {
        return childSignalRefused(u"not_own_group"_s,
            u"Process "_s + QString::number(leader) + u" leads no process group of its own."_s);
    }
    if (::kill(-pid_t(leader), number) != 0)
        return childSignalFailed(leader, errno);
    return {};
}

} // namespace quenby::test
