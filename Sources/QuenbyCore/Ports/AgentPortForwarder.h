#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <functional>
#include <memory>

class QThread;

namespace quenby {

class ActionTimer;
class AgentPortListener;

// Makes one port of one agent's machine reachable on this computer: it listens on
// 127.0.0.1 and relays every accepted connection, byte for byte both ways, over a port
// stream of its own, opened with the bearer token current at that moment.
//
// The listener and its links run on a thread of the forwarder's own, named
// "larkwell.board-port"; this object, the token source and the refusal handler stay on the
// thread that made it (the main thread). The loopback address keeps other machines out, not
// other programs of this one. Forwarders exist for the web preview, which loads them as
// http://127.0.0.1:<port>/, so a connection passes only when its first request is HTTP for
// that address (AgentPortRequestCheck): a web page that reaches the port by another name of
// this computer is refused, and only a connection that passed asks for a token and a stream.
// Every later request on the connection is judged the same way before it goes on.
class AgentPortForwarder final : public QObject
{
    Q_OBJECT

public:
    using TokenSource = std::function<QCoro::Task<QString>()>;
    // Makes the timer of one link's opening handshake, called on the forwarder's thread.
    using Timers = std::function<std::unique_ptr<ActionTimer>()>;

    // `remote`: the agent's port, 0 to 65535 (0 listens on any free port at once). `stream`:
    // the port stream's address (AgentEndpoints::portStreamURL). `token` is asked once per
    // accepted connection whose first request passed. `timers` defaults to timers of the
    // forwarder's event loop.
    AgentPortForwarder(int remote, QUrl stream, TokenSource token, Timers timers = {}, QObject *parent = nullptr);
    // Stops the forwarder if its owner has not, and waits for its thread to end.
    ~AgentPortForwarder() override;

    [[nodiscard]] int remote() const { return m_remote; }
    [[nodiscard]] const QUrl &stream() const { return m_stream; }

    // Receives the reason code of every refusal the platform sends for a connection, on
    // this object's thread. Set once, before start().
    void setRefused(std::function<void(QString)> refused);

    // Listens and answers the local port: the agent's own when it is free here, else one
    // the system chose. Called once. Fails with PortListenError when neither could be had.
    [[nodiscard]] QCoro::Task<quint16> start();
    // Returns at once; the listener and every link end on the forwarder's thread, which
    // then finishes. Called once, after start().
    void stop();
    // Whether the forwarder's thread still runs.
    [[nodiscard]] bool running() const;

private:
    QCoro::Task<void> fetchToken(quint64 link);

    int m_remote;
    QUrl m_stream;
    TokenSource m_token;
    std::function<void(QString)> m_refused;
    std::unique_ptr<QThread> m_thread;
    std::unique_ptr<AgentPortListener> m_listener;
    bool m_stopped = false;
};

} // namespace quenby
