#include "AgentPortLink.h"

#include "Ports/AgentPortListener.h"
#include "Ports/AgentPortRequestCheck.h"
#include "Support/ActionTimer.h"
#include "Support/WebSocketEnd.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QNetworkRequest>
#include <QTcpSocket>
#include <QUrl>
#include <QWebSocket>

#include <algorithm>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// A token is sent as a header line of the upgrade request: a line break or another control
// character in it would write headers of its own.
bool fitsAHeader(const QString &token)
{
    for (const QChar c : token) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.unicode() > 0x7E)
            return false;
    }
    return true;
}

} // namespace

AgentPortLink::AgentPortLink(QTcpSocket *connection, quint16 port, std::unique_ptr<ActionTimer> handshake)
    : m_connection(connection)
    , m_port(port)
    , m_handshake(std::move(handshake))
{
    m_connection->setParent(this);
    m_connection->setReadBufferSize(chunkLimit);
    connect(m_connection, &QTcpSocket::readyRead, this, &AgentPortLink::readConnection);
    connect(m_connection, &QTcpSocket::disconnected, this, &AgentPortLink::connectionFinished);
    connect(m_connection, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        // The client finishing its sending shows as this error too; the disconnect that
        // follows sends what was read first.
        if (error != QAbstractSocket::RemoteHostClosedError)
            close();
    });
}

AgentPortLink::~AgentPortLink() = default;

void AgentPortLink::open(const QUrl &stream, const QString &token)
{
    if (m_closed)
        return;
    if (!fitsAHeader(token)) {
        close();
        return;
    }
    QNetworkRequest request(stream);
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());

    m_stream = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    m_stream->setMaxAllowedIncomingMessageSize(messageLimit);
    m_stream->setMaxAllowedIncomingFrameSize(messageLimit);
    connect(m_stream, &QWebSocket::connected, this, &AgentPortLink::streamConnected);
    connect(m_stream, &QWebSocket::disconnected, this, &AgentPortLink::finish);
    connect(m_stream, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, [this] {
        m_streamFailed = true;
        finish();
    });
    connect(m_stream, &QWebSocket::binaryMessageReceived, this, &AgentPortLink::received);
    connect(m_stream, &QWebSocket::textMessageReceived, this, &AgentPortLink::receivedText);
    connect(m_stream, &QWebSocket::bytesWritten, this, [this] {
        if (m_sending && m_stream->bytesToWrite() == 0)
            written();
    });
    m_stream->open(request);
    if (m_handshake)
        m_handshake->start(handshakeLimit, [this] { close(); });
    // The first chunk is read at once and waits for the handshake.
    readConnection();
}

void AgentPortLink::readConnection()
{
    while (!m_closed && !m_sending && m_held.isEmpty()) {
        if (!m_requests.inBody()) {
            if (!readHead())
                return;
            continue;
        }
        QByteArray chunk = m_pending.isEmpty() ? nextChunk() : std::exchange(m_pending, {});
        if (chunk.isEmpty()) {
            if (m_clientDone)
                close();
            return;
        }
        const qsizetype body = m_requests.body(chunk);
        if (m_requests.failed()) {
            refuse(AgentPortRequestCheck::answer(AgentPortRequestCheck::Verdict::malformed));
            return;
        }
        // Past the body the next request's head begins.
        if (body < chunk.size())
            m_pending = chunk.sliced(body);
        chunk.truncate(body);
        if (!chunk.isEmpty())
            deliver(std::move(chunk));
    }
}

void AgentPortLink::deliver(QByteArray chunk)
{
    if (!m_stream || m_stream->state() != QAbstractSocket::ConnectedState) {
        m_held = std::move(chunk);
        return;
    }
    send(std::move(chunk));
}

bool AgentPortLink::readHead()
{
    const auto take = [this](QByteArray &from) {
        const qsizetype taken = std::min(AgentPortRequestCheck::headLimit - m_head.size(), from.size());
        m_head += from.first(taken);
        from.remove(0, taken);
    };
    if (!m_pending.isEmpty())
        take(m_pending);
    if (m_pending.isEmpty()) {
        if (m_clientDone)
            take(m_rest);
        else if (const qsizetype room = AgentPortRequestCheck::headLimit - m_head.size();
                 room > 0 && m_connection->bytesAvailable() > 0)
            m_head += m_connection->read(room);
    }
    // Of this computer's forwards only its own agent's pages are of its site.
    const AgentPortRequestCheck::Verdict verdict = AgentPortRequestCheck::verdict(
        m_head, m_port, [port = m_port](quint16 other) { return AgentPortListener::sameAgent(port, other); });
    switch (verdict) {
    case AgentPortRequestCheck::Verdict::more:
        // A client that finished without a whole head sent no request (or no more of them).
        if (m_clientDone && m_pending.isEmpty() && m_rest.isEmpty())
            close();
        return false;
    case AgentPortRequestCheck::Verdict::pass: {
        const qsizetype headSize = m_head.indexOf("\r\n\r\n") + 4;
        QByteArray head = m_head.first(headSize);
        m_pending = m_head.sliced(headSize) + m_pending;
        m_head.clear();
        if (!m_requests.begin(head)) {
            refuse(AgentPortRequestCheck::answer(AgentPortRequestCheck::Verdict::malformed));
            return false;
        }
        if (!std::exchange(m_checked, true)) {
            // The first head waits in m_held for the stream, which it asks for.
            m_held = std::move(head);
            if (passed)
                passed();
            return false;
        }
        deliver(std::move(head));
        return true;
    }
    case AgentPortRequestCheck::Verdict::misdirected:
    case AgentPortRequestCheck::Verdict::crossSite:
    case AgentPortRequestCheck::Verdict::malformed:
        refuse(AgentPortRequestCheck::answer(verdict));
        return false;
    }
    return false;
}

