#pragma once

#include "Support/LaterDeleter.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QTcpServer;

namespace quenby {

class ActionTimer;
class AgentPortLink;

// The listening half of a port forwarder: the TCP listener on 127.0.0.1 and the links of
// the connections it accepted. It lives on the forwarder's own thread; every member is
// called there (through queued calls), so nothing in it needs a lock. What the main thread
// must do (ask for a token, hand on a refusal) leaves through its queued signals.
class AgentPortListener final : public QObject
{
    Q_OBJECT

public:
    using Timers = std::function<std::unique_ptr<ActionTimer>()>;

    // `timers` makes each link's handshake timer, on this object's thread.
    AgentPortListener(int remote, QUrl stream, Timers timers);
    ~AgentPortListener() override;

    // Listens on the agent's port, or on any free port when that one cannot be had, and
    // answers the port; none when both attempts failed, with the second's error in `error`.
    [[nodiscard]] std::optional<quint16> listen(QString *error);
    // The token for a link came (or could not be had, and the link closes).
    void open(quint64 link, const QString &token);
    void close(quint64 link);
    // Ends the listener and every link, then the thread it runs on.
    void stop();

    // Whether one of this process's listeners listens on `port` now; any thread may ask.
    [[nodiscard]] static bool listensOn(quint16 port);
    // Whether `port` and `other` are both listened on by this process for the same agent.
    [[nodiscard]] static bool sameAgent(quint16 port, quint16 other);

Q_SIGNALS:
    void tokenWanted(quint64 link);
    void refused(QString reason);

private:
    void accept();

    int m_remote;
    QUrl m_stream;
    Timers m_timers;
    std::unique_ptr<QTcpServer> m_server;
    std::map<quint64, Owned<AgentPortLink>> m_links;
    quint64 m_serial = 0;
    bool m_stopped = false;
    std::optional<quint16> m_listening;
};

} // namespace quenby
