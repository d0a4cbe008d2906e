#pragma once

#include "Pods/CloudSSHGrant.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

class QProcess;

namespace quenby::test {

// The system's own OpenSSH server on 127.0.0.1 and a free port, standing in for a pod's ssh
// service. It runs from a temporary folder with its own host key and configuration: public
// keys only, from one absolute authorized-keys file; the terminal variables accepted; SFTP
// inside the server; local forwarding only. The pod's login is a UUID: nss_wrapper, preloaded
// into sshd alone, gives that name this test's own uid, gid and a home folder inside the
// temporary folder, so nothing of the machine's users is touched.
//
// Where sshd cannot run here, `start()` is false and `unavailable()` says why; tests then skip
// (see LARKWELL_REQUIRE_SSHD).
class LoopbackSshd
{
public:
    LoopbackSshd();
    LoopbackSshd(const LoopbackSshd &) = delete;
    LoopbackSshd &operator=(const LoopbackSshd &) = delete;
    // Ends sshd and every connection it serves.
    ~LoopbackSshd();

    // Makes the host key and configuration and starts sshd; false with `unavailable()` set when
    // it cannot run here.
    [[nodiscard]] bool start();
    [[nodiscard]] const QString &unavailable() const { return m_unavailable; }

    // Lets a client in with this public key line ("ssh-ed25519 AAAA…"); may come after start.
    void authorize(const QString &publicKeyLine);

    [[nodiscard]] static QString host();
    [[nodiscard]] int port() const { return m_port; }
    // The login, a lower-case UUID.
    [[nodiscard]] const QString &login() const { return m_login; }
    // The server's host key as a pod grant carries it: type and Base64 blob, no comment.
    [[nodiscard]] const QString &hostKey() const { return m_hostKey; }
    // The login's home folder, where the session's "~" points.
    [[nodiscard]] QString home() const;
    // A folder first on the sessions' PATH, for stand-ins of the pod's own commands.
    [[nodiscard]] QString commands() const;
    // Writes an executable `name` into `commands()` with `script` as its content.
    void addCommand(const QString &name, const QByteArray &script) const;

    // A grant for this server, valid for an hour.
    [[nodiscard]] CloudSSHGrant grant() const;
    // What sshd has logged so far.
    [[nodiscard]] QString log() const;

private:
    [[nodiscard]] bool prepare();
    [[nodiscard]] bool launch(int port);
    void stop();

    QTemporaryDir m_folder;
    std::unique_ptr<QProcess> m_process;
    QString m_login;
    QString m_hostKey;
    QString m_unavailable;
    mutable QByteArray m_log;
    int m_port = 0;
};

} // namespace quenby::test

// Starts `sshd` (a LoopbackSshd) or skips the test with the reason.
#define LARKWELL_REQUIRE_SSHD(sshd)                                                                                    \
    do {                                                                                                               \
        if (!(sshd).start())                                                                                           \
            GTEST_SKIP() << "no loopback sshd: " << qPrintable((sshd).unavailable());                                  \
    } while (false)
