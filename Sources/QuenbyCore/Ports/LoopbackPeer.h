#pragma once

#include <QByteArray>
#include <QHostAddress>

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

// Whether the peer of `accepted`, a connection this process accepted, is a program of the
// user this process runs as. A peer the kernel cannot name counts as another user's.
[[nodiscard]] bool isOwnUser(const QTcpSocket &accepted);

} // namespace LoopbackPeer
} // namespace quenby
