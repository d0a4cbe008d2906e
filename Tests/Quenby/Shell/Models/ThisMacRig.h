#pragma once

#include "Agentd/AgentdClient.h"
#include "Agentd/AgentdCredentialsClient.h"
#include "Agentd/AgentdPeer.h"
#include "Agentd/DefaultsDeviceLedger.h"
#include "Agentd/DeviceEndpoints.h"
#include "Agentd/LoginItems.h"
#include "Cloud/CloudHTTPClient.h"
#include "Shell/Models/ThisMacModel.h"
#include "Support/MemoryDefaultsStore.h"

#include "Fakes/Agentd/FakeAgentd.h"
#include "Fakes/Platform/FakeDevicesArea.h"
#include "Fakes/Platform/FakePlatform.h"
#include "Support/FakeLoginItems.h"
#include "Support/FixedHostFacts.h"
#include "Support/JsonText.h"
#include "Support/RunTask.h"
#include "Support/TestClock.h"
#include "Support/VirtualSleep.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace quenby::test {

// The daemon's login item for the model's tests: the in-memory one, with a hook that runs
// after every re-registration, where a test restarts its fake daemon as the service manager
// would restart the real one.
class RigLoginItems final : public LoginItems
{
public:
    FakeLoginItems item;
    std::function<void()> afterReregister;

    QCoro::Task<LoginItemStatus> status() override { return item.status(); }
    QCoro::Task<void> registerItem() override { return item.registerItem(); }
    QCoro::Task<void> reregister() override
    {
        co_await item.reregister();
        if (afterReregister)
            afterReregister();
    }
    QCoro::Task<void> unregister() override { return item.unregister(); }
    [[nodiscard]] bool translocated() const override { return item.translocated(); }

    [[nodiscard]] qsizetype count(const QString &call) const { return item.calls().count(call); }
};

// The live This Computer model over the fake daemon (a child process on its unix socket) and
// the fake platform's devices, in virtual time: the clock and every sleep move only when the
// test moves them.
struct ThisMacRig
{
    using Milliseconds = std::chrono::milliseconds;

    // The test clock's start, which the fake daemon stamps on what it records.
    static constexpr qint64 startMs = 1'767'268'800'000;
    static inline const QString device = QStringLiteral("dev-000000000a01");

    FakePlatform platform;
    FakeDevicesArea &devices = platform.area<FakeDevicesArea>();
    std::unique_ptr<FakeAgentd> daemon;
    std::shared_ptr<TestClock> clock = std::make_shared<TestClock>();
    VirtualSleep sleep { clock };
    std::shared_ptr<RigLoginItems> loginItem = std::make_shared<RigLoginItems>();
    std::shared_ptr<MemoryDefaultsStore> defaults = std::make_shared<MemoryDefaultsStore>();
    std::shared_ptr<FixedHostFacts> host = std::make_shared<FixedHostFacts>();
    bool signedIn = true;
    bool withLoginItem = true;
    std::optional<QString> installed = QStringLiteral("4096 1");
    AgentdPeer::Rule peer = AgentdPeer::Rule::requirement(FakeAgentd::program());
    std::unique_ptr<ThisMacModel> model;

    ThisMacRig()
        : ThisMacRig(stateful(ready(), {}))
    { }

    explicit ThisMacRig(QJsonObject script)
        : daemon(std::make_unique<FakeAgentd>(std::move(script)))
    {
        loginItem->item.state = LoginItemStatus::enabled;
    }

    ~ThisMacRig() { model.reset(); }

    // A stateful daemon script holding `state`, with `ops` answered as given.
    [[nodiscard]] static QJsonObject stateful(QJsonObject state, QJsonObject ops = {})
    {
        state.insert(QStringLiteral("now"), startMs);
        QJsonObject script { { QStringLiteral("mode"), QStringLiteral("stateful") },
            { QStringLiteral("state"), state } };
        if (!ops.isEmpty())
            script.insert(QStringLiteral("ops"), ops);
        return script;
    }

