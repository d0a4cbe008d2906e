#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

class QTcpServer;
class QTcpSocket;

namespace quenby::test {

// A peer that answers every HTTP request on the loopback address with the same raw bytes,
// then closes the connection or leaves it open and silent. It misbehaves at the byte level
// where the fake platform cannot: short bodies, cut chunks, stalls, bodies in encodings
// nobody asked for.
class RawHttpPeer final : public QObject
{
public:
    enum class Then {
        Close, // the connection is closed once the bytes are written
        // The connection is closed a moment after the bytes: the client has taken them in
        // before it sees the close. Qt takes a chunked body whose close arrives together
        // with its last bytes for a whole one, which no client above it can tell.
        CloseAfterAMoment,
        Stall, // the connection stays open and nothing more is sent
    };

    RawHttpPeer(QByteArray answer, Then then);
    ~RawHttpPeer() override;

    [[nodiscard]] QUrl url(const QString &path = QStringLiteral("/")) const;

    // The head (request line and headers) of the last request that arrived whole.
    [[nodiscard]] QByteArray lastRequestHead() const { return m_lastHead; }

private:
    void accept();
    void read(QTcpSocket *socket);

    QTcpServer *m_server;
    QByteArray m_answer;
    Then m_then;
    QByteArray m_lastHead;
};

} // namespace quenby::test
