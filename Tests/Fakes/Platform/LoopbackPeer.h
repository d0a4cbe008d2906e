#pragma once

#include <QHostAddress>

#include <optional>

#include <sys/types.h>

namespace quenby::test {

// Who is at the other end of a TCP connection on this computer's IPv4 loopback: the system
// lists every socket with its owner in /proc/net/tcp, and the peer's socket is the one whose
// own end is the peer's address and whose far end is ours.
namespace LoopbackPeer {

// The user owning the peer's socket of the connection between `peer`:`peerPort` and
// `local`:`localPort`; none when no such socket is listed (an address that is no IPv4
// loopback, a connection that has gone).
[[nodiscard]] std::optional<uid_t> owner(
    const QHostAddress &peer, quint16 peerPort, const QHostAddress &local, quint16 localPort);

} // namespace LoopbackPeer
} // namespace quenby::test
