/*
 * Carries conversation messages over a web socket, with socket signals filling m_queue and
 * nextLine() emptying it. The constructor only starts the handshake; send() waits until it
 * succeeds or the transport ends. Readers and senders wait on the same m_wake, so each checks its
 * own condition again after waking. An end from the socket's side goes through finish() and keeps
 * queued messages readable, while close() discards them.
 */
#include "Conversation/WebSocketConversationTransport.h"

#include "Conversation/ConversationOffline.h"
#include "Support/WebSocketEnd.h"

#include <QNetworkRequest>
#include <QWebSocket>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

WebSocketConversationTransport::WebSocketConversationTransport(QUrl url, QString token, std::chrono::milliseconds limit)
{
    const QString scheme = url.scheme();
    // Other schemes are refused before a socket is made, so nothing has to be undone.
    if (scheme != u"ws"_s && scheme != u"wss"_s)
        throw ConversationOffline();

    QNetworkRequest request(url);
    request.setTransferTimeout(int(limit.count()));
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());

    // A socket of its own: nothing cached, no cookies, no stored credentials.
    m_socket.reset(new QWebSocket());
    m_socket->setMaxAllowedIncomingMessageSize(maxMessageSize);
    m_handshake.setSingleShot(true);

    QWebSocket *socket = m_socket.get();
    QObject::connect(socket, &QWebSocket::connected, socket, [this] {
        m_handshake.stop();
        m_open = true;
        m_wake.later();
    });
    QObject::connect(
        socket, &QWebSocket::textMessageReceived, socket, [this](const QString &text) { arrive(text.toUtf8()); });
    QObject::connect(
        socket, &QWebSocket::binaryMessageReceived, socket, [this](const QByteArray &data) { arrive(data); });
    QObject::connect(socket, &QWebSocket::disconnected, socket, [this] { finish(); });
    QObject::connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), socket,
        [this](QAbstractSocket::SocketError) {
            // Set before finish(), which passes it on to WebSocketEnd::close.
            m_failed = true;
            finish();
        });
    QObject::connect(&m_handshake, &QTimer::timeout, socket, [this] {
        if (!m_open) {
            // Should abort() itself raise disconnected, finish() has already run by the next line
            // and returns at once there.
            m_socket->abort();
            finish();
        }
    });

    m_handshake.start(limit);
    socket->open(request);
}

WebSocketConversationTransport::~WebSocketConversationTransport()
{
    // After close() the socket has already been ended and must not be ended a second time.
    if (!m_closed)
        WebSocketEnd::close(*m_socket, QWebSocketProtocol::CloseCodeGoingAway, m_failed);
}

void WebSocketConversationTransport::arrive(QByteArray data)
{
    // Messages that come after the end are dropped; those queued before it are kept.
    if (m_finished)
        return;
    m_queue.push_back(std::move(data));
    m_wake.later();
}

void WebSocketConversationTransport::finish()
{
    if (m_finished)
        return;
    // Set before the socket is closed, so a signal raised by that closing finds finish() already
    // done.
    m_finished = true;
    m_open = false;
    m_handshake.stop();
    if (!m_closed)
        WebSocketEnd::close(*m_socket, QWebSocketProtocol::CloseCodeGoingAway, m_failed);
    m_wake.later();
}

QCoro::Task<std::optional<QByteArray>> WebSocketConversationTransport::nextLine()
{
    while (m_queue.empty() && !m_finished)
        co_await m_wake.next();
    if (m_queue.empty())
        co_return std::nullopt;
    QByteArray data = std::move(m_queue.front());
    m_queue.pop_front();
    co_return data;
}

QCoro::Task<void> WebSocketConversationTransport::send(QByteArray data)
{
    // Woken by the connected signal, by finish() or by close(); the check below then tells an open
    // socket from an ended one.
    while (!m_open && !m_finished && !m_closed)
        co_await m_wake.next();
    if (m_closed || m_finished || !m_open)
        throw ConversationOffline();
    const QString text = QString::fromUtf8(data);
    const qint64 written = m_socket->sendTextMessage(text);
    // sendTextMessage counts bytes, not characters: "é" is one QChar but two bytes. The text is
    // encoded again for this rather than using data.size(), because fromUtf8 replaces invalid
    // bytes and may change the length.
    if (written < text.toUtf8().size())
        throw ConversationOffline();
}

void WebSocketConversationTransport::close()
{
    // Remembered before m_closed changes, so only the first call ends the socket. Setting m_closed
    // ahead of that also keeps a finish() raised by the closing from ending it again.
    const bool first = !m_closed;
    m_closed = true;
    m_queue.clear();
    if (first)
        WebSocketEnd::close(*m_socket, QWebSocketProtocol::CloseCodeNormal, m_failed);
    m_finished = true;
    m_open = false;
    m_handshake.stop();
    // Last: a waiting reader may end its connection and let this transport go meanwhile.
    m_wake.now();
}

} // namespace quenby
