#include "Support/LeftRunning.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QThread>
#include <QUuid>

#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

QByteArray leftRunningRead(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// "pid state command line" of every process carrying `mark` that has not ended.
QStringList leftRunningNow(const QByteArray &mark)
{
    QStringList found;
    const QString own = QString::number(::getpid());
    for (const QString &pid : QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (pid == own || pid.front() < u'1' || pid.front() > u'9')
            continue;
        const QString folder = u"/proc/"_s + pid;
        // Unreadable for another user's process, empty for one that has ended.
        if (!leftRunningRead(folder + u"/environ"_s).split('\0').contains(mark))
            continue;
        const QByteArray stat = leftRunningRead(folder + u"/stat"_s);
        const qsizetype closing = stat.lastIndexOf(')');
        const char state = closing >= 0 && closing + 2 < stat.size() ? stat.at(closing + 2) : '?';
        if (state == 'Z' || state == 'X')
            continue;
        QByteArray command = leftRunningRead(folder + u"/cmdline"_s);
        command.replace('\0', ' ');
        found.append(pid + u' ' + QChar::fromLatin1(state) + u' ' + QString::fromLocal8Bit(command.trimmed()));
    }
    return found;
}

} // namespace

LeftRunning::LeftRunning()
    // A name of its own, so that marks of tests started inside one another stand side by side.
    : m_name(u"LARKWELL_TEST_MARK_"_s + QUuid::createUuid().toString(QUuid::Id128))
    , m_value(u"1"_s)
{
}

void LeftRunning::markIn(QProcessEnvironment &environment) const
{
    environment.insert(m_name, m_value);
}

QStringList LeftRunning::processes(int patienceMs) const
{
    const QByteArray wanted = mark().toLocal8Bit();
    const QDeadlineTimer deadline(patienceMs);
    for (;;) {
        const QStringList found = leftRunningNow(wanted);
        if (found.isEmpty() || deadline.hasExpired())
            return found;
        QThread::msleep(50);
    }
}

} // namespace quenby::test
