#include "CommandLine/PlatformTerminalCommand.h"

#include "Cloud/CloudHTTPClient.h"

#include "Support/RunTask.h"
#include "Support/Soak.h"
#include "Support/TestClock.h"

#include <QCryptographicHash>
#include <QPointer>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;
using namespace std::chrono_literals;

namespace {

const QByteArray kSoakAgentList = R"({"agents":[{"id":"agt-00000000cafe","name":"Scout","state":"running",)"
                                  R"("profile":{"id":"builder"},"runtime":{"type":"claude-code","version":"1"},)"
                                  R"("placement":{"target":"cloud"}}]})";
const QByteArray kReconnecting = "\r\nReconnecting to Scout\xe2\x80\xa6\n";
const QByteArray kKeepsDropping = "\r\nThe connection to Scout's terminal keeps dropping. Try again in a moment.\n";

// How the service ends one connection.
enum class Ending {
    // Everything up to a byte of the stream, then the end of the connection.
    cut,
    // The same, then a reset: what the client had not read yet may be gone too.
    reset,
    // Whole messages, then a close frame with a code that is no ending of the terminal.
    closeFrame,
    // Whole messages, then the exit frame.
    exit,
};

// One connection as the service plays it: the terminal's output as messages, each sent whole
// or in fragments with pings between, and how it ends.
struct Connection
{
    QList<QByteArray> messages;
    QByteArray wire;
    // Where each message's last byte ends in `wire`.
    QList<qsizetype> messageEnds;
    Ending ending = Ending::cut;
    // Bytes of `wire` written before a cut or a reset.
    qsizetype cutAt = 0;
    // The connection lasted over a minute: the drop count starts again.
    bool lasted = false;
};

QByteArray frame(quint8 opcode, bool last, const QByteArray &payload)
{
    QByteArray bytes;
    bytes += char((last ? 0x80 : 0) | opcode);
    if (payload.size() < 126) {
        bytes += char(payload.size());
    } else {
        bytes += char(126);
        bytes += char(payload.size() >> 8);
        bytes += char(payload.size() & 0xff);
    }
    return bytes + payload;
}

// Terminal output with characters of one to four UTF-8 bytes, so cuts and fragment edges fall
// inside characters; never a carriage return, which starts every line the command writes.
QByteArray output(std::mt19937_64 &random)
{
    static const QList<QByteArray> pieces { "a", "Z", "0", " ", "\n", "\x1b[1m", "\xc3\xa9", "\xe4\xb8\xad",
        "\xf0\x9f\x99\x82", "\x1b[0m", "~" };
    QByteArray bytes;
    const int count = 1 + int(random() % 40);
    for (int i = 0; i < count; ++i)
        bytes += pieces.at(qsizetype(random() % quint64(pieces.size())));
    return bytes;
}

Connection plan(std::mt19937_64 &random)
{
    Connection connection;
    const int messages = int(random() % 6);
    for (int i = 0; i < messages; ++i) {
        const QByteArray message = output(random);
        connection.messages.append(message);
        // Whole, or in two or three fragments with a ping between two of them.
        const int fragments = 1 + int(random() % 3);
        qsizetype from = 0;
        for (int f = 0; f < fragments; ++f) {
            const bool last = f == fragments - 1;
            const qsizetype to
                = last ? message.size() : from + qsizetype(random() % quint64(message.size() - from + 1));
            connection.wire += frame(f == 0 ? 0x2 : 0x0, last, message.mid(from, to - from));
            if (!last && random() % 2 == 0)
                connection.wire += frame(0x9, true, "p");
            from = to;
        }
        connection.messageEnds.append(connection.wire.size());
    }
    const quint64 ending = random() % 20;
    connection.ending = ending < 9 ? Ending::cut
        : ending < 16              ? Ending::reset
        : ending < 18              ? Ending::closeFrame
                                   : Ending::exit;
    connection.cutAt = qsizetype(random() % quint64(connection.wire.size() + 1));
    connection.lasted = random() % 3 == 0;
    return connection;
}

// The messages a client holds once it read `bytes` of the wire.
QByteArray whole(const Connection &connection, qsizetype bytes)
{
    QByteArray shown;
    for (qsizetype i = 0; i < connection.messages.size(); ++i) {
        if (connection.messageEnds.at(i) <= bytes)
            shown += connection.messages.at(i);
    }
    return shown;
}

// A stand-in for the platform of the tests' own, below any WebSocket library: it answers the
// agent list, takes each terminal stream's upgrade and then writes the connection's frames
// and ends it as planned, byte for byte.
class CuttingTerminalService
{
public:
    explicit CuttingTerminalService(std::function<Connection()> next)
        : m_next(std::move(next))
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }

