#pragma once

#include "Account/AccountConfiguration.h"
#include "Account/AccountCredentials.h"
#include "Account/AccountTokens.h"
#include "Account/KeyringSecretStore.h"
#include "Fakes/Agentd/FakeAgentd.h"
#include "Fakes/Platform/FakeAuthArea.h"
#include "Fakes/Platform/FakePlatform.h"
#include "Support/LarkwellRun.h"
#include "Support/RunTask.h"
#include "Support/TempDir.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace quenby::test {

// The larkwell executable run as a person's shell runs it: `larkwell --larkwell <folder>
// <words>`, standard input from /dev/null, in a home and XDG folders of its own, against the
// fake platform and (when started) the fake daemon, with the daemon's login item answered by
// a stand-in systemctl. A signed-in account is read from the keyring the tool itself uses, so
// runs that need one work only inside Tests/Scripts/with-keyring.sh (LARKWELL_KEYRING_TEST=1).

inline const QByteArray commandLineAccessToken = "cli-access-token";

[[nodiscard]] inline bool keyringAvailable()
{
    return qEnvironmentVariable("LARKWELL_KEYRING_TEST") == QStringLiteral("1");
}

// What one run of the tool left.
using CommandLineRun = LarkwellRun::Outcome;

// One run's surroundings: the fake platform, the folders, and optionally the fake daemon.
class CommandLineWorld
{
public:
    CommandLineWorld()
    {
        for (const QString &folder : { QStringLiteral("home"), QStringLiteral("config"), QStringLiteral("data"),
                 QStringLiteral("cache"), QStringLiteral("state"), QStringLiteral("runtime"), QStringLiteral("bin"),
                 QStringLiteral("no-daemon"), QStringLiteral("work") })
            QDir().mkpath(m_root.filePath(folder));
        QFile::setPermissions(
            m_root.filePath(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The daemon's login item, as `systemctl --user is-enabled` reports it.
        const QString systemctl = m_root.write(QStringLiteral("bin/systemctl"),
            "#!/bin/sh\nprintf '%s\\n' \"${LARKWELL_TEST_UNIT_STATE:-not-found}\"\n"
            "[ \"${LARKWELL_TEST_UNIT_STATE}\" = enabled ]\n");
        QFile::setPermissions(systemctl, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    FakePlatform platform;
    std::unique_ptr<FakeAgentd> daemon;
    // The login item's state word; empty: no unit.
    QString unitState;
    // Runs with no session bus, so no keyring can answer.
    bool withoutBus = false;
    // Runs without a platform address.
    bool withoutDeployment = false;
    // Checked while the tool runs; once it holds, the tool gets SIGINT.
    std::function<bool()> interruptWhen;

    [[nodiscard]] QString folder(const QString &name) const { return m_root.filePath(name); }

    // The origin as the account keys its stored session.
    [[nodiscard]] QString origin() const
    {
        return AccountConfiguration::fromAddress(platform.origin().toString()).text();
    }

    // Leaves a session in the keyring the way a sign-in in the application does, its access
    // token valid for `seconds` more.
    void signIn(int seconds = 3600)
    {
        platform.area<FakeAuthArea>().plantAccessToken(QString::fromUtf8(commandLineAccessToken));
        const AccountTokens tokens { QString::fromUtf8(commandLineAccessToken), QStringLiteral("cli-refresh-token"),
            QDateTime::currentDateTimeUtc().addSecs(seconds) };
        m_credentials = std::make_unique<AccountCredentials>(origin(), std::make_shared<KeyringSecretStore>());
        runTask(m_credentials->save(tokens));
    }

    // A daemon answering from `state` (FakeAgentdScript's stateful mode).
    void startDaemon(const QJsonObject &state)
    {
        daemon = std::make_unique<FakeAgentd>(
            QJsonObject { { QStringLiteral("mode"), QStringLiteral("stateful") }, { QStringLiteral("state"), state } });
        if (!daemon->start())
            throw std::runtime_error("the fake daemon did not start");
    }

    [[nodiscard]] QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), folder(QStringLiteral("home")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), folder(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), folder(QStringLiteral("cache")));
        environment.insert(QStringLiteral("XDG_STATE_HOME"), folder(QStringLiteral("state")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder(QStringLiteral("runtime")));
        environment.insert(
            QStringLiteral("PATH"), folder(QStringLiteral("bin")) + u':' + environment.value(QStringLiteral("PATH")));
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        environment.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
        // The account's five restore attempts, without its waits of up to half a minute.
        environment.insert(QStringLiteral("LARKWELL_RESTORE_WAITS_MS"), QStringLiteral("0,0,0,0,0"));
        environment.remove(QStringLiteral("QT_LOGGING_RULES"));
        // The tool needs no display: a platform plugin that does not exist would end any run
        // that made a GUI application.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("larkwell-no-display"));
        environment.remove(QStringLiteral("LARKWELL_AGENTD_HOME"));
        environment.insert(
            QStringLiteral("LARKWELL_AGENTD_RUN"), daemon ? daemon->folder() : folder(QStringLiteral("no-daemon")));
        if (withoutDeployment)
            environment.remove(QStringLiteral("LARKWELL_AUTH_URL"));
        else
            environment.insert(QStringLiteral("LARKWELL_AUTH_URL"), platform.origin().toString());
        if (unitState.isEmpty())
            environment.remove(QStringLiteral("LARKWELL_TEST_UNIT_STATE"));
        else
            environment.insert(QStringLiteral("LARKWELL_TEST_UNIT_STATE"), unitState);
        if (withoutBus) {
            // An address nothing listens on: no keyring, and no bus started on demand.
            environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                QStringLiteral("unix:path=") + folder(QStringLiteral("runtime/no-bus")));
            environment.remove(QStringLiteral("DISPLAY"));
            environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        }
        return environment;
    }

    // Runs `larkwell --larkwell <work> <words>` to its end while the fakes answer.
    [[nodiscard]] CommandLineRun run(const QStringList &words) const
    {
        return runArguments(QStringList { QStringLiteral("--larkwell"), folder(QStringLiteral("work")) } + words);
    }

    // Runs the executable with exactly `arguments` in the work folder.
    [[nodiscard]] CommandLineRun runArguments(const QStringList &arguments) const
    {
        return runArguments(arguments, environment());
    }

    [[nodiscard]] CommandLineRun runArguments(const QStringList &arguments, const QProcessEnvironment &with) const
    {
        LarkwellRun run(arguments, with, folder(QStringLiteral("work")));
        bool interrupted = false;
        // The fakes answer from this thread while the tool runs.
        spinFor([&] {
            if (!interrupted && interruptWhen && interruptWhen()) {
                run.interrupt();
                interrupted = true;
            }
            return run.ended();
        });
        return run.outcome();
    }

    // Starts the executable with exactly `arguments` in the work folder; the caller serves the
    // fakes (spins this thread's events) until it ends.
    [[nodiscard]] std::unique_ptr<LarkwellRun> start(
        const QStringList &arguments, const QProcessEnvironment &environment) const
    {
        return std::make_unique<LarkwellRun>(arguments, environment, folder(QStringLiteral("work")));
    }

    // The environment of a render: no platform named, so the render takes its own screen, and
    // LARKWELL_RENDER_WINDOW set to `window` or, without one, unset.
    [[nodiscard]] QProcessEnvironment renderEnvironment(const std::optional<QString> &window = std::nullopt) const
    {
        QProcessEnvironment render = environment();
        render.remove(QStringLiteral("QT_QPA_PLATFORM"));
        render.remove(QStringLiteral("LARKWELL_RENDER_WINDOW"));
        if (window)
            render.insert(QStringLiteral("LARKWELL_RENDER_WINDOW"), *window);
        return render;
    }

    // The folders that belong to the run alone, where a run that only draws leaves nothing (its
    // pictures go to "work").
    [[nodiscard]] static QStringList ownFolders()
    {
        return { QStringLiteral("home"), QStringLiteral("config"), QStringLiteral("data"), QStringLiteral("cache"),
            QStringLiteral("state"), QStringLiteral("runtime") };
    }

    // Every file under `folders`, relative to the world, in name order.
    [[nodiscard]] QStringList filesLeft(const QStringList &folders) const
    {
        QStringList files;
        for (const QString &name : folders) {
            QDirIterator walk(folder(name), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
            while (walk.hasNext())
                files.append(QDir(m_root.path()).relativeFilePath(walk.next()));
        }
        files.sort();
        return files;
    }

    // What the platform was asked, one line each: method, path, query and body.
    [[nodiscard]] QStringList requests() const
    {
        QStringList lines;
        for (const RecordedRequest &request : platform.requests()) {
            QString line = QString::fromUtf8(request.method) + u' ' + request.path;
            if (!request.query.isEmpty())
                line += u'?' + QString::fromUtf8(request.query);
            if (!request.body.isEmpty())
                line += u' ' + QString::fromUtf8(request.body);
            lines.append(line);
        }
        return lines;
    }

    // The ops the daemon was asked, in order.
    [[nodiscard]] QStringList daemonOps() const
    {
        QStringList ops;
        if (daemon) {
            for (const auto &connection : daemon->connections())
                ops.append(connection.op.value_or(QStringLiteral("(none)")));
        }
        return ops;
    }

    // The defaults the tool keeps, as stored.
    [[nodiscard]] QJsonObject defaults() const
    {
        QFile file(folder(QStringLiteral("config/Larkwell/defaults.json")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    void plantDefaults(const QJsonObject &values) const
    {
        m_root.write(QStringLiteral("config/Larkwell/defaults.json"), QJsonDocument(values).toJson());
    }

    ~CommandLineWorld()
    {
        if (m_credentials) {
            try {
                runTask(m_credentials->remove());
            } catch (...) { }
        }
    }

private:
    TempDir m_root;
    std::unique_ptr<AccountCredentials> m_credentials;
};

} // namespace quenby::test