    // A daemon paired with `device`, online, with its image ready.
    [[nodiscard]] static QJsonObject ready()
    {
        return jsonObject(R"({"status":{"agentd":{"version":"1.4.0"}},
            "pairing":{"state":"online","device":"dev-000000000a01","origin":"http://127.0.0.1"},
            "image":{"state":"ready","ready":"img-1"},
            "folders":[{"id":"fld-000000000001","path":"/home/ada/src","name":"src","readOnlyOnly":false,"state":"ok"}],
            "hostAccess":[{"agent":"agt-000000000001","state":"asked","since":1767268700000}],
            "credentials":[{"item":"kc-0000000000000001","entry":"crd-1","kind":"api-key","label":"Claude",
                "updatedAt":1767268700000,"readable":true,"base64":"c2VjcmV0"}]})");
    }

    // A daemon that has not been paired yet.
    [[nodiscard]] static QJsonObject unpaired()
    {
        return jsonObject(R"({"pairing":{"state":"unpaired"},"image":{"state":"absent"}})");
    }

    // One behaviour that answers `line` (a whole answer line without its line feed).
    [[nodiscard]] static QJsonObject replying(const char *line)
    {
        return QJsonObject { { QStringLiteral("reply"), QString(QString::fromUtf8(line) + u'\n') } };
    }
    [[nodiscard]] static QJsonObject refusing(const QString &code)
    {
        return QJsonObject { { QStringLiteral("reply"),
            QStringLiteral("{\"ok\":false,\"error\":{\"code\":\"%1\"}}\n").arg(code) } };
    }

    // This computer's device as the platform lists it once set up: image digest known.
    void listDevice(const QString &id = device)
    {
        devices.addDevice(id, QStringLiteral("Workstation"));
        devices.setMember(id, QStringLiteral("capabilities"), jsonObject(R"({"image":{"digest":"sha256:1"}})"));
        devices.setMember(id, QStringLiteral("online"), true);
        // Built already, so a request to prepare it leaves it ready.
        devices.setMember(id, QStringLiteral("baseDisk"), jsonObject(R"({"state":"ready"})"));
    }

    [[nodiscard]] ThisMacModel::Services services()
    {
        ThisMacModel::Services made;
        if (withLoginItem)
            made.loginItem = loginItem;
        const QString socket = daemon->socketPath();
        made.client.emplace(socket, 15, 300, false, peer);
        made.credentials.emplace(socket, 15, peer);
        made.deviceAPI = [this]() -> std::shared_ptr<DeviceAPI> {
            if (!signedIn)
                return nullptr;
            return DeviceEndpoints::api(
                CloudHTTPClient(platform.origin(), []() -> QCoro::Task<QString> { co_return QStringLiteral("tok"); }));
        };
        made.ledger = std::make_shared<DefaultsDeviceLedger>(defaults);
        made.defaults = defaults;
        made.host = host;
        made.clock = clock;
        made.sleep = sleep.sleep();
        made.account = []() -> std::optional<QString> { return QStringLiteral("ada@example.test"); };
        made.installedDaemon = [this] { return installed; };
        made.daemonHome = QStringLiteral("/home/ada/.local/share/Larkwell/agentd");
        return made;
    }

    ThisMacModel &make()
    {
        model = std::make_unique<ThisMacModel>(services());
        return *model;
    }

    // Runs the event loop until a task of the model waits on a virtual sleep, however long its
    // pass takes; `limit` is for a check that nothing comes to sleep within that long.
    bool settle(Milliseconds limit = untilDone)
    {
        return spinFor([this] { return sleep.sleeping() > 0; }, limit);
    }

    // Moves virtual time on by `span` in steps of one second, letting everything that falls
    // due run to its next sleep.
    void runFor(Milliseconds span)
    {
        const Milliseconds end = sleep.now() + span;
        while (sleep.now() < end) {
            settle();
            sleep.advance(std::chrono::seconds(1));
        }
        settle();
    }

    // Runs `task` to its end, moving virtual time on a second whenever all it does is sleep.
    template<typename T> T drive(QCoro::Task<T> task, Milliseconds limit = std::chrono::minutes(10))
    {
        detail::Outcome<T> outcome;
        auto runner = detail::capture(std::move(task), &outcome);
        const Milliseconds end = sleep.now() + limit;
        while (!outcome.done) {
            spinFor([&] { return outcome.done || sleep.sleeping() > 0; });
            if (outcome.done)
                break;
            if (sleep.now() >= end)
                throw std::runtime_error("the task still sleeps at the virtual limit");
            sleep.advance(std::chrono::seconds(1));
        }
        if (outcome.error)
            std::rethrow_exception(outcome.error);
        if constexpr (!std::is_void_v<T>)
            return std::move(*outcome.value);
    }

    // The daemon's record once no connection has ended for a while.
    [[nodiscard]] QList<FakeAgentdConnection> daemonLog() const
    {
        qsizetype seen = -1;
        QList<FakeAgentdConnection> log = daemon->connections();
        while (log.size() != seen) {
            seen = log.size();
            spinFor([] { return false; }, Milliseconds(150));
            log = daemon->connections();
        }
        return log;
    }

    // How many requests of `op` the daemon has answered.
    [[nodiscard]] qsizetype daemonCount(const QString &op) const
    {
        qsizetype count = 0;
        for (const FakeAgentdConnection &connection : daemonLog()) {
            if (connection.op == op)
                ++count;
        }
        return count;
    }

    // The ops in the order the daemon recorded them.
    [[nodiscard]] QStringList daemonOps() const
    {
        QStringList ops;
        for (const FakeAgentdConnection &connection : daemonLog())
            ops.append(connection.op.value_or(QStringLiteral("?")));
        return ops;
    }

    // How many requests the platform got with that method and a path ending in `tail`.
    [[nodiscard]] qsizetype platformCount(const QByteArray &method, const QString &tail) const
    {
        qsizetype count = 0;
        for (const RecordedRequest &request : platform.requests()) {
            if (request.method == method && request.path.endsWith(tail))
                ++count;
        }
        return count;
    }
    [[nodiscard]] qsizetype deviceLists() const { return platformCount("GET", QStringLiteral("/v1/platform/devices")); }
};

} // namespace quenby::test
