// The stand-in world's terminals when a shell cannot be given: the stream says the machine has
// no terminal, as the platform does, rather than closing as if a shell had ended at once. And
// the ports of the agents' shells, as the application's own forwarder reaches them.

#include "Cloud/CloudHTTPClient.h"
#include "Platform/AgentEndpoints.h"
#include "Ports/AgentPortForwarder.h"

#include "Fakes/Platform/FakeAgentMachine.h"
#include "Fakes/Platform/FakeAgentsArea.h"
#include "Fakes/Platform/FakeAuthArea.h"
#include "Fakes/Platform/FakePlatform.h"
#include "Fakes/Platform/FakePlatformWorld.h"
#include "Fakes/Platform/FakePortStreamArea.h"
#include "Support/RunTask.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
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

    // Opens an authorised stream of the fake at `path`.
    bool openStream(QWebSocket &socket, const QString &path)
    {
        QUrl address = fake.origin();
        address.setScheme(u"ws"_s);
        address.setPath(path);
        QNetworkRequest request(address);
        request.setRawHeader("Authorization", "Bearer tok");
        socket.open(request);
        return spinFor([&socket] {
            return socket.state() == QAbstractSocket::ConnectedState
                || socket.state() == QAbstractSocket::UnconnectedState;
        }) && socket.state() == QAbstractSocket::ConnectedState;
    }

    // The entries of the agent's ports answer.
    QJsonArray listedPorts(const QString &agent)
    {
        QNetworkAccessManager network;
        QUrl address = fake.origin();
        address.setPath(u"/v1/platform/agents/"_s + agent + u"/ports"_s);
        QNetworkRequest request(address);
        request.setRawHeader("Authorization", "Bearer tok");
        const std::unique_ptr<QNetworkReply> reply(network.get(request));
        if (!spinFor([&reply] { return reply->isFinished(); }))
            return {};
        return QJsonDocument::fromJson(reply->readAll()).object().value(u"ports"_s).toArray();
    }

    // The application's forwarder of that agent's port, as a Web tab starts it.
    std::unique_ptr<AgentPortForwarder> forwarder(const QString &agent, quint16 port)
    {
        const CloudHTTPClient client(fake.origin(), []() -> QCoro::Task<QString> { co_return QString(); });
        auto made = std::make_unique<AgentPortForwarder>(port, AgentEndpoints::portStreamURL(client, agent, port),
            []() -> QCoro::Task<QString> { co_return u"tok"_s; });
        made->setRefused([this](QString reason) { refusals.append(reason); });
        return made;
    }

    // Asks the forwarder on `local` for `path` as the Web tab's page does, and keeps what came
    // back until the connection closed; false when it never did, or when the stand-in saw more
    // than the one stream of that connection (the forwarder's own port handed back to it).
    bool asked(quint16 local, const QByteArray &path, QByteArray &answer)
    {
        answer.clear();
        const qsizetype streamsBefore = streams.connections().size();
        QTcpSocket client;
        bool closed = false;
        QObject::connect(&client, &QTcpSocket::readyRead, &client, [&] { answer += client.readAll(); });
        QObject::connect(&client, &QTcpSocket::disconnected, &client, [&closed] { closed = true; });
        QObject::connect(&client, &QAbstractSocket::errorOccurred, &client, [&](QAbstractSocket::SocketError) {
            if (client.state() == QAbstractSocket::UnconnectedState)
                closed = true;
        });
        client.connectToHost(QHostAddress(QHostAddress::LocalHost), local);
        client.write("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(local)
            + "\r\nConnection: close\r\n\r\n");
        const auto looped = [this, streamsBefore] { return streams.connections().size() > streamsBefore + 1; };
        spinFor([&] { return closed || looped(); });
        return closed && !looped();
    }

    // A port of this computer that was free a moment ago.
    static quint16 freePort()
    {
        QTcpServer probe;
        return probe.listen(QHostAddress(QHostAddress::LocalHost), 0) ? probe.serverPort() : 0;
    }

    static int openDescriptors()
    {
        return int(QDir(u"/proc/self/fd"_s).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size());
    }

    FakePlatform fake;
    FakePortStreamArea &streams = fake.area<FakePortStreamArea>();
    QStringList refusals;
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

