#pragma once

#include "Support/ChildSignal.h"
#include "Support/HelperProgram.h"
#include "Support/LeftRunning.h"
#include "Support/SlowWait.h"
#include "Support/UntilDone.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

namespace quenby::test {

// A helper program with a window on a private X server (Xvfb, on the display it picks) under
// Qt's xcb platform, and xdotool to drive the pointer there through XTEST, so input goes
// through the platform as a person's does. The program reports itself in JSON lines on its
// standard output. The rest of the tests stay offscreen.
class XvfbProgram
{
public:
    // Until the peer answers or ends, however loaded the machine.
    static constexpr int patienceMs = untilDoneMs;

    // The server, the program and everything they started are gone when a test ends, passed
    // or failed: a process still carrying the mark once they have ended is a failure of the
    // test, named with its command line.
    ~XvfbProgram()
    {
        stop();
        const QStringList left = m_left.processes();
        if (!left.isEmpty())
            ADD_FAILURE() << "left running after the test:\n  " << left.join(QStringLiteral("\n  ")).toStdString();
    }

    // Whether Xvfb is installed; without it, tests skip (scripts/install-deps lists it).
    [[nodiscard]] static bool available() { return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty(); }

    // Starts the server and `program` (a helper beside the tests) on it; fails the test when
    // either does not come up. Use with ASSERT_NO_FATAL_FAILURE.
    void start(const QString &program)
    {
        ASSERT_NO_FATAL_FAILURE(startServer());
        ASSERT_NO_FATAL_FAILURE(startProgram(helperProgram(program), {}, {}));
    }

    // Starts the server alone, its screen `size` ("WxHxDEPTH") and `more` of Xvfb's own
    // arguments after the rest ("-extension", "XTEST" leaves that extension out); programs
    // started later with `startProgram` use it.
    void startServer(const QString &size = QStringLiteral("1024x768x24"), const QStringList &more = {})
    {
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) << "xdotool is missing";
        m_environment = QProcessEnvironment::systemEnvironment();
        m_left.markIn(m_environment);
        m_server.setProcessEnvironment(m_environment);
        // -displayfd 1: the server picks a free display and writes its number on stdout.
        m_server.start(QStringLiteral("Xvfb"),
            QStringList { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                QStringLiteral("0"), size, QStringLiteral("-nolisten"), QStringLiteral("tcp") }
                + more);
        ASSERT_TRUE(m_server.waitForStarted());
        QByteArray number;
        const QDeadlineTimer deadline(patienceMs);
        SlowWait slow(QStringLiteral("Xvfb to name its display"));
        // A loaded machine may take a while to bring the server up: wait for its line until the
        // deadline or until it ends, not just for one quiet moment.
        while (!number.contains('\n') && !deadline.hasExpired() && m_server.state() != QProcess::NotRunning) {
            m_server.waitForReadyRead(200);
            number += m_server.readAllStandardOutput();
            slow.still([&number] { return QString::fromLatin1(number); });
        }
        ASSERT_TRUE(number.contains('\n')) << "Xvfb gave no display: " << m_server.readAllStandardError().toStdString();
        m_display = QStringLiteral(":") + QString::fromLatin1(number.trimmed());

        m_environment.insert(QStringLiteral("DISPLAY"), m_display);
        m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    }

    // Starts `path` with `arguments` on the server, its environment the test's with the
    // display and `extra` on top.
    void startProgram(const QString &path, const QStringList &arguments, const QProcessEnvironment &extra)
    {
        QProcessEnvironment environment = m_environment;
        for (const QString &name : extra.keys())
            environment.insert(name, extra.value(name));
        m_program.setProcessEnvironment(environment);
        m_program.start(path, arguments);
        ASSERT_TRUE(m_program.waitForStarted());
    }

    // The program's standard error so far (its log when it has no other).
    [[nodiscard]] QByteArray errors()
    {
        m_program.waitForReadyRead(200);
        const QByteArray more = m_program.readAllStandardError();
        m_stderr += more;
        return more;
    }

    // What the program said, for a failure's message: every line of its output read so far and
    // any not read yet, its standard error, and whether it still runs or how it ended.
    [[nodiscard]] std::string transcript()
    {
        QString text = QStringLiteral("the program's lines:\n");
        for (const QString &line : m_lines)
            text += QStringLiteral("  ") + line + u'\n';
        const QByteArray unread = m_program.peek(1 << 20);
        if (!unread.isEmpty())
            text += QStringLiteral("  (not read yet) ") + QString::fromUtf8(unread).trimmed() + u'\n';
        m_stderr += m_program.readAllStandardError();
        text += QStringLiteral("its standard error:\n") + QString::fromUtf8(m_stderr).trimmed() + u'\n';
        for (QProcess *process : { &m_program, &m_server }) {
            text += process == &m_program ? QStringLiteral("it ") : QStringLiteral("; the X server ");
            // An end it has not read yet is read now, so the words are not those of before.
            if (process->state() != QProcess::NotRunning)
                process->waitForFinished(200);
            if (process->state() != QProcess::NotRunning)
                text += QStringLiteral("still runs");
            else if (process->exitStatus() == QProcess::CrashExit)
                text += QStringLiteral("crashed (%1)").arg(process->errorString());
            else
                text += QStringLiteral("ended with status %1").arg(process->exitCode());
        }
        return text.toStdString();
    }
    [[nodiscard]] bool running() const { return m_program.state() != QProcess::NotRunning; }
    // Sends `number` to the program while it runs (ChildSignal).
    [[nodiscard]] ChildSignal signal(int number) const { return ChildSignal::send(m_program, number); }

