#pragma once

#include "Pods/SFTP/SFTPClient.h"

#include <QByteArray>
#include <QString>

// Small steps over request bodies and replies that the client's operations share.
namespace quenby::SFTPPackets {

// A body that is one string: a path as its UTF-8 bytes, or a handle as the server gave it.
[[nodiscard]] QByteArray path(const QString &path);
[[nodiscard]] QByteArray handle(const QByteArray &handle);

// The handle of an OPEN or OPENDIR reply: any other reply goes through the status check, and
// a success or a handle that cannot be read is code 4 "The pod gave no handle.".
[[nodiscard]] QByteArray handleOf(const SFTPClient::Packet &reply);

// The reply is a STATUS carrying `code`.
[[nodiscard]] bool isStatus(const SFTPClient::Packet &reply, quint32 code);

// The last component of a path; a trailing slash does not count, and the root is "/".
[[nodiscard]] QString lastComponent(const QString &path);

// Throws the client's own code 4 failure with `sentence`.
[[noreturn]] void failWith(const QString &sentence);

} // namespace quenby::SFTPPackets
