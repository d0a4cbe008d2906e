/*
 * Starts the larkwell executable as a child process and turns its end into one stored Outcome. The
 * constructor launches the process, and wait() or a caller polling ended() sees it finish. Both
 * paths lead to outcome(), which drains the output streams once and answers from m_outcome
 * afterwards. Dropping the object kills a run that is still going.
 */
#include "Support/LarkwellRun.h"

#include "Support/ChildSignal.h"
#include "Support/UntilDone.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <csignal>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {

QString toolBinary()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + u"/../Sources/Quenby/larkwell"_s);
}

std::string LarkwellRun::Outcome::story() const
{
    // Exit status 2 with no error text for --x reads "larkwell --x: exit status 2; nothing on
    // standard error".
    QString told = u"larkwell "_s + arguments.join(u' ');
    told += exited ? u": exit status %1"_s.arg(exit) : u": did not end by itself (%1)"_s.arg(failure);
    told += err.isEmpty() ? u"; nothing on standard error"_s : u"; standard error:\n"_s + err;
    return told.toStdString();
}

LarkwellRun::LarkwellRun(
    const QStringList &arguments, const QProcessEnvironment &environment, const QString &workingFolder)
    : m_process(std::make_unique<QProcess>())
{
    m_outcome.arguments = arguments;
    m_process->setProgram(toolBinary());
    m_process->setArguments(arguments);
    m_process->setProcessEnvironment(environment);
    // With no folder given, the child inherits the test's own working directory.
    if (!workingFolder.isEmpty())
        m_process->setWorkingDirectory(workingFolder);
    m_process->setStandardInputFile(QProcess::nullDevice());
    m_process->start();
    m_process->waitForStarted(untilDoneMs);
}

LarkwellRun::~LarkwellRun()
{
    // kill() only sends the signal; the wait lets the process be gone before m_process is
    // destroyed.
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(untilDoneMs);
    }
}

QProcessEnvironment LarkwellRun::offscreen()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    return environment;
}

LarkwellRun::Outcome LarkwellRun::run(const QStringList &arguments, const QProcessEnvironment &environment)
{
    LarkwellRun started(arguments, environment);
    return started.wait();
}

bool LarkwellRun::ended() const
{
    return m_process->state() == QProcess::NotRunning;
}

LarkwellRun::Outcome LarkwellRun::wait()
{
    if (!ended())
        m_process->waitForFinished(untilDoneMs);
    return outcome();
}

LarkwellRun::Outcome LarkwellRun::outcome()
{
    // Asked before the end, this gives the arguments alone with exit -1, and leaves m_read unset
    // so a later call still collects the output.
    if (m_read || !ended())
        return m_outcome;
    m_read = true;
    m_outcome.out = QString::fromUtf8(m_process->readAllStandardOutput());
    m_outcome.err = QString::fromUtf8(m_process->readAllStandardError());
    // A process that never started still reports NormalExit, so the start error has to be checked
    // as well.
    m_outcome.exited = m_process->error() != QProcess::FailedToStart && m_process->exitStatus() == QProcess::NormalExit;
    m_outcome.exit = m_outcome.exited ? m_process->exitCode() : -1;
    if (!m_outcome.exited)
        m_outcome.failure = m_process->errorString();
    return m_outcome;
}

// If SIGINT itself kills the program, outcome() has exited false; a program that handles it and
// exits keeps its status.
void LarkwellRun::interrupt() const
{
    // Not running: nothing to interrupt.
    (void)ChildSignal::send(*m_process, SIGINT);
}

} // namespace quenby::test
