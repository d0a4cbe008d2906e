#pragma once

#include <QtGlobal>

// The numbers of SFTP version 3 that the client speaks.
namespace quenby::SFTPProtocol {

// Packet types.
inline constexpr quint8 init = 1;
inline constexpr quint8 version = 2;
inline constexpr quint8 open = 3;
inline constexpr quint8 close = 4;
inline constexpr quint8 read = 5;
inline constexpr quint8 write = 6;
inline constexpr quint8 lstat = 7;
inline constexpr quint8 opendir = 11;
inline constexpr quint8 readdir = 12;
inline constexpr quint8 remove = 13;
inline constexpr quint8 mkdir = 14;
inline constexpr quint8 rmdir = 15;
inline constexpr quint8 rename = 18;
inline constexpr quint8 extended = 200;
inline constexpr quint8 status = 101;
inline constexpr quint8 handle = 102;
inline constexpr quint8 data = 103;
inline constexpr quint8 name = 104;
inline constexpr quint8 attrs = 105;

// Status codes the client tells apart.
inline constexpr quint32 ok = 0;
inline constexpr quint32 endOfFile = 1;
inline constexpr quint32 noSuchFile = 2;
inline constexpr quint32 permissionDenied = 3;
inline constexpr quint32 failure = 4;
inline constexpr quint32 connectionLost = 7;
inline constexpr quint32 unsupported = 8;

// Open flags.
inline constexpr quint32 openRead = 0x01;
// Write, create and exclusive: the file must not exist yet.
inline constexpr quint32 openNew = 0x02 | 0x08 | 0x20;

// The attribute flag of a block that carries permissions.
inline constexpr quint32 attributePermissions = 0x04;

// Extension names, as the servers publish them.
inline constexpr char copyData[] = "copy-data";
inline constexpr char posixRename[] = "posix-rename@openssh.com";

} // namespace quenby::SFTPProtocol
