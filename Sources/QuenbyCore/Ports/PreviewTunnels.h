#pragma once

#include <QByteArray>
#include <QFuture>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "Ports/LoopbackPeer.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QTcpServer;
class QTcpSocket;
class QThreadPool;

namespace quenby {

class ActionTimer;
class LookUpBudget;

// The one way out of the web previews: a SOCKS5 proxy on 127.0.0.1 that the web engine is
// told to use for every connection it makes (proxySwitch), to this computer too. The previews'
// policy judges a request before it starts, but the engine does not always ask it (a redirect
// hop under load goes out although the policy said no), and it looks names up again for
// itself: a name server that answers a public address first and 127.0.0.1 next ("DNS
// rebinding") would have it connect to the person's own services. Through the proxy the engine
// resolves nothing and reaches nothing by itself: each tunnel asks for a place, the proxy
// looks a name up once (never on the thread it runs on), judges the addresses the answer gives
// and connects to one it judged, or refuses. A tunnel that ends before its name answered
// drops its look-up, and the names the person went to are looked up before the pages'.
//
// A name is never connected to an address of this computer: a loopback or unspecified
// address, or one of its own interfaces'. Of this computer an address written out reaches only
// 127.0.0.1 at a port of one of the agents' forwards (which judge their requests themselves);
// the person's other local services are out of the previews' reach, whatever page asks.
//
// The port is reachable by every user of this computer: a connection from another user's
// program is closed once the kernel names its maker, unanswered (connections wait for that in
// the order they came), and of the rest only a few may wait for their handshake at once, for
// a short while each. Only CONNECT without authentication is served;
// anything else is answered with SOCKS5's refusal and closed. Main thread (or whichever
// thread it lives on) only.
class PreviewTunnels final : public QObject
{
    Q_OBJECT

public:
    using LookUp = std::function<QFuture<QList<QHostAddress>>(const QString &name)>;

    struct Services
    {
        // What a name stands for; empty: `resolve` on worker threads, within a look-up budget
        // of the tunnels' own.
        LookUp lookUp;
        // The resolver of that budget; empty: the system's.
        std::function<QList<QHostAddress>(const QString &name)> resolve;
        // Whether a tunnel may reach an address; empty: mayConnect with the addresses of this
        // computer's network interfaces.
        std::function<bool(const QHostAddress &)> allowed;
        // Whether a port of 127.0.0.1 is one of the agents' forwards; empty:
        // AgentPortListener::listensOn.
        std::function<bool(quint16 port)> forward;
        // Which of the connections (ones this process accepted) come from programs of this
        // process's user, one answer each; empty: LoopbackPeer::owners, compared with this
        // process's user. Every connection waiting is asked at once, on a thread of the
        // tunnels' own: the kernel's table it may read is as long as the computer's
        // connections are many, and neither the window nor its other work waits on it.
        // `went(i)` turns true once the i-th connection went, whose answer nobody needs.
        std::function<QList<bool>(const QList<LoopbackPeer::Connection> &, const std::function<bool(qsizetype)> &went)>
            ownUsers;
        // Makes each tunnel's timer; empty: timers of the event loop.
        std::function<std::unique_ptr<ActionTimer>()> timers;
    };

