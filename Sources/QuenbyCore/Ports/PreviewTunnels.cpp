#include "PreviewTunnels.h"

#include "Ports/AgentPortListener.h"
#include "Ports/LookUpBudget.h"
#include "Ports/LoopbackPeer.h"
#include "Ports/TunnelHandshake.h"
#include "Support/ActionTimer.h"
#include "Support/LaterDeleter.h"

#include <QFutureWatcher>
#include <QNetworkInterface>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr qint64 tunnelChunk = 64 * 1024;
constexpr int tunnelLinger = 5'000;

// Lets a socket go once what was written to it has left (a refusal, a last answer), or after a
// while when its peer reads nothing more.
void closeWhenWritten(Owned<QTcpSocket> socket)
{
    if (!socket)
        return;
    QTcpSocket *closing = socket.release();
    closing->disconnect();
    QObject::connect(closing, &QAbstractSocket::disconnected, closing, &QObject::deleteLater);
    QTimer::singleShot(tunnelLinger, closing, &QObject::deleteLater);
    closing->disconnectFromHost();
    if (closing->state() == QAbstractSocket::UnconnectedState)
        closing->deleteLater();
}

// The tunnels' port. What it accepted waits for a place in the owner check's line, one at a
// time (the rest wait in the kernel's queue of the port, in the order they came), and what its
// maker sends meanwhile is held within a tunnel's bound.
class PreviewTunnelsServer final : public QTcpServer
{
public:
    PreviewTunnelsServer() { setMaxPendingConnections(1); }

protected:
    void incomingConnection(qintptr handle) override
    {
        auto *socket = new QTcpSocket(this);
        socket->setReadBufferSize(PreviewTunnels::relayHold);
        if (!socket->setSocketDescriptor(handle)) {
            ::close(int(handle));
            delete socket;
            return;
        }
        addPendingConnection(socket);
    }
};

} // namespace

struct PreviewTunnels::Tunnel
{
    enum class Stage { handshake, resolving, connecting, relaying };

    Owned<QTcpSocket> client;
    Owned<QTcpSocket> target;
    std::unique_ptr<ActionTimer> deadline;
    Owned<QFutureWatcherBase> lookUp;
    Stage stage = Stage::handshake;
    TunnelHandshake handshake;
    // What came with the request, for the target once it is connected.
    QByteArray held;
    QList<QHostAddress> candidates;
    quint16 port = 0;
};

PreviewTunnels::PreviewTunnels(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    if (!m_services.lookUp)
        m_lookUps = std::make_shared<LookUpBudget>(lookUpsRunning, lookUpsWaiting, m_services.resolve);
    if (!m_services.forward)
        m_services.forward = &AgentPortListener::listensOn;
    if (!m_services.ownUsers) {
        m_services.ownUsers
            = [](const QList<LoopbackPeer::Connection> &connections, const std::function<bool(qsizetype)> &went) {
                  const QList<std::optional<quint32>> users = LoopbackPeer::owners(connections, went);
                  QList<bool> own;
                  own.reserve(users.size());
                  for (const std::optional<quint32> &user : users)
                      own.append(user && *user == quint32(::geteuid()));
                  return own;
              };
    }
    if (!m_services.timers)
        m_services.timers = &ActionTimer::eventLoop;
    if (!m_services.allowed) {
        m_services.allowed
            = [](const QHostAddress &address) { return mayConnect(address, QNetworkInterface::allAddresses()); };
    }
}

PreviewTunnels::~PreviewTunnels()
{
    // An asking still running stops reading the table: nobody waits for its answers. The
    // pool, a member, waits for it to end. Every connection in line goes before any member
    // does: the server deletes what it accepted as it goes, and a socket's `disconnected`
    // would otherwise reach a line already freed.
    const QList<Checked> line = std::exchange(m_checking, {});
    for (const Checked &waiting : line) {
        waiting.went->store(true);
        disconnect(waiting.gone);
        waiting.socket->abort();
        delete waiting.socket;
    }
    for (const std::shared_ptr<Tunnel> &tunnel : std::as_const(m_tunnels))
        dropLookUp(*tunnel);
}

void PreviewTunnels::dropLookUp(Tunnel &tunnel)
{
    // A name still in line is then asked for nobody.
    if (tunnel.lookUp)
        tunnel.lookUp->cancel();
    tunnel.lookUp.reset();
    tunnel.deadline.reset();
}

