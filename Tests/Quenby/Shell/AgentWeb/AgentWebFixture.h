#pragma once

#include "Shell/AgentWeb/AgentWeb.h"
#include "Shell/AgentWeb/AgentWebs.h"

#include "Ports/AgentPortForwarder.h"

#include "Fakes/AgentWeb/FakePreviewPage.h"
#include "Fakes/Platform/FakePortStreamArea.h"
#include "Quenby/Shell/PlatformModelFixture.h"

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace quenby::test {

// A web server of the agent's machine as the fake platform reaches it: answers each HTTP
// request by its path from a table, and closes.
class AgentWebServer
{
public:
    AgentWebServer()
    {
        if (!m_server.listen(QHostAddress(QHostAddress::LocalHost), 0))
            throw std::runtime_error("the agent's web server could not listen");
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }

    // The whole answer for requests of that path ("/login", "/").
    void answer(const QByteArray &path, QByteArray response) { m_answers.insert(path, std::move(response)); }
    static QByteArray ok(const QByteArray &body)
    {
        return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + QByteArray::number(body.size())
            + "\r\nConnection: close\r\n\r\n" + body;
    }
    static QByteArray redirect(const QByteArray &location)
    {
        return "HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    }

    [[nodiscard]] quint16 port() const { return m_server.serverPort(); }
    [[nodiscard]] const QList<QByteArray> &paths() const { return m_paths; }

private:
    void serve(QTcpSocket *socket)
    {
        auto request = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
            *request += socket->readAll();
            if (!request->contains("\r\n\r\n"))
                return;
            const QList<QByteArray> words = request->left(request->indexOf("\r\n")).split(' ');
            const QByteArray path = words.size() > 1 ? words.at(1) : QByteArray();
            m_paths.append(path);
            socket->write(m_answers.value(path, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"));
            socket->disconnectFromHost();
        });
    }

    QTcpServer m_server;
    QMap<QByteArray, QByteArray> m_answers;
    QList<QByteArray> m_paths;
};

// Previews over the fake platform: a platform model signed in as "person-a", the agent
// agt-000000000001 listed, real forwarders over the fake's port streams, fake web views
// (the last one made is `page`) and the failure wait in virtual time.
class AgentWebFixture : public PlatformModelFixture
{
public:
    AgentWebFixture() { agents.addAgent(agent); }
    // Names held for ever are let go, so that no look-up thread outlives the test waiting.
    ~AgentWebFixture() override { resolving->letHeldGo(); }

    [[nodiscard]] AgentWebs::Services webServices()
    {
        AgentWebs::Services made;
        made.pages = [this](const QString &name) -> std::unique_ptr<PreviewPage> {
            applicationName = name;
            ++pagesMade;
            auto fresh = std::make_unique<FakePreviewPage>();
            fresh->fetching = fetching;
            page = fresh.get();
            return fresh;
        };
        made.sleep = sleeps.sleep();
        made.planRefresh = plans.get();
        // Called on a look-up thread: the table is shared, and lives as long as a look-up does.
        made.resolve = [resolving = resolving](const QString &name) {
            resolving->entered.release();
            resolving->holdIfHeld(name);
            if (resolving->slow)
                resolving->gate.acquire();
            const std::lock_guard<std::mutex> held(resolving->lock);
            resolving->lookups.append(name);
            return resolving->names.value(name);
        };
        made.forwarders = [this](int remote, QUrl stream, AgentWebs::TokenSource token) {
            forwarderRemotes.append(remote);
            auto forwarder = std::make_shared<AgentPortForwarder>(remote, std::move(stream), std::move(token));
            forwarders.append(forwarder);
            return forwarder;
        };
        return made;
    }

    AgentWebs &webs()
    {
        if (!m_webs) {
            if (!model)
                make();
            m_webs = std::make_unique<AgentWebs>(webServices());
        }
        return *m_webs;
    }

    AgentWeb &preview(const QString &key = QStringLiteral("web-1"), std::optional<QString> address = std::nullopt)
    {
        return *webs().model(agent, key, *model, address);
    }

    void listen(const QList<int> &ports)
    {
        QJsonArray listed;
        for (int port : ports)
            listed.append(QJsonObject { { QStringLiteral("port"), port } });
        agents.setPorts(agent, QJsonObject { { QStringLiteral("ports"), listed }, { QStringLiteral("asleep"), false } });
    }

    // A port of this computer that nothing listens on just now.
    static int freePort()
    {
        QTcpServer probe;
        probe.listen(QHostAddress(QHostAddress::LocalHost), 0);
        return probe.serverPort();
    }

    // The forward of an agent port the model runs.
    [[nodiscard]] static std::optional<CloudForwardedPort> forwardOf(const AgentWeb &web, int remote)
    {
        for (const CloudForwardedPort &forward : web.forwards()) {
            if (forward.remote == remote)
                return forward;
        }
        return std::nullopt;
    }

    [[nodiscard]] static QUrl local(const CloudForwardedPort &forward, const QString &path)
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(forward.local).arg(path));
    }

    // Whether the forwarder's thread ends soon. Its end posts nothing to this thread, so the
    // wait looks again every few milliseconds.
    static bool ended(const AgentPortForwarder &forwarder)
    {
        QTimer look;
        look.start(5);
        return spinFor([&] { return !forwarder.running(); });
    }

    const QString agent = agentID(1);
    FakePortStreamArea &streams = fake.area<FakePortStreamArea>();
    bool fetching = false;
    FakePreviewPage *page = nullptr;
    int pagesMade = 0;
    QString applicationName;
    QList<int> forwarderRemotes;
    QList<std::shared_ptr<AgentPortForwarder>> forwarders;
    // What names stand for, in place of the system's resolver, and every name asked. Set
    // `slow` before a look-up starts and each one waits for a release of `gate`; `entered`
    // counts the look-ups that began. A name beginning with `heldPrefix` (set before any
    // look-up starts) is never answered while the test runs, as a name server that never answers.
    // Change the table only while no look-up is out (the held ones aside).
    struct Resolving
    {
        std::mutex lock;
        QHash<QString, QList<QHostAddress>> names;
        QStringList lookups;
        std::atomic<bool> slow { false };
        QSemaphore gate;
        QSemaphore entered;
        QString heldPrefix;
        std::mutex heldLock;
        std::condition_variable heldWake;
        bool heldGo = false;

        void holdIfHeld(const QString &name)
        {
            if (heldPrefix.isEmpty() || !name.startsWith(heldPrefix))
                return;
            std::unique_lock held(heldLock);
            heldWake.wait(held, [this] { return heldGo; });
        }
        void letHeldGo()
        {
            const std::lock_guard held(heldLock);
            heldGo = true;
            heldWake.notify_all();
        }
    };
    std::shared_ptr<Resolving> resolving = std::make_shared<Resolving>();
    QHash<QString, QList<QHostAddress>> &names = resolving->names;
    QStringList &lookups = resolving->lookups;

    // Waits until no look-up of `web` is out, so the policy answers from what names stand for.
    static bool answered(AgentWeb &web) { return spinFor([&] { return !web.lookingUp(); }); }
    // Before the platform model, which the previews use.
    std::unique_ptr<AgentWebs> m_webs;
};

} // namespace quenby::test
