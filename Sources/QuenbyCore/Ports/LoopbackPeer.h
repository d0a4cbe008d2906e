#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>

#include <functional>
#include <optional>

class QTcpSocket;

namespace quenby {

// Who is at the other end of a TCP connection made over this computer's own IPv4 addresses: a
// port on 127.0.0.1 takes connections from every user of the computer, and the kernel knows
// which user's socket made each one. It is asked over sock_diag (what `ss` asks), and where that
// is not served (a kernel without it, a sandbox that refuses it) its table /proc/net/tcp is
// read instead. Linux only.
namespace LoopbackPeer {

// The user that owns the socket at `from`:`fromPort` connected to `to`:`toPort`; none when
// the kernel knows no such connection (it closed, or the addresses are not IPv4) or will not say.
[[nodiscard]] std::optional<quint32> owner(const QHostAddress &from, quint16 fromPort, const QHostAddress &to,
    quint16 toPort);

// The same, read from the text of /proc/net/tcp.
[[nodiscard]] std::optional<quint32> ownerIn(const QByteArray &table, const QHostAddress &from, quint16 fromPort,
    const QHostAddress &to, quint16 toPort);

// A connection asked about: the peer's end, then the end this process accepted it at.
struct Connection
{
    QHostAddress from;
    quint16 fromPort = 0;
    QHostAddress to;
    quint16 toPort = 0;
};

// The owners of several connections, each as `owner` gives it, from one read of the kernel's
// table for all that sock_diag does not answer: the table is as long as the computer's
// connections are many, and a burst of connections would otherwise read it once each. A
// connection for which `went` turns true is asked no more (its answer is none), and the table
// is read only while one is still sought.
[[nodiscard]] QList<std::optional<quint32>> owners(
    const QList<Connection> &asked, const std::function<bool(qsizetype)> &went = {});

// The same, read from the text of /proc/net/tcp.
[[nodiscard]] QList<std::optional<quint32>> ownersIn(const QByteArray &table, const QList<Connection> &asked);

// Whether the peer of `accepted`, a connection this process accepted, is a program of the
// user this process runs as. A peer the kernel cannot name counts as another user's.
[[nodiscard]] bool isOwnUser(const QTcpSocket &accepted);

} // namespace LoopbackPeer
} // namespace quenby
