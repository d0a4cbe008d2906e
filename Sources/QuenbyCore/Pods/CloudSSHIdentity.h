#pragma once

#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>
#include <stop_token>

class QUuid;

namespace quenby {

class CloudTerminal;
struct CloudSSHGrant;

// The ssh identity of the older pod model: the folder that holds the application's own key
// pair for pods, and the one place where ssh argument lists and command lines for pods are
// put together. Every connection it describes uses only that key and the host key of the
// grant in hand, pinned per session in a known-hosts file of its own, so ssh never consults
// the person's ssh configuration, agent, keys or known hosts. Making it touches no file.
//
// The builders check the grant and rewrite the session's known-hosts file before they answer;
// they throw CloudFailure "invalid_gateway" for a grant that fails the checks, "invalid_port"
// for a forward port out of range, and PosixError when the known-hosts file cannot be written.
struct CloudSSHIdentity
{
    // The identity folder.
    QString directory;

    explicit CloudSSHIdentity(QString directory);

    // "Larkwell/Cloud SSH" in the person's data folder ($XDG_DATA_HOME, where this system
    // keeps what another keeps in Application Support).
    [[nodiscard]] static CloudSSHIdentity inDataFolder(const QString &dataFolder);

    // The private key file, "identity" in the folder; its public half has ".pub" appended.
    [[nodiscard]] QString privateKey() const;
    [[nodiscard]] QString publicKey() const;
    // The file that pins the host key of one pod session.
    [[nodiscard]] QString knownHosts(const QUuid &session) const;

    // Makes the folder (private to the person) and the key pair when they are missing, and
    // answers the public key line, "ssh-ed25519" and the Base64 key, without a comment. An
    // existing pair is reused, never replaced or repaired. Calls for the same folder that
    // overlap share one preparation, so ssh-keygen never runs twice over one key.
    //
    // Throws PosixError for the folder and the public key file, CloudFailure "invalid_identity"
    // for a folder that is a symbolic link or a public key that is not an ed25519 key,
    // "identity_unavailable" when ssh-keygen fails, and what NativeCommand throws when it cannot
    // run it. A stop request ends this caller's wait with CancelledError; a preparation that
    // others share runs on to its end (it is bounded by ssh-keygen's time limit).
    [[nodiscard]] QCoro::Task<QString> prepare(std::stop_token stop = {}) const;

    // Whether `line` is an ed25519 public key line and nothing more: two words, "ssh-ed25519"
    // and the strict Base64 of that key's 51-byte wire form, parted by spaces. Any run of
    // spaces between, before or after them is accepted; any other white space (a tab, a line
    // break) and any third word, such as a trailing comment, make it false.
    [[nodiscard]] static bool validKey(const QString &line);
    // "larkwell-" and the session: the name the host key is pinned under.
    [[nodiscard]] static QString alias(const QUuid &session);

    // The ssh command for git and shell pipelines, shell-quoted and ending with its options;
    // the user adds the destination and the remote command.
    [[nodiscard]] QString gitCommand(const CloudSSHGrant &grant, const QUuid &session) const;
    // The arguments of ssh (the program excluded) that forward the pod's `remote` port to
    // `local` on 127.0.0.1 and do nothing else.
    [[nodiscard]] QStringList forwardArguments(
        const CloudSSHGrant &grant, const QUuid &session, int local, int remote) const;
    // The arguments of ssh that open the pod's SFTP subsystem.
    [[nodiscard]] QStringList sftpArguments(const CloudSSHGrant &grant, const QUuid &session) const;
    // The arguments of ssh that run the pod's agent-protocol command "acp".
    [[nodiscard]] QStringList acpArguments(const CloudSSHGrant &grant, const QUuid &session) const;
    // The shell command of an interactive terminal on the pod, for the pod's own terminal or,
    // with `terminal`, one of its other terminals. With `forwardKeys` the person's ssh agent is
    // forwarded: the one named by SSH_AUTH_SOCK where the line runs.
    [[nodiscard]] QString command(const CloudSSHGrant &grant, const QUuid &session, bool forwardKeys,
        const std::optional<CloudTerminal> &terminal) const;
    // The shell command that lists the pod's terminals.
    [[nodiscard]] QString listTerminalsCommand(const CloudSSHGrant &grant, const QUuid &session) const;
    // The shell command that closes one of the pod's terminals (an identifier or "agent").
    // Throws InvalidCloudTerminal for any other name, before the grant is looked at.
    [[nodiscard]] QString closeTerminalCommand(
        const CloudSSHGrant &grant, const QUuid &session, const QString &terminal) const;

    // The words of a shell command line: each single-quoted, joined with one space.
    [[nodiscard]] static QString shellLine(const QStringList &words);

    friend bool operator==(const CloudSSHIdentity &, const CloudSSHIdentity &) = default;

private:
    // Checks the grant, pins its host key for the session, and answers the arguments every
    // connection shares.
    [[nodiscard]] QStringList base(const CloudSSHGrant &grant, const QUuid &session) const;
};

} // namespace quenby