void AgentPortLink::refuse(const QByteArray &answer)
{
    m_held.clear();
    m_head.clear();
    m_pending.clear();
    m_rest.clear();
    if (m_connection->state() == QAbstractSocket::ConnectedState)
        m_connection->write(answer);
    // The answer goes out before the connection closes.
    finish();
}

QByteArray AgentPortLink::nextChunk()
{
    if (m_clientDone) {
        QByteArray chunk = m_rest.first(std::min<qsizetype>(chunkLimit, m_rest.size()));
        m_rest.remove(0, chunk.size());
        return chunk;
    }
    if (m_connection->bytesAvailable() > 0)
        return m_connection->read(chunkLimit);
    return {};
}

void AgentPortLink::send(QByteArray chunk)
{
    m_sending = true;
    if (m_stream->sendBinaryMessage(chunk) != chunk.size()) {
        close();
        return;
    }
    if (m_stream->bytesToWrite() == 0)
        written();
}

void AgentPortLink::written()
{
    m_sending = false;
    readConnection();
}

void AgentPortLink::streamConnected()
{
    if (m_handshake)
        m_handshake->stop();
    if (m_closed)
        return;
    if (!m_held.isEmpty())
        send(std::exchange(m_held, {}));
    else
        readConnection();
}

void AgentPortLink::connectionFinished()
{
    if (m_closed) {
        end();
        return;
    }
    // Qt keeps no half-open socket, and the buffer goes with the device as soon as this
    // signal has been handled: what the client sent last is taken now, and the link closes
    // once it is on the stream.
    if (m_connection->isOpen())
        m_rest = m_connection->readAll();
    m_clientDone = true;
    readConnection();
}

void AgentPortLink::received(const QByteArray &message)
{
    // After the client finished there is nobody to take an answer; its last bytes still
    // go to the stream before the link closes.
    if (m_closed || m_clientDone)
        return;
    // Followed before the client has it, so that what it sends on seeing a switch is
    // relayed as the new protocol.
    const bool switched = m_requests.answered(message);
    if (m_connection->state() != QAbstractSocket::ConnectedState || m_connection->write(message) != message.size()) {
        close();
        return;
    }
    if (m_connection->bytesToWrite() > waitingLimit) {
        close();
        return;
    }
    if (switched) {
        // What waited to be judged as a head is the new protocol's.
        m_pending = std::exchange(m_head, {}) + m_pending;
        readConnection();
    }
}

void AgentPortLink::receivedText(const QString &text)
{
    if (m_closed)
        return;
    const std::optional<QString> reason = refusal(text);
    if (!reason)
        return;
    if (refused)
        refused(*reason);
    close();
}

void AgentPortLink::finish()
{
    if (m_closed)
        return;
    m_closed = true;
    closeStream();
    if (m_connection->state() == QAbstractSocket::ConnectedState && m_connection->bytesToWrite() > 0) {
        // The disconnect comes once the client has taken the rest, and ends the link.
        m_connection->disconnectFromHost();
        return;
    }
    m_connection->abort();
    end();
}

void AgentPortLink::close()
{
    if (!m_closed) {
        m_closed = true;
        closeStream();
    }
    m_connection->abort();
    end();
}

void AgentPortLink::closeStream()
{
    if (m_handshake)
        m_handshake->stop();
    if (!m_stream)
        return;
    WebSocketEnd::close(*m_stream, QWebSocketProtocol::CloseCodeNormal, m_streamFailed);
}

void AgentPortLink::end()
{
    if (m_ended)
        return;
    m_ended = true;
    if (ended)
        ended();
}

std::optional<QString> AgentPortLink::refusal(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject frame = document.object();
    const QJsonValue type = frame.value(u"type"_s);
    if (!type.isString() || type.toString() != u"refused"_s)
        return std::nullopt;
    const QJsonValue reason = frame.value(u"reason"_s);
    return reason.isString() ? reason.toString() : u"unreachable"_s;
}

} // namespace quenby