QString PreviewTunnels::nameKey(const QString &name)
{
    // The previews hear a page's name as its address spells it, Unicode for some domains; the
    // engine asks the tunnels for its ASCII form.
    const QByteArray ace = QUrl::toAce(name);
    return (ace.isEmpty() ? name : QString::fromLatin1(ace)).toLower();
}

void PreviewTunnels::pageAsked(const QString &preview, const QString &name)
{
    if (!m_lookUps || name.isEmpty())
        return;
    const QString key = nameKey(name);
    // Each preview keeps its own latest names: another's asking never pushes them out.
    QStringList &names = m_namesOf[preview];
    if (names.removeOne(key)) {
        names.append(key);
    } else {
        names.append(key);
        m_askedBy[key].append(preview);
        while (names.size() > namesAttributed)
            forgetName(preview, names.takeFirst());
    }
    if (!m_shares.contains(preview)) {
        m_shares.insert(preview,
            std::make_shared<LookUpBudget>(previewLookUpsRunning, previewLookUpsWaiting, m_services.resolve));
    }
}

void PreviewTunnels::forgetName(const QString &preview, const QString &key)
{
    const auto askers = m_askedBy.find(key);
    if (askers == m_askedBy.end())
        return;
    askers->removeOne(preview);
    if (askers->isEmpty())
        m_askedBy.erase(askers);
}

std::shared_ptr<LookUpBudget> PreviewTunnels::shareFor(const QString &key) const
{
    // A name several previews asked for goes in whichever of their shares holds least: a page
    // that asked for another preview's names, first or last, and fills its own share with
    // names that never answer, delays them for nobody.
    std::shared_ptr<LookUpBudget> chosen;
    int held = 0;
    for (const QString &preview : m_askedBy.value(key)) {
        const std::shared_ptr<LookUpBudget> share = m_shares.value(preview);
        if (!share)
            continue;
        const int outstanding = share->outstanding();
        if (!chosen || outstanding < held) {
            chosen = share;
            held = outstanding;
        }
    }
    return chosen ? chosen : m_lookUps;
}

void PreviewTunnels::previewGone(const QString &preview)
{
    m_shares.remove(preview);
    // Its names are free for the next preview that asks.
    for (const QString &key : m_namesOf.take(preview))
        forgetName(preview, key);
}

void PreviewTunnels::personAsked(const QString &name)
{
    const QString key = nameKey(name);
    m_personNames.removeAll(key);
    m_personNames.append(key);
    while (m_personNames.size() > personNamesKept)
        m_personNames.removeFirst();
}

bool PreviewTunnels::listen()
{
    if (m_server)
        return m_server->isListening();
    m_server = std::make_unique<PreviewTunnelsServer>();
    connect(m_server.get(), &QTcpServer::newConnection, this, &PreviewTunnels::accept);
    return m_server->listen(QHostAddress(QHostAddress::LocalHost), 0);
}

quint16 PreviewTunnels::port() const
{
    return m_server ? m_server->serverPort() : 0;
}

QByteArray PreviewTunnels::proxySwitch(quint16 port)
{
    // The engine's own rule leaves loopback addresses and "localhost" out of every proxy;
    // "<-loopback>" takes that rule away, so nothing of this computer is reached directly.
    // WebRTC sends its UDP past any proxy, to any port of this computer too, with names the
    // page chose: it may send only what goes through the proxy, and SOCKS carries no UDP.
    return "--proxy-server=socks5://127.0.0.1:" + QByteArray::number(port)
        + " --proxy-bypass-list=<-loopback> --force-webrtc-ip-handling-policy=disable_non_proxied_udp";
}

bool PreviewTunnels::isForwardsAddress(const QHostAddress &address)
{
    bool v4 = false;
    const quint32 plain = address.toIPv4Address(&v4);
    return v4 && plain == QHostAddress(QHostAddress::LocalHost).toIPv4Address();
}

bool PreviewTunnels::mayConnect(const QHostAddress &address, const QList<QHostAddress> &own)
{
    bool mapped = false;
    const quint32 v4 = address.toIPv4Address(&mapped);
    const QHostAddress judged = mapped ? QHostAddress(v4) : address;
    if (judged.isNull() || judged.isLoopback() || judged == QHostAddress(QHostAddress::AnyIPv4)
        || judged == QHostAddress(QHostAddress::AnyIPv6))
        return false;
    return std::none_of(own.cbegin(), own.cend(), [&judged](const QHostAddress &mine) {
        return mine.isEqual(judged, QHostAddress::ConvertV4MappedToIPv4 | QHostAddress::ConvertUnspecifiedAddress);
    });
}

