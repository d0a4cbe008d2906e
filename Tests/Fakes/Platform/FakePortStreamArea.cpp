/*
 * Answers the WebSocket port streams of the fake platform's agents, either relaying bytes to a TCP
 * server or playing out a scripted plan. serve() and forward() say where a port leads and register
 * the routes; each socket that arrives goes to accept(), which takes the next queued plan, opens a
 * record of the connection and starts the plan. Relays to a served port use a plain local
 * connection, while a forwarded agent's port is reached through its machine, and both end in
 * relayTarget(). m_lock guards the targets, machines, plans and connection records, so a test can
 * read connections() while streams run. Plans must be queued before the client they are meant for
 * connects.
 */
#include "FakePortStreamArea.h"

#include "FakeAgentMachine.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTcpSocket>
#include <QWebSocket>

#include <cerrno>
#include <cstring>
#include <functional>
#include <utility>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {

namespace {

QString portStreamKey(const QString &agent, int port)
{
    return agent + u'/' + QString::number(port);
}

constexpr qint64 kFloodMessage = 1024 * 1024;

} // namespace

// One accepted socket and what it is relayed to. The signal handlers hold a bare pointer to it, so
// it must stay at one address while its socket can still signal; m_streams owns it. At most one of
// `target` and `connecting` is in use at a time: the raw descriptor becomes the target once
// connected.
struct FakePortStreamArea::Stream
{
    std::unique_ptr<QWebSocket> socket;
    std::unique_ptr<QTcpSocket> target;
    quint16 targetPort = 0;
    // Position of this stream's record in m_connections, which is only appended to, so the index
    // stays right.
    qsizetype index = 0;
    // The fake began closing: the close seen next is not the client's.
    bool closing = false;
    bool flooding = false;
    // The machine of a forwarded agent, whose server on the stream's port it reaches.
    std::shared_ptr<const FakeAgentMachine> machine;
    quint16 port = 0;
    // While the connection to the machine's server is being made: its socket, the notifier of
    // its outcome, and what the client sent meanwhile.
    int connecting = -1;
    std::unique_ptr<QSocketNotifier> connected;
    QByteArray waiting;

    ~Stream()
    {
        // The notifier goes before the descriptor it watches is closed.
        connected.reset();
        if (connecting >= 0)
            ::close(connecting);
    }
};

FakePortStreamArea::Plan FakePortStreamArea::Plan::relay()
{
    return {};
}

