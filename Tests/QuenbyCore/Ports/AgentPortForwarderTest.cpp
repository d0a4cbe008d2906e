#include "Ports/AgentPortForwarder.h"

#include "Ports/AgentPortRequestCheck.h"

#include "Cloud/CloudHTTPClient.h"
#include "Platform/AgentEndpoints.h"

#include "Fakes/Platform/FakePlatform.h"
#include "Fakes/Platform/FakePortStreamArea.h"
#include "Support/ManualActionTimer.h"
#include "Support/RunTask.h"
#include "Support/UntilDone.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QHostAddress>
#include <QMutex>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

const QString kPortAgent = u"agt-00112233aabb"_s;

// What the agent's server answers a request for another protocol when it switches to it.
const QByteArray kSwitched = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n\r\n";

// The agent's server as the fake platform reaches it: switches protocols at the first request
// and then echoes every byte, or answers one HTTP request with a body and closes, as a server
// asked for "Connection: close" does.
class AgentServer
{
public:
    // kept: answers each request on a connection and keeps it open, as a server of a page's
    // many parts does; a body is read by its Content-Length or up to its last chunk.
    enum class Mode { echo, http, kept };

    explicit AgentServer(Mode mode, QByteArray body = {})
        : m_mode(mode)
        , m_body(std::move(body))
    {
        if (!m_server.listen(QHostAddress(QHostAddress::LocalHost), 0))
            throw std::runtime_error("the agent's server could not listen");
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }

    [[nodiscard]] quint16 port() const { return m_server.serverPort(); }
    [[nodiscard]] const QList<QByteArray> &requests() const { return m_requests; }

private:
    void serve(QTcpSocket *socket)
    {
        auto request = std::make_shared<QByteArray>();
        auto switched = std::make_shared<bool>(false);
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request, switched] {
            if (m_mode == Mode::echo && *switched) {
                socket->write(socket->readAll());
                return;
            }
            *request += socket->readAll();
            if (m_mode == Mode::echo) {
                const qsizetype headEnd = request->indexOf("\r\n\r\n");
                if (headEnd < 0)
                    return;
                m_requests.append(request->first(headEnd + 4));
                *switched = true;
                socket->write(kSwitched + request->sliced(headEnd + 4));
                return;
            }
            if (m_mode == Mode::kept) {
                answerKept(*socket, *request);
                return;
            }
            if (!request->contains("\r\n\r\n"))
                return;
            m_requests.append(*request);
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(m_body.size())
                + "\r\nConnection: close\r\n\r\n" + m_body);
            socket->disconnectFromHost();
        });
    }

    void answerKept(QTcpSocket &socket, QByteArray &received)
    {
        for (;;) {
            const qsizetype headEnd = received.indexOf("\r\n\r\n");
            if (headEnd < 0)
                return;
            const QByteArray head = received.first(headEnd + 4).toLower();
            qsizetype end = headEnd + 4;
            if (head.contains("transfer-encoding: chunked")) {
                const qsizetype last = received.indexOf("\r\n0\r\n", headEnd + 2);
                const qsizetype trailed = last < 0 ? -1 : received.indexOf("\r\n\r\n", last + 3);
                if (trailed < 0)
                    return;
                end = trailed + 4;
            } else if (const qsizetype at = head.indexOf("content-length: "); at >= 0) {
                end += head.mid(at + 16, head.indexOf("\r\n", at) - at - 16).toLongLong();
                if (received.size() < end)
                    return;
            }
            m_requests.append(received.first(end));
            received.remove(0, end);
            socket.write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(m_body.size()) + "\r\n\r\n" + m_body);
        }
    }

    Mode m_mode;
    QByteArray m_body;
    QTcpServer m_server;
    QList<QByteArray> m_requests;
};

// A local client of the forwarder that keeps everything it is sent.
struct LocalClient
{
    explicit LocalClient(quint16 port)
    {
        QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [this] { received += socket.readAll(); });
        QObject::connect(&socket, &QTcpSocket::disconnected, &socket, [this] {
            if (socket.isOpen())
                received += socket.readAll();
            closed = true;
        });
        QObject::connect(&socket, &QAbstractSocket::errorOccurred, &socket, [this](QAbstractSocket::SocketError) {
            if (socket.state() == QAbstractSocket::UnconnectedState)
                closed = true;
        });
        socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
    }

    [[nodiscard]] bool waitClosed()
    {
        return spinFor([this] { return closed; });
    }

    // Asks the agent for another protocol and waits for it to switch, as a WebSocket's
    // handshake does before the socket sends anything.
    [[nodiscard]] bool switchOn(quint16 port);

    QTcpSocket socket;
    QByteArray received;
    bool closed = false;
};

