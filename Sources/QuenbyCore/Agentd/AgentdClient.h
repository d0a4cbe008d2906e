#pragma once

#include "Agentd/AgentdDisconnecting.h"
#include "Agentd/AgentdFolders.h"
#include "Agentd/AgentdPairing.h"
#include "Agentd/AgentdPeer.h"
#include "Agentd/AgentdStatus.h"
#include "Agentd/FolderGrant.h"
#include "Agentd/HostAccess.h"
#include "Support/JSONValue.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <optional>

namespace quenby {

// The application's client of the local agent daemon: one operation per request, each one
// connection with one request line out and one answer line in (AgentdSocket). An immutable
// value; the tasks it hands out copy what they need before they first wait, so the client
// need not outlive them.
//
// Every operation fails by throwing AgentdError: "bad_request" when its arguments fail the
// checks (nothing is sent then), the exchange's codes, "agentd_invalid_answer" for an
// answer of the wrong shape, or the daemon's own refusal with its code and needBytes.
// Failures that are not the exchange's pass through unchanged. Nothing is retried.
class AgentdClient final : public AgentdPairing, public AgentdDisconnecting, public AgentdFolders
{
public:
    // The limit of an ordinary request that the application's own pages use.
    static constexpr double defaultTimeout = 15;
    // The limit of a request during which the daemon may wait for the person.
    static constexpr double defaultAskTimeout = 300;

    // `timeout` and `askTimeout` in seconds; a read-only client may send only the requests
    // that read (AgentdApp::readRequests).
    AgentdClient(QString socketPath, double timeout, double askTimeout, bool readOnly, AgentdPeer::Rule peer);

    [[nodiscard]] const QString &socketPath() const { return m_socketPath; }
    [[nodiscard]] double timeout() const { return m_timeout; }
    [[nodiscard]] double askTimeout() const { return m_askTimeout; }
    [[nodiscard]] bool readOnly() const { return m_readOnly; }
    [[nodiscard]] const AgentdPeer::Rule &peer() const { return m_peer; }

    // The limit for `op`: `timeout`, or the larger of both limits for a request during
    // which the daemon may wait for the person.
    [[nodiscard]] double timeLimit(QStringView op) const;

    // A result that does not read as a status fails with "agentd_too_old".
    [[nodiscard]] QCoro::Task<AgentdStatus> status() override;
    // `origin` must pass isOrigin(), `device` be a device id and `token` be 1 to 512
    // characters without control characters.
    [[nodiscard]] QCoro::Task<AgentdStatus::Pairing> pair(
        QUrl origin, QString device, QString token, bool replace) override;
    [[nodiscard]] QCoro::Task<void> unpair() override;
    // `path` must be absolute, without NUL and at most 4,096 bytes in UTF-8.
    [[nodiscard]] QCoro::Task<FolderGrant> folderAdd(QString path, bool readOnlyOnly) override;
    [[nodiscard]] QCoro::Task<QList<FolderGrant>> folders() override;
    [[nodiscard]] QCoro::Task<void> folderRemove(QString id);
    [[nodiscard]] QCoro::Task<FolderGrant> folderConfirm(QString id) override;
    [[nodiscard]] QCoro::Task<AgentdStatus::Image> imageInstall();
    [[nodiscard]] QCoro::Task<qint64> imageRemove() override;
    [[nodiscard]] QCoro::Task<void> restart();
    [[nodiscard]] QCoro::Task<QList<HostAccess>> hostAccess();
    // Gives every agent's record after the change.
    [[nodiscard]] QCoro::Task<QList<HostAccess>> hostAccessSet(QString agent, bool allowed);

    // An address the daemon may be paired with: a scheme, a host and no user or password,
    // and https, or plain http to this computer's own loopback address.
    [[nodiscard]] static bool isOrigin(const QUrl &origin);
    // The origin of `url` alone (scheme, host, port), or its whole text when no address can
    // be made of those.
    [[nodiscard]] static QString originText(const QUrl &url);

    // The request line for `op` with the other keys `keys` (an "op" among them is replaced)
    // and its final line feed; nothing when the keys cannot be written as JSON.
    [[nodiscard]] static std::optional<QByteArray> requestLine(const QString &op, JSONValue::Object keys);
    // The "result" of an answer line, or the AgentdError it stands for.
    [[nodiscard]] static JSONValue readAnswer(const QByteArray &line);

private:
    // Sends one request with the limits and rule of `client` and gives the answer's result.
    [[nodiscard]] static QCoro::Task<JSONValue> send(AgentdClient client, QString op, JSONValue::Object keys);

    QString m_socketPath;
    double m_timeout;
    double m_askTimeout;
    bool m_readOnly;
    AgentdPeer::Rule m_peer;
};

} // namespace quenby
