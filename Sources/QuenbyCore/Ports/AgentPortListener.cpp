#include "AgentPortListener.h"

#include "Ports/AgentPortLink.h"
#include "Support/ActionTimer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>

namespace quenby {
namespace {

// The ports this process's listeners listen on, each with the agent it forwards for, for a
// forward that judges whether a page of the same site is one of its agent's. Listeners live
// on threads of their own.
struct ListeningPorts
{
    std::mutex lock;
    std::multimap<quint16, QString> ports;
};

// The agent a port stream belongs to: the stream addresses of one agent's ports differ only
// in the port's own part, ".../ports/<port>/stream" (AgentEndpoints::portStreamURL).
QString streamAgent(const QUrl &stream)
{
    QString path = stream.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString();
    if (const qsizetype ports = path.lastIndexOf(QStringLiteral("/ports/")); ports >= 0)
        path.truncate(ports);
    return path;
}

ListeningPorts &listeningPorts()
{
    static ListeningPorts registry;
    return registry;
}

void forgetListeningPort(std::optional<quint16> &port)
{
    if (!port)
        return;
    ListeningPorts &registry = listeningPorts();
    const std::lock_guard guard(registry.lock);
    if (const auto it = registry.ports.find(*port); it != registry.ports.end())
        registry.ports.erase(it);
    port.reset();
}

} // namespace

bool AgentPortListener::listensOn(quint16 port)
{
    ListeningPorts &registry = listeningPorts();
    const std::lock_guard guard(registry.lock);
    return registry.ports.contains(port);
}

bool AgentPortListener::sameAgent(quint16 port, quint16 other)
{
    ListeningPorts &registry = listeningPorts();
    const std::lock_guard guard(registry.lock);
    const auto mine = registry.ports.find(port);
    if (mine == registry.ports.end())
        return false;
    const auto [from, to] = registry.ports.equal_range(other);
    return std::any_of(from, to, [&mine](const auto &entry) { return entry.second == mine->second; });
}

AgentPortListener::AgentPortListener(int remote, QUrl stream, Timers timers)
    : m_remote(remote)
    , m_stream(std::move(stream))
    , m_timers(std::move(timers))
{ }

AgentPortListener::~AgentPortListener()
{
    forgetListeningPort(m_listening);
}

std::optional<quint16> AgentPortListener::listen(QString *error)
{
    // QTcpServer sets SO_REUSEADDR on Unix (never SO_REUSEPORT), so a port left in
    // TIME_WAIT is taken again while one another program listens on stays refused.
    for (const int port : { m_remote, 0 }) {
        // A number that is no port would be cut to some other port's number.
        if (port < 0 || port > 65535)
            continue;
        auto server = std::make_unique<QTcpServer>();
        if (!server->listen(QHostAddress(QHostAddress::LocalHost), quint16(port))) {
            *error = server->errorString();
            continue;
        }
        connect(server.get(), &QTcpServer::newConnection, this, &AgentPortListener::accept);
        // A listener that fails while in service stops the forwarder.
        connect(server.get(), &QTcpServer::acceptError, this, &AgentPortListener::stop);
        m_server = std::move(server);
        forgetListeningPort(m_listening);
        m_listening = m_server->serverPort();
        {
            ListeningPorts &registry = listeningPorts();
            const std::lock_guard guard(registry.lock);
            registry.ports.emplace(*m_listening, streamAgent(m_stream));
        }
        return m_server->serverPort();
    }
    return std::nullopt;
}

void AgentPortListener::accept()
{
    while (m_server && m_server->hasPendingConnections()) {
        QTcpSocket *connection = m_server->nextPendingConnection();
        const quint64 id = ++m_serial;
        Owned<AgentPortLink> link(
            new AgentPortLink(connection, m_server->serverPort(), m_timers ? m_timers() : ActionTimer::eventLoop()));
        link->ended = [this, id] {
            // The link may be in one of its own signals: it goes once control is back.
            m_links.erase(id);
        };
        link->refused = [this](QString reason) { Q_EMIT refused(std::move(reason)); };
        // No token and no stream for a connection whose first request is refused.
        link->passed = [this, id] { Q_EMIT tokenWanted(id); };
        m_links.emplace(id, std::move(link));
    }
}

void AgentPortListener::open(quint64 link, const QString &token)
{
    const auto it = m_links.find(link);
    if (it != m_links.end())
        it->second->open(m_stream, token);
}

void AgentPortListener::close(quint64 link)
{
    const auto it = m_links.find(link);
    if (it != m_links.end())
        it->second->close();
}

void AgentPortListener::stop()
{
    if (m_stopped)
        return;
    m_stopped = true;
    forgetListeningPort(m_listening);
    if (m_server)
        m_server->close();
    m_server.reset();
    // Each close takes its link out of the map.
    auto links = std::exchange(m_links, {});
    for (auto &[id, link] : links) {
        link->ended = nullptr;
        link->close();
    }
    links.clear();
    // Links deleted later go when the thread finishes.
    thread()->quit();
}

} // namespace quenby
