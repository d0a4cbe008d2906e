/*
 * Listens on a loopback port the system picks and gives each connection the stored bytes once.
 * accept() ties every new socket to read(), which gathers input until the blank line after the
 * headers, keeps the head and writes the answer. The input so far and the mark that it was
 * answered are properties of the socket.
 */
#include "RawHttpPeer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace quenby::test {

RawHttpPeer::RawHttpPeer(QByteArray answer, Then then)
    : m_server(new QTcpServer(this))
    , m_answer(std::move(answer))
    , m_then(then)
{
    if (!m_server->listen(QHostAddress::LocalHost))
        qFatal("the raw HTTP peer could not listen on the loopback address");
    connect(m_server, &QTcpServer::newConnection, this, &RawHttpPeer::accept);
}

RawHttpPeer::~RawHttpPeer() = default;

QUrl RawHttpPeer::url(const QString &path) const
{
    QUrl address;
    address.setScheme(QStringLiteral("http"));
    address.setHost(QStringLiteral("127.0.0.1"));
    address.setPort(m_server->serverPort());
    address.setPath(path);
    return address;
}

void RawHttpPeer::accept()
{
    // One newConnection signal can stand for several waiting connections.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
    }
}

void RawHttpPeer::read(QTcpSocket *socket)
{
    // Requests here carry no body worth reading: the answer goes out once the head is in.
    QByteArray received = socket->property("received").toByteArray() + socket->readAll();
    socket->setProperty("received", received);
    const qsizetype end = received.indexOf("\r\n\r\n");
    if (end < 0 || socket->property("answered").toBool())
        return;
    m_lastHead = received.left(end);
    // Later bytes on this connection then bring no second answer.
    socket->setProperty("answered", true);
    socket->write(m_answer);
    // disconnectFromHost() sends buffered bytes before closing.
    if (m_then == Then::Close)
        socket->disconnectFromHost();
    else if (m_then == Then::CloseAfterAMoment)
        QTimer::singleShot(std::chrono::milliseconds(1000), socket, [socket] { socket->disconnectFromHost(); });
}

} // namespace quenby::test
