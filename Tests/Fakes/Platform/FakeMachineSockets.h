#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <optional>

#include <sys/types.h>

namespace quenby::test::FakeMachineSockets {

// The TCP servers of one network as the kernel lists them (/proc/PID/net/tcp and tcp6, which
// describe the network of that process), and the processes that hold them.

struct Listening
{
    QHostAddress address;
    quint16 port = 0;
    // The socket's inode, which names it among a process's descriptors ("socket:[N]").
    quint64 inode = 0;
};

// The listening sockets of one table, in its order. A line that does not read as the
// kernel writes it is skipped.
[[nodiscard]] QList<Listening> parse(const QByteArray &table);

// The listening sockets of the network `netFolder` (a /proc/PID/net folder) describes: those
// of its tcp table, then those of its tcp6 table. A table that does not open adds none.
[[nodiscard]] QList<Listening> read(const QString &netFolder);

// The loopback address that reaches a server listening at `address`: the wildcard and the
// loopback addresses of each family, and an IPv4 address written as IPv6; none for any other,
// which a connection from the machine itself on its loopback does not reach.
[[nodiscard]] std::optional<QHostAddress> reachedAt(const QHostAddress &address);

// For each of `inodes` that one of `pids` holds open, the name of the lowest such process
// (its command name, as `ps` shows it).
[[nodiscard]] QMap<quint64, QString> holders(const QSet<quint64> &inodes, QList<pid_t> pids);

// The processes of this system whose network is the one `process` is in, `process` left out.
[[nodiscard]] QList<pid_t> sharingNetworkWith(pid_t process);

} // namespace quenby::test::FakeMachineSockets
