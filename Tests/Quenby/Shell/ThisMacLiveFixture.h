#pragma once

#include "Shell/Models/ThisMacModel.h"

#include "Agentd/AgentdClient.h"
#include "Agentd/AgentdPeer.h"
#include "Agentd/DeviceEndpoints.h"
#include "Cloud/CloudHTTPClient.h"
#include "Support/JSONValue.h"
#include "Support/MemoryDefaultsStore.h"

#include "Fakes/Agentd/FakeAgentd.h"
#include "Quenby/Shell/PlatformAreaFixture.h"
#include "Support/FakeLoginItems.h"
#include "Support/FixedHostFacts.h"
#include "Support/RecordingFileReveal.h"
#include "Support/RunTask.h"
#include "Support/ScriptedFolderPicker.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace quenby::test {

// A live This Computer model over the fake daemon (a child process, stateful unless the test
// scripts it otherwise) and the fake platform's devices, with a login item, defaults, host
// facts, a picker and a reveal kept in memory. The platform model of PlatformAreaFixture
// is there for the moves. Every value the model publishes is kept in `seen` as it changes.
class ThisMacLiveFixture : public PlatformAreaFixture
{
public:
    static constexpr const char *daemonHome = "/home/person/.local/share/larkwell/agentd";

    // Starts the daemon with that state (and canned behaviours under "ops"), then makes the
    // model; false when the daemon did not start.
    [[nodiscard]] bool startLive(const QJsonObject &state = {}, const QJsonObject &ops = {})
    {
        QJsonObject script { { QStringLiteral("mode"), QStringLiteral("stateful") },
            { QStringLiteral("state"), state } };
        if (!ops.isEmpty())
            script.insert(QStringLiteral("ops"), ops);
        daemon = std::make_unique<FakeAgentd>(script);
        if (!daemon->start())
            return false;
        thisMac = std::make_unique<ThisMacModel>(liveServices());
        QObject::connect(thisMac.get(), &ThisMacModel::changed, thisMac.get(), [this] {
            workingSeen.append(thisMac->working());
            askingSeen.append(thisMac->askingMacOS());
        });
        return true;
    }

    [[nodiscard]] ThisMacModel::Services liveServices()
    {
        ThisMacModel::Services made;
        made.loginItem = loginItem;
        made.client
            = AgentdClient(daemon->socketPath(), 10, 10, false, AgentdPeer::Rule::requirement(FakeAgentd::program()));
        made.deviceAPI = [this]() -> std::shared_ptr<DeviceAPI> {
            if (!signedIn)
                return nullptr;
            return DeviceEndpoints::api(
                CloudHTTPClient(fake.origin(), []() -> QCoro::Task<QString> { co_return QStringLiteral("tok"); }));
        };
        made.defaults = store;
        made.host = host;
        made.clock = clock;
        made.sleep = sleeps.sleep();
        made.folders = picker;
        made.reveal = reveal;
        made.daemonHome = QString::fromLatin1(daemonHome);
        return made;
    }

    // A reply line the daemon refuses with `code`, for "ops".
    [[nodiscard]] static QJsonObject refusing(const QString &code, int delayMs = 0)
    {
        const QJsonObject line { { QStringLiteral("ok"), false },
            { QStringLiteral("error"), QJsonObject { { QStringLiteral("code"), code } } } };
        const QString reply = QString::fromUtf8(QJsonDocument(line).toJson(QJsonDocument::Compact)) + u'\n';
        return QJsonObject { { QStringLiteral("reply"), reply }, { QStringLiteral("delayMs"), delayMs } };
    }

    // The ops of the daemon's connections so far, in the order they ended.
    [[nodiscard]] QStringList daemonOps() const
    {
        QStringList ops;
        for (const FakeAgentdConnection &connection : daemon->connections())
            ops.append(connection.op.value_or(QStringLiteral("?")));
        return ops;
    }

    // The ops among `wanted` of the daemon's connections so far, in the order they ended; the
    // reads of a refresh in between are left out.
    [[nodiscard]] QStringList daemonOps(const QStringList &wanted) const
    {
        QStringList ops = daemonOps();
        ops.removeIf([&wanted](const QString &op) { return !wanted.contains(op); });
        return ops;
    }

    // What was asked of the login item, without the reads of its state.
    [[nodiscard]] QStringList itemChanges(qsizetype from = 0) const
    {
        QStringList calls = loginItem->calls().mid(from);
        calls.removeAll(QStringLiteral("status"));
        return calls;
    }

    // The request line of the daemon's first connection for `op`.
    [[nodiscard]] QJsonObject daemonRequest(const QString &op) const
    {
        for (const FakeAgentdConnection &connection : daemon->connections()) {
            if (connection.op == op)
                return QJsonDocument::fromJson(connection.received).object();
        }
        return {};
    }

    // The platform's requests as "METHOD /path", without the platform model's own reads.
    [[nodiscard]] QStringList deviceCalls() const
    {
        QStringList calls;
        for (const RecordedRequest &request : fake.requests()) {
            if (request.path.startsWith(QStringLiteral("/v1/platform/devices")))
                calls.append(QString::fromLatin1(request.method) + u' ' + request.path);
        }
        return calls;
    }

    // A grant as the daemon lists it.
    [[nodiscard]] static QJsonObject grantJSON(
        const QString &id, const QString &path, const QString &state = QStringLiteral("ok"), bool readOnly = false)
    {
        return { { QStringLiteral("id"), id }, { QStringLiteral("name"), path.section(u'/', -1) },
            { QStringLiteral("path"), path }, { QStringLiteral("readOnlyOnly"), readOnly },
            { QStringLiteral("state"), state }, { QStringLiteral("agents"), QJsonArray() } };
    }

    [[nodiscard]] static FolderGrant grantOf(const QJsonObject &json)
    {
        return *FolderGrant::fromJSON(JSONValue::fromQJsonValue(json));
    }

    std::shared_ptr<FakeLoginItems> loginItem = std::make_shared<FakeLoginItems>();
    std::shared_ptr<MemoryDefaultsStore> store = std::make_shared<MemoryDefaultsStore>();
    std::shared_ptr<FixedHostFacts> host = std::make_shared<FixedHostFacts>();
    std::shared_ptr<ScriptedFolderPicker> picker = std::make_shared<ScriptedFolderPicker>();
    std::shared_ptr<RecordingFileReveal> reveal = std::make_shared<RecordingFileReveal>();
    bool signedIn = true;
    QList<std::optional<ThisMacModel::Working>> workingSeen;
    QList<bool> askingSeen;
    std::unique_ptr<FakeAgentd> daemon;
    // Last of the fixture's own, so it goes before what it uses.
    std::unique_ptr<ThisMacModel> thisMac;
};

} // namespace quenby::test
