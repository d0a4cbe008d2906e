#include "PreviewTunnels.h"

#include "Ports/HostLookUps.h"
#include "Support/LaterDeleter.h"

#include <QFutureWatcher>
#include <QNetworkInterface>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// SOCKS5 (RFC 1928): the version, the one method served (no authentication), the command
// and the kinds of address.
constexpr char tunnelVersion = 0x05;
constexpr char tunnelNoAuthentication = 0x00;
constexpr char tunnelNoMethod = char(0xFF);
constexpr char tunnelConnect = 0x01;
constexpr char tunnelIPv4 = 0x01;
constexpr char tunnelName = 0x03;
constexpr char tunnelIPv6 = 0x04;

// Its replies.
constexpr char tunnelSucceeded = 0x00;
constexpr char tunnelFailed = 0x01;
constexpr char tunnelNotAllowed = 0x02;
constexpr char tunnelUnreachable = 0x04;
constexpr char tunnelCommandUnsupported = 0x07;
constexpr char tunnelAddressUnsupported = 0x08;

constexpr qint64 tunnelChunk = 64 * 1024;
constexpr int tunnelLinger = 5'000;

// A name as the engine sends it: letters, digits, hyphens, underscores and dots (an
// internationalised name arrives in its ASCII form).
bool isTunnelName(QByteArrayView name)
{
    if (name.isEmpty())
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'
            || c == '.';
    });
}

QByteArray tunnelReply(char code, const QHostAddress &bound = QHostAddress(QHostAddress::AnyIPv4), quint16 port = 0)
{
    QByteArray reply;
    reply.append(tunnelVersion);
    reply.append(code);
    reply.append('\0');
    if (bound.protocol() == QAbstractSocket::IPv6Protocol) {
        reply.append(tunnelIPv6);
        const Q_IPV6ADDR address = bound.toIPv6Address();
        reply.append(reinterpret_cast<const char *>(address.c), 16);
    } else {
        reply.append(tunnelIPv4);
        const quint32 address = bound.toIPv4Address();
        for (int shift = 24; shift >= 0; shift -= 8)
            reply.append(char((address >> shift) & 0xFF));
    }
    reply.append(char(port >> 8));
    reply.append(char(port & 0xFF));
    return reply;
}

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

} // namespace

struct PreviewTunnels::Tunnel
{
    enum class Stage { greeting, request, resolving, connecting, relaying };

    Owned<QTcpSocket> client;
    Owned<QTcpSocket> target;
    Owned<QTimer> handshake;
    Owned<QFutureWatcherBase> lookUp;
    Stage stage = Stage::greeting;
    QByteArray held;
    QList<QHostAddress> candidates;
    quint16 port = 0;
};

PreviewTunnels::PreviewTunnels(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    if (!m_services.lookUp) {
        m_services.lookUp = [](const QString &name) { return HostLookUps::lookUp(name); };
    }
    if (!m_services.allowed) {
        m_services.allowed
            = [](const QHostAddress &address) { return mayConnect(address, QNetworkInterface::allAddresses()); };
    }
}

PreviewTunnels::~PreviewTunnels()
{
    for (const std::shared_ptr<Tunnel> &tunnel : std::as_const(m_tunnels)) {
        tunnel->lookUp.reset();
        tunnel->handshake.reset();
    }
}

bool PreviewTunnels::listen()
{
    if (m_server)
        return m_server->isListening();
    m_server = std::make_unique<QTcpServer>();
    connect(m_server.get(), &QTcpServer::newConnection, this, &PreviewTunnels::accept);
    return m_server->listen(QHostAddress(QHostAddress::LocalHost), 0);
}

quint16 PreviewTunnels::port() const
{
    return m_server ? m_server->serverPort() : 0;
}

QByteArray PreviewTunnels::proxySwitch(quint16 port)
{
    // The engine's own rule leaves loopback addresses and "localhost" out of every proxy.
    return "--proxy-server=socks5://127.0.0.1:" + QByteArray::number(port);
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

void PreviewTunnels::accept()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        auto tunnel = std::make_shared<Tunnel>();
        tunnel->client.reset(socket);
        socket->setParent(nullptr);
        tunnel->handshake.reset(new QTimer);
        tunnel->handshake->setSingleShot(true);
        m_tunnels.append(tunnel);
        const std::weak_ptr<Tunnel> weak = tunnel;
        connect(tunnel->handshake.get(), &QTimer::timeout, this, [this, weak] {
            if (const std::shared_ptr<Tunnel> late = weak.lock())
                end(late);
        });
        connect(socket, &QTcpSocket::readyRead, this, [this, weak] {
            if (const std::shared_ptr<Tunnel> reading = weak.lock())
                read(reading);
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, weak] {
            if (const std::shared_ptr<Tunnel> gone = weak.lock())
                end(gone);
        });
        tunnel->handshake->start(handshakeMs);
        read(tunnel);
    }
}