int PreviewTunnels::tunnels() const
{
    return int(m_tunnels.size());
}

int PreviewTunnels::handshaking() const
{
    return int(std::count_if(m_tunnels.cbegin(), m_tunnels.cend(),
        [](const std::shared_ptr<Tunnel> &tunnel) { return tunnel->stage == Tunnel::Stage::handshake; }));
}

void PreviewTunnels::accept()
{
    // A full line refuses nobody: the rest wait in the port's queue, in the order they came.
    // Whoever keeps the line full, a connection is asked about before every one that came
    // after it: neither a burst nor another user refilling the line at once puts the
    // person's out.
    while (m_server && m_checking.size() < handshakesWaiting) {
        QTcpSocket *socket = m_server->nextPendingConnection();
        if (!socket)
            return;
        check(socket);
    }
}

void PreviewTunnels::check(QTcpSocket *socket)
{
    // One that went while it waited for its place is not asked about.
    if (socket->state() != QAbstractSocket::ConnectedState) {
        socket->deleteLater();
        return;
    }
    // Another user's program reaches the port too: it is closed before it holds anything. Its
    // bytes wait in the socket meanwhile, within the bound the port set.
    Checked waiting;
    waiting.id = ++m_nextCheck;
    waiting.socket = socket;
    waiting.went = std::make_shared<std::atomic<bool>>(false);
    waiting.gone
        = connect(socket, &QTcpSocket::disconnected, this, [this, id = waiting.id] { checkGone(id); });
    m_checking.append(std::move(waiting));
    askWaiting();
}

void PreviewTunnels::checkGone(quint64 id)
{
    const auto gone = std::find_if(
        m_checking.begin(), m_checking.end(), [id](const Checked &waiting) { return waiting.id == id; });
    if (gone == m_checking.end())
        return;
    gone->went->store(true);
    gone->socket->deleteLater();
    m_checking.erase(gone);
    accept();
}

void PreviewTunnels::askWaiting()
{
    if (m_checksRunning >= checksRunning)
        return;
    QList<quint64> ids;
    QList<LoopbackPeer::Connection> connections;
    QList<std::shared_ptr<std::atomic<bool>>> went;
    for (Checked &waiting : m_checking) {
        if (std::exchange(waiting.asked, true))
            continue;
        ids.append(waiting.id);
        connections.append({ waiting.socket->peerAddress(), waiting.socket->peerPort(),
            waiting.socket->localAddress(), waiting.socket->localPort() });
        went.append(waiting.went);
    }
    if (ids.isEmpty())
        return;
    if (!m_checkPool) {
        m_checkPool = std::make_unique<QThreadPool>();
        m_checkPool->setMaxThreadCount(checksRunning);
        m_checkPool->setObjectName(u"PreviewTunnels checks"_s);
    }
    ++m_checksRunning;
    auto *watcher = new QFutureWatcher<QList<bool>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, ids] {
        const QFuture<QList<bool>> future = watcher->future();
        watcher->deleteLater();
        --m_checksRunning;
        checked(ids, future.resultCount() > 0 ? future.result() : QList<bool> {});
        askWaiting();
    });
    watcher->setFuture(QtConcurrent::run(m_checkPool.get(),
        [ownUsers = m_services.ownUsers, connections = std::move(connections), went = std::move(went)] {
            return ownUsers(connections, [&went](qsizetype i) { return i >= 0 && i < went.size() && went.at(i)->load(); });
        }));
}

