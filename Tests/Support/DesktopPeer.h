#pragma once

#include "Support/SlowWait.h"
#include "Support/XvfbProgram.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <gtest/gtest.h>

#include <optional>

namespace quenby::test {

// A program of the test that talks in JSON lines: commands in on its standard input,
// reports out on its standard output.
class DesktopPeer
{
public:
    ~DesktopPeer()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();
        m_process.terminate();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }

    void start(const QString &program, const QProcessEnvironment &environment)
    {
        m_process.setProcessEnvironment(environment);
        m_process.start(program, {});
        ASSERT_TRUE(m_process.waitForStarted()) << program.toStdString();
    }

    void say(const QByteArray &line)
    {
        m_process.write(line + '\n');
        m_process.waitForBytesWritten(1000);
    }
    void command(const QJsonObject &line) { say(QJsonDocument(line).toJson(QJsonDocument::Compact)); }

    // The first report not taken yet whose "event" is `event`, waiting for it when there is
    // none; the others stay for later. None within `patienceMs`.
    std::optional<QJsonObject> next(const QString &event, int patienceMs = XvfbProgram::patienceMs)
    {
        const QDeadlineTimer deadline(patienceMs);
        SlowWait slow(QStringLiteral("the report \"%1\" from %2").arg(event, m_process.program()));
        for (;;) {
            while (m_process.canReadLine()) {
                const QByteArray line = m_process.readLine();
                m_lastLine = QString::fromUtf8(line).trimmed();
                m_unread.append(QJsonDocument::fromJson(line).object());
            }
            for (qsizetype index = 0; index < m_unread.size(); ++index)
                if (m_unread.at(index)[QStringLiteral("event")].toString() == event)
                    return m_unread.takeAt(index);
            if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
                return std::nullopt;
            m_process.waitForReadyRead(100);
            slow.still([this] { return m_lastLine; });
        }
    }

    [[nodiscard]] QByteArray errors() { return m_process.readAllStandardError(); }

private:
    QProcess m_process;
    QList<QJsonObject> m_unread;
    // The last report read, as it came, for the words of a long wait.
    QString m_lastLine;
};

} // namespace quenby::test
