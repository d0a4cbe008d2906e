#include "Cloud/CloudCommand.h"

#include "Account/AccountConfiguration.h"
#include "Account/AccountCredentials.h"
#include "Account/AccountTokens.h"
#include "Account/KeyringSecretStore.h"
#include "Fakes/Agentd/FakeAgentd.h"
#include "Fakes/Platform/FakeAgentsArea.h"
#include "Fakes/Platform/FakeAuthArea.h"
#include "Fakes/Platform/FakeDevicesArea.h"
#include "Fakes/Platform/FakeLibraryArea.h"
#include "Fakes/Platform/FakeMovesArea.h"
#include "Fakes/Platform/FakePlatform.h"
#include "Support/RunTask.h"
#include "Support/TempDir.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

using namespace Qt::Literals::StringLiterals;
using quenby::test::FakeAgentd;
using quenby::test::FakeAgentsArea;
using quenby::test::FakeAuthArea;
using quenby::test::FakeDevicesArea;
using quenby::test::FakeLibraryArea;
using quenby::test::FakeMovesArea;
using quenby::test::FakePlatform;
using quenby::test::FakeResponse;
using quenby::test::RecordedRequest;
using quenby::test::runTask;
using quenby::test::spinFor;
using quenby::test::TempDir;

namespace quenby {
namespace {

// These tests run the real executable, as a person's shell would: `larkwell --larkwell
// <folder> <words>`, with standard input from /dev/null, in a home and XDG folders of its own,
// against the fake platform and (where a case asks) the fake daemon. They compare everything
// the tool printed, its exit code and what the platform and the daemon were asked.
//
// Cases that need a signed-in account read it from a real keyring, as the tool does: they run
// only where Tests/Scripts/with-keyring.sh started a Secret Service (ctest's
// KeyringCommandLine), and seed the stored session there the way a sign-in leaves it.

const QString toolAgent = u"agt-00000000000a"_s;
const QString toolOther = u"agt-00000000000b"_s;
const QString toolDevice = u"dev-00000000000c"_s;
const QByteArray toolAccessToken = "cli-access-token";

QString toolBinary()
{
    // The test programs live in build/Tests, the executable in build/Sources/Quenby.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + u"/../Sources/Quenby/larkwell"_s);
}

bool keyringAvailable()
{
    return qEnvironmentVariable("LARKWELL_KEYRING_TEST") == u"1"_s;
}

// What one run of the tool left.
struct ToolRun
{
    QString out;
    QString err;
    int exit = -1;
};

// One run's surroundings: the fake platform, the folders, and optionally the fake daemon.
class ToolWorld
{
public:
    ToolWorld()
    {
        for (const QString &folder : { u"home"_s, u"config"_s, u"data"_s, u"cache"_s, u"state"_s, u"runtime"_s,
                 u"bin"_s, u"no-daemon"_s, u"work"_s })
            QDir().mkpath(m_root.filePath(folder));
        QFile::setPermissions(m_root.filePath(u"runtime"_s), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The daemon's login item, as `systemctl --user is-enabled` reports it.
        const QString systemctl = m_root.write(u"bin/systemctl"_s,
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

    [[nodiscard]] QString folder(const QString &name) const { return m_root.filePath(name); }

    // The origin as the account keys its stored session.
    [[nodiscard]] QString origin() const
    {
        return AccountConfiguration::fromAddress(platform.origin().toString()).text();
    }

    // Leaves a session in the keyring the way a sign-in in the application does.
    void signIn()
    {
        platform.area<FakeAuthArea>().plantAccessToken(QString::fromUtf8(toolAccessToken));
        const AccountTokens tokens { QString::fromUtf8(toolAccessToken), u"cli-refresh-token"_s,
            QDateTime::currentDateTimeUtc().addSecs(3600) };
        m_credentials = std::make_unique<AccountCredentials>(origin(), std::make_shared<KeyringSecretStore>());
        runTask(m_credentials->save(tokens));
    }

    // A daemon answering from `state` (FakeAgentdScript's stateful mode).
    void startDaemon(const QJsonObject &state)
    {
        daemon = std::make_unique<FakeAgentd>(QJsonObject { { u"mode"_s, u"stateful"_s }, { u"state"_s, state } });
        ASSERT_TRUE(daemon->start());
    }

    [[nodiscard]] QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"HOME"_s, folder(u"home"_s));
        environment.insert(u"XDG_CONFIG_HOME"_s, folder(u"config"_s));
        environment.insert(u"XDG_DATA_HOME"_s, folder(u"data"_s));
        environment.insert(u"XDG_CACHE_HOME"_s, folder(u"cache"_s));
        environment.insert(u"XDG_STATE_HOME"_s, folder(u"state"_s));
        environment.insert(u"XDG_RUNTIME_DIR"_s, folder(u"runtime"_s));
        environment.insert(u"PATH"_s, folder(u"bin"_s) + u':' + environment.value(u"PATH"_s));
        environment.insert(u"LC_ALL"_s, u"C.UTF-8"_s);
        environment.insert(u"TZ"_s, u"UTC"_s);
        environment.remove(u"QT_LOGGING_RULES"_s);
        environment.remove(u"LARKWELL_AGENTD_HOME"_s);
        environment.insert(u"LARKWELL_AGENTD_RUN"_s, daemon ? daemon->folder() : folder(u"no-daemon"_s));
        if (withoutDeployment)
            environment.remove(u"LARKWELL_AUTH_URL"_s);
        else
            environment.insert(u"LARKWELL_AUTH_URL"_s, platform.origin().toString());
        if (unitState.isEmpty())
            environment.remove(u"LARKWELL_TEST_UNIT_STATE"_s);
        else
            environment.insert(u"LARKWELL_TEST_UNIT_STATE"_s, unitState);
        if (withoutBus) {
            // An address nothing listens on: no keyring, and no bus started on demand.
            environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path="_s + folder(u"runtime/no-bus"_s));
            environment.remove(u"DISPLAY"_s);
            environment.remove(u"WAYLAND_DISPLAY"_s);
        }
        return environment;
    }

    // Runs `larkwell --larkwell <work> <words>` to its end while the fakes answer.
    [[nodiscard]] ToolRun run(const QStringList &words) const
    {
        QProcess process;
        process.setProgram(toolBinary());
        process.setArguments(QStringList { u"--larkwell"_s, folder(u"work"_s) } + words);
        process.setProcessEnvironment(environment());
        process.setWorkingDirectory(folder(u"work"_s));
        process.setStandardInputFile(QProcess::nullDevice());
        process.start();
        if (!process.waitForStarted())
            return { {}, u"the tool did not start"_s, -1 };
        const bool ended = spinFor([&] { return process.state() == QProcess::NotRunning; }, std::chrono::seconds(60));
        if (!ended) {
            process.kill();
            process.waitForFinished();
            return { {}, u"the tool did not end"_s, -1 };
        }
        return { QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError()),
            process.exitStatus() == QProcess::NormalExit ? process.exitCode() : 1000 + process.exitCode() };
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
                ops.append(connection.op.value_or(u"(none)"_s));
        }
        return ops;
    }