    void stop()
    {
        for (QProcess *process : { &m_program, &m_server }) {
            if (process->state() == QProcess::NotRunning)
                continue;
            process->terminate();
            if (!process->waitForFinished(3000)) {
                process->kill();
                process->waitForFinished(3000);
            }
        }
    }

    // The program's next line that `wanted` accepts, reading past the others; none when the
    // program ends or stays quiet for `patience`. `what` names the line awaited in the words a
    // long wait writes (Support/SlowWait.h).
    std::optional<QJsonObject> next(const std::function<bool(const QJsonObject &)> &wanted,
        const QString &what = QStringLiteral("the line the test wants"), int patience = patienceMs)
    {
        const QDeadlineTimer deadline(patience);
        SlowWait slow(what + QStringLiteral(" from the program"));
        for (;;) {
            while (m_program.canReadLine()) {
                const QByteArray text = m_program.readLine();
                m_lastLine = QString::fromUtf8(text).trimmed();
                m_lines.append(m_lastLine);
                const QJsonObject line = QJsonDocument::fromJson(text).object();
                m_seen.append(line);
                if (wanted(line))
                    return line;
            }
            if (deadline.hasExpired() || m_program.state() == QProcess::NotRunning)
                return std::nullopt;
            m_program.waitForReadyRead(200);
            slow.still([this] { return m_lastLine; });
        }
    }

    // The program's next plain line of output that starts with `prefix`, without its line
    // feed, reading past the others; none when the program ends or stays quiet for the patience.
    std::optional<QString> nextLine(const QString &prefix)
    {
        const QDeadlineTimer deadline(patienceMs);
        SlowWait slow(QStringLiteral("a line from the program starting \"%1\"").arg(prefix));
        for (;;) {
            while (m_program.canReadLine()) {
                const QString line = QString::fromUtf8(m_program.readLine()).chopped(1);
                m_lastLine = line;
                m_lines.append(line);
                if (line.startsWith(prefix))
                    return line;
            }
            if (deadline.hasExpired() || m_program.state() == QProcess::NotRunning)
                return std::nullopt;
            m_program.waitForReadyRead(200);
            slow.still([this] { return m_lastLine; });
        }
    }

    // The program's exit status once it has ended by itself; none when it crashed or is still
    // running after the patience.
    std::optional<int> exitStatus()
    {
        if (!finished(m_program, QStringLiteral("the program to end"), patienceMs))
            return std::nullopt;
        if (m_program.exitStatus() != QProcess::NormalExit)
            return std::nullopt;
        return m_program.exitCode();
    }

    // The program's next line whose "event" is `event`.
    std::optional<QJsonObject> nextEvent(const QString &event, int patience = patienceMs)
    {
        return next([&event](const QJsonObject &line) { return line[QStringLiteral("event")].toString() == event; },
            QStringLiteral("the event \"%1\"").arg(event), patience);
    }

    // Runs xdotool's `commands` on the display, to their end.
    void pointer(const QStringList &commands)
    {
        QProcess tool;
        tool.setProcessEnvironment(m_environment);
        tool.start(QStringLiteral("xdotool"), commands);
        ASSERT_TRUE(finished(tool, QStringLiteral("xdotool ") + commands.join(u' '), patienceMs));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    }

    [[nodiscard]] const QString &display() const { return m_display; }
    // Every line read so far, in order.
    [[nodiscard]] const QList<QJsonObject> &seen() const { return m_seen; }

    // Whether `process` ended within `patience`, saying while it runs long that it waits for
    // `what`.
    static bool finished(QProcess &process, const QString &what, int patience)
    {
        const QDeadlineTimer deadline(patience);
        SlowWait slow(what);
        while (process.state() != QProcess::NotRunning) {
            if (deadline.hasExpired())
                return false;
            const qint64 turn = deadline.isForever() ? 1000 : std::min<qint64>(deadline.remainingTime(), 1000);
            process.waitForFinished(int(turn));
            slow.still();
        }
        return true;
    }

private:
    LeftRunning m_left;
    QProcess m_server;
    QProcess m_program;
    QProcessEnvironment m_environment;
    QString m_display;
    QList<QJsonObject> m_seen;
    // The last line read, as it came, for the words of a long wait.
    QString m_lastLine;
    // Every line read, as it came, and the standard error read for a transcript.
    QStringList m_lines;
    QByteArray m_stderr;
};

} // namespace quenby::test
