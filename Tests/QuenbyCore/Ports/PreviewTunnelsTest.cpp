#include "Ports/PreviewTunnels.h"

#include "Support/RunTask.h"
#include "Support/UntilDone.h"

#include <QFutureInterface>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>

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
    EXPECT_EQ(PreviewTunnels::proxySwitch(40123), QByteArray("--proxy-server=socks5://127.0.0.1:40123"));
}

} // namespace