// The reason is left out of the frame when none is given: {"type":"refused"}. With the reason
// "busy" the text is {"reason":"busy","type":"refused"}, as QJsonObject sorts its keys.
FakePortStreamArea::Plan FakePortStreamArea::Plan::refuse(std::optional<QString> reason)
{
    QJsonObject frame { { u"type"_s, u"refused"_s } };
    if (reason)
        frame.insert(u"reason"_s, *reason);
    return sendText(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
}

FakePortStreamArea::Plan FakePortStreamArea::Plan::sendText(QString text)
{
    Plan plan;
    plan.kind = Kind::text;
    plan.text = std::move(text);
    return plan;
}

FakePortStreamArea::Plan FakePortStreamArea::Plan::closeAfter(QByteArray output, int code)
{
    Plan plan;
    plan.kind = Kind::closeAfter;
    plan.output = std::move(output);
    plan.code = code;
    return plan;
}

FakePortStreamArea::Plan FakePortStreamArea::Plan::oversize()
{
    Plan plan;
    plan.kind = Kind::oversize;
    return plan;
}

FakePortStreamArea::Plan FakePortStreamArea::Plan::flood()
{
    Plan plan;
    plan.kind = Kind::flood;
    return plan;
}

FakePortStreamArea::FakePortStreamArea(FakePlatform &fake)
    : m_fake(fake)
{ }

FakePortStreamArea::~FakePortStreamArea() = default;

// The target is stored before the route is registered, so a stream that arrives at once finds it.
// A target of 0 reads as none in accept(), which then looks for a machine.
void FakePortStreamArea::serve(const QString &agent, int port, quint16 target)
{
    {
        QMutexLocker guard(&m_lock);
        m_targets.insert(portStreamKey(agent, port), target);
    }
    const QString path = u"/v1/platform/agents/"_s + agent + u"/ports/"_s + QString::number(port) + u"/stream"_s;
    m_fake.onWebSocket(
        path, [this, agent, port](std::unique_ptr<QWebSocket> socket) { accept(agent, port, std::move(socket)); });
}

// One route serves every forwarded agent, so it is registered for the first machine only. Its
// predicate looks in m_machines at each request, which is how agents added later are matched
// without a route of their own.
void FakePortStreamArea::forward(const QString &agent, std::shared_ptr<const FakeAgentMachine> machine)
{
    bool first = false;
    {
        QMutexLocker guard(&m_lock);
        first = m_machines.isEmpty();
        m_machines.insert(agent, std::move(machine));
    }
    if (!first)
        return;
    m_fake.onWebSocketWhere([this](const QString &path) { return forwardedPort(path).has_value(); },
        [this](std::unique_ptr<QWebSocket> socket) {
            if (const auto at = forwardedPort(socket->requestUrl().path()))
                accept(at->first, at->second, std::move(socket));
        });
}

// Null for an agent that was never forwarded.
std::shared_ptr<const FakeAgentMachine> FakePortStreamArea::machine(const QString &agent) const
{
    QMutexLocker guard(&m_lock);
    return m_machines.value(agent);
}

// Splits a stream path into agent and port, or gives nothing when the path is no forwarded
// agent's. For a forwarded "agt-1", ".../agt-1/ports/3000/stream" gives {"agt-1", 3000}; 0 and
// 70000 pass the pattern's one to five digits but fail the range check.
std::optional<std::pair<QString, int>> FakePortStreamArea::forwardedPort(const QString &path) const
{
    static const QRegularExpression streamPath(u"^/v1/platform/agents/([^/]+)/ports/([0-9]{1,5})/stream$"_s);
    const QRegularExpressionMatch match = streamPath.match(path);
    if (!match.hasMatch())
        return std::nullopt;
    const int port = match.captured(2).toInt();
    QMutexLocker guard(&m_lock);
    if (port < 1 || port > 65535 || !m_machines.contains(match.captured(1)))
        return std::nullopt;
    return std::pair { match.captured(1), port };
}

// One queue for all agents and ports, used up in the order streams arrive. After plan({refuse,
// flood}) the first stream is refused, the second flooded, and the third relays, as every stream
// does once the queue is empty.
void FakePortStreamArea::plan(const QList<Plan> &plans)
{
    QMutexLocker guard(&m_lock);
    m_plans.append(plans);
}

QList<FakePortStreamArea::Connection> FakePortStreamArea::connections() const
{
    QMutexLocker guard(&m_lock);
    return m_connections;
}

// Counts a stream until its socket has disconnected, so one that is still closing is included.
int FakePortStreamArea::openStreams() const
{
    QMutexLocker guard(&m_lock);
    int open = 0;
    for (const Connection &connection : m_connections)
        open += connection.disconnected ? 0 : 1;
    return open;
}

// Runs `change` on the stream's record with m_lock held, so `change` must not call back into
// anything that takes the lock.
void FakePortStreamArea::record(Stream *stream, const std::function<void(Connection &)> &change)
{
    QMutexLocker guard(&m_lock);
    change(m_connections[stream->index]);
}

void FakePortStreamArea::accept(const QString &agent, int port, std::unique_ptr<QWebSocket> socket)
{
    auto made = std::make_unique<Stream>();
    Stream *stream = made.get();
    stream->socket = std::move(socket);
    Plan plan;
    {
        QMutexLocker guard(&m_lock);
        if (!m_plans.isEmpty())
            plan = m_plans.takeFirst();
        // A served target wins over a machine: the machine is looked up only when no target is set
        // for this port.
        stream->targetPort = m_targets.value(portStreamKey(agent, port));
        if (stream->targetPort == 0) {
            stream->machine = m_machines.value(agent);
            stream->port = quint16(port);
        }
        stream->index = m_connections.size();
        Connection connection;
        connection.agent = agent;
        connection.port = port;
        m_connections.append(connection);
        m_streams.push_back(std::move(made));
    }

    QWebSocket *ws = stream->socket.get();
    // Input is recorded under every plan, but passed on only where there is a relay. A QTcpSocket
    // buffers writes made while it connects; the raw descriptor of reachMachine() cannot, so those
    // bytes collect in `waiting`.
    QObject::connect(ws, &QWebSocket::binaryMessageReceived, ws, [this, stream](const QByteArray &bytes) {
        record(stream, [&bytes](Connection &connection) {
            connection.input += bytes;
            connection.messageSizes.append(bytes.size());
        });
        if (stream->target)
            stream->target->write(bytes);
        else if (stream->connecting >= 0)
            stream->waiting += bytes;
    });
    // close() on this side emits aboutToClose too; the flag keeps that from being recorded as the
    // client's close code.
    QObject::connect(ws, &QWebSocket::aboutToClose, ws, [this, stream] {
        if (stream->closing)
            return;
        stream->closing = true;
        const int code = int(stream->socket->closeCode());
        record(stream, [code](Connection &connection) { connection.clientCloseCode = code; });
    });
    QObject::connect(ws, &QWebSocket::disconnected, ws, [this, stream] {
        stream->flooding = false;
        record(stream, [](Connection &connection) { connection.disconnected = true; });
        if (stream->target)
            stream->target->abort();
        // The client left while the machine was still being reached: dropping the notifier first
        // means its outcome is never handled.
        stream->connected.reset();
        if (stream->connecting >= 0) {
            ::close(stream->connecting);
            stream->connecting = -1;
        }
    });

    switch (plan.kind) {
    case Plan::Kind::relay:
        startRelay(stream);
        break;
    // The text does not end the stream: the relay starts behind it, after a refusal frame as well.
    case Plan::Kind::text:
        ws->sendTextMessage(plan.text);
        startRelay(stream);
        break;
    case Plan::Kind::closeAfter:
        if (!plan.output.isEmpty()) {
            ws->sendBinaryMessage(plan.output);
            record(stream, [&plan](Connection &connection) { connection.sent += plan.output.size(); });
        }
        closeStream(stream, plan.code);
        break;
    case Plan::Kind::oversize: {
        // 16777217 bytes in one message, one more than 16 MiB. No relay follows and the stream
        // stays open.
        const QByteArray message(16 * 1024 * 1024 + 1, 'x');
        ws->sendBinaryMessage(message);
        record(stream, [&message](Connection &connection) { connection.sent += message.size(); });
        break;
    }
    case Plan::Kind::flood:
        stream->flooding = true;
        // Each time the socket has written some bytes, the queue is topped up again.
        QObject::connect(ws, &QWebSocket::bytesWritten, ws, [this, stream] { flood(stream); });
        flood(stream);
        break;
    }
}

void FakePortStreamArea::startRelay(Stream *stream)
{
    if (stream->machine) {
        reachMachine(stream);
        return;
    }
    stream->target = std::make_unique<QTcpSocket>();
    relayTarget(stream);
    stream->target->connectToHost(QHostAddress(QHostAddress::LocalHost), stream->targetPort);
}

void FakePortStreamArea::relayTarget(Stream *stream)
{
    QTcpSocket *target = stream->target.get();
    QWebSocket *ws = stream->socket.get();
    // Also called as the target disconnects, to send on what it left unread. The open check covers
    // a target already aborted, which can no longer be read.
    const auto forward = [this, stream] {
        if (!stream->target->isOpen())
            return;
        const QByteArray bytes = stream->target->readAll();
        if (bytes.isEmpty() || stream->closing)
            return;
        stream->socket->sendBinaryMessage(bytes);
        record(stream, [&bytes](Connection &connection) { connection.sent += bytes.size(); });
    };
    QObject::connect(target, &QTcpSocket::readyRead, ws, forward);
    // The last bytes go out before the close, since forward() sends nothing once closeStream() has
    // set `closing`.
    QObject::connect(target, &QTcpSocket::disconnected, ws, [this, stream, forward] {
        forward();
        closeStream(stream, 1000);
    });
    QObject::connect(target, &QAbstractSocket::errorOccurred, ws, [this, stream](QAbstractSocket::SocketError error) {
        // The server closing shows as this error before its disconnect.
        if (error != QAbstractSocket::RemoteHostClosedError && !stream->closing)
            closeStream(stream, 1011);
    });
}

void FakePortStreamArea::refuseClosed(Stream *stream)
{
    // Refused as the platform refuses a port of the agent's machine that no server has
    // opened, and left for the client to close.
    if (!stream->closing)
        stream->socket->sendTextMessage(u"{\"type\":\"refused\",\"reason\":\"port_closed\"}"_s);
}

void FakePortStreamArea::reachMachine(Stream *stream)
{
    // Only a server of the agent's own processes is reached: on this computer the same port
    // may be another program's, the application's own forwarder of that port among them,
    // which would hand the connection straight back here.
    const std::optional<FakeAgentMachine::Server> server = stream->machine->server(stream->port);
    if (!server) {
        refuseClosed(stream);
        return;
    }
    const int made = stream->machine->socketFor(server->address);
    if (made < 0) {
        closeStream(stream, 1011);
        return;
    }
    sockaddr_storage to {};
    socklen_t length = 0;
    if (server->address.protocol() == QAbstractSocket::IPv6Protocol) {
        auto *six = reinterpret_cast<sockaddr_in6 *>(&to);
        six->sin6_family = AF_INET6;
        six->sin6_port = htons(server->port);
        const Q_IPV6ADDR bytes = server->address.toIPv6Address();
        std::memcpy(&six->sin6_addr, bytes.c, sizeof bytes.c);
        length = sizeof *six;
    } else {
        auto *four = reinterpret_cast<sockaddr_in *>(&to);
        four->sin_family = AF_INET;
        four->sin_port = htons(server->port);
        four->sin_addr.s_addr = htonl(server->address.toIPv4Address());
        length = sizeof *four;
    }
    stream->connecting = made;
    int result = 0;
    do {
        result = ::connect(made, reinterpret_cast<const sockaddr *>(&to), length);
    } while (result != 0 && errno == EINTR);
    // Ends the attempt, whether connect() answered at once or the notifier did. Taking the
    // descriptor out of `connecting` leaves one owner: it is either closed here or handed to the
    // QTcpSocket, and neither the disconnect handler nor the destructor closes it again.
    const auto settle = [this, stream](int error) {
        stream->connected.reset();
        const int socket = std::exchange(stream->connecting, -1);
        if (error != 0) {
            ::close(socket);
            // The server went between the look and the connection.
            if (error == ECONNREFUSED)
                refuseClosed(stream);
            else
                closeStream(stream, 1011);
            return;
        }
        stream->target = std::make_unique<QTcpSocket>();
        if (!stream->target->setSocketDescriptor(socket, QAbstractSocket::ConnectedState)) {
            ::close(socket);
            closeStream(stream, 1011);
            return;
        }
        // The handlers are wired before the waiting bytes are written, so the server's answer to
        // them is relayed.
        relayTarget(stream);
        if (!stream->waiting.isEmpty())
            stream->target->write(std::exchange(stream->waiting, {}));
    };
    // Anything but EINPROGRESS is already the final outcome, for example ECONNREFUSED, which
    // becomes a "port_closed" refusal.
    if (result == 0 || errno != EINPROGRESS) {
        settle(result == 0 ? 0 : errno);
        return;
    }
    stream->connected = std::make_unique<QSocketNotifier>(made, QSocketNotifier::Write);
    QObject::connect(stream->connected.get(), &QSocketNotifier::activated, stream->socket.get(), [stream, settle] {
        // Becoming writable says only that the attempt is over; SO_ERROR says whether it
        // succeeded, with 0 for connected.
        int error = 0;
        socklen_t size = sizeof error;
        if (::getsockopt(stream->connecting, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
            error = errno;
        // Disabled before it goes: the relay's own socket watches the same descriptor next.
        stream->connected->setEnabled(false);
        // Released and deleted later because this runs inside the notifier's own signal; settle()
        // then finds `connected` empty.
        stream->connected.release()->deleteLater();
        settle(error);
    });
}

// Keeps about 1 MiB queued without growing without bound: a message is added only while less than
// that is pending, so the backlog stays near 2 MiB at most when the client does not read.
void FakePortStreamArea::flood(Stream *stream)
{
    QWebSocket *ws = stream->socket.get();
    while (stream->flooding && !stream->closing && ws->state() == QAbstractSocket::ConnectedState
        && ws->bytesToWrite() < kFloodMessage) {
        ws->sendBinaryMessage(QByteArray(kFloodMessage, 'f'));
        record(stream, [](Connection &connection) { connection.sent += kFloodMessage; });
    }
}

// The first close wins: a later call with another code does nothing, so a 1011 for a failed target
// is not followed by a 1000. The flag is set before close() because aboutToClose is emitted from
// within it.
void FakePortStreamArea::closeStream(Stream *stream, int code)
{
    if (stream->closing)
        return;
    stream->closing = true;
    stream->socket->close(QWebSocketProtocol::CloseCode(code));
}

} // namespace quenby::test