void PreviewTunnels::checked(const QList<quint64> &ids, const QList<bool> &own)
{
    for (qsizetype i = 0; i < ids.size(); ++i) {
        // Only a connection still in line is answered: one that went is not heard of again.
        const auto waiting = std::find_if(m_checking.begin(), m_checking.end(),
            [id = ids.at(i)](const Checked &checking) { return checking.id == id; });
        if (waiting == m_checking.end())
            continue;
        QTcpSocket *socket = waiting->socket;
        disconnect(waiting->gone);
        m_checking.erase(waiting);
        // A connection the answer does not name counts as another user's.
        if (i >= own.size() || !own.at(i)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        admit(socket);
    }
    accept();
}

void PreviewTunnels::admit(QTcpSocket *socket)
{
    // A program that connects and says nothing holds a descriptor: only a few wait at once.
    if (handshaking() >= handshakesWaiting) {
        const auto oldest = std::find_if(m_tunnels.cbegin(), m_tunnels.cend(),
            [](const std::shared_ptr<Tunnel> &tunnel) { return tunnel->stage == Tunnel::Stage::handshake; });
        if (oldest != m_tunnels.cend()) {
            const std::shared_ptr<Tunnel> dropped = *oldest;
            dropped->client->abort();
            end(dropped);
        }
    }
    auto tunnel = std::make_shared<Tunnel>();
    tunnel->client.reset(socket);
    socket->setParent(nullptr);
    socket->setReadBufferSize(relayHold);
    tunnel->deadline = m_services.timers();
    m_tunnels.append(tunnel);
    const std::weak_ptr<Tunnel> weak = tunnel;
    connect(socket, &QTcpSocket::readyRead, this, [this, weak] {
        if (const std::shared_ptr<Tunnel> reading = weak.lock())
            read(reading);
    });
    connect(socket, &QTcpSocket::disconnected, this, [this, weak] {
        if (const std::shared_ptr<Tunnel> gone = weak.lock())
            end(gone);
    });
    tunnel->deadline->start(handshakeWait, [this, weak] {
        if (const std::shared_ptr<Tunnel> late = weak.lock())
            end(late);
    });
    read(tunnel);
}

void PreviewTunnels::read(const std::shared_ptr<Tunnel> &tunnel)
{
    if (tunnel->stage == Tunnel::Stage::relaying) {
        relay(tunnel);
        return;
    }
    QTcpSocket &client = *tunnel->client;
    // What comes before the tunnel stands waits in the socket, whose buffer is bounded, so a
    // client that sends while its name is looked up is held back rather than kept in memory.
    if (tunnel->stage != Tunnel::Stage::handshake)
        return;
    const TunnelHandshake::Step step = tunnel->handshake.read(client.readAll());
    if (!step.answer.isEmpty())
        client.write(step.answer);
    switch (step.outcome) {
    case TunnelHandshake::Outcome::more:
        return;
    case TunnelHandshake::Outcome::refused:
    case TunnelHandshake::Outcome::dropped:
        client.disconnectFromHost();
        end(tunnel);
        return;
    case TunnelHandshake::Outcome::request: {
        // No more of the handshake: what the client sends next waits for the tunnel, which
        // has a while longer to stand.
        tunnel->held = tunnel->handshake.rest();
        const std::weak_ptr<Tunnel> weak = tunnel;
        tunnel->deadline->start(standWait, [this, weak] {
            if (const std::shared_ptr<Tunnel> late = weak.lock())
                end(late);
        });
        request(tunnel, step.request.host, step.request.named, step.request.port);
        return;
    }
    }
}

void PreviewTunnels::request(const std::shared_ptr<Tunnel> &tunnel, const QString &host, bool named, quint16 port)
{
    tunnel->port = port;
    if (!named) {
        connectTo(tunnel, { QHostAddress(host) }, port, false);
        return;
    }
    tunnel->stage = Tunnel::Stage::resolving;
    auto *watcher = new QFutureWatcher<QList<QHostAddress>>;
    tunnel->lookUp.reset(watcher);
    const std::weak_ptr<Tunnel> weak = tunnel;
    connect(watcher, &QFutureWatcherBase::finished, this, [this, weak, watcher, port] {
        const std::shared_ptr<Tunnel> answered = weak.lock();
        if (!answered)
            return;
        const QFuture<QList<QHostAddress>> future = watcher->future();
        connectTo(answered, future.resultCount() > 0 ? future.result() : QList<QHostAddress> {}, port, true);
    });
    if (m_lookUps) {
        const QString key = nameKey(host);
        const bool person = m_personNames.contains(key);
        // Within the share of a preview whose page asked for the name, else the common one.
        const std::shared_ptr<LookUpBudget> share = shareFor(key);
        watcher->setFuture(share->lookUp(host, person ? LookUpBudget::Asker::person : LookUpBudget::Asker::page));
    } else {
        watcher->setFuture(m_services.lookUp(host));
    }
}

void PreviewTunnels::connectTo(
    const std::shared_ptr<Tunnel> &tunnel, QList<QHostAddress> addresses, quint16 port, bool named)
{
    const qsizetype before = addresses.size();
    // Of this computer only the forwards, by the address they listen on: a name is never
    // connected here, nor is any other port or loopback address.
    addresses.removeIf([this, named, port](const QHostAddress &address) {
        if (!named && isForwardsAddress(address) && m_services.forward(port))
            return false;
        return !m_services.allowed(address);
    });
    if (addresses.isEmpty()) {
        refuse(tunnel, before > 0 ? TunnelHandshake::notAllowed : TunnelHandshake::unreachable);
        return;
    }
    tunnel->stage = Tunnel::Stage::connecting;
    tunnel->candidates = addresses;
    tunnel->port = port;
    tunnel->target.reset(new QTcpSocket);
    QTcpSocket *target = tunnel->target.get();
    const std::weak_ptr<Tunnel> weak = tunnel;
    connect(target, &QTcpSocket::connected, this, [this, weak] {
        const std::shared_ptr<Tunnel> made = weak.lock();
        if (!made)
            return;
        made->deadline->stop();
        made->stage = Tunnel::Stage::relaying;
        made->target->setReadBufferSize(relayHold);
        made->client->write(TunnelHandshake::reply(TunnelHandshake::succeeded, made->target->localAddress(), made->target->localPort()));
        if (!made->held.isEmpty())
            made->target->write(std::exchange(made->held, {}));
        relay(made);
    });
    connect(target, &QTcpSocket::readyRead, this, [this, weak] {
        if (const std::shared_ptr<Tunnel> reading = weak.lock())
            relay(reading);
    });
    connect(target, &QTcpSocket::bytesWritten, this, [this, weak] {
        if (const std::shared_ptr<Tunnel> writing = weak.lock())
            relay(writing);
    });
    connect(tunnel->client.get(), &QTcpSocket::bytesWritten, this, [this, weak] {
        if (const std::shared_ptr<Tunnel> writing = weak.lock())
            relay(writing);
    });
    connect(target, &QTcpSocket::errorOccurred, this, [this, weak](QAbstractSocket::SocketError) {
        const std::shared_ptr<Tunnel> failed = weak.lock();
        if (!failed)
            return;
        if (failed->stage == Tunnel::Stage::relaying) {
            end(failed);
            return;
        }
        // The next address the answer gave, or the refusal.
        failed->candidates.removeFirst();
        if (failed->candidates.isEmpty()) {
            refuse(failed, TunnelHandshake::unreachable);
            return;
        }
        failed->target->abort();
        failed->target->connectToHost(failed->candidates.first(), failed->port);
    });
    target->connectToHost(addresses.first(), port);
}

void PreviewTunnels::refuse(const std::shared_ptr<Tunnel> &tunnel, char reply)
{
    tunnel->client->write(TunnelHandshake::reply(reply));
    tunnel->client->disconnectFromHost();
    end(tunnel);
}

void PreviewTunnels::relay(const std::shared_ptr<Tunnel> &tunnel)
{
    if (tunnel->stage != Tunnel::Stage::relaying)
        return;
    const auto pump = [](QTcpSocket &from, QTcpSocket &to) {
        while (from.bytesAvailable() > 0 && to.bytesToWrite() < relayHold)
            to.write(from.read(tunnelChunk));
    };
    pump(*tunnel->client, *tunnel->target);
    pump(*tunnel->target, *tunnel->client);
    // A side that closed ends the tunnel once what it sent has gone on.
    const auto closed = [](const QTcpSocket &side) {
        return side.state() == QAbstractSocket::UnconnectedState && side.bytesAvailable() == 0;
    };
    if (closed(*tunnel->client) || closed(*tunnel->target))
        end(tunnel);
}

void PreviewTunnels::end(const std::shared_ptr<Tunnel> &tunnel)
{
    if (!m_tunnels.removeOne(tunnel))
        return;
    dropLookUp(*tunnel);
    if (tunnel->target) {
        // What the client sent last still goes.
        if (tunnel->client->bytesAvailable() > 0 && tunnel->stage == Tunnel::Stage::relaying)
            tunnel->target->write(tunnel->client->readAll());
        tunnel->target->disconnectFromHost();
    }
    if (tunnel->stage == Tunnel::Stage::relaying && tunnel->target && tunnel->target->bytesAvailable() > 0)
        tunnel->client->write(tunnel->target->readAll());
    closeWhenWritten(std::move(tunnel->client));
    closeWhenWritten(std::move(tunnel->target));
}

} // namespace quenby