    // The longest a connection may take to send its request; the engine sends it at once.
    static constexpr std::chrono::milliseconds handshakeWait { 3'000 };
    // How many connections may be waiting for their request at once; past it the one that
    // waited longest goes. As many may wait for their maker to be known; past that the rest
    // wait in the port's queue, in the order they came.
    static constexpr int handshakesWaiting = 32;
    // The longest a tunnel then takes to stand (its name looked up, its target connected).
    static constexpr std::chrono::milliseconds standWait { 30'000 };
    // How many askings of who made connections may run at once, each for every connection
    // that waited for one.
    static constexpr int checksRunning = 2;
    // The tunnels' own share of the name look-ups.
    static constexpr int lookUpsRunning = 8;
    static constexpr int lookUpsWaiting = 256;
    // What one side holds for the other before it stops reading.
    static constexpr qint64 relayHold = 1 << 20;

    explicit PreviewTunnels(Services services = {}, QObject *parent = nullptr);
    ~PreviewTunnels() override;

    // Listens on 127.0.0.1 at a free port; false when it cannot.
    bool listen();
    [[nodiscard]] quint16 port() const;
    // The web engine's switches that route every connection it makes, to this computer's
    // loopback addresses too, through the proxy at `port`, and keep WebRTC from sending UDP
    // by itself.
    [[nodiscard]] static QByteArray proxySwitch(quint16 port);

    // Whether a tunnel may be connected to `address` given this computer's own addresses.
    [[nodiscard]] static bool mayConnect(const QHostAddress &address, const QList<QHostAddress> &own);
    // Whether an address written out is the one the forwards listen on (127.0.0.1, in either form).
    [[nodiscard]] static bool isForwardsAddress(const QHostAddress &address);

    // The person went to an address of `name` in a preview: a tunnel to it is looked up before
    // the names pages asked for. The latest few are kept.
    void personAsked(const QString &name);
    static constexpr int personNamesKept = 8;

    // The page of the preview `preview` asked for `name` (the previews' policy hears every
    // request before the engine connects): a tunnel to it is looked up within that preview's
    // own share, so that a page holding its share with names that never answer delays no
    // other preview's. A name no preview asked for uses the tunnels' common share; one that
    // several previews asked for, in whichever form each spelt it, goes in whichever of their
    // shares holds least. Each preview's latest `namesAttributed` names are kept.
    void pageAsked(const QString &preview, const QString &name);
    // The preview closed: its share and its names go, and names still in its line end
    // unanswered.
    void previewGone(const QString &preview);
    static constexpr int previewLookUpsRunning = 4;
    static constexpr int previewLookUpsWaiting = 64;
    static constexpr int namesAttributed = 1024;

    // Tunnels open now (waiting for their request, connecting, or relaying).
    [[nodiscard]] int tunnels() const;
    // Accepted connections whose maker is still being asked.
    [[nodiscard]] int checking() const { return int(m_checking.size()); }
    // Connections that have not sent their whole request yet.
    [[nodiscard]] int handshaking() const;

private:
    struct Tunnel;

    // A connection in line to be asked who made it.
    struct Checked
    {
        quint64 id = 0;
        QTcpSocket *socket = nullptr;
        // Told to the asking once the connection went.
        std::shared_ptr<std::atomic<bool>> went;
        QMetaObject::Connection gone;
        bool asked = false;
    };

    void accept();
    // Puts the connection in line to be asked who made it, away from this thread; it is
    // admitted once that is known.
    void check(QTcpSocket *socket);
    // Asks, when a thread is free, who made every connection in line not asked of yet.
    void askWaiting();
    void checked(const QList<quint64> &ids, const QList<bool> &own);
    // The connection in line that went.
    void checkGone(quint64 id);
    void admit(QTcpSocket *socket);
    void read(const std::shared_ptr<Tunnel> &tunnel);
    void request(const std::shared_ptr<Tunnel> &tunnel, const QString &host, bool named, quint16 port);
    void connectTo(const std::shared_ptr<Tunnel> &tunnel, QList<QHostAddress> addresses, quint16 port, bool named);
    void refuse(const std::shared_ptr<Tunnel> &tunnel, char reply);
    void relay(const std::shared_ptr<Tunnel> &tunnel);
    void end(const std::shared_ptr<Tunnel> &tunnel);
    static void dropLookUp(Tunnel &tunnel);
    void forgetName(const QString &preview, const QString &key);
    // The share a look-up of the name `key` is made in.
    [[nodiscard]] std::shared_ptr<LookUpBudget> shareFor(const QString &key) const;
    // A name as the engine asks the tunnels for it: its ASCII form, in lower case.
    [[nodiscard]] static QString nameKey(const QString &name);

    Services m_services;
    std::shared_ptr<LookUpBudget> m_lookUps;
    QStringList m_personNames;
    // Each preview's share and its recent names (the oldest first), and the previews each of
    // those names was asked by.
    QHash<QString, std::shared_ptr<LookUpBudget>> m_shares;
    QHash<QString, QStringList> m_namesOf;
    QHash<QString, QStringList> m_askedBy;
    std::unique_ptr<QTcpServer> m_server;
    QList<std::shared_ptr<Tunnel>> m_tunnels;
    // Accepted connections whose maker is being asked, the oldest first.
    QList<Checked> m_checking;
    quint64 m_nextCheck = 0;
    int m_checksRunning = 0;
    // Threads the window's own work never waits behind.
    std::unique_ptr<QThreadPool> m_checkPool;
};

} // namespace quenby
