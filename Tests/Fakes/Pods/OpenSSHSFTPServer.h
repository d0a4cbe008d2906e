#pragma once

#include "Pods/SFTP/SFTPClient.h"
#include "Support/RunTask.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace quenby::test {

// OpenSSH's own SFTP server, started directly as the client's child: version 3 on its
// standard streams, the "copy-data" and POSIX rename extensions announced unless denied.
inline QString openSSHSFTPServer()
{
    return QStringLiteral("/usr/lib/openssh/sftp-server");
}

// Its arguments: start in `root`, log to standard error (the null device), then `extra`
// ("-R" for read only, "-P" with requests to deny, ...).
inline QStringList openSSHSFTPServerArguments(const QString &root, const QStringList &extra = {})
{
    return QStringList { QStringLiteral("-d"), root, QStringLiteral("-e") } + extra;
}

inline std::unique_ptr<SFTPClient> launchOpenSSHSFTPServer(const QString &root, const QStringList &extra = {})
{
    return runTask(SFTPClient::launch(openSSHSFTPServer(), openSSHSFTPServerArguments(root, extra)));
}

} // namespace quenby::test
