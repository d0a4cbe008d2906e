#pragma once

#include <QByteArray>
#include <QFuture>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QTcpServer;
class QTcpSocket;

namespace quenby {

// The one way the web previews reach hosts by name: a SOCKS5 proxy on 127.0.0.1 that the web
// engine is told to use (proxySwitch). The previews' policy judges a name before a request
// starts, but the engine looks the name up again for itself, and a name server that answers a
// public address first and 127.0.0.1 next ("DNS rebinding") would have it connect to the
// person's own services. Through the proxy the engine resolves nothing: each tunnel asks for a
// name, the proxy looks it up once (never on the thread it runs on), judges the addresses the
// answer gives and connects to one it judged, or refuses.
//
// A name is never connected to an address of this computer: a loopback or unspecified
// address, or one of its own interfaces'. Addresses written out are connected to as written,
// but never this computer's either: the engine reaches 127.0.0.1 and "localhost" directly (the
// forwards live there, judged by the previews' own policy), so anything of this computer
// that comes here is another local program using the proxy to reach this computer as us.
//
// Only CONNECT without authentication is served; anything else is answered with SOCKS5's
// refusal and closed. Main thread (or whichever thread it lives on) only.
class PreviewTunnels final : public QObject
{
    Q_OBJECT

public:
    using LookUp = std::function<QFuture<QList<QHostAddress>>(const QString &name)>;

    struct Services
    {
        // What a name stands for; empty: the system's resolver on a worker thread.
        LookUp lookUp;
        // Whether a tunnel may reach an address; empty: mayConnect with the addresses of this
        // computer's network interfaces.
        std::function<bool(const QHostAddress &)> allowed;
    };

    // The longest a tunnel waits for its request before it is closed.
    static constexpr int handshakeMs = 30'000;
    // What one side holds for the other before it stops reading.
    static constexpr qint64 relayHold = 1 << 20;

    explicit PreviewTunnels(Services services = {}, QObject *parent = nullptr);
    ~PreviewTunnels() override;

    // Listens on 127.0.0.1 at a free port; false when it cannot.
    bool listen();
    [[nodiscard]] quint16 port() const;
    // The web engine's switch that routes every connection it does not make to this computer
    // directly through the proxy at `port`.
    [[nodiscard]] static QByteArray proxySwitch(quint16 port);

    // Whether a tunnel may be connected to `address` given this computer's own addresses.
    [[nodiscard]] static bool mayConnect(const QHostAddress &address, const QList<QHostAddress> &own);

    // Tunnels open now (waiting for their request, connecting, or relaying).
    [[nodiscard]] int tunnels() const;

private:
    struct Tunnel;

    void accept();
    void read(const std::shared_ptr<Tunnel> &tunnel);
    void request(const std::shared_ptr<Tunnel> &tunnel, const QString &host, bool named, quint16 port);
    void connectTo(const std::shared_ptr<Tunnel> &tunnel, QList<QHostAddress> addresses, quint16 port);
    void refuse(const std::shared_ptr<Tunnel> &tunnel, char reply);
    void relay(const std::shared_ptr<Tunnel> &tunnel);
    void end(const std::shared_ptr<Tunnel> &tunnel);

    Services m_services;
    std::unique_ptr<QTcpServer> m_server;
    QList<std::shared_ptr<Tunnel>> m_tunnels;
};

} // namespace quenby
