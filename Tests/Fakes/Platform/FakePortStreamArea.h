#pragma once

#include "FakePlatform.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QWebSocket;

namespace quenby::test {

class FakeAgentMachine;

// The port streams of agents' machines:
//
//   WS /v1/platform/agents/<id>/ports/<port>/stream
//
// A served port stands for a server on the agent's machine: each stream to it opens its own
// TCP connection to a server of the test on 127.0.0.1 and relays bytes both ways, one binary
// message per read; when that server closes, the stream sends what is left and closes with
// 1000, and when the client closes, the TCP connection goes too. A port that is not served
// refuses the handshake (404).
//
// What a stream does comes from the plans set with plan(), one per stream in order; without
// a plan it relays. A port of an agent given to forward() is served by the server listening
// on that port of the agent's machine. Every stream is recorded: its agent and port, the
// binary messages the client sent, the bytes sent to it, and the close code of a close the
// client began.
class FakePortStreamArea final : public FakePlatform::Area
{
public:
    struct Plan
    {
        enum class Kind { relay, text, closeAfter, oversize, flood };

        Kind kind = Kind::relay;
        // text: the text frame sent as the stream opens; it relays afterwards unless the
        // client closes on it (a refusal).
        QString text;
        // closeAfter: the bytes sent before the close.
        QByteArray output;
        // closeAfter: the close code.
        int code = 1000;

        [[nodiscard]] static Plan relay();
        // {"type":"refused","reason":...}, the reason left out when none.
        [[nodiscard]] static Plan refuse(std::optional<QString> reason);
        // Any text frame first, then the relay.
        [[nodiscard]] static Plan sendText(QString text);
        // Binary output, then a close with that code, mid-way through whatever was asked.
        [[nodiscard]] static Plan closeAfter(QByteArray output, int code);
        // One binary message of 16 MiB and one byte.
        [[nodiscard]] static Plan oversize();
        // Binary messages of 1 MiB as fast as the socket takes them, until the client goes.
        [[nodiscard]] static Plan flood();
    };

    struct Connection
    {
        QString agent;
        int port = 0;
        QByteArray input;
        QList<qsizetype> messageSizes;
        // Bytes of binary messages written to the client.
        qint64 sent = 0;
        std::optional<int> clientCloseCode;
        bool disconnected = false;
    };

    explicit FakePortStreamArea(FakePlatform &fake);
    ~FakePortStreamArea() override;

    // Streams to that port of that agent reach the test's server on 127.0.0.1 at `target`.
    void serve(const QString &agent, int port, quint16 target);
    // Streams to any other port of that agent reach the server that listens on that port of
    // `machine`, the machine its shells run on. When none of the machine's processes listens
    // there, the stream is refused at once with "port_closed", as the platform refuses it.
    void forward(const QString &agent, std::shared_ptr<const FakeAgentMachine> machine);
    // The machine forward() gave the agent; none before.
    [[nodiscard]] std::shared_ptr<const FakeAgentMachine> machine(const QString &agent) const;
    void plan(const QList<Plan> &plans);
    [[nodiscard]] QList<Connection> connections() const;
    // Streams that are still open.
    [[nodiscard]] int openStreams() const;

private:
    struct Stream;

    void accept(const QString &agent, int port, std::unique_ptr<QWebSocket> socket);
    void startRelay(Stream *stream);
    // Connects a forwarded stream to the server of its agent's machine, or refuses it.
    void reachMachine(Stream *stream);
    void relayTarget(Stream *stream);
    void refuseClosed(Stream *stream);
    void flood(Stream *stream);
    void closeStream(Stream *stream, int code);
    void record(Stream *stream, const std::function<void(Connection &)> &change);
    // The agent and port of a stream path of a forwarded agent; none for any other path.
    [[nodiscard]] std::optional<std::pair<QString, int>> forwardedPort(const QString &path) const;

    FakePlatform &m_fake;
    mutable QMutex m_lock;
    QMap<QString, quint16> m_targets;
    QMap<QString, std::shared_ptr<const FakeAgentMachine>> m_machines;
    QList<Plan> m_plans;
    QList<Connection> m_connections;
    std::vector<std::unique_ptr<Stream>> m_streams;
};

} // namespace quenby::test
