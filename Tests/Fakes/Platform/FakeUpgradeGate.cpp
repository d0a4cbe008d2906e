#include "FakeUpgradeGate.h"

#include "FakePlatform.h"

#include <QTcpSocket>

namespace quenby::test {

FakeUpgradeGate::FakeUpgradeGate(Refuse refuse, QObject *parent)
    : QTcpServer(parent)
    , m_refuse(std::move(refuse))
{ }

std::optional<RecordedRequest> FakeUpgradeGate::readHead(const QByteArray &head)
{
    const QList<QByteArray> lines = head.split('\n');
    if (lines.isEmpty())
        return std::nullopt;
    const QList<QByteArray> start = lines.first().trimmed().split(' ');
    if (start.size() != 3 || start.at(0).isEmpty() || !start.at(1).startsWith('/') || !start.at(2).startsWith("HTTP/"))
        return std::nullopt;
    RecordedRequest request;
    request.method = start.at(0);
    const QByteArray &target = start.at(1);
    const qsizetype question = target.indexOf('?');
    request.path = QString::fromLatin1(question < 0 ? target : target.left(question));
    if (question >= 0)
        request.query = target.mid(question + 1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        if (line.isEmpty())
            break;
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            return std::nullopt;
        request.headers.append({ line.left(colon).trimmed(), line.mid(colon + 1).trimmed() });
    }
    return request;
}

void FakeUpgradeGate::incomingConnection(qintptr descriptor)
{
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFirst(socket); });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    readFirst(socket);
}

void FakeUpgradeGate::readFirst(QTcpSocket *socket)
{
    // Peeked, never read: a connection handed on reaches the HTTP server as it came.
    const QByteArray seen = socket->peek(headLimit);
    const qsizetype end = seen.indexOf("\r\n\r\n");
    if (end < 0) {
        if (seen.size() >= headLimit)
            handOn(socket);
        return;
    }
    const std::optional<RecordedRequest> request = readHead(seen.left(end + 2));
    const bool upgrade = request
        && request->header("Upgrade").value_or(QByteArray()).compare("websocket", Qt::CaseInsensitive) == 0;
    const std::optional<FakeResponse> refusal = upgrade && m_refuse ? m_refuse(*request, *socket) : std::nullopt;
    if (!refusal) {
        handOn(socket);
        return;
    }
    socket->disconnect(this);
    FakeResponse answer = *refusal;
    answer.withHeader("Connection", "close");
    FakePlatform::write(socket, answer);
    // The rest of what it sent is not read: the connection ends once the answer is out.
    socket->disconnectFromHost();
}

void FakeUpgradeGate::handOn(QTcpSocket *socket)
{
    socket->disconnect(this);
    disconnect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    addPendingConnection(socket);
    Q_EMIT newConnection();
    // What came in before the server took the connection is still to be read.
    if (socket->bytesAvailable() > 0)
        Q_EMIT socket->readyRead();
}

} // namespace quenby::test
