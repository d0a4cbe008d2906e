#pragma once

#include <QTcpServer>

#include <functional>
#include <optional>

class QTcpSocket;

namespace quenby::test {

struct FakeResponse;
struct RecordedRequest;

// The fake platform's listening socket. Each new connection is held until the head of its
// first request has come in: a WebSocket upgrade that `refuse` answers with a response gets
// that response as plain HTTP, with "Connection: close", and the connection ends once it is
// written; anything else goes on, unread, to the HTTP server bound to this. The HTTP server
// would otherwise close such an upgrade itself, without an answer the client can read and
// with warnings of its own in the program's output.
//
// Only a connection's first request is looked at: clients open a connection of its own for a
// WebSocket. A head that is not complete within `headLimit` bytes goes on as it is.
class FakeUpgradeGate final : public QTcpServer
{
    Q_OBJECT

public:
    // The response for an upgrade that is not served, or none to let it through. The request
    // carries its method, path, query and headers; it has no body.
    using Refuse = std::function<std::optional<FakeResponse>(const RecordedRequest &, const QTcpSocket &)>;

    static constexpr qint64 headLimit = 64 * 1024;

    explicit FakeUpgradeGate(Refuse refuse, QObject *parent = nullptr);

    // The head of an HTTP request (request line and headers, up to the blank line), read as
    // the fake records requests; none when `head` is not one.
    [[nodiscard]] static std::optional<RecordedRequest> readHead(const QByteArray &head);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void readFirst(QTcpSocket *socket);
    void handOn(QTcpSocket *socket);

    Refuse m_refuse;
};

} // namespace quenby::test