TEST_F(FakePlatformWorldShellsTest, AShellServesAPortThisComputersForwarderHoldsAndAClosedPortIsRefusedAtOnce)
{
    QString why;
    if (!FakeAgentMachine::ownNetwork(&why))
        GTEST_SKIP() << "no network of an agent's own here: " << why.toStdString();
    QTemporaryDir shells;
    ASSERT_TRUE(shells.isValid());
    ASSERT_TRUE(FakePlatformWorld::openShells(fake, shells.path()));
    const QString agent = FakePlatformWorld::idleAgent.toString();
    // The application's forwarder holds the agent's port on this computer's 127.0.0.1, as it
    // does whenever that port is free here.
    const quint16 port = freePort();
    ASSERT_NE(port, 0);
    const std::unique_ptr<AgentPortForwarder> relay = forwarder(agent, port);
    ASSERT_EQ(runTask(relay->start()), port);

    // Nothing of the agent's listens there: refused at once, on the one stream it opened.
    const int before = openDescriptors();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        QByteArray answer;
        ASSERT_TRUE(asked(port, "/", answer));
        EXPECT_TRUE(answer.isEmpty()) << answer.toStdString();
    }
    EXPECT_EQ(refusals, (QStringList { u"port_closed"_s, u"port_closed"_s, u"port_closed"_s }));
    EXPECT_EQ(streams.connections().size(), 3);
    ASSERT_TRUE(spinFor([this] { return streams.openStreams() == 0; }));
    // Nothing is left of those connections (a loop through this computer's port would leave
    // thousands).
    EXPECT_TRUE(spinFor([before] { return openDescriptors() <= before; })) << openDescriptors() << " > " << before;

    // The agent's shell serves that very port on its machine, listed among its ports and
    // reached through the forwarder.
    QWebSocket terminal;
    QByteArray output;
    bool ended = false;
    QObject::connect(&terminal, &QWebSocket::binaryMessageReceived, &terminal,
        [&output](const QByteArray &bytes) { output += bytes; });
    // The shell's end, were the server not to start.
    QObject::connect(
        &terminal, &QWebSocket::textMessageReceived, &terminal, [&ended](const QString &) { ended = true; });
    ASSERT_TRUE(openStream(terminal, u"/v1/platform/agents/"_s + agent + u"/terminal"_s));
    terminal.sendBinaryMessage("exec python3 -m http.server " + QByteArray::number(port) + " --bind 127.0.0.1\n");
    ASSERT_TRUE(spinFor([&] {
        return listedPorts(agent).contains(QJsonObject { { u"port"_s, port }, { u"process"_s, u"python3"_s } })
            || ended;
    })) << output.toStdString();
    ASSERT_FALSE(ended) << output.toStdString();
    QByteArray answer;
    ASSERT_TRUE(asked(port, "/", answer));
    EXPECT_TRUE(answer.startsWith("HTTP/1.0 200 OK\r\n")) << answer.toStdString();
    // The listing of the shell's folder, the agent's workspace.
    EXPECT_TRUE(answer.contains("README.md")) << answer.toStdString();
    EXPECT_EQ(refusals.size(), 3);
    EXPECT_EQ(streams.connections().size(), 4);

    terminal.close();
    relay->stop();
    ASSERT_TRUE(spinFor([&relay] { return !relay->running(); }));
    ASSERT_TRUE(spinFor([this] { return streams.openStreams() == 0; }));
    EXPECT_TRUE(spinFor([before] { return openDescriptors() <= before; })) << openDescriptors() << " > " << before;
}

TEST_F(FakePlatformWorldShellsTest, OnThisComputersNetworkOnlyAServerOfTheShellsIsReached)
{
    QTemporaryDir shells;
    ASSERT_TRUE(shells.isValid());
    ASSERT_TRUE(FakePlatformWorld::openShells(fake, shells.path(), FakePlatformWorld::ShellNetworks::thisComputer));
    const QString agent = FakePlatformWorld::looseAgent.toString();

    // The forwarder's own port is this computer's, held by this process and not by a shell:
    // refused at once rather than handed back to the forwarder.
    const quint16 held = freePort();
    ASSERT_NE(held, 0);
    const std::unique_ptr<AgentPortForwarder> closed = forwarder(agent, held);
    ASSERT_EQ(runTask(closed->start()), held);
    const int before = openDescriptors();
    QByteArray answer;
    ASSERT_TRUE(asked(held, "/", answer));
    EXPECT_TRUE(answer.isEmpty()) << answer.toStdString();
    EXPECT_EQ(refusals, QStringList { u"port_closed"_s });
    EXPECT_EQ(streams.connections().size(), 1);
    ASSERT_TRUE(spinFor([this] { return streams.openStreams() == 0; }));
    EXPECT_TRUE(spinFor([before] { return openDescriptors() <= before; })) << openDescriptors() << " > " << before;

    // A server the shell started, on a port this computer has free, is reached through a
    // forwarder that then listens elsewhere.
    const quint16 served = freePort();
    ASSERT_NE(served, 0);
    QWebSocket terminal;
    QByteArray output;
    bool ended = false;
    QObject::connect(&terminal, &QWebSocket::binaryMessageReceived, &terminal,
        [&output](const QByteArray &bytes) { output += bytes; });
    // The shell's end, were the server not to start.
    QObject::connect(
        &terminal, &QWebSocket::textMessageReceived, &terminal, [&ended](const QString &) { ended = true; });
    ASSERT_TRUE(openStream(terminal, u"/v1/platform/agents/"_s + agent + u"/terminal"_s));
    terminal.sendBinaryMessage("exec python3 -m http.server " + QByteArray::number(served) + " --bind 127.0.0.1\n");
    ASSERT_TRUE(spinFor([&] {
        return listedPorts(agent).contains(QJsonObject { { u"port"_s, served }, { u"process"_s, u"python3"_s } })
            || ended;
    })) << output.toStdString();
    ASSERT_FALSE(ended) << output.toStdString();
    const std::unique_ptr<AgentPortForwarder> open = forwarder(agent, served);
    const quint16 local = runTask(open->start());
    ASSERT_NE(local, served);
    ASSERT_TRUE(asked(local, "/", answer));
    EXPECT_TRUE(answer.startsWith("HTTP/1.0 200 OK\r\n")) << answer.toStdString();
    EXPECT_EQ(refusals.size(), 1);

    terminal.close();
    for (AgentPortForwarder *relay : { closed.get(), open.get() }) {
        relay->stop();
        ASSERT_TRUE(spinFor([relay] { return !relay->running(); }));
    }

    // An ended agent's machine is gone: its ports stream nowhere.
    const std::unique_ptr<QWebSocket> gone = portStream(FakePlatformWorld::endedAgent, served);
    EXPECT_NE(gone->state(), QAbstractSocket::ConnectedState);
}

} // namespace
