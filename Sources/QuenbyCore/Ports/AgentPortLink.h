#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include "Ports/AgentPortRequestStream.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QTcpSocket;
class QUrl;
class QWebSocket;

namespace quenby {

class ActionTimer;

// One local TCP connection relayed over its own port stream, byte for byte both ways. It
// lives on its forwarder's thread and is touched only there.
//
// TCP to stream: reads of at most `chunkLimit` bytes, each sent as one binary message, the
// next read only once the socket has written the last message out. Qt's own read buffer is
// held to one chunk, so a client that sends faster than the stream takes waits in the
// kernel rather than in our memory.
//
// Stream to TCP: QWebSocket hands every message over as it arrives and cannot be held
// back, so the link closes once more than `waitingLimit` bytes wait unwritten to a local
// client that reads too slowly.
//
// Before any of that, the head of the client's first request is read and judged
// (AgentPortRequestCheck): only a request for the listener's own address wants a token and a
// stream; any other gets a short refusal and the link closes. Every later request on the
// connection is judged the same way before it goes on: its body is followed by its framing
// (AgentPortRequestStream), and a request whose body cannot be framed is refused too. The
// agent's answers are followed as they pass: only once one says the server switched
// protocols (101) is the rest of what the client sends relayed unread.
//
// The first failure of either side, a refusal frame, or the local client finishing its
// sending closes the whole link; it never reopens.
class AgentPortLink final : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 chunkLimit = 65'536;
    static constexpr quint64 messageLimit = 16 * 1024 * 1024;
    static constexpr qint64 waitingLimit = 32 * 1024 * 1024;

    // How long the stream's opening handshake may take; QWebSocket has no limit of its own.
    static constexpr std::chrono::seconds handshakeLimit { 60 };

    // Takes the accepted connection as its own child; `port` is the listener's, which the
    // first request must name. `handshake` times the opening (none: no limit).
    AgentPortLink(QTcpSocket *connection, quint16 port, std::unique_ptr<ActionTimer> handshake);
    ~AgentPortLink() override;

    // Run once, when the first request's head has passed: the link wants its token.
    std::function<void()> passed;
    // Run once, when the link has closed.
    std::function<void()> ended;
    // Run with the reason code of a refusal frame, just before the link closes.
    std::function<void(QString)> refused;

    // Opens the stream with the bearer token; nothing once the link has closed.
    void open(const QUrl &stream, const QString &token);
    // Closes both sides at once: the stream with 1000, the connection cancelled.
    void close();
    [[nodiscard]] bool isClosed() const { return m_closed; }

    // The reason code of a refusal frame, or none for any other text: a JSON object whose
    // "type" is "refused" gives its string "reason", or "unreachable" without one.
    [[nodiscard]] static std::optional<QString> refusal(const QString &text);

private:
    void readConnection();
    // Reads and judges the head of the next request; true when it passed and went on.
    bool readHead();
    void deliver(QByteArray chunk);
    void refuse(const QByteArray &answer);
    [[nodiscard]] QByteArray nextChunk();
    void send(QByteArray chunk);
    void written();
    void connectionFinished();
    void received(const QByteArray &message);
    void receivedText(const QString &text);
    void streamConnected();
    // Closes, but lets the local client have what the stream already gave it: the agent's
    // last answer must not be cut off because the stream ended right behind it.
    void finish();
    void closeStream();
    void end();

    QTcpSocket *m_connection;
    quint16 m_port;
    QWebSocket *m_stream = nullptr;
    std::unique_ptr<ActionTimer> m_handshake;
    // A chunk read before the stream was open, sent once it is; first the head that passed.
    QByteArray m_held;
    bool m_checked = false;
    // The head being judged, and what was read past a head or a body: the next request.
    QByteArray m_head;
    QByteArray m_pending;
    AgentPortRequestStream m_requests;
    // What the client sent before it finished, still to be sent; at most one read buffer.
    QByteArray m_rest;
    bool m_sending = false;
    bool m_clientDone = false;
    bool m_closed = false;
    bool m_ended = false;
    // The stream failed: there is nothing left to send a close frame on.
    bool m_streamFailed = false;
};

} // namespace quenby
