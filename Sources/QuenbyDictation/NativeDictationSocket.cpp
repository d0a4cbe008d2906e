#include "NativeDictationSocket.h"

#include "Support/ActionTimer.h"
#include "Support/TransportError.h"
#include "Support/WebSocketEnd.h"

#include <QPointer>
#include <QThread>
#include <QWebSocket>

#include <utility>

namespace quenby {

NativeDictationSocket::NativeDictationSocket(
    QNetworkRequest request, std::chrono::milliseconds total, std::unique_ptr<ActionTimer> life)
    : m_request(std::move(request))
    , m_total(total)
    , m_life(std::move(life))
    , m_socket(new QWebSocket())
{
    QWebSocket *socket = m_socket.get();
    // Both caps: Qt checks the frame as it arrives and the message as frames add up, so a
    // peer cannot make it buffer past the cap either way.
    socket->setMaxAllowedIncomingFrameSize(maximumMessage);
    socket->setMaxAllowedIncomingMessageSize(maximumMessage);
    QObject::connect(socket, &QWebSocket::connected, socket, [this] {
        m_connected = true;
        m_wake.later();
    });
    QObject::connect(socket, &QWebSocket::textMessageReceived, socket, [this](const QString &text) {
        m_incoming.push_back(Message::ofText(text));
        m_wake.later();
    });
    QObject::connect(socket, &QWebSocket::binaryMessageReceived, socket, [this](const QByteArray &data) {
        m_incoming.push_back(Message::ofData(data));
        m_wake.later();
    });
    QObject::connect(socket, &QWebSocket::bytesWritten, socket, [this](qint64 bytes) {
        m_written += bytes;
        m_wake.later();
    });
    QObject::connect(socket, &QWebSocket::disconnected, socket, [this] { end(); });
    QObject::connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), socket,
        [this](QAbstractSocket::SocketError) {
            *m_failed = true;
            end();
        });
}

NativeDictationSocket::~NativeDictationSocket()
{
    if (m_life)
        m_life->stop();
    if (m_socket)
        WebSocketEnd::close(*m_socket, QWebSocketProtocol::CloseCodeGoingAway, *m_failed);
}

void NativeDictationSocket::resume()
{
    if (m_ended)
        return;
    m_life->start(m_total, [this] { cancel(); });
    m_socket->open(m_request);
}

void NativeDictationSocket::end()
{
    m_ended = true;
    m_life->stop();
    m_wake.later();
}

QCoro::Task<void> NativeDictationSocket::send(Message message)
{
    while (!m_connected && !m_ended)
        co_await m_wake.next();
    if (m_ended)
        throw TransportError(QNetworkReply::RemoteHostClosedError, m_socket->errorString());
    const qint64 written = message.kind == Message::Kind::text ? m_socket->sendTextMessage(message.text)
                                                               : m_socket->sendBinaryMessage(message.data);
    if (written < 0)
        throw TransportError(QNetworkReply::UnknownNetworkError, m_socket->errorString());
    m_queued += written;
    while (!m_ended && m_queued - m_written > sendAhead)
        co_await m_wake.next();
    // A close after the network took the message (the session ended meanwhile) does not undo
    // the send.
    if (m_queued - m_written > sendAhead)
        throw TransportError(QNetworkReply::RemoteHostClosedError, m_socket->errorString());
}

QCoro::Task<DictationSocket::Message> NativeDictationSocket::receive()
{
    // Once closed nothing more is handed on, not even what arrived before the close: the
    // session has stopped, or the service went away without its last word.
    while (m_incoming.empty() && !m_ended)
        co_await m_wake.next();
    if (m_ended)
        throw TransportError(QNetworkReply::RemoteHostClosedError, m_socket->errorString());
    Message message = std::move(m_incoming.front());
    m_incoming.pop_front();
    co_return message;
}

void NativeDictationSocket::cancel()
{
    QWebSocket *socket = m_socket.get();
    if (QThread::currentThread() != socket->thread()) {
        // The socket belongs to the main thread; a stop from elsewhere is handed over there and
        // touches only the socket, whose close reaches this object through its signals, which
        // are cut when this object goes.
        QMetaObject::invokeMethod(
            socket,
            [socket, failed = m_failed] {
                WebSocketEnd::close(*socket, QWebSocketProtocol::CloseCodeGoingAway, *failed);
            },
            Qt::QueuedConnection);
        return;
    }
    WebSocketEnd::close(*socket, QWebSocketProtocol::CloseCodeGoingAway, *m_failed);
    end();
}

} // namespace quenby
