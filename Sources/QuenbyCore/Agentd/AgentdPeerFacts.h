#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

#include <sys/types.h>

namespace quenby {

// What the peer check needs to know about the process listening on the daemon's socket,
// gathered from one connection in one place so that the decision can be a pure function.
struct AgentdPeerFacts
{
    // The folder that holds the socket, as the system reports it (following links).
    struct Folder
    {
        uid_t owner = 0;
        // The whole st_mode: type and permission bits.
        mode_t mode = 0;

        friend bool operator==(const Folder &, const Folder &) = default;
    };

    uid_t ownUid = 0;
    // From the socket's peer credentials; absent when they could not be read.
    std::optional<uid_t> peerUid;
    pid_t peerPid = 0;
    // The peer process was pinned (a process descriptor opened) before anything else was
    // read about it, so that a process number reused afterwards is noticed.
    bool pinned = false;
    std::optional<Folder> folder;
    // The target of the peer's /proc/PID/exe link, as bytes.
    std::optional<QByteArray> executable;
    // The canonical path of the executable the rule names; absent when it does not resolve.
    std::optional<QByteArray> expectedExecutable;
    // The pinned process had not exited once everything else was read.
    bool aliveAfter = false;

    // Reads the facts of the connected socket `descriptor`, reached through `socketPath`, for
    // a rule that names `expectedExecutable`.
    [[nodiscard]] static AgentdPeerFacts gather(
        int descriptor, const QString &socketPath, const QString &expectedExecutable);

    friend bool operator==(const AgentdPeerFacts &, const AgentdPeerFacts &) = default;
};

} // namespace quenby