QByteArray seededBytes(qsizetype size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
    return bytes;
}

// The head of a request for the forwarder's own address, which a connection sends first, that
// turns the connection into a stream of bytes (as a WebSocket's handshake does).
QByteArray ownHead(quint16 port, const QByteArray &path = "/")
{
    return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port)
        + "\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n\r\n";
}

bool LocalClient::switchOn(quint16 port)
{
    socket.write(ownHead(port));
    return spinFor([this] { return received == kSwitched || closed; }) && received == kSwitched;
}

bool portAccepts(const QHostAddress &address, quint16 port)
{
    QTcpSocket probe;
    probe.connectToHost(address, port);
    return probe.waitForConnected(quenby::test::untilDoneMs);
}

class AgentPortForwarderTest : public ::testing::Test
{
protected:
    // A forwarder of `remote` whose streams reach the fake at that agent port; the agent
    // port is served by `target` unless none.
    std::unique_ptr<AgentPortForwarder> forwarder(int remote, std::optional<quint16> target, const QString &agent = kPortAgent)
    {
        if (target)
            streams.serve(agent, remote, *target);
        const CloudHTTPClient client(fake.origin(), []() -> QCoro::Task<QString> { co_return QString(); });
        auto made = std::make_unique<AgentPortForwarder>(remote,
            AgentEndpoints::portStreamURL(client, agent, quint16(remote)), [this]() -> QCoro::Task<QString> {
                ++tokenAsks;
                if (tokenFails)
                    throw std::runtime_error("signed out");
                // A copy: QCoro moves out of a returned lvalue, and every ask answers the same.
                if (oddToken)
                    co_return QString(*oddToken);
                co_return u"tok-"_s + QString::number(tokenAsks);
            });
        made->setRefused([this](QString reason) {
            refusedOnMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
            refusals.append(reason);
        });
        return made;
    }

    quint16 started(AgentPortForwarder &forwarder) { return runTask(forwarder.start()); }

    [[nodiscard]] QList<RecordedRequest> upgrades() const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest &request : fake.requests()) {
            if (request.path.contains(u"/ports/"_s))
                found.append(request);
        }
        return found;
    }

    FakePlatform fake;
    FakePortStreamArea &streams = fake.area<FakePortStreamArea>();
    int tokenAsks = 0;
    bool tokenFails = false;
    std::optional<QString> oddToken;
    QStringList refusals;
    bool refusedOnMainThread = false;
};

TEST_F(AgentPortForwarderTest, RelaysHttpExchangesOfClientsAtOnceEachOnItsOwnStream)
{
    // Larger than one read and than one message, so the answer travels in many pieces.
    const QByteArray body = seededBytes(300'000, 7);
    AgentServer server(AgentServer::Mode::http, body);
    auto relay = forwarder(8080, server.port());
    const quint16 port = started(*relay);

    LocalClient first(port);
    LocalClient second(port);
    const QByteArray request
        = "GET /index.html HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\nConnection: close\r\n\r\n";
    first.socket.write(request);
    second.socket.write(request);
    ASSERT_TRUE(first.waitClosed());
    ASSERT_TRUE(second.waitClosed());

    for (const LocalClient *client : { &first, &second }) {
        EXPECT_TRUE(client->received.startsWith("HTTP/1.1 200 OK\r\n"));
        EXPECT_TRUE(client->received.endsWith(body)) << "the answer is cut short or out of order";
    }
    EXPECT_EQ(server.requests(), (QList<QByteArray> { request, request }));
    // One stream per connection, each with the token current when it was accepted.
    const QList<RecordedRequest> opened = upgrades();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0].path, u"/v1/platform/agents/"_s + kPortAgent + u"/ports/8080/stream"_s);
    EXPECT_EQ(opened[0].query, QByteArray());
    QSet<QByteArray> bearers;
    for (const RecordedRequest &upgrade : opened)
        bearers.insert(upgrade.header("authorization").value_or(QByteArray()));
    EXPECT_EQ(bearers, (QSet<QByteArray> { "Bearer tok-1", "Bearer tok-2" }));
    EXPECT_EQ(tokenAsks, 2);
    EXPECT_TRUE(refusals.isEmpty());
}

TEST_F(AgentPortForwarderTest, LargeTransfersArriveWholeAndInOrderBothWays)
{
    AgentServer server(AgentServer::Mode::echo);
    auto relay = forwarder(8081, server.port());
    const quint16 port = started(*relay);

    const QByteArray sent = seededBytes(8 * 1024 * 1024, 42);
    LocalClient client(port);
    ASSERT_TRUE(client.switchOn(port));
    client.socket.write(sent);
    ASSERT_TRUE(spinFor([&] { return client.received.size() >= kSwitched.size() + sent.size(); }));
    EXPECT_TRUE(client.received == kSwitched + sent) << "the echo differs from what was sent";

    const QList<FakePortStreamArea::Connection> seen = streams.connections();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen[0].input == ownHead(port) + sent);
    for (const qsizetype size : seen[0].messageSizes) {
        ASSERT_GE(size, 1);
        ASSERT_LE(size, 65'536);
    }
}

