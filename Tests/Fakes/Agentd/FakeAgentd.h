#pragma once

#include "Fakes/Agentd/FakeAgentdScript.h"

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <chrono>

namespace quenby::test {

// The fake daemon as a test sees it: the program "fake_agentd" started as a child process,
// listening on "agentd.sock" in a temporary folder of its own (mode 0700), with a script
// whose "ops", "default", "mode" and "state" the test gives (FakeAgentdScript.h); the handle
// fills in the socket, the record and the state file. Stopped when the handle goes.
class FakeAgentd
{
public:
    explicit FakeAgentd(QJsonObject script = {});
    ~FakeAgentd();
    FakeAgentd(const FakeAgentd &) = delete;
    FakeAgentd &operator=(const FakeAgentd &) = delete;

    // The socket's file name in the folder, "agentd.sock" unless changed before `start`.
    void setSocketName(const QString &name) { m_socketName = name; }
    // The executable to start, `program()` unless changed before `start` (a copy lets a test
    // replace the file under a running daemon).
    void setExecutable(const QString &path) { m_executable = path; }
    // Starts the program and waits until it listens; false when it did not.
    [[nodiscard]] bool start();

    // Ends the program; the folder and its record stay until the handle goes.
    void stop();

    [[nodiscard]] QString folder() const { return m_folder.path(); }
    [[nodiscard]] QString socketPath() const;
    [[nodiscard]] qint64 processId() const { return m_process.processId(); }
    // The fake's executable, which a peer rule names to accept it.
    [[nodiscard]] static QString program();

    // The stateful mode's state as it stands after the requests answered so far (empty in
    // the other mode).
    [[nodiscard]] QJsonObject state() const;

    // The connections that have ended, in the order they ended.
    [[nodiscard]] QList<FakeAgentdConnection> connections() const;
    // Waits until at least `count` connections have ended; false when the fake ended first.
    [[nodiscard]] bool waitForConnections(qsizetype count);

private:
    QTemporaryDir m_folder;
    QJsonObject m_script;
    QString m_socketName = QStringLiteral("agentd.sock");
    QString m_executable = program();
    QProcess m_process;
    // What the fake printed and the handle has not taken yet.
    QByteArray m_said;
};

} // namespace quenby::test
