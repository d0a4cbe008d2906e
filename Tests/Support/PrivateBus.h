#pragma once

#include "Support/UntilDone.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>

namespace quenby::test {

// A D-Bus daemon of the test's own (a session bus, as dbus-run-session starts one), so what a
// test registers or watches never meets the desktop's buses. The test connects to `address()`
// by name, or hands it to the programs it starts; the daemon ends with this object, after the
// test's own connections have been dropped in its TearDown.
class PrivateBus
{
public:
    // Until the peer answers or ends, however loaded the machine.
    static constexpr int patienceMs = untilDoneMs;

    PrivateBus() = default;
    PrivateBus(const PrivateBus &) = delete;
    PrivateBus &operator=(const PrivateBus &) = delete;
    ~PrivateBus() { stop(); }

    // Whether dbus-daemon is installed; without it, the tests that need a bus skip.
    [[nodiscard]] static bool available() { return !daemon().isEmpty(); }

    // Starts the daemon, in `environment` (the test's own unless given: a bus whose activated
    // services need a display or a runtime directory gets them here). True once it gave its
    // address; false when dbus-daemon is missing, or it ended or stayed silent for the patience.
    [[nodiscard]] bool start(
        const QProcessEnvironment &environment = QProcessEnvironment(QProcessEnvironment::InheritFromParent))
    {
        stop();
        const QString program = daemon();
        if (program.isEmpty())
            return false;
        m_daemon.setProcessEnvironment(environment);
        m_daemon.start(program, { QStringLiteral("--session"), QStringLiteral("--nofork"),
                                    QStringLiteral("--print-address=1") });
        if (!m_daemon.waitForStarted(quenby::test::untilDoneMs))
            return false;
        // Waits for the whole line, not for one quiet moment: the address may come in pieces.
        const QDeadlineTimer deadline(patienceMs);
        while (!m_daemon.canReadLine() && !deadline.hasExpired() && m_daemon.state() != QProcess::NotRunning)
            m_daemon.waitForReadyRead(100);
        if (!m_daemon.canReadLine())
            return false;
        m_address = QString::fromUtf8(m_daemon.readLine().trimmed());
        return !m_address.isEmpty();
    }

    // The bus's address; empty until `start` succeeded.
    [[nodiscard]] const QString &address() const { return m_address; }

    // What the daemon said on its standard error so far: why it did not start.
    [[nodiscard]] QByteArray errors() { return m_daemon.readAllStandardError(); }

    void stop()
    {
        m_address.clear();
        if (m_daemon.state() == QProcess::NotRunning)
            return;
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(3000)) {
            m_daemon.kill();
            m_daemon.waitForFinished(3000);
        }
    }

private:
    [[nodiscard]] static QString daemon() { return QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")); }

    QProcess m_daemon;
    QString m_address;
};

} // namespace quenby::test
