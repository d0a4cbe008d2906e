#pragma once

#include "Agentd/AgentdPeer.h"
#include "Support/Failure.h"

#include <QByteArray>
#include <QString>

#include <QCoroTask>

class QThreadPool;

namespace quenby {

// The one way every request reaches the local agent daemon: one connection to its socket,
// the peer check before any byte is written, one request line out, one answer line in.
namespace AgentdSocket {

// Why an exchange failed: "agentd_read_only", "agentd_unreachable", "agentd_unverified",
// "agentd_replaced" (the daemon still runs a file an update has replaced), "agentd_timeout"
// or "agentd_invalid_answer". The clients turn it into their own failure
// value with the same code.
class Failure final : public quenby::Failure
{
public:
    explicit Failure(QString code)
        : m_code(std::move(code))
    { }

    [[nodiscard]] QString code() const override { return m_code; }
    [[nodiscard]] QString userText() const override;

private:
    QString m_code;
};

// The socket path's UTF-8 bytes may number at most this many, so that the path fits a
// socket address on every system the daemon runs on.
inline constexpr qsizetype pathLimit = 103;
// The answer is read in pieces of this size...
inline constexpr qsizetype pieceSize = 4096;
// ...and refused once more than this many bytes arrived without a line feed.
inline constexpr qsizetype answerLimit = 1048576;

// Exchanges `line` (the request with its final line feed) for the answer line (without its
// line feed) with the daemon listening on `path`, checking the listener against `peer`.
// `timeout` (seconds, finite and positive) bounds each single wait of the exchange: to
// connect, to send and to receive. `op` and `readOnly` decide whether the request may be sent
// at all (`AgentdApp::permits`). Runs on `pool()`; fails with `Failure`.
// Cancelling the caller does not cut the exchange short: it ends by answer, failure or time.
[[nodiscard]] QCoro::Task<QByteArray> exchange(
    QString op, QByteArray line, QString path, double timeout, AgentdPeer::Rule peer, bool readOnly);

// The same, blocking the calling thread; never on the main thread.
[[nodiscard]] QByteArray exchangeNow(const QString &op, const QByteArray &line, const QString &path, double timeout,
    const AgentdPeer::Rule &peer, bool readOnly);

// The threads that exchanges block, shared by every client of the process.
[[nodiscard]] QThreadPool &pool();

} // namespace AgentdSocket
} // namespace quenby