    [[nodiscard]] QUrl origin() const { return QUrl(u"http://127.0.0.1:"_s + QString::number(m_server.serverPort())); }
    [[nodiscard]] const QList<Connection> &played() const { return m_played; }
    std::function<void(const Connection &)> onPlayed;

private:
    void serve(QTcpSocket *socket)
    {
        auto head = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, head] {
            if (head->endsWith("\r\n\r\n")) {
                // Resize frames, pongs and close answers: the service takes no keys.
                socket->readAll();
                return;
            }
            head->append(socket->readAll());
            if (!head->contains("\r\n\r\n"))
                return;
            *head = head->left(head->indexOf("\r\n\r\n") + 4);
            if (!head->contains("Upgrade: websocket") && !head->contains("upgrade: websocket")) {
                socket->write(
                    "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: "
                    + QByteArray::number(kSoakAgentList.size()) + "\r\n\r\n" + kSoakAgentList);
                socket->disconnectFromHost();
                return;
            }
            upgrade(socket, *head);
        });
    }

    void upgrade(QTcpSocket *socket, const QByteArray &head)
    {
        const QRegularExpressionMatch key
            = QRegularExpression(u"Sec-WebSocket-Key: *([^\r\n]+)"_s, QRegularExpression::CaseInsensitiveOption)
                  .match(QString::fromLatin1(head));
        const QByteArray keyed = key.captured(1).trimmed().toLatin1() + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
        const QByteArray accept = QCryptographicHash::hash(keyed, QCryptographicHash::Sha1).toBase64();
        socket->write("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                      "Sec-WebSocket-Accept: "
            + accept + "\r\n\r\n");
        const Connection connection = m_next();
        m_played.append(connection);
        if (onPlayed)
            onPlayed(connection);
        switch (connection.ending) {
        case Ending::cut:
            socket->write(connection.wire.left(connection.cutAt));
            socket->disconnectFromHost();
            break;
        case Ending::reset: {
            socket->write(connection.wire.left(connection.cutAt));
            socket->flush();
            const linger abrupt { 1, 0 };
            ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &abrupt, sizeof abrupt);
            socket->abort();
            break;
        }
        case Ending::closeFrame:
            socket->write(connection.wire + frame(0x8, true, QByteArray("\x03\xf3", 2)));
            socket->disconnectFromHost();
            break;
        case Ending::exit:
            socket->write(connection.wire + frame(0x1, true, R"({"type":"exit","code":0})"));
            break;
        }
    }

    QTcpServer m_server;
    std::function<Connection()> m_next;
    QList<Connection> m_played;
};

// A pipe the command writes its output and its own lines into, as a terminal tab shows both,
// read as it fills.
class Screen
{
public:
    Screen()
    {
        int ends[2] = { -1, -1 };
        if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        m_reader = ends[0];
        m_writer = ends[1];
        // The command writes whole; only the reading end need not wait.
        ::fcntl(m_writer, F_SETFL, ::fcntl(m_writer, F_GETFL) & ~O_NONBLOCK);
        m_notifier = std::make_unique<QSocketNotifier>(m_reader, QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { drain(); });
    }
    ~Screen()
    {
        m_notifier.reset();
        ::close(m_reader);
        ::close(m_writer);
    }
    Screen(const Screen &) = delete;
    Screen &operator=(const Screen &) = delete;

    [[nodiscard]] int writer() const { return m_writer; }
    QByteArray take()
    {
        drain();
        return std::exchange(m_shown, {});
    }

private:
    void drain()
    {
        char chunk[4096];
        ssize_t count = 0;
        while ((count = ::read(m_reader, chunk, sizeof chunk)) > 0)
            m_shown.append(chunk, count);
    }

    int m_reader = -1;
    int m_writer = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QByteArray m_shown;
};