void PreviewTunnels::read(const std::shared_ptr<Tunnel> &tunnel)
{
    if (tunnel->stage == Tunnel::Stage::relaying) {
        relay(tunnel);
        return;
    }
    QTcpSocket &client = *tunnel->client;
    if (tunnel->stage == Tunnel::Stage::resolving || tunnel->stage == Tunnel::Stage::connecting) {
        // What comes before the tunnel stands waits for it (the engine sends nothing yet).
        tunnel->held += client.readAll();
        return;
    }
    tunnel->held += client.readAll();
    const QByteArray &held = tunnel->held;
    if (tunnel->stage == Tunnel::Stage::greeting) {
        if (held.size() < 2)
            return;
        if (held.at(0) != tunnelVersion) {
            end(tunnel);
            return;
        }
        const int methods = quint8(held.at(1));
        if (held.size() < 2 + methods)
            return;
        const bool plain = held.mid(2, methods).contains(tunnelNoAuthentication);
        tunnel->held.remove(0, 2 + methods);
        QByteArray chosen;
        chosen.append(tunnelVersion);
        chosen.append(plain ? tunnelNoAuthentication : tunnelNoMethod);
        client.write(chosen);
        if (!plain) {
            client.disconnectFromHost();
            end(tunnel);
            return;
        }
        tunnel->stage = Tunnel::Stage::request;
    }
    if (held.size() < 4)
        return;
    if (held.at(0) != tunnelVersion) {
        end(tunnel);
        return;
    }
    if (held.at(1) != tunnelConnect) {
        refuse(tunnel, tunnelCommandUnsupported);
        return;
    }
    qsizetype length = 0;
    switch (held.at(3)) {
    case tunnelIPv4:
        length = 4;
        break;
    case tunnelIPv6:
        length = 16;
        break;
    case tunnelName:
        if (held.size() < 5)
            return;
        length = 1 + quint8(held.at(4));
        break;
    default:
        refuse(tunnel, tunnelAddressUnsupported);
        return;
    }
    if (held.size() < 4 + length + 2)
        return;
    const char kind = held.at(3);
    const QByteArray where = held.mid(kind == tunnelName ? 5 : 4, kind == tunnelName ? length - 1 : length);
    const quint16 port = quint16((quint8(held.at(4 + length)) << 8) | quint8(held.at(4 + length + 1)));
    tunnel->held.remove(0, 4 + length + 2);
    // No more of the handshake: what the client sends next waits for the tunnel.
    if (kind == tunnelIPv4) {
        const quint32 v4 = (quint32(quint8(where.at(0))) << 24) | (quint32(quint8(where.at(1))) << 16)
            | (quint32(quint8(where.at(2))) << 8) | quint32(quint8(where.at(3)));
        request(tunnel, QHostAddress(v4).toString(), false, port);
        return;
    }
    if (kind == tunnelIPv6) {
        Q_IPV6ADDR v6 {};
        std::copy(where.cbegin(), where.cend(), reinterpret_cast<char *>(v6.c));
        request(tunnel, QHostAddress(v6).toString(), false, port);
        return;
    }
    if (!isTunnelName(where)) {
        refuse(tunnel, tunnelFailed);
        return;
    }
    // An address written as a name is judged as the address it is.
    const QString name = QString::fromLatin1(where);
    const QHostAddress written(name);
    request(tunnel, name, written.isNull(), port);
}

void PreviewTunnels::request(const std::shared_ptr<Tunnel> &tunnel, const QString &host, bool named, quint16 port)
{
    tunnel->port = port;
    if (!named) {
        connectTo(tunnel, { QHostAddress(host) }, port);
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
        connectTo(answered, future.resultCount() > 0 ? future.result() : QList<QHostAddress> {}, port);
    });
    watcher->setFuture(m_services.lookUp(host));
}

void PreviewTunnels::connectTo(const std::shared_ptr<Tunnel> &tunnel, QList<QHostAddress> addresses, quint16 port)
{
    const qsizetype before = addresses.size();
    addresses.removeIf([this](const QHostAddress &address) { return !m_services.allowed(address); });
    if (addresses.isEmpty()) {
        refuse(tunnel, before > 0 ? tunnelNotAllowed : tunnelUnreachable);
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
        made->handshake->stop();
        made->stage = Tunnel::Stage::relaying;
        made->target->setReadBufferSize(relayHold);
        made->client->setReadBufferSize(relayHold);
        made->client->write(tunnelReply(tunnelSucceeded, made->target->localAddress(), made->target->localPort()));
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
            refuse(failed, tunnelUnreachable);
            return;
        }
        failed->target->abort();
        failed->target->connectToHost(failed->candidates.first(), failed->port);
    });
    target->connectToHost(addresses.first(), port);
}

void PreviewTunnels::refuse(const std::shared_ptr<Tunnel> &tunnel, char reply)
{
    tunnel->client->write(tunnelReply(reply));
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
    tunnel->lookUp.reset();
    tunnel->handshake.reset();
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