TEST_F(AgentPortForwarderTest, ListensOnTheAgentsPortWhenFreeAndElsewhereWhenTaken)
{
    AgentServer server(AgentServer::Mode::echo);
    // A port that was free a moment ago.
    quint16 freePort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress(QHostAddress::LocalHost), 0));
        freePort = probe.serverPort();
    }
    auto own = forwarder(freePort, server.port());
    EXPECT_EQ(started(*own), freePort);

    // Another program, listening on every address with SO_REUSEADDR as servers do, holds
    // the next agent's port.
    QProcess other;
    other.start(u"perl"_s,
        { u"-MIO::Socket::INET"_s, u"-e"_s,
            u"$s = IO::Socket::INET->new(LocalAddr => '0.0.0.0', LocalPort => 0, Listen => 5, "
            "ReuseAddr => 1) or die; $| = 1; print $s->sockport, \"\\n\"; <STDIN>;"_s });
    ASSERT_TRUE(other.waitForStarted(quenby::test::untilDoneMs));
    ASSERT_TRUE(spinFor([&] { return other.canReadLine() || other.state() == QProcess::NotRunning; }));
    const int taken = other.readLine().trimmed().toInt();
    ASSERT_GT(taken, 0) << other.readAllStandardError().toStdString();
    auto moved = forwarder(taken, server.port());
    const quint16 port = started(*moved);
    EXPECT_NE(port, taken);
    EXPECT_NE(port, 0);
    other.closeWriteChannel();
    other.waitForFinished(5000);

    // The moved listener relays to the agent's port all the same, and only on 127.0.0.1.
    LocalClient client(port);
    ASSERT_TRUE(client.switchOn(port));
    client.socket.write("ping");
    ASSERT_TRUE(spinFor([&] { return client.received == kSwitched + "ping"; }));
    EXPECT_EQ(streams.connections().last().port, taken);
    EXPECT_FALSE(portAccepts(QHostAddress(u"127.0.0.2"_s), port));
}

TEST_F(AgentPortForwarderTest, TextThatIsNoRefusalIsIgnored)
{
    AgentServer server(AgentServer::Mode::echo);
    auto relay = forwarder(8082, server.port());
    const quint16 port = started(*relay);
    const QStringList others = { u"{\"type\":\"hello\"}"_s, u"not json"_s, u"[\"refused\"]"_s, u"{\"type\":5}"_s };
    for (const QString &text : others)
        streams.plan({ FakePortStreamArea::Plan::sendText(text) });

    for (const QString &text : others) {
        SCOPED_TRACE(text.toStdString());
        LocalClient client(port);
        ASSERT_TRUE(client.switchOn(port));
        client.socket.write("still here");
        EXPECT_TRUE(spinFor([&] { return client.received == kSwitched + "still here"; }));
        EXPECT_FALSE(client.closed);
    }
    EXPECT_TRUE(refusals.isEmpty());
}

TEST_F(AgentPortForwarderTest, EveryEndOfAStreamClosesItsLocalConnection)
{
    AgentServer server(AgentServer::Mode::echo);
    struct Case
    {
        const char *name;
        std::optional<FakePortStreamArea::Plan> plan; // none: the port is not served
        QByteArray before; // what the client gets before the close
        QStringList refusals;
    };
    const std::vector<Case> cases = {
        { "refusal", FakePortStreamArea::Plan::refuse(u"port_closed"_s), {}, { u"port_closed"_s } },
        { "refusal without reason", FakePortStreamArea::Plan::refuse(std::nullopt), {}, { u"unreachable"_s } },
        { "message above 16 MiB", FakePortStreamArea::Plan::oversize(), {}, {} },
        { "close mid-stream", FakePortStreamArea::Plan::closeAfter("partial answer", 1011), "partial answer", {} },
        { "handshake refused", std::nullopt, {}, {} },
    };
    int agentPort = 9000;
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        refusals.clear();
        refusedOnMainThread = false;
        const int remote = ++agentPort;
        if (each.plan)
            streams.plan({ *each.plan });
        auto relay = forwarder(remote, each.plan ? std::optional<quint16>(server.port()) : std::nullopt);
        const quint16 port = started(*relay);

        LocalClient client(port);
        client.socket.write(ownHead(port));
        ASSERT_TRUE(client.waitClosed());
        EXPECT_EQ(client.received, each.before);
        if (!each.refusals.isEmpty()) {
            ASSERT_TRUE(spinFor([&] { return !refusals.isEmpty(); }));
        }
        EXPECT_EQ(refusals, each.refusals);
        EXPECT_EQ(refusedOnMainThread, !each.refusals.isEmpty());
        relay->stop();
    }
}