    // The defaults the tool keeps, as stored.
    [[nodiscard]] QJsonObject defaults() const
    {
        QFile file(folder(u"config/Larkwell/defaults.json"_s));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    void plantDefaults(const QJsonObject &values) const
    {
        m_root.write(u"config/Larkwell/defaults.json"_s, QJsonDocument(values).toJson());
    }

    ~ToolWorld()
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

// The platform's objects the cases put together.
QJsonObject toolAgentObject(const QString &id, const QString &name, const QJsonObject &placement,
    const QString &state = u"idle"_s, std::optional<QJsonValue> presync = std::nullopt)
{
    QJsonObject agent {
        { u"id"_s, id },
        { u"name"_s, name },
        { u"state"_s, state },
        { u"profile"_s, QJsonObject { { u"id"_s, u"builder"_s } } },
        { u"runtime"_s, QJsonObject { { u"type"_s, u"claude-code"_s }, { u"version"_s, u"1.0.0"_s } } },
        { u"placement"_s, placement },
        { u"updatedAt"_s, QDateTime::currentDateTimeUtc().addSecs(-2 * 3600 - 60).toString(Qt::ISODateWithMs) },
    };
    if (presync)
        agent.insert(u"presync"_s, *presync);
    return agent;
}

QJsonObject toolCloud()
{
    return { { u"target"_s, u"cloud"_s } };
}

QJsonObject toolLocal(const QString &device)
{
    return { { u"target"_s, u"local"_s }, { u"device"_s, device } };
}

// The daemon of a computer paired with the account as `toolDevice`, its image ready.
QJsonObject toolPairedDaemon()
{
    return { { u"pairing"_s, QJsonObject { { u"state"_s, u"online"_s }, { u"device"_s, toolDevice } } },
        { u"image"_s, QJsonObject { { u"state"_s, u"ready"_s }, { u"ready"_s, u"img-1"_s } } } };
}

// An agent both the agents and the moves of the fake platform know.
void toolPut(ToolWorld &world, const QJsonObject &agent)
{
    world.platform.area<FakeAgentsArea>().putAgent(agent);
    world.platform.area<FakeMovesArea>().addAgent(
        agent.value(u"id"_s).toString(), agent.value(u"placement"_s).toObject());
}

const QString toolSignInRequest = u"GET /api/auth/oauth2/userinfo"_s;

struct ToolCase
{
    const char *name;
    QStringList words;
    // The case needs a stored session in the keyring.
    bool signedIn = true;
    std::function<void(ToolWorld &)> setUp;
    QString out;
    QString err;
    int exit = 0;
    // What the platform was asked, in order (the sign-in's user information request too).
    QStringList requests;
    QStringList daemonOps;
    // Checks of what the run left, beyond its output.
    std::function<void(const ToolWorld &)> after;
};

QList<ToolCase> toolCases()
{
    return {
        { .name = "presync with no words is a usage error, and signs nobody in",
            .words = { u"presync"_s },
            .signedIn = false,
            .err = u"Say which agent and whether to keep its copy ready: larkwell presync <agent> on, or off.\n"_s,
            .exit = 2 },
        { .name = "without a platform address nothing is signed in",
            .words = { u"presync"_s, u"scout"_s, u"off"_s },
            .signedIn = false,
            .setUp = [](ToolWorld &world) { world.withoutDeployment = true; },
            .err = u"No deployment is configured.\n"_s,
            .exit = 10 },
        { .name = "without a keyring the account's keyring sentence ends the run",
            .words = { u"presync"_s, u"scout"_s, u"off"_s },
            .signedIn = false,
            .setUp = [](ToolWorld &world) { world.withoutBus = true; },
            .err = u"Larkwell could not securely save your session. Please try again.\n"_s,
            .exit = 10 },
        { .name = "with nothing stored in the keyring the person is asked to sign in",
            .words = { u"presync"_s, u"scout"_s, u"off"_s },
            .signedIn = true,
            .setUp = [](ToolWorld &) {},
            .err = u"Sign in first: open Larkwell, sign in, then run this again.\n"_s,
            .exit = 10 },
        { .name = "presync of an agent nobody has answers 14",
            .words = { u"presync"_s, u"nobody"_s, u"off"_s },
            .setUp =
                [](ToolWorld &world) {
                    world.signIn();
                    toolPut(world, toolAgentObject(toolAgent, u"scout"_s, toolCloud()));
                },
            .err = u"No agent is called nobody. The app's Agents page lists them.\n"_s,
            .exit = 14,
            .requests = { toolSignInRequest, u"GET /v1/platform/agents"_s } },
        { .name = "presync on keeps a cloud copy of an agent on this computer",
            .words = { u"presync"_s, u"scout"_s, u"on"_s },
            .setUp =
                [](ToolWorld &world) {
                    world.signIn();
                    world.startDaemon(toolPairedDaemon());
                    world.platform.area<FakeDevicesArea>().addDevice(toolDevice, u"Workbench"_s);
                    toolPut(world,
                        toolAgentObject(
                            toolAgent, u"scout"_s, toolLocal(toolDevice), u"idle"_s, QJsonValue(QJsonValue::Null)));
                },
            .out = u"scout keeps a cloud copy ready.\nPreparing the copy…\n"_s,
            .requests = { toolSignInRequest, u"GET /v1/platform/agents"_s, u"GET /v1/platform/devices"_s,
                u"GET /v1/platform/moves"_s, u"GET /v1/platform/export"_s,
                u"PUT /v1/platform/agents/agt-00000000000a/presync {\"device\":\"dev-00000000000c\"}"_s },
            .daemonOps = { u"status"_s } },
        { .name = "presync off where the platform keeps no copy says so and clears nothing",
            .words = { u"presync"_s, u"scout"_s, u"off"_s },
            .setUp =
                [](ToolWorld &world) {
                    world.signIn();
                    toolPut(world, toolAgentObject(toolAgent, u"scout"_s, toolCloud()));
                },
            .err = u"This server can't keep a copy of scout ready.\n"_s,
            .exit = 12,
            .requests = { toolSignInRequest, u"GET /v1/platform/agents"_s, u"GET /v1/platform/devices"_s,
                u"GET /v1/platform/moves"_s, u"GET /v1/platform/export"_s } },
        { .name = "presync off stops keeping the copy",
            .words = { u"presync"_s, u"scout"_s, u"off"_s },
            .setUp =
                [](ToolWorld &world) {
                    world.signIn();
                    toolPut(world,
                        toolAgentObject(toolAgent, u"scout"_s, toolCloud(), u"idle"_s,
                            QJsonObject { { u"device"_s, toolDevice }, { u"state"_s, u"ready"_s } }));
                },
            .out = u"scout no longer keeps a copy ready. Its copy is removed after a while.\n"_s,
            .requests = { toolSignInRequest, u"GET /v1/platform/agents"_s, u"GET /v1/platform/devices"_s,
                u"GET /v1/platform/moves"_s, u"GET /v1/platform/export"_s,
                u"DELETE /v1/platform/agents/agt-00000000000a/presync {}"_s } },
    };
}

void runToolCases(bool signedIn)
{
    ASSERT_TRUE(QFile::exists(toolBinary())) << toolBinary().toStdString();
    for (const ToolCase &c : toolCases()) {
        if (c.signedIn != signedIn)
            continue;
        SCOPED_TRACE(c.name);
        ToolWorld world;
        if (c.setUp)
            c.setUp(world);
        const ToolRun run = world.run(c.words);
        EXPECT_EQ(run.out.toStdString(), c.out.toStdString());
        EXPECT_EQ(run.err.toStdString(), c.err.toStdString());
        EXPECT_EQ(run.exit, c.exit);
        EXPECT_EQ(world.requests().join(u'\n').toStdString(), c.requests.join(u'\n').toStdString());
        EXPECT_EQ(world.daemonOps().join(u' ').toStdString(), c.daemonOps.join(u' ').toStdString());
        if (c.after)
            c.after(world);
    }
}

TEST(CloudCommandTest, RunsEveryCaseThatNeedsNoSignedInAccount)
{
    runToolCases(false);
}

TEST(KeyringCloudCommandTest, RunsEveryCaseOfASignedInAccount)
{
    if (!keyringAvailable())
        GTEST_SKIP() << "needs a Secret Service; run through Tests/Scripts/with-keyring.sh";
    runToolCases(true);
}

} // namespace
} // namespace quenby
