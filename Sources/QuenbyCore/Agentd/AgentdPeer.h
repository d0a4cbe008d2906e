#pragma once

#include <QString>

#include <optional>

namespace quenby {

struct AgentdPeerFacts;

// Who may answer on the daemon's socket. The check runs after connecting and before any byte
// is written, so a process that took over the socket's path never sees a request (and
// credential values in particular never reach it).
namespace AgentdPeer {

// What the listening process must satisfy.
struct Rule
{
    enum class Kind {
        // The process runs the daemon's executable named by `text`, as this user, and listens
        // in a folder only this user can reach.
        requirement,
        // No check.
        anyPeer,
        // No process is accepted.
        refuse,
    };

    Kind kind = Kind::refuse;
    QString text;

    [[nodiscard]] static Rule requirement(QString executable) { return { Kind::requirement, std::move(executable) }; }
    [[nodiscard]] static Rule anyPeer() { return { Kind::anyPeer, {} }; }
    [[nodiscard]] static Rule refuse() { return { Kind::refuse, {} }; }

    friend bool operator==(const Rule &, const Rule &) = default;
};

// Whether this is a debug build; false in every release build.
[[nodiscard]] bool debugBuild();

// Environment overrides are for a developer's own build only.
[[nodiscard]] bool honoursEnvironment(bool debugBuild);

// The rule for a daemon whose executable is `daemonExecutable`: a debug build accepts any
// peer, so a developer can run a daemon from anywhere; a release build accepts only that
// executable, and nothing when it has no absolute path.
[[nodiscard]] Rule rule(const std::optional<QString> &daemonExecutable, bool debugBuild);

// The rule for the daemon installed under `prefix`.
[[nodiscard]] Rule forApp(const QString &prefix);

// The rule every client of the running application uses, worked out once.
[[nodiscard]] const Rule &app();

// What the check made of the listening process.
enum class Verdict {
    accepted,
    // Not the daemon, or nothing could be proved about it.
    refused,
    // The daemon the rule names, still running the file a package update has since replaced:
    // it is refused all the same (what runs is no longer what is installed), but restarting
    // it is the cure, which a plain refusal must not suggest.
    replaced,
};

// The verdict on facts gathered from a connection; pure.
[[nodiscard]] Verdict judge(const Rule &rule, const AgentdPeerFacts &facts);
// Whether those facts are accepted.
[[nodiscard]] bool decide(const Rule &rule, const AgentdPeerFacts &facts);

// The verdict on the process at the other end of the connected socket `descriptor`, reached
// through `socketPath`.
[[nodiscard]] Verdict check(int descriptor, const QString &socketPath, const Rule &rule);
// Whether that process satisfies `rule`.
[[nodiscard]] bool verify(int descriptor, const QString &socketPath, const Rule &rule);

} // namespace AgentdPeer
} // namespace quenby
