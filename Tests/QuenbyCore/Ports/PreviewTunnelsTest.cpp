#include "Ports/PreviewTunnels.h"

#include "Ports/TunnelHandshake.h"
#include "Fakes/AgentWeb/HeldNameServer.h"
#include "Support/ActionTimer.h"

#include "Support/ManualActionTimer.h"
#include "Support/RunTask.h"
#include "Support/UntilDone.h"

#include <QFutureInterface>
#include <QNetworkInterface>
#include <QSet>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <memory>
#include <mutex>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using quenby::test::spinFor;

namespace {

// A client that speaks SOCKS5 as the web engine does: no authentication, then CONNECT.
struct TunnelClient
{
    QTcpSocket socket;
    QByteArray received;

    bool open(quint16 proxy)
    {
        socket.connectToHost(QHostAddress(QHostAddress::LocalHost), proxy);
        return socket.waitForConnected(test::untilDoneMs);
    }
    void send(const QByteArray &bytes) { socket.write(bytes); }
    // Reads until `count` bytes came, or the proxy closed.
    bool take(qsizetype count)
    {
        const bool done = spinFor([&] {
            received += socket.readAll();
            return received.size() >= count || socket.state() == QAbstractSocket::UnconnectedState;
        });
        received += socket.readAll();
        return done && received.size() >= count;
    }
    static QByteArray named(const QByteArray &name, quint16 port)
    {
        return QByteArray("\x05\x01\x00\x03", 4) + char(name.size()) + name + char(port >> 8) + char(port & 0xFF);
    }
};

constexpr char greeting[] = "\x05\x01\x00";

// Answers who made each connection as `answer` says, one at a time.
decltype(PreviewTunnels::Services::ownUsers) eachConnection(std::function<bool()> answer)
{
    return [answer = std::move(answer)](const QList<LoopbackPeer::Connection> &connections,
               const std::function<bool(qsizetype)> &) {
        QList<bool> own;
        for (qsizetype i = 0; i < connections.size(); ++i)
            own.append(answer());
        return own;
    };
}

// Timers that never run out: a tunnel waits for its request and for its target as long as a
// test takes.
std::unique_ptr<ActionTimer> untimed()
{
    return std::make_unique<ManualActionTimer>(std::make_shared<ManualActionWait>());
}

// Lets a held owner check go however a test ends, before the tunnels wait for their threads.
struct Released
{
    std::shared_ptr<QSemaphore> table;
    ~Released() { table->release(1'000); }
};

// Answers each name from a table once the test lets it, as a resolver on another thread would.
struct HeldLookUps
{
    QHash<QString, QList<QHostAddress>> names;
    QList<std::pair<QString, QFutureInterface<QList<QHostAddress>>>> waiting;

    PreviewTunnels::LookUp lookUp()
    {
        return [this](const QString &name) {
            QFutureInterface<QList<QHostAddress>> promise;
            promise.reportStarted();
            waiting.append({ name, promise });
            return promise.future();
        };
    }
    void answerAll()
    {
        for (auto &[name, promise] : waiting) {
            promise.reportResult(names.value(name));
            promise.reportFinished();
        }
        waiting.clear();
    }
};

TEST(PreviewTunnelsTest, ANameReachesOnlyTheAddressItsAnswerWasJudgedBy)
{
    // 127.0.0.2 stands for a public address here; 127.0.0.1 for this computer.
    QTcpServer mine;
    ASSERT_TRUE(mine.listen(QHostAddress(u"127.0.0.1"_s), 0));
    QTcpServer theirs;
    if (!theirs.listen(QHostAddress(u"127.0.0.2"_s), mine.serverPort()))
        GTEST_SKIP() << "127.0.0.2 cannot be listened on here";
    HeldLookUps lookUps;
    lookUps.names.insert(u"rebind.test"_s, { QHostAddress(u"127.0.0.1"_s) });
    lookUps.names.insert(u"mixed.test"_s, { QHostAddress(u"127.0.0.1"_s), QHostAddress(u"127.0.0.2"_s) });
    PreviewTunnels tunnels({ .lookUp = lookUps.lookUp(),
        .allowed = [](const QHostAddress &address) { return address != QHostAddress(u"127.0.0.1"_s); } });
    ASSERT_TRUE(tunnels.listen());
    const quint16 port = mine.serverPort();

    // A name answering this computer is refused ("not allowed"), and nothing is connected.
    {
        TunnelClient client;
        ASSERT_TRUE(client.open(tunnels.port()));
        client.send(QByteArray(greeting, 3) + TunnelClient::named("rebind.test", port));
        ASSERT_TRUE(client.take(2));
        EXPECT_EQ(client.received.left(2), QByteArray("\x05\x00", 2));
        // The proxy waits for the look-up without answering; the test thread is not held.
        ASSERT_TRUE(spinFor([&] { return lookUps.waiting.size() == 1; }));
        EXPECT_EQ(client.received.size(), 2);
        lookUps.answerAll();
        ASSERT_TRUE(client.take(12));
        EXPECT_EQ(client.received.at(3), '\x02');
        EXPECT_FALSE(mine.hasPendingConnections());
    }

    // A name answering both connects to the address that may be reached, and relays.
    TunnelClient client;
    ASSERT_TRUE(client.open(tunnels.port()));
    client.send(QByteArray(greeting, 3) + TunnelClient::named("mixed.test", port));
    ASSERT_TRUE(spinFor([&] { return lookUps.waiting.size() == 1; }));
    lookUps.answerAll();
    ASSERT_TRUE(spinFor([&] { return theirs.hasPendingConnections(); }));
    std::unique_ptr<QTcpSocket> far(theirs.nextPendingConnection());
    ASSERT_TRUE(client.take(12));
    EXPECT_EQ(client.received.at(1), '\x00');
    client.received.clear();
    client.send("GET / HTTP/1.1\r\nHost: mixed.test\r\n\r\n");
    QByteArray asked;
    ASSERT_TRUE(spinFor([&] {
        asked += far->readAll();
        return asked.endsWith("\r\n\r\n");
    }));
    EXPECT_EQ(asked, QByteArray("GET / HTTP/1.1\r\nHost: mixed.test\r\n\r\n"));
    far->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
    ASSERT_TRUE(client.take(40));
    EXPECT_TRUE(client.received.endsWith("ok"));
    EXPECT_FALSE(mine.hasPendingConnections());
}

TEST(PreviewTunnelsTest, WhatTheClientSendsBeforeTheTunnelStandsReachesTheTargetOnceAndInOrder)
{
    QTcpServer target;
    ASSERT_TRUE(target.listen(QHostAddress(u"127.0.0.1"_s), 0));
    HeldLookUps lookUps;
    lookUps.names.insert(u"early.test"_s, { QHostAddress(u"127.0.0.1"_s) });
    PreviewTunnels tunnels({ .lookUp = lookUps.lookUp(), .allowed = [](const QHostAddress &) { return true; } });
    ASSERT_TRUE(tunnels.listen());

    // The start of the request comes with the handshake, and more than the proxy holds for a
    // side comes while the name is looked up.
    QByteArray later(3 * PreviewTunnels::relayHold, '\0');
    for (qsizetype i = 0; i < later.size(); ++i)
        later[i] = char('a' + i % 23);
    TunnelClient client;
    ASSERT_TRUE(client.open(tunnels.port()));
    client.send(QByteArray(greeting, 3) + TunnelClient::named("early.test", target.serverPort()) + "first:");
    ASSERT_TRUE(spinFor([&] { return lookUps.waiting.size() == 1; }));
    client.send(later);
    // Some of it is on its way before the name is answered.
    ASSERT_TRUE(spinFor([&] { return client.socket.bytesToWrite() < later.size(); }));
    lookUps.answerAll();

    ASSERT_TRUE(spinFor([&] { return target.hasPendingConnections(); }));
    std::unique_ptr<QTcpSocket> far(target.nextPendingConnection());
    const QByteArray expected = "first:" + later;
    QByteArray arrived;
    ASSERT_TRUE(spinFor([&] {
        arrived += far->readAll();
        return arrived.size() >= expected.size();
    }));
    EXPECT_EQ(arrived.size(), expected.size());
    EXPECT_TRUE(arrived == expected);
    ASSERT_TRUE(client.take(12));
    EXPECT_EQ(client.received.left(4), QByteArray("\x05\x00\x05\x00", 4));
}

TEST(PreviewTunnelsTest, OnlyPlainConnectRequestsAreServed)
{
    HeldLookUps lookUps;
    PreviewTunnels tunnels({ .lookUp = lookUps.lookUp(), .allowed = [](const QHostAddress &) { return true; } });
    ASSERT_TRUE(tunnels.listen());
    const struct
    {
        const char *name;
        QByteArray sent;
        QByteArray answer;
    } cases[] = {
        { "a password is all it offers", QByteArray("\x05\x01\x02", 3), QByteArray("\x05\xFF", 2) },
        { "a bind request", QByteArray(greeting, 3) + QByteArray("\x05\x02\x00\x01\x7f\x00\x00\x01\x00\x50", 10),
            QByteArray("\x05\x00\x05\x07", 4) },
        { "an unknown kind of address", QByteArray(greeting, 3) + QByteArray("\x05\x01\x00\x09\x00\x50", 6),
            QByteArray("\x05\x00\x05\x08", 4) },
        { "a name with a space", QByteArray(greeting, 3) + TunnelClient::named("a b.test", 80),
            QByteArray("\x05\x00\x05\x01", 4) },
        { "socks 4", QByteArray("\x04\x01\x00\x50\x7f\x00\x00\x01\x00", 9), QByteArray() },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TunnelClient client;
        ASSERT_TRUE(client.open(tunnels.port()));
        client.send(c.sent);
        ASSERT_TRUE(spinFor([&] {
            client.received += client.socket.readAll();
            return client.socket.state() == QAbstractSocket::UnconnectedState;
        }));
        client.received += client.socket.readAll();
        EXPECT_EQ(client.received.left(c.answer.size()), c.answer);
        EXPECT_TRUE(lookUps.waiting.isEmpty());
    }
    EXPECT_TRUE(spinFor([&] { return tunnels.tunnels() == 0; }));
}

TEST(PreviewTunnelsTest, ThisComputerIsNeverReachedThroughATunnel)
{
    const QList<QHostAddress> own { QHostAddress(u"192.168.1.5"_s), QHostAddress(u"fe80::1"_s) };
    const struct
    {
        const char *address;
        bool reached;
    } cases[] = {
        { "127.0.0.1", false },
        { "127.8.9.1", false },
        { "::1", false },
        { "::ffff:127.0.0.1", false },
        { "0.0.0.0", false },
        { "::", false },
        { "192.168.1.5", false },
        { "::ffff:192.168.1.5", false },
        { "fe80::1", false },
        { "93.184.216.34", true },
        { "10.0.0.2", true },
        { "2606:2800:220:1:248:1893:25c8:1946", true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(PreviewTunnels::mayConnect(QHostAddress(QString::fromLatin1(c.address)), own), c.reached);
    }
    EXPECT_EQ(PreviewTunnels::proxySwitch(40123),
        QByteArray("--proxy-server=socks5://127.0.0.1:40123 --proxy-bypass-list=<-loopback> "
                   "--force-webrtc-ip-handling-policy=disable_non_proxied_udp"));
}

// What a tunnel request for `host` at `port` gets: true when the tunnel stood.
bool tunnelStands(quint16 proxy, const QByteArray &request)
{
    TunnelClient client;
    if (!client.open(proxy))
        return false;
    client.send(QByteArray(greeting, 3) + request);
    return client.take(12) && client.received.at(3) == '\x00';
}

QByteArray addressRequest(const char *address, quint16 port)
{
    return TunnelHandshake::requestBytes({ QString::fromLatin1(address), false, port });
}

// The engine reaches this computer through the tunnels too: an agent's server that redirects
// the page to another service of this computer, by any spelling of its addresses, gets the
// engine no connection to it, whatever the engine's own policy hooks did with the redirect.
TEST(PreviewTunnelsTest, OfThisComputerOnlyTheForwardsAreReachedAndOnlyByTheirAddress)
{
    // The forward: a raw server that answers every request with a redirect to the service.
    QTcpServer forward;
    ASSERT_TRUE(forward.listen(QHostAddress(QHostAddress::LocalHost), 0));
    QTcpServer service;
    ASSERT_TRUE(service.listen(QHostAddress(QHostAddress::Any), 0));
    const QByteArray servicePort = QByteArray::number(service.serverPort());
    QList<std::shared_ptr<QTcpSocket>> served;
    QObject::connect(&forward, &QTcpServer::newConnection, &forward, [&] {
        while (QTcpSocket *socket = forward.nextPendingConnection()) {
            served.append(std::shared_ptr<QTcpSocket>(socket, [](QTcpSocket *gone) { gone->deleteLater(); }));
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, servicePort] {
                const QByteArray asked = socket->readAll();
                const QByteArray status = asked.startsWith("POST") ? "307 Temporary Redirect" : "302 Found";
                socket->write("HTTP/1.1 " + status + "\r\nLocation: http://127.0.0.1:" + servicePort
                    + "/admin\r\nContent-Length: 0\r\n\r\n");
            });
        }
    });
    // What a name server (or /etc/hosts) may answer for names of this computer.
    const QStringList ownNames { u"localhost"_s, u"rebind.test"_s, u"127.1"_s, u"2130706433"_s, u"0x7f000001"_s,
        u"017700000001"_s, u"0"_s };
    PreviewTunnels tunnels({ .lookUp = [](const QString &) {
                                return QtFuture::makeReadyFuture(QList<QHostAddress> { QHostAddress(QHostAddress::LocalHost) });
                            },
        .forward = [&forward](quint16 port) { return port == forward.serverPort(); } });
    ASSERT_TRUE(tunnels.listen());

    // Through the forward's tunnel, a GET and a POST are each sent on to this computer.
    TunnelClient client;
    ASSERT_TRUE(client.open(tunnels.port()));
    client.send(QByteArray(greeting, 3) + addressRequest("127.0.0.1", forward.serverPort()));
    ASSERT_TRUE(client.take(12));
    ASSERT_EQ(client.received.at(3), '\x00');
    client.received.clear();
    client.send("POST /form HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 1\r\n\r\nx");
    ASSERT_TRUE(spinFor([&] {
        client.received += client.socket.readAll();
        return client.received.endsWith("\r\n\r\n");
    }));
    EXPECT_TRUE(client.received.startsWith("HTTP/1.1 307"));
    EXPECT_TRUE(client.received.contains(QByteArray("Location: http://127.0.0.1:" + servicePort + "/admin")));

    QList<QHostAddress> own;
    for (const QHostAddress &address : QNetworkInterface::allAddresses()) {
        if (!address.isLoopback() && address.protocol() == QAbstractSocket::IPv4Protocol)
            own.append(address);
    }
    struct Spelling
    {
        QString name;
        QByteArray request;
    };
    QList<Spelling> spellings {
        { u"127.0.0.1"_s, addressRequest("127.0.0.1", service.serverPort()) },
        { u"127.0.0.1 as a name"_s, TunnelHandshake::requestBytes({ u"127.0.0.1"_s, true, service.serverPort() }) },
        { u"127.8.9.1"_s, addressRequest("127.8.9.1", service.serverPort()) },
        { u"0.0.0.0"_s, addressRequest("0.0.0.0", service.serverPort()) },
        { u"::1"_s, addressRequest("::1", service.serverPort()) },
        { u"::ffff:127.0.0.1"_s, addressRequest("::ffff:127.0.0.1", service.serverPort()) },
    };
    for (const QString &name : ownNames)
        spellings.append({ name, TunnelClient::named(name.toLatin1(), service.serverPort()) });
    for (const QHostAddress &address : own)
        spellings.append({ address.toString(), addressRequest(address.toString().toLatin1().constData(), service.serverPort()) });
    for (const Spelling &spelling : spellings) {
        SCOPED_TRACE(spelling.name.toStdString());
        EXPECT_FALSE(tunnelStands(tunnels.port(), spelling.request));
    }
    // Nor is the forward itself reached by a name or another loopback address.
    for (const char *name : { "localhost", "rebind.test" }) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(tunnelStands(tunnels.port(), TunnelClient::named(name, forward.serverPort())));
    }
    EXPECT_FALSE(tunnelStands(tunnels.port(), addressRequest("127.0.0.2", forward.serverPort())));
    EXPECT_FALSE(tunnelStands(tunnels.port(), addressRequest("::1", forward.serverPort())));
    // By its address, the way the engine writes it (a name that is an address), it is.
    EXPECT_TRUE(tunnelStands(tunnels.port(), TunnelHandshake::requestBytes({ u"127.0.0.1"_s, true, forward.serverPort() })));
    ASSERT_TRUE(spinFor([&] { return served.size() == 2; }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(service.hasPendingConnections());
}

// Another user's program that finds the port is closed at once and answered nothing.
TEST(PreviewTunnelsTest, AnotherUsersConnectionIsClosedUnanswered)
{
    HeldLookUps lookUps;
    std::atomic<int> asked = 0;
    PreviewTunnels tunnels({ .lookUp = lookUps.lookUp(),
        .allowed = [](const QHostAddress &) { return true; },
        .ownUsers = eachConnection([&asked] {
            ++asked;
            return false;
        }) });
    ASSERT_TRUE(tunnels.listen());
    TunnelClient client;
    ASSERT_TRUE(client.open(tunnels.port()));
    client.send(QByteArray(greeting, 3) + TunnelClient::named("example.test", 80));
    ASSERT_TRUE(spinFor([&] {
        client.received += client.socket.readAll();
        return client.socket.state() == QAbstractSocket::UnconnectedState;
    }));
    EXPECT_EQ(client.received, QByteArray());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(tunnels.tunnels(), 0);
    EXPECT_TRUE(lookUps.waiting.isEmpty());
}

// Connections that say nothing hold a descriptor each: only a few wait at once, for a short
// while, and a client that speaks at once (the engine) is still served beside them.
TEST(PreviewTunnelsTest, OnlyAFewConnectionsWaitForTheirHandshakeAndNotForLong)
{
    QTcpServer target;
    ASSERT_TRUE(target.listen(QHostAddress(QHostAddress::LocalHost), 0));
    HeldLookUps lookUps;
    lookUps.names.insert(u"served.test"_s, { QHostAddress(QHostAddress::LocalHost) });
    QList<std::shared_ptr<ManualActionWait>> waits;
    PreviewTunnels tunnels({ .lookUp = lookUps.lookUp(),
        .allowed = [](const QHostAddress &) { return true; },
        .timers = [&waits]() -> std::unique_ptr<ActionTimer> {
            waits.append(std::make_shared<ManualActionWait>());
            return std::make_unique<ManualActionTimer>(waits.last());
        } });
    ASSERT_TRUE(tunnels.listen());

    constexpr int extra = 5;
    std::vector<std::unique_ptr<TunnelClient>> silent;
    for (int i = 0; i < PreviewTunnels::handshakesWaiting + extra; ++i) {
        silent.push_back(std::make_unique<TunnelClient>());
        ASSERT_TRUE(silent.back()->open(tunnels.port()));
        // One at a time, so that which waited longest is known.
        ASSERT_TRUE(spinFor([&] { return int(waits.size()) == i + 1; }));
    }
    // The ones that waited longest went.
    for (int i = 0; i < extra; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(spinFor([&] { return silent.at(i)->socket.state() == QAbstractSocket::UnconnectedState; }));
    }
    EXPECT_EQ(tunnels.handshaking(), PreviewTunnels::handshakesWaiting);
    EXPECT_EQ(tunnels.tunnels(), PreviewTunnels::handshakesWaiting);
    for (const std::shared_ptr<ManualActionWait> &wait : std::as_const(waits))
        EXPECT_EQ(wait->starts, 1);
    EXPECT_EQ(waits.last()->wait, PreviewTunnels::handshakeWait);
    EXPECT_LE(PreviewTunnels::handshakeWait, std::chrono::milliseconds(5'000));

    // A client that speaks at once takes the place of the one that waited longest.
    TunnelClient engine;
    ASSERT_TRUE(engine.open(tunnels.port()));
    engine.send(QByteArray(greeting, 3) + TunnelClient::named("served.test", target.serverPort()));
    ASSERT_TRUE(spinFor([&] { return lookUps.waiting.size() == 1; }));
    EXPECT_TRUE(spinFor([&] { return silent.at(extra)->socket.state() == QAbstractSocket::UnconnectedState; }));
    // Its request came: it has the longer while a tunnel takes to stand.
    EXPECT_EQ(waits.last()->wait, PreviewTunnels::standWait);
    EXPECT_EQ(tunnels.handshaking(), PreviewTunnels::handshakesWaiting - 1);
    lookUps.answerAll();
    ASSERT_TRUE(engine.take(12));
    EXPECT_EQ(engine.received.at(3), '\x00');

    // The silent ones' time runs out: each is closed, and the engine's tunnel stays.
    for (const std::shared_ptr<ManualActionWait> &wait : std::as_const(waits))
        (void)wait->fire();
    for (const std::unique_ptr<TunnelClient> &client : silent)
        EXPECT_TRUE(spinFor([&] { return client->socket.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(tunnels.handshaking(), 0);
    EXPECT_EQ(tunnels.tunnels(), 1);
    EXPECT_EQ(engine.socket.state(), QAbstractSocket::ConnectedState);
}

// A burst of connections past the owner check's room: those past it wait for it in the order
// they came, and each is served.
TEST(PreviewTunnelsTest, ABurstPastTheCheckLineWaitsItsTurnAndIsServedInOrder)
{
    QTcpServer target;
    ASSERT_TRUE(target.listen(QHostAddress(QHostAddress::LocalHost), 0));
    HeldLookUps lookUps;
    lookUps.names.insert(u"burst.test"_s, { QHostAddress(QHostAddress::LocalHost) });
    // The check answers once every connection of the burst has sent its request.
    const auto table = std::make_shared<QSemaphore>();
    PreviewTunnels tunnels({ .lookUp = lookUps.lookUp(),
        .allowed = [](const QHostAddress &) { return true; },
        .ownUsers = [table](const QList<LoopbackPeer::Connection> &connections, const std::function<bool(qsizetype)> &) {
            table->acquire();
            table->release();
            return QList<bool>(connections.size(), true);
        },
        .timers = untimed });
    const Released released { table };
    ASSERT_TRUE(tunnels.listen());
    constexpr int burst = PreviewTunnels::handshakesWaiting + 8;
    std::vector<std::unique_ptr<TunnelClient>> clients;
    for (int i = 0; i < burst; ++i) {
        clients.push_back(std::make_unique<TunnelClient>());
        clients.back()->socket.connectToHost(QHostAddress(QHostAddress::LocalHost), tunnels.port());
        clients.back()->send(QByteArray(greeting, 3) + TunnelClient::named("burst.test", target.serverPort()));
    }
    ASSERT_TRUE(spinFor([&] {
        return std::all_of(clients.cbegin(), clients.cend(), [](const std::unique_ptr<TunnelClient> &client) {
            const QAbstractSocket::SocketState state = client->socket.state();
            return state == QAbstractSocket::UnconnectedState
                || (state == QAbstractSocket::ConnectedState && client->socket.bytesToWrite() == 0);
        });
    }));
    EXPECT_EQ(tunnels.checking(), PreviewTunnels::handshakesWaiting);
    table->release();
    // Each is answered as it is served, and its name is asked for at once.
    for (int i = 0; i < burst; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(clients.at(i)->take(2));
    }
    EXPECT_EQ(lookUps.waiting.size(), burst);
    lookUps.answerAll();
    for (int i = 0; i < burst; ++i) {
        SCOPED_TRACE(i);
        TunnelClient &client = *clients.at(i);
        ASSERT_TRUE(client.take(12));
        EXPECT_EQ(client.received.left(4), QByteArray("\x05\x00\x05\x00", 4));
    }
    EXPECT_EQ(tunnels.checking(), 0);
    EXPECT_EQ(tunnels.tunnels(), burst);
}

// Another user's program keeps the owner check's line full: every connection of its that the
// check closes it makes anew at once, before the check has even answered. None of the
// person's connections that came meanwhile is refused; each is served in its turn.
TEST(PreviewTunnelsTest, AnotherUserWhoKeepsTheCheckLineFullRefusesNoneOfThePersons)
{
    // The other user's connections, made on whichever thread, by their own ends' ports.
    struct Other
    {
        std::mutex lock;
        QSet<quint16> ports;
        std::vector<int> sockets;
        int made = 0;
        std::atomic<quint16> proxy = 0;

        ~Other()
        {
            for (const int socket : sockets)
                ::close(socket);
        }
        bool connect()
        {
            // Never waiting, as a program that makes them as fast as it can.
            const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            if (socket < 0)
                return false;
            sockaddr_in end {};
            end.sin_family = AF_INET;
            end.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            socklen_t length = sizeof(end);
            if (::bind(socket, reinterpret_cast<const sockaddr *>(&end), sizeof(end)) != 0
                || ::getsockname(socket, reinterpret_cast<sockaddr *>(&end), &length) != 0) {
                ::close(socket);
                return false;
            }
            {
                const std::lock_guard held(lock);
                ports.insert(ntohs(end.sin_port));
                sockets.push_back(socket);
                ++made;
            }
            end.sin_port = htons(proxy.load());
            return ::connect(socket, reinterpret_cast<const sockaddr *>(&end), sizeof(end)) == 0 || errno == EINPROGRESS;
        }
    };
    constexpr int refills = 4 * PreviewTunnels::handshakesWaiting;
    const auto other = std::make_shared<Other>();
    const auto table = std::make_shared<QSemaphore>();
    const auto asked = std::make_shared<std::atomic<int>>(0);
    HeldLookUps lookUps;
    PreviewTunnels tunnels({ .lookUp = lookUps.lookUp(),
        .allowed = [](const QHostAddress &) { return true; },
        .ownUsers = [other, table, asked](const QList<LoopbackPeer::Connection> &connections,
                        const std::function<bool(qsizetype)> &) {
            // The first askings wait until the person's connections came.
            if (++*asked <= PreviewTunnels::checksRunning)
                table->acquire();
            QList<bool> own;
            int theirs = 0;
            for (const LoopbackPeer::Connection &connection : connections) {
                const std::lock_guard held(other->lock);
                own.append(!other->ports.contains(connection.fromPort));
                theirs += own.last() ? 0 : 1;
            }
            for (int i = 0; i < theirs; ++i) {
                {
                    const std::lock_guard held(other->lock);
                    if (other->made >= PreviewTunnels::handshakesWaiting + refills)
                        break;
                }
                EXPECT_TRUE(other->connect());
            }
            return own;
        },
        .timers = untimed });
    const Released released { table };
    ASSERT_TRUE(tunnels.listen());
    other->proxy = tunnels.port();

    for (int i = 0; i < PreviewTunnels::handshakesWaiting; ++i)
        ASSERT_TRUE(other->connect());
    ASSERT_TRUE(spinFor([&] { return tunnels.checking() == PreviewTunnels::handshakesWaiting; }));
    constexpr int persons = 8;
    std::vector<std::unique_ptr<TunnelClient>> clients;
    for (int i = 0; i < persons; ++i) {
        clients.push_back(std::make_unique<TunnelClient>());
        ASSERT_TRUE(clients.back()->open(tunnels.port()));
        clients.back()->send(QByteArray(greeting, 3));
    }
    table->release(PreviewTunnels::checksRunning);
    for (int i = 0; i < persons; ++i) {
        SCOPED_TRACE(i);
        TunnelClient &client = *clients.at(i);
        ASSERT_TRUE(client.take(2));
        EXPECT_EQ(client.received, QByteArray("\x05\x00", 2));
        EXPECT_EQ(client.socket.state(), QAbstractSocket::ConnectedState);
    }
    EXPECT_EQ(tunnels.handshaking(), persons);
}

// Tunnels over a HeldNameServer answering 127.0.0.1, to a target that takes every tunnel, for every user; the
// held names are let go when the world ends.
struct SlowTunnels
{
    std::shared_ptr<test::HeldNameServer> server
        = std::make_shared<test::HeldNameServer>(QHostAddress(QHostAddress::LocalHost));
    QTcpServer target;
    PreviewTunnels tunnels { { .resolve = test::HeldNameServer::resolver(server),
        .allowed = [](const QHostAddress &) { return true; },
        .ownUsers = eachConnection([] { return true; }) } };

    ~SlowTunnels() { server->release(); }
    bool listening() { return target.listen(QHostAddress(QHostAddress::LocalHost), 0) && tunnels.listen(); }
    // A tunnel to `name`: one at a time, each taken in before the next connects, as the
    // engine's come.
    std::unique_ptr<TunnelClient> ask(const QByteArray &name)
    {
        auto client = std::make_unique<TunnelClient>();
        const int before = tunnels.tunnels();
        EXPECT_TRUE(client->open(tunnels.port()));
        client->send(QByteArray(greeting, 3) + TunnelClient::named(name, target.serverPort()));
        EXPECT_TRUE(spinFor([&] { return tunnels.tunnels() > before && tunnels.handshaking() == 0; }));
        return client;
    }
};

// Tunnels whose name servers hold every look-up slot; a page then asks for a hundred names
// and leaves (its connections close). Those names are never asked; the address the person went
// to stands at once, and a later page's name is asked as soon as a slot frees.
TEST(PreviewTunnelsTest, ALookUpWhoseTunnelWentIsDroppedAndThePersonsNameGoesFirst)
{
    SlowTunnels world;
    ASSERT_TRUE(world.listening());
    PreviewTunnels &tunnels = world.tunnels;
    const std::shared_ptr<test::HeldNameServer> &server = world.server;
    const auto ask = [&](const QByteArray &name) { return world.ask(name); };

    std::vector<std::unique_ptr<TunnelClient>> slow;
    for (int i = 0; i < PreviewTunnels::lookUpsRunning; ++i)
        slow.push_back(ask("held-" + QByteArray::number(i) + ".test"));
    ASSERT_TRUE(spinFor([&] { return server->holdingNow() == PreviewTunnels::lookUpsRunning; }));

    std::vector<std::unique_ptr<TunnelClient>> abandoned;
    for (int i = 0; i < 100; ++i)
        abandoned.push_back(ask("gone-" + QByteArray::number(i) + ".test"));
    ASSERT_TRUE(spinFor([&] { return tunnels.tunnels() == PreviewTunnels::lookUpsRunning + 100; }));
    for (const std::unique_ptr<TunnelClient> &client : abandoned)
        client->socket.abort();
    ASSERT_TRUE(spinFor([&] { return tunnels.tunnels() == PreviewTunnels::lookUpsRunning; }));

    tunnels.personAsked(u"typed.test"_s);
    const std::unique_ptr<TunnelClient> typed = ask("typed.test");
    ASSERT_TRUE(typed->take(12));
    EXPECT_EQ(typed->received.at(3), '\x00') << "the person's address stood while the pages' names were held";
    EXPECT_EQ(server->holdingNow(), PreviewTunnels::lookUpsRunning);

    const std::unique_ptr<TunnelClient> later = ask("later.test");
    ASSERT_TRUE(spinFor([&] { return tunnels.tunnels() == PreviewTunnels::lookUpsRunning + 2; }));
    server->release();
    ASSERT_TRUE(later->take(12));
    EXPECT_EQ(later->received.at(3), '\x00');
    const std::lock_guard held(server->lock);
    EXPECT_FALSE(std::any_of(server->asked.cbegin(), server->asked.cend(),
        [](const QString &name) { return name.startsWith(u"gone-"_s); }))
        << server->asked.join(u' ').toStdString();
    EXPECT_TRUE(server->asked.contains(u"later.test"_s));
}

// One preview's page asks for names its name server never answers; another preview's name,
// and a name no preview asked for, stand all the same. Once the first preview closes, its names
// still in line end refused.
TEST(PreviewTunnelsTest, APreviewsNamesThatNeverAnswerHoldOnlyItsOwnShare)
{
    SlowTunnels world;
    ASSERT_TRUE(world.listening());
    PreviewTunnels &tunnels = world.tunnels;
    const std::shared_ptr<test::HeldNameServer> &server = world.server;
    const auto ask = [&](const QByteArray &name) { return world.ask(name); };

    std::vector<std::unique_ptr<TunnelClient>> held;
    for (int i = 0; i < PreviewTunnels::lookUpsRunning + 2; ++i) {
        const QByteArray name = "held-" + QByteArray::number(i) + ".test";
        tunnels.pageAsked(u"first"_s, QString::fromLatin1(name));
        held.push_back(ask(name));
    }
    ASSERT_TRUE(spinFor([&] { return server->holdingNow() == PreviewTunnels::previewLookUpsRunning; }));

    tunnels.pageAsked(u"second"_s, u"free.test"_s);
    const std::unique_ptr<TunnelClient> second = ask("free.test");
    ASSERT_TRUE(second->take(12));
    EXPECT_EQ(second->received.at(3), '\x00');
    const std::unique_ptr<TunnelClient> nobodys = ask("unasked.test");
    ASSERT_TRUE(nobodys->take(12));
    EXPECT_EQ(nobodys->received.at(3), '\x00');
    EXPECT_EQ(server->holdingNow(), PreviewTunnels::previewLookUpsRunning);

    tunnels.previewGone(u"first"_s);
    const std::unique_ptr<TunnelClient> &waiting = held.back();
    ASSERT_TRUE(waiting->take(12));
    EXPECT_EQ(waiting->received.at(3), char(TunnelHandshake::unreachable));
}

// A name two previews asked for, however each spelt it (the previews hear Unicode, the engine
// asks by the ASCII form), is looked up in the share of either: with the first preview's share
// held, the other's names stand all the same, and so does a name the person typed in Unicode
// while the common share is held.
TEST(PreviewTunnelsTest, ANameTwoPreviewsAskedForInEitherSpellingStandsWhileOneOfTheirSharesIsHeld)
{
    SlowTunnels world;
    ASSERT_TRUE(world.listening());
    PreviewTunnels &tunnels = world.tunnels;
    const std::shared_ptr<test::HeldNameServer> &server = world.server;
    std::vector<std::unique_ptr<TunnelClient>> held;
    for (int i = 0; i < PreviewTunnels::previewLookUpsRunning + 1; ++i) {
        const QByteArray name = "held-first-" + QByteArray::number(i) + ".test";
        tunnels.pageAsked(u"first"_s, QString::fromLatin1(name));
        held.push_back(world.ask(name));
    }
    for (int i = 0; i < PreviewTunnels::lookUpsRunning; ++i)
        held.push_back(world.ask("held-common-" + QByteArray::number(i) + ".test"));
    ASSERT_TRUE(spinFor([&] {
        return server->holdingNow() == PreviewTunnels::previewLookUpsRunning + PreviewTunnels::lookUpsRunning;
    }));

    const struct
    {
        QString second;
        QString first;
        QByteArray asked;
    } cases[] = {
        { u"free.test"_s, u"free.test"_s, "free.test" },
        { u"Other.TEST"_s, u"other.test"_s, "other.test" },
        { u"bücher.test"_s, u"xn--bcher-kva.test"_s, "xn--bcher-kva.test" },
        { u"xn--mnchen-3ya.test"_s, u"münchen.test"_s, "xn--mnchen-3ya.test" },
    };
    // Each stays open, so that the tunnels only grow.
    std::vector<std::unique_ptr<TunnelClient>> stood;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.asked.constData());
        tunnels.pageAsked(u"second"_s, c.second);
        tunnels.pageAsked(u"first"_s, c.first);
        stood.push_back(world.ask(c.asked));
        ASSERT_TRUE(stood.back()->take(12));
        EXPECT_EQ(stood.back()->received.at(3), '\x00');
    }
    tunnels.personAsked(u"TÜR.test"_s);
    const std::unique_ptr<TunnelClient> typed = world.ask("xn--tr-xka.test");
    ASSERT_TRUE(typed->take(12));
    EXPECT_EQ(typed->received.at(3), '\x00');

    // Once the second preview closes, its names go to whichever asks next.
    tunnels.previewGone(u"second"_s);
    tunnels.pageAsked(u"third"_s, u"free.test"_s);
    const std::unique_ptr<TunnelClient> again = world.ask("free.test");
    ASSERT_TRUE(again->take(12));
    EXPECT_EQ(again->received.at(3), '\x00');
    EXPECT_EQ(server->holdingNow(), PreviewTunnels::previewLookUpsRunning + PreviewTunnels::lookUpsRunning);
}

// A page holds its own share with names that never answer, after asking first for a name
// another preview asks for later, and asking for more fresh names than the tunnels keep after
// the other preview asked for its own: neither of the other preview's names waits behind the
// page's.
TEST(PreviewTunnelsTest, APageThatAsksForAnotherPreviewsNamesHoldsNoneOfThem)
{
    SlowTunnels world;
    ASSERT_TRUE(world.listening());
    PreviewTunnels &tunnels = world.tunnels;
    const std::shared_ptr<test::HeldNameServer> &server = world.server;
    tunnels.pageAsked(u"page"_s, u"asked-first.test"_s);
    tunnels.pageAsked(u"other"_s, u"its-own.test"_s);
    std::vector<std::unique_ptr<TunnelClient>> held;
    for (int i = 0; i < PreviewTunnels::previewLookUpsRunning + 1; ++i) {
        const QByteArray name = "held-page-" + QByteArray::number(i) + ".test";
        tunnels.pageAsked(u"page"_s, QString::fromLatin1(name));
        held.push_back(world.ask(name));
    }
    ASSERT_TRUE(spinFor([&] { return server->holdingNow() == PreviewTunnels::previewLookUpsRunning; }));
    for (int i = 0; i < PreviewTunnels::namesAttributed; ++i)
        tunnels.pageAsked(u"page"_s, u"fresh-%1.test"_s.arg(i));
    tunnels.pageAsked(u"page"_s, u"its-own.test"_s);
    tunnels.pageAsked(u"other"_s, u"asked-first.test"_s);

    // Each stays open, so that the tunnels only grow.
    std::vector<std::unique_ptr<TunnelClient>> stood;
    for (const char *name : { "asked-first.test", "its-own.test" }) {
        SCOPED_TRACE(name);
        stood.push_back(world.ask(name));
        ASSERT_TRUE(stood.back()->take(12));
        EXPECT_EQ(stood.back()->received.at(3), '\x00');
    }
    EXPECT_EQ(server->holdingNow(), PreviewTunnels::previewLookUpsRunning);
}

// Who made a connection is asked away from the window's thread: while the kernel's long table
// is read for one connection, the tunnels serve another, and the first is admitted once its
// maker is known.
TEST(PreviewTunnelsTest, WhoMadeAConnectionIsAskedAwayFromTheMainThread)
{
    QTcpServer target;
    ASSERT_TRUE(target.listen(QHostAddress(QHostAddress::LocalHost), 0));
    HeldLookUps lookUps;
    lookUps.names.insert(u"served.test"_s, { QHostAddress(QHostAddress::LocalHost) });
    // Shared with the worker thread, and let go however the test ends, before the tunnels
    // wait for their threads.
    const auto slowTable = std::make_shared<QSemaphore>();
    const auto firstAsked = std::make_shared<std::atomic<bool>>(false);
    PreviewTunnels tunnels({ .lookUp = lookUps.lookUp(),
        .allowed = [](const QHostAddress &) { return true; },
        .ownUsers = eachConnection([slowTable, firstAsked] {
            if (!firstAsked->exchange(true))
                slowTable->acquire();
            return true;
        }) });
    const Released released { slowTable };
    ASSERT_TRUE(tunnels.listen());

    TunnelClient slow;
    ASSERT_TRUE(slow.open(tunnels.port()));
    ASSERT_TRUE(spinFor([&] { return firstAsked->load() && tunnels.checking() == 1; }));
    TunnelClient engine;
    ASSERT_TRUE(engine.open(tunnels.port()));
    engine.send(QByteArray(greeting, 3) + TunnelClient::named("served.test", target.serverPort()));
    ASSERT_TRUE(spinFor([&] { return lookUps.waiting.size() == 1; }));
    lookUps.answerAll();
    ASSERT_TRUE(engine.take(12));
    EXPECT_EQ(engine.received.at(3), '\x00');
    EXPECT_EQ(tunnels.checking(), 1);

    slow.send(QByteArray(greeting, 3) + TunnelClient::named("served.test", target.serverPort()));
    slowTable->release();
    ASSERT_TRUE(spinFor([&] { return tunnels.checking() == 0 && lookUps.waiting.size() == 1; }));
    lookUps.answerAll();
    ASSERT_TRUE(slow.take(12));
    EXPECT_EQ(slow.received.at(3), '\x00');
}

// The window's own work (smooth scaling, fills) runs on Qt's common threads: with every one of
// them busy, who made a connection is asked all the same, on the tunnels' own.
TEST(PreviewTunnelsTest, WhoMadeAConnectionIsAskedWhileTheCommonThreadsAreBusy)
{
    QThreadPool &common = *QThreadPool::globalInstance();
    const auto busy = std::make_shared<QSemaphore>();
    const Released released { busy };
    for (int i = 0; i < common.maxThreadCount(); ++i)
        common.start([busy] { busy->acquire(); });
    ASSERT_TRUE(spinFor([&] { return common.activeThreadCount() == common.maxThreadCount(); }));

    HeldLookUps lookUps;
    PreviewTunnels tunnels({ .lookUp = lookUps.lookUp(),
        .allowed = [](const QHostAddress &) { return true; },
        .ownUsers = eachConnection([] { return true; }) });
    ASSERT_TRUE(tunnels.listen());
    TunnelClient client;
    ASSERT_TRUE(client.open(tunnels.port()));
    client.send(QByteArray(greeting, 3));
    ASSERT_TRUE(client.take(2));
    EXPECT_EQ(client.received, QByteArray("\x05\x00", 2));
}

// While every thread of the checks is held (the kernel's long table), the connections that come
// wait in line and are all asked about at once when one frees; a connection that went while
// in line is not asked about, and one that went while asked about is told gone to its asking.
TEST(PreviewTunnelsTest, ConnectionsThatWaitedAreAskedAboutTogetherAndOneThatWentIsNot)
{
    struct Record
    {
        std::mutex lock;
        QList<qsizetype> sizes;
        QList<QList<bool>> wentSeen;
    };
    const auto record = std::make_shared<Record>();
    const auto table = std::make_shared<QSemaphore>();
    HeldLookUps lookUps;
    PreviewTunnels tunnels({ .lookUp = lookUps.lookUp(),
        .allowed = [](const QHostAddress &) { return true; },
        .ownUsers = [record, table](const QList<LoopbackPeer::Connection> &connections,
                        const std::function<bool(qsizetype)> &went) {
            qsizetype asking = 0;
            {
                const std::lock_guard held(record->lock);
                record->sizes.append(connections.size());
                asking = record->sizes.size();
            }
            if (asking <= PreviewTunnels::checksRunning)
                table->acquire();
            QList<bool> seen;
            for (qsizetype i = 0; i < connections.size(); ++i)
                seen.append(went(i));
            const std::lock_guard held(record->lock);
            record->wentSeen.append(seen);
            return QList<bool>(connections.size(), true);
        } });
    const Released released { table };
    ASSERT_TRUE(tunnels.listen());
    const auto askings = [&record] {
        const std::lock_guard held(record->lock);
        return record->sizes.size();
    };

    // Each of the first two holds a thread.
    std::vector<std::unique_ptr<TunnelClient>> clients;
    for (int i = 0; i < PreviewTunnels::checksRunning; ++i) {
        clients.push_back(std::make_unique<TunnelClient>());
        ASSERT_TRUE(clients.back()->open(tunnels.port()));
        ASSERT_TRUE(spinFor([&] { return askings() == i + 1; }));
    }
    constexpr int waiting = 6;
    for (int i = 0; i < waiting; ++i) {
        clients.push_back(std::make_unique<TunnelClient>());
        ASSERT_TRUE(clients.back()->open(tunnels.port()));
    }
    ASSERT_TRUE(spinFor([&] { return tunnels.checking() == PreviewTunnels::checksRunning + waiting; }));
    EXPECT_EQ(askings(), PreviewTunnels::checksRunning);
    // The first one asked about goes, and the first in line.
    const int asked = 0;
    const int inLine = PreviewTunnels::checksRunning;
    clients.at(asked)->socket.abort();
    clients.at(inLine)->socket.abort();
    ASSERT_TRUE(spinFor([&] { return tunnels.checking() == PreviewTunnels::checksRunning + waiting - 2; }));

    table->release(PreviewTunnels::checksRunning);
    ASSERT_TRUE(spinFor([&] { return tunnels.checking() == 0; }));
    for (int i = 0; i < int(clients.size()); ++i) {
        if (i == asked || i == inLine)
            continue;
        SCOPED_TRACE(i);
        TunnelClient &client = *clients.at(i);
        client.send(QByteArray(greeting, 3));
        ASSERT_TRUE(client.take(2));
        EXPECT_EQ(client.received, QByteArray("\x05\x00", 2));
    }
    // The asking of the one that went answers nobody, so the line can be empty before it
    // ends: it is waited for, not the line.
    ASSERT_TRUE(spinFor([&record] {
        const std::lock_guard held(record->lock);
        return record->wentSeen.size() == 3;
    }));
    const std::lock_guard held(record->lock);
    EXPECT_EQ(record->sizes, (QList<qsizetype> { 1, 1, waiting - 1 }));
    // The two held ones end in either order.
    EXPECT_EQ(record->wentSeen.count(QList<bool> { true }), 1);
    EXPECT_EQ(record->wentSeen.count(QList<bool> { false }), 1);
    EXPECT_EQ(record->wentSeen.count(QList<bool>(waiting - 1, false)), 1);
}

// The application lets the tunnels go at quit whatever they are doing: with connections held
// in the owner check, more in its line and more come after, each asking running is told its
// connections went, every connection is closed unanswered, and nothing of the tunnels is
// reached once they are gone.
TEST(PreviewTunnelsTest, TunnelsThatGoWhileConnectionsWaitForTheirMakerCloseEveryOne)
{
    struct Asking
    {
        std::mutex lock;
        int started = 0;
        QList<bool> toldGone;
    };
    const auto asking = std::make_shared<Asking>();
    const auto table = std::make_shared<QSemaphore>();
    HeldLookUps lookUps;
    auto tunnels = std::make_unique<PreviewTunnels>(PreviewTunnels::Services { .lookUp = lookUps.lookUp(),
        .allowed = [](const QHostAddress &) { return true; },
        .ownUsers = [asking, table](const QList<LoopbackPeer::Connection> &connections,
                        const std::function<bool(qsizetype)> &went) {
            {
                const std::lock_guard held(asking->lock);
                ++asking->started;
            }
            // The kernel's long table, read until nobody needs the answers.
            const auto allWent = [&] {
                for (qsizetype i = 0; i < connections.size(); ++i) {
                    if (!went(i))
                        return false;
                }
                return true;
            };
            while (!allWent() && !table->tryAcquire(1, 1))
                ;
            const std::lock_guard held(asking->lock);
            asking->toldGone.append(allWent());
            return QList<bool>(connections.size(), true);
        } });
    const Released released { table };
    ASSERT_TRUE(tunnels->listen());
    const auto started = [&asking] {
        const std::lock_guard held(asking->lock);
        return asking->started;
    };

    std::vector<std::unique_ptr<TunnelClient>> clients;
    for (int i = 0; i < PreviewTunnels::checksRunning; ++i) {
        clients.push_back(std::make_unique<TunnelClient>());
        ASSERT_TRUE(clients.back()->open(tunnels->port()));
        ASSERT_TRUE(spinFor([&] { return started() == i + 1; }));
    }
    for (int i = PreviewTunnels::checksRunning; i < PreviewTunnels::handshakesWaiting; ++i) {
        clients.push_back(std::make_unique<TunnelClient>());
        ASSERT_TRUE(clients.back()->open(tunnels->port()));
    }
    ASSERT_TRUE(spinFor([&] { return tunnels->checking() == PreviewTunnels::handshakesWaiting; }));
    constexpr int after = 3;
    for (int i = 0; i < after; ++i) {
        clients.push_back(std::make_unique<TunnelClient>());
        ASSERT_TRUE(clients.back()->open(tunnels->port()));
    }
    QCoreApplication::processEvents();

    tunnels.reset();
    for (std::size_t i = 0; i < clients.size(); ++i) {
        SCOPED_TRACE(i);
        TunnelClient &client = *clients.at(i);
        EXPECT_TRUE(spinFor([&] {
            client.received += client.socket.readAll();
            return client.socket.state() == QAbstractSocket::UnconnectedState;
        }));
        EXPECT_EQ(client.received, QByteArray());
    }
    const std::lock_guard held(asking->lock);
    EXPECT_EQ(asking->started, PreviewTunnels::checksRunning);
    EXPECT_EQ(asking->toldGone, QList<bool>(PreviewTunnels::checksRunning, true));
}

} // namespace
