// The stand-in world's terminals when a shell cannot be given: the stream says the machine has
// no terminal, as the platform does, rather than closing as if a shell had ended at once.

#include "Fakes/Platform/FakeAgentsArea.h"
#include "Fakes/Platform/FakeAuthArea.h"
#include "Fakes/Platform/FakePlatform.h"
#include "Fakes/Platform/FakePlatformWorld.h"
#include "Support/RunTask.h"

#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QWebSocket>

#include <memory>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

class FakePlatformWorldShellsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakePlatformWorld::seed(fake);
        fake.area<FakeAuthArea>().plantAccessToken(u"tok"_s);
    }

    // The first text frame of the agent's terminal stream.
    QJsonObject firstFrame(QStringView agent)
    {
        QUrl address = fake.origin();
        address.setScheme(u"ws"_s);
        address.setPath(u"/v1/platform/agents/"_s + agent + u"/terminal"_s);
        QNetworkRequest request(address);
        request.setRawHeader("Authorization", "Bearer tok");
        QWebSocket socket;
        QString frame;
        QObject::connect(&socket, &QWebSocket::textMessageReceived, &socket, [&frame](const QString &text) {
            if (frame.isEmpty())
                frame = text;
        });
        socket.open(request);
        EXPECT_TRUE(spinFor([&frame] { return !frame.isEmpty(); })) << agent.toString().toStdString();
        socket.close();
        return QJsonDocument::fromJson(frame.toUtf8()).object();
    }

    // A socket to the agent's port stream, opened (or refused) as far as it goes.
    std::unique_ptr<QWebSocket> portStream(QStringView agent, quint16 port)
    {
        QUrl address = fake.origin();
        address.setScheme(u"ws"_s);
        address.setPath(u"/v1/platform/agents/"_s + agent + u"/ports/"_s + QString::number(port) + u"/stream"_s);
        QNetworkRequest request(address);
        request.setRawHeader("Authorization", "Bearer tok");
        auto socket = std::make_unique<QWebSocket>();
        bool ended = false;
        const QObject scope;
        QObject::connect(socket.get(), &QWebSocket::disconnected, &scope, [&ended] { ended = true; });
        socket->open(request);
        EXPECT_TRUE(spinFor([&] { return ended || socket->state() == QAbstractSocket::ConnectedState; }));
        return socket;
    }

    FakePlatform fake;
};

TEST_F(FakePlatformWorldShellsTest, AnAgentWhoseShellCannotBeMadeIsRefusedAsHavingNoTerminal)
{
    // A folder under a plain file cannot be made.
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    QFile plain(scratch.filePath(u"plain"_s));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_FALSE(FakePlatformWorld::openShells(fake, plain.fileName() + u"/shells"_s));

    const QJsonObject noTerminal { { u"type"_s, u"refused"_s }, { u"reason"_s, u"no_terminal"_s } };
    for (const QStringView agent : { FakePlatformWorld::conversingAgent, FakePlatformWorld::waitingAgent,
             FakePlatformWorld::idleAgent, FakePlatformWorld::looseAgent }) {
        SCOPED_TRACE(agent.toString().toStdString());
        EXPECT_EQ(firstFrame(agent), noTerminal);
    }
    // The ended one is refused for having ended, whatever its machine would have had.
    EXPECT_EQ(firstFrame(FakePlatformWorld::endedAgent),
        (QJsonObject { { u"type"_s, u"refused"_s }, { u"reason"_s, u"terminated"_s } }));
}

TEST_F(FakePlatformWorldShellsTest, EveryAgentThatHasComeUpHasAShellAndTheEndedOneIsRefused)
{
    QTemporaryDir shells;
    ASSERT_TRUE(shells.isValid());
    ASSERT_TRUE(FakePlatformWorld::openShells(fake, shells.path()));
    for (const QStringView agent : { FakePlatformWorld::conversingAgent, FakePlatformWorld::waitingAgent,
             FakePlatformWorld::idleAgent, FakePlatformWorld::looseAgent }) {
        SCOPED_TRACE(agent.toString().toStdString());
        // Its folder holds the workspace its Files tab shows.
        EXPECT_TRUE(QFile::exists(shells.filePath(agent.toString() + u"/README.md"_s)));
    }
    EXPECT_FALSE(QFile::exists(shells.filePath(FakePlatformWorld::endedAgent.toString())));
    EXPECT_EQ(firstFrame(FakePlatformWorld::endedAgent),
        (QJsonObject { { u"type"_s, u"refused"_s }, { u"reason"_s, u"terminated"_s } }));
}

TEST_F(FakePlatformWorldShellsTest, AServerAShellStartsIsReachedOnItsPortAndAPortWithNoneIsRefusedAsClosed)
{
    QTemporaryDir shells;
    ASSERT_TRUE(shells.isValid());
    ASSERT_TRUE(FakePlatformWorld::openShells(fake, shells.path()));
    // A server on this computer, where the agents' shells run.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const quint16 port = server.serverPort();

    const std::unique_ptr<QWebSocket> stream = portStream(FakePlatformWorld::idleAgent, port);
    ASSERT_EQ(stream->state(), QAbstractSocket::ConnectedState);
    QByteArray answered;
    QObject::connect(stream.get(), &QWebSocket::binaryMessageReceived, stream.get(),
        [&answered](const QByteArray &bytes) { answered += bytes; });
    ASSERT_TRUE(spinFor([&server] { return server.hasPendingConnections(); }));
    std::unique_ptr<QTcpSocket> accepted(server.nextPendingConnection());
    stream->sendBinaryMessage("GET / HTTP/1.0\r\n\r\n");
    ASSERT_TRUE(spinFor([&accepted] {
        accepted->waitForReadyRead(0);
        return accepted->bytesAvailable() >= 18;
    }));
    EXPECT_EQ(accepted->readAll(), QByteArray("GET / HTTP/1.0\r\n\r\n"));
    accepted->write("HTTP/1.0 200 OK\r\n\r\nhello");
    ASSERT_TRUE(spinFor([&answered] { return answered.endsWith("hello"); }));
    stream->close();
    accepted.reset();
    server.close();

    // Nothing listens there now: refused as a port no server has opened.
    const std::unique_ptr<QWebSocket> closed = portStream(FakePlatformWorld::looseAgent, port);
    ASSERT_EQ(closed->state(), QAbstractSocket::ConnectedState);
    QString frame;
    QObject::connect(
        closed.get(), &QWebSocket::textMessageReceived, closed.get(), [&frame](const QString &text) { frame = text; });
    ASSERT_TRUE(spinFor([&frame] { return !frame.isEmpty(); }));
    EXPECT_EQ(QJsonDocument::fromJson(frame.toUtf8()).object(),
        (QJsonObject { { u"type"_s, u"refused"_s }, { u"reason"_s, u"port_closed"_s } }));
    closed->close();

    // An ended agent's machine is gone: its ports are not this computer's.
    const std::unique_ptr<QWebSocket> ended = portStream(FakePlatformWorld::endedAgent, port);
    EXPECT_NE(ended->state(), QAbstractSocket::ConnectedState);
}

} // namespace