// What the screen of one run must show, connection by connection, checked against the rules
// of the stream: a connection's output reaches the screen once, in order and in whole
// messages; a connection that ended gracefully shows every message it carried, and one that
// was reset at least a first part of them; every drop is followed by the reconnect line, and
// the sixth in a row by the line that ends the command.
testing::AssertionResult shownAsPlayed(QByteArray screen, const QList<Connection> &connections, int code)
{
    int drops = 0;
    for (qsizetype k = 0; k < connections.size(); ++k) {
        const Connection &connection = connections.at(k);
        const bool dropped = connection.ending != Ending::exit;
        const qsizetype notice = dropped ? screen.indexOf("\r\n") : screen.size();
        if (notice < 0)
            return testing::AssertionFailure() << "connection " << k << " dropped and the tab said nothing";
        const QByteArray shown = screen.left(notice);
        screen.remove(0, notice);
        bool allowed = false;
        switch (connection.ending) {
        case Ending::cut:
            allowed = shown == whole(connection, connection.cutAt);
            break;
        case Ending::reset:
            for (qsizetype bytes = 0; bytes <= connection.cutAt && !allowed; ++bytes)
                allowed = shown == whole(connection, bytes);
            break;
        case Ending::closeFrame:
        case Ending::exit:
            allowed = shown == whole(connection, connection.wire.size());
            break;
        }
        if (!allowed) {
            return testing::AssertionFailure()
                << "connection " << k << " showed \"" << shown.toStdString() << "\" of \""
                << whole(connection, connection.wire.size()).toStdString() << "\" (ending " << int(connection.ending)
                << ", cut at " << connection.cutAt << " of " << connection.wire.size() << ")";
        }
        if (!dropped)
            return screen.isEmpty() && code == 0
                ? testing::AssertionSuccess()
                : testing::AssertionFailure() << "after the exit: \"" << screen.toStdString() << "\", code " << code;
        if (connection.lasted)
            drops = 0;
        ++drops;
        const QByteArray &line = drops >= 6 ? kKeepsDropping : kReconnecting;
        if (!screen.startsWith(line))
            return testing::AssertionFailure()
                << "connection " << k << " dropped and the tab said \"" << screen.left(80).toStdString() << "\"";
        screen.remove(0, line.size());
        if (drops >= 6)
            return screen.isEmpty() && k == connections.size() - 1 && code == 4
                ? testing::AssertionSuccess()
                : testing::AssertionFailure() << "the command went on after the sixth drop (code " << code << ")";
    }
    return testing::AssertionFailure() << "the run ended while connections were left (code " << code << ")";
}

TEST(AttachStreamSoakTest, EveryByteReachesTheScreenOnceAndInOrderOrTheTabSaysItWasLost)
{
    const Soak soak = Soak::of(94'120, 300, 10'000);
    auto clock = std::make_shared<TestClock>();
    std::mt19937_64 random(soak.seed);
    CuttingTerminalService service([&random] { return plan(random); });
    // A connection that lasted moves the clock on by a minute before it ends.
    service.onPlayed = [&clock](const Connection &connection) {
        if (connection.lasted)
            clock->advance(61s);
    };
    Screen screen;
    int keys[2] = { -1, -1 };
    ASSERT_EQ(::pipe2(keys, O_CLOEXEC), 0);
    const CloudHTTPClient client(service.origin(), []() -> QCoro::Task<QString> { co_return u"tok"_s; });

    PlatformTerminalCommand::Services services;
    services.sleep = [](std::chrono::milliseconds, std::stop_token) -> QCoro::Task<void> { co_return; };
    services.clock = clock;

    int cuts = 0;
    int runs = 0;
    qsizetype shownBytes = 0;
    QMap<int, int> endings;
    while (cuts < soak.rounds) {
        const qsizetype first = service.played().size();
        TerminalIO io;
        io.input = keys[0];
        io.output = screen.writer();
        io.error = screen.writer();
        AttachRequest request;
        request.agent = u"Scout"_s;
        const int code = runTask(PlatformTerminalCommand::run(client, request, io, {}, services));
        const QList<Connection> connections = service.played().mid(first);
        const QByteArray shown = screen.take();
        shownBytes += shown.size();
        ASSERT_TRUE(shownAsPlayed(shown, connections, code))
            << "seed " << soak.seed << ", run " << runs << " (LARKWELL_SOAK_SEED replays it)";
        for (const Connection &connection : connections) {
            cuts += connection.ending != Ending::exit ? 1 : 0;
            ++endings[int(connection.ending)];
        }
        ++runs;
    }
    ::close(keys[0]);
    ::close(keys[1]);
    // The run met every kind of ending, and output reached the screen.
    EXPECT_EQ(endings.size(), 4);
    EXPECT_GT(shownBytes, soak.rounds);
    std::printf("%d cuts over %d runs of the command, %lld bytes shown\n", cuts, runs, qlonglong(shownBytes));
}

} // namespace