TEST_F(AgentPortForwarderTest, AFailedOrUnsendableTokenClosesTheConnectionWithoutAStream)
{
    AgentServer server(AgentServer::Mode::echo);
    auto relay = forwarder(8083, server.port());
    const quint16 port = started(*relay);
    // A failing token source, and tokens that would write header lines of their own.
    const struct
    {
        const char *name;
        bool fails;
        std::optional<QString> token;
    } cases[] = {
        { "failing source", true, std::nullopt },
        { "line break", false, u"tok\r\nX-Injected: 1"_s },
        { "control character", false, u"tok\u0001"_s },
        { "beyond ASCII", false, u"tok\u00e9"_s },
    };
    int asks = 0;
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        tokenFails = each.fails;
        oddToken = each.token;
        LocalClient client(port);
        client.socket.write(ownHead(port));
        ASSERT_TRUE(client.waitClosed());
        EXPECT_EQ(tokenAsks, ++asks);
        EXPECT_TRUE(upgrades().isEmpty());
        EXPECT_TRUE(client.received.isEmpty());
    }
}

TEST_F(AgentPortForwarderTest, AnAgentPortOutsideTheRangeListensOnAnyFreePort)
{
    AgentServer server(AgentServer::Mode::echo);
    for (const int remote : { 70'000, -1 }) {
        SCOPED_TRACE(remote);
        auto relay = forwarder(remote, std::nullopt);
        const quint16 port = started(*relay);
        // Not the number cut to 16 bits (4464, 65535): a port the system chose.
        EXPECT_NE(port, 0);
        EXPECT_NE(port, quint16(remote));
    }
}

TEST_F(AgentPortForwarderTest, AClientThatLeavesClosesItsStreamNormally)
{
    AgentServer server(AgentServer::Mode::echo);
    auto relay = forwarder(8084, server.port());
    const quint16 port = started(*relay);

    // Once the stream is open (the agent answered), the client goes without another byte.
    LocalClient client(port);
    ASSERT_TRUE(client.switchOn(port));
    client.socket.disconnectFromHost();
    ASSERT_TRUE(spinFor([&] { return streams.openStreams() == 0; }));
    EXPECT_EQ(streams.connections().at(0).clientCloseCode, std::optional<int>(1000));
}

TEST_F(AgentPortForwarderTest, AClientThatFinishesSendingHasItsLastBytesSentThenItsLinkCloses)
{
    AgentServer server(AgentServer::Mode::echo);
    auto relay = forwarder(8087, server.port());
    const quint16 port = started(*relay);

    // Sent at once, then the client finishes sending and waits for the answer.
    const QByteArray sent = seededBytes(200'000, 3);
    LocalClient client(port);
    ASSERT_TRUE(client.socket.waitForConnected(quenby::test::untilDoneMs));
    ASSERT_TRUE(client.switchOn(port));
    client.socket.write(sent);
    ASSERT_TRUE(spinFor([&] { return client.socket.bytesToWrite() == 0; }));
    ASSERT_EQ(::shutdown(int(client.socket.socketDescriptor()), SHUT_WR), 0);
    ASSERT_TRUE(client.waitClosed());
    // Echoes may arrive while the last bytes are still on their way, but never all of them.
    EXPECT_LT(client.received.size(), kSwitched.size() + sent.size());
    ASSERT_TRUE(spinFor([&] { return streams.openStreams() == 0 && !streams.connections().isEmpty(); }));

    const FakePortStreamArea::Connection seen = streams.connections().at(0);
    EXPECT_TRUE(seen.input == ownHead(port) + sent) << seen.input.size() << " of " << sent.size() << " bytes";
    for (const qsizetype size : seen.messageSizes)
        EXPECT_LE(size, 65'536);
    EXPECT_EQ(seen.clientCloseCode, std::optional<int>(1000));
}

TEST_F(AgentPortForwarderTest, ASlowReaderPastTheLimitClosesItsLinkAndTheRestGoesOn)
{
    AgentServer server(AgentServer::Mode::echo);
    auto relay = forwarder(8085, server.port());
    const quint16 port = started(*relay);
    streams.plan({ FakePortStreamArea::Plan::flood() });

    LocalClient slow(port);
    // Qt reads no more than this for the client, so the rest waits on the forwarder's side.
    slow.socket.setReadBufferSize(1);
    slow.socket.write(ownHead(port));
    ASSERT_TRUE(spinFor([&] { return streams.connections().size() == 1 && streams.connections()[0].disconnected; }));
    const FakePortStreamArea::Connection flooded = streams.connections()[0];
    EXPECT_EQ(flooded.clientCloseCode, std::optional<int>(1000));
    // The stream was taken up to the limit, and not on and on: what the kernel's buffers and
    // one message in flight hold comes on top of the 32 MiB.
    EXPECT_GE(flooded.sent, 32 * 1024 * 1024);
    EXPECT_LT(flooded.sent, 64 * 1024 * 1024);

    LocalClient other(port);
    ASSERT_TRUE(other.switchOn(port));
    other.socket.write("next");
    EXPECT_TRUE(spinFor([&] { return other.received == kSwitched + "next"; }));
}

// A page that reaches the forwarder's port by another name (a foreign name a name server
// answers with 127.0.0.1, a line of /etc/hosts, "localhost") sends that name as its Host: the
// agent sees nothing of it, no token is asked for and no stream opens.
TEST_F(AgentPortForwarderTest, OnlyARequestForItsOwnAddressReachesTheAgent)
{
    AgentServer server(AgentServer::Mode::http, "the agent's page");
    auto relay = forwarder(8092, server.port());
    const quint16 port = started(*relay);
    const QByteArray own = "127.0.0.1:" + QByteArray::number(port);
    const QByteArray misdirected = "HTTP/1.1 421 Misdirected Request\r\n";
    const QByteArray malformed = "HTTP/1.1 400 Bad Request\r\n";
    // All of it is read before the refusal, so the close cannot cut the answer off.
    QByteArray longHead = "GET / HTTP/1.1\r\nX-Long: ";
    longHead.append(AgentPortRequestCheck::headLimit - longHead.size(), 'a');
    const struct
    {
        const char *name;
        QByteArray sent;
        QByteArray answer;
    } cases[] = {
        { "a foreign name", "GET / HTTP/1.1\r\nHost: rebind.test:" + QByteArray::number(port) + "\r\n\r\n",
            misdirected },
        { "localhost", "GET / HTTP/1.1\r\nHost: localhost:" + QByteArray::number(port) + "\r\n\r\n", misdirected },
        { "the address without its port", "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", misdirected },
        { "the address with more after it", "GET / HTTP/1.1\r\nHost: " + own + ".evil.example\r\n\r\n", misdirected },
        { "no host", "GET / HTTP/1.0\r\nAccept: */*\r\n\r\n", misdirected },
        { "a second host", "GET / HTTP/1.1\r\nHost: " + own + "\r\nHost: rebind.test\r\n\r\n", misdirected },
        { "a host that names another in its address", "GET http://rebind.test/ HTTP/1.1\r\nHost: " + own + "\r\n\r\n",
            malformed },
        { "a space before the colon", "GET / HTTP/1.1\r\nHost : " + own + "\r\n\r\n", malformed },
        { "a folded host", "GET / HTTP/1.1\r\nHost: rebind.test\r\n " + own + "\r\n\r\n", malformed },
        { "no HTTP at all", QByteArray("\x16\x03\x01\x02\x00", 5), malformed },
        { "a head without an end", longHead, malformed },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        LocalClient client(port);
        client.socket.write(each.sent);
        ASSERT_TRUE(client.waitClosed());
        EXPECT_TRUE(client.received.startsWith(each.answer)) << client.received.toStdString();
    }
    EXPECT_EQ(server.requests(), QList<QByteArray> {});
    EXPECT_EQ(tokenAsks, 0);
    EXPECT_TRUE(upgrades().isEmpty());

    // Its own address, with the header's name in any case and space around its value.
    const QByteArray request = "GET / HTTP/1.1\r\nhOST:  " + own + " \r\nConnection: close\r\n\r\n";
    LocalClient client(port);
    client.socket.write(request);
    ASSERT_TRUE(client.waitClosed());
    EXPECT_TRUE(client.received.endsWith("the agent's page"));
    EXPECT_EQ(server.requests(), QList<QByteArray> { request });
}

// A page of another agent's forward opens a WebSocket (its handshake names its Origin and no
// Sec-Fetch-Site) into this agent's forward: refused. A page of another forward of the same
// agent (its front calling its back) reaches it.
TEST_F(AgentPortForwarderTest, OnlyThisAgentsOwnPagesReachItByTheirOrigin)
{
    AgentServer server(AgentServer::Mode::http, "the agent's socket");
    auto relay = forwarder(0, server.port());
    auto front = forwarder(0, std::nullopt);
    auto other = forwarder(0, std::nullopt, u"agt-99887766ffee"_s);
    const quint16 port = started(*relay);
    const quint16 frontPort = started(*front);
    const quint16 otherPort = started(*other);
    const auto handshake = [port](quint16 from) -> QByteArray {
        return "GET /secret-ws HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port)
            + "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nOrigin: http://127.0.0.1:" + QByteArray::number(from)
            + "\r\n\r\n";
    };

    LocalClient foreign(port);
    foreign.socket.write(handshake(otherPort));
    ASSERT_TRUE(foreign.waitClosed());
    EXPECT_TRUE(foreign.received.startsWith("HTTP/1.1 403 Forbidden\r\n")) << foreign.received.toStdString();
    EXPECT_EQ(server.requests(), QList<QByteArray> {});
    EXPECT_EQ(tokenAsks, 0);

    LocalClient own(port);
    own.socket.write(handshake(frontPort));
    ASSERT_TRUE(own.waitClosed());
    EXPECT_TRUE(own.received.endsWith("the agent's socket")) << own.received.toStdString();
    EXPECT_EQ(server.requests(), QList<QByteArray> { handshake(frontPort) });
}

// A page's connection is kept for its later requests, an outside frame's inside it too: each
// request's head is judged as the first was, its body followed by its length or its chunks
// (a body that looks like a head is still a body), and one that is refused, or whose body
// cannot be framed, reaches nothing and ends the connection.
TEST_F(AgentPortForwarderTest, EveryRequestOnAKeptConnectionIsJudged)
{
    AgentServer server(AgentServer::Mode::kept, "part");
    auto relay = forwarder(8094, server.port());
    const quint16 port = started(*relay);
    const QByteArray host = "Host: 127.0.0.1:" + QByteArray::number(port) + "\r\n";
    const QByteArray ok = "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\npart";
    const QByteArray page = "GET / HTTP/1.1\r\n" + host + "Sec-Fetch-Site: none\r\n\r\n";
    const QByteArray posted = "POST /form HTTP/1.1\r\n" + host
        + "Sec-Fetch-Site: same-origin\r\nContent-Length: 44\r\n\r\n"
          "GET /x HTTP/1.1\r\nHost: rebind.test\r\n\r\nabcdef";
    const QByteArray chunked = "POST /upload HTTP/1.1\r\n" + host
        + "Transfer-Encoding: chunked\r\n\r\n5;name=x\r\nhello\r\n0\r\nTrailer: 1\r\n\r\n";
    {
        // Sent at once, so that the next heads come in the same reads as the bodies.
        LocalClient client(port);
        client.socket.write(page + posted + chunked);
        ASSERT_TRUE(spinFor([&] { return client.received == QByteArray(ok + ok + ok); })) << client.received.toStdString();
        EXPECT_FALSE(client.closed);
    }
    EXPECT_EQ(server.requests(), (QList<QByteArray> { page, posted, chunked }));

    const QByteArray forbidden = "HTTP/1.1 403 Forbidden\r\n";
    const QByteArray misdirected = "HTTP/1.1 421 Misdirected Request\r\n";
    const QByteArray malformed = "HTTP/1.1 400 Bad Request\r\n";
    const struct
    {
        const char *name;
        QByteArray sent;
        QByteArray answer;
    } cases[] = {
        { "an outside frame's request", "GET /secret HTTP/1.1\r\n" + host + "Sec-Fetch-Site: cross-site\r\n\r\n",
            forbidden },
        { "an outside frame's post with its body",
            "POST /delete HTTP/1.1\r\n" + host + "Sec-Fetch-Site: cross-site\r\nContent-Length: 1\r\n\r\nx",
            forbidden },
        { "another host", "GET / HTTP/1.1\r\nHost: rebind.test\r\n\r\n", misdirected },
        { "not HTTP", "\x16\x03\x01\x02\x00", malformed },
        { "a length beside chunks",
            "POST / HTTP/1.1\r\n" + host + "Content-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
            malformed },
        { "two lengths", "POST / HTTP/1.1\r\n" + host + "Content-Length: 1\r\nContent-Length: 2\r\n\r\nxy", malformed },
        { "an encoding that is not chunks", "POST / HTTP/1.1\r\n" + host + "Transfer-Encoding: gzip\r\n\r\n",
            malformed },
        { "a chunk size that is no number", "POST / HTTP/1.1\r\n" + host + "Transfer-Encoding: chunked\r\n\r\nzz\r\n",
            malformed },
        { "a chunk longer than it said",
            "POST / HTTP/1.1\r\n" + host + "Transfer-Encoding: chunked\r\n\r\n1\r\nab\r\n0\r\n\r\n", malformed },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        const qsizetype before = server.requests().size();
        LocalClient client(port);
        client.socket.write(page);
        ASSERT_TRUE(spinFor([&] { return client.received == ok; }));
        client.socket.write(each.sent);
        ASSERT_TRUE(client.waitClosed());
        EXPECT_TRUE(client.received.startsWith(QByteArray(ok + each.answer))) << client.received.toStdString();
        // None of it reaches the agent as a request.
        EXPECT_EQ(server.requests().size(), before + 1);
    }
}

// A request that asks for another protocol switches nothing by itself: the agent's server
// that answers it as HTTP (it speaks no WebSocket) keeps the connection HTTP, and an outside
// frame's request after it, sent after the answer or right behind the asking, is judged and
// refused. Once a server has answered that it switched, what follows is its protocol's, a
// head-like text too, and goes on unread.
TEST_F(AgentPortForwarderTest, ARequestForAnotherProtocolIsJudgedOnUntilTheAgentSwitches)
{
    AgentServer server(AgentServer::Mode::kept, "part");
    auto relay = forwarder(8095, server.port());
    const quint16 port = started(*relay);
    const QByteArray host = "Host: 127.0.0.1:" + QByteArray::number(port) + "\r\n";
    const QByteArray ok = "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\npart";
    const QByteArray page = "GET / HTTP/1.1\r\n" + host + "Sec-Fetch-Site: none\r\n\r\n";
    const QByteArray asking = "GET /ws HTTP/1.1\r\n" + host + "Connection: Upgrade\r\nUpgrade: websocket\r\nOrigin: http://127.0.0.1:"
        + QByteArray::number(port) + "\r\n\r\n";
    const QByteArray outside = "GET /secret HTTP/1.1\r\n" + host + "Sec-Fetch-Site: cross-site\r\n\r\n";
    const QByteArray forbidden = "HTTP/1.1 403 Forbidden\r\n";
    for (const bool behind : { false, true }) {
        SCOPED_TRACE(behind ? "right behind the asking" : "after its answer");
        const qsizetype before = server.requests().size();
        LocalClient client(port);
        client.socket.write(page);
        ASSERT_TRUE(spinFor([&] { return client.received == ok; }));
        if (behind) {
            client.socket.write(asking + outside);
        } else {
            client.socket.write(asking);
            ASSERT_TRUE(spinFor([&] { return client.received == ok + ok; }));
            client.socket.write(outside);
        }
        ASSERT_TRUE(client.waitClosed());
        EXPECT_TRUE(client.received.contains(forbidden)) << client.received.toStdString();
        // Right behind it, the asking itself may still be on its way when the refusal ends
        // the stream; the outside request never goes.
        if (behind)
            EXPECT_FALSE(server.requests().mid(before).contains(outside));
        else
            EXPECT_EQ(server.requests().mid(before), (QList<QByteArray> { page, asking }));
    }

    AgentServer switching(AgentServer::Mode::echo);
    auto other = forwarder(8096, switching.port());
    const quint16 otherPort = started(*other);
    const QByteArray headLike = "GET /secret HTTP/1.1\r\nHost: rebind.test\r\n\r\n";
    LocalClient client(otherPort);
    ASSERT_TRUE(client.switchOn(otherPort));
    client.socket.write(headLike);
    EXPECT_TRUE(spinFor([&] { return client.received == kSwitched + headLike; })) << client.received.toStdString();
    EXPECT_FALSE(client.closed);
}

// A client that finishes sending before its head is whole sent no request.
TEST_F(AgentPortForwarderTest, AClientThatFinishesMidHeadOpensNoStream)
{
    AgentServer server(AgentServer::Mode::echo);
    auto relay = forwarder(8093, server.port());
    const quint16 port = started(*relay);
    LocalClient client(port);
    ASSERT_TRUE(client.socket.waitForConnected(quenby::test::untilDoneMs));
    client.socket.write("GET / HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\n");
    ASSERT_TRUE(spinFor([&] { return client.socket.bytesToWrite() == 0; }));
    ASSERT_EQ(::shutdown(int(client.socket.socketDescriptor()), SHUT_WR), 0);
    ASSERT_TRUE(client.waitClosed());
    EXPECT_EQ(tokenAsks, 0);
    EXPECT_TRUE(upgrades().isEmpty());
}

TEST_F(AgentPortForwarderTest, StopFreesThePortClosesEveryLinkAndEndsTheThread)
{
    AgentServer server(AgentServer::Mode::echo);
    auto relay = forwarder(8086, server.port());
    const quint16 port = started(*relay);
    EXPECT_TRUE(relay->running());

    LocalClient client(port);
    ASSERT_TRUE(client.switchOn(port));
    client.socket.write("open");
    ASSERT_TRUE(spinFor([&] { return client.received == kSwitched + "open"; }));

    relay->stop();
    ASSERT_TRUE(spinFor([&] { return !relay->running(); }));
    ASSERT_TRUE(client.waitClosed());
    ASSERT_TRUE(spinFor([&] { return streams.openStreams() == 0; }));
    EXPECT_EQ(streams.connections().at(0).clientCloseCode, std::optional<int>(1000));
    EXPECT_FALSE(portAccepts(QHostAddress(QHostAddress::LocalHost), port));
    // The port is free for the next listener.
    QTcpServer next;
    EXPECT_TRUE(next.listen(QHostAddress(QHostAddress::LocalHost), port));
}

} // namespace

namespace {

// Handshake timers made on the forwarder's thread, fired there by the test.
struct HandshakeTimers
{
    AgentPortForwarder::Timers maker()
    {
        return [this] {
            auto wait = std::make_shared<ManualActionWait>();
            QMutexLocker guard(&lock);
            thread = QThread::currentThread();
            waits.append(wait);
            return std::unique_ptr<ActionTimer>(new ManualActionTimer(wait));
        };
    }

    // Runs `work` on the forwarder's thread, where the waits are read and fired.
    template<typename Work> auto onForwarderThread(Work work)
    {
        QThread *on = nullptr;
        {
            QMutexLocker guard(&lock);
            on = thread;
        }
        decltype(work()) result {};
        if (on)
            QMetaObject::invokeMethod(
                QAbstractEventDispatcher::instance(on), [&] { result = work(); }, Qt::BlockingQueuedConnection);
        return result;
    }

    QMutex lock;
    QThread *thread = nullptr;
    QList<std::shared_ptr<ManualActionWait>> waits;
};

} // namespace

TEST_F(AgentPortForwarderTest, AHandshakeThatNeverAnswersEndsAtItsLimit)
{
    // A platform that takes the upgrade request and never answers it.
    QTcpServer stalling;
    ASSERT_TRUE(stalling.listen(QHostAddress(QHostAddress::LocalHost), 0));
    QByteArray upgrade;
    QList<QTcpSocket *> held;
    QObject::connect(&stalling, &QTcpServer::newConnection, &stalling, [&] {
        while (QTcpSocket *socket = stalling.nextPendingConnection()) {
            held.append(socket);
            QObject::connect(
                socket, &QTcpSocket::readyRead, socket, [&upgrade, socket] { upgrade += socket->readAll(); });
        }
    });
    HandshakeTimers timers;
    const QUrl stream(u"ws://127.0.0.1:"_s + QString::number(stalling.serverPort()) + u"/v1/platform/agents/"_s
        + kPortAgent + u"/ports/8090/stream"_s);
    AgentPortForwarder relay(
        8090, stream, []() -> QCoro::Task<QString> { co_return u"tok"_s; }, timers.maker());
    const quint16 port = started(relay);

    LocalClient client(port);
    client.socket.write(ownHead(port));
    ASSERT_TRUE(spinFor([&] { return upgrade.contains("\r\n\r\n"); }));
    EXPECT_TRUE(upgrade.contains("Authorization: Bearer tok\r\n"));
    const auto limit
        = timers.onForwarderThread([&] { return timers.waits.size() == 1 ? timers.waits[0]->wait : std::nullopt; });
    EXPECT_EQ(limit, std::optional<std::chrono::milliseconds>(std::chrono::seconds(60)));
    EXPECT_FALSE(client.closed);

    EXPECT_TRUE(timers.onForwarderThread([&] { return timers.waits[0]->fire(); }));
    EXPECT_TRUE(client.waitClosed());
    EXPECT_TRUE(client.received.isEmpty());
    relay.stop();
}

TEST_F(AgentPortForwarderTest, AnOpenedStreamHasNoLimitLeft)
{
    AgentServer server(AgentServer::Mode::echo);
    streams.serve(kPortAgent, 8091, server.port());
    const CloudHTTPClient client(fake.origin(), []() -> QCoro::Task<QString> { co_return QString(); });
    HandshakeTimers timers;
    AgentPortForwarder relay(
        8091, AgentEndpoints::portStreamURL(client, kPortAgent, 8091),
        []() -> QCoro::Task<QString> { co_return u"tok"_s; }, timers.maker());
    const quint16 port = started(relay);

    LocalClient local(port);
    ASSERT_TRUE(local.switchOn(port));
    local.socket.write("open");
    ASSERT_TRUE(spinFor([&] { return local.received == kSwitched + "open"; }));
    EXPECT_FALSE(timers.onForwarderThread([&] { return timers.waits.size() == 1 && timers.waits[0]->fire(); }));
    local.socket.write(" still");
    EXPECT_TRUE(spinFor([&] { return local.received == kSwitched + "open still"; }));
    relay.stop();
}
