#pragma once

#include <QByteArray>
#include <QString>

namespace quenby {

// Files a person asked for by path (exported pictures, icon sets): made with the ordinary
// modes the umask leaves.
namespace PlainFile {

// Makes `folder` and its missing parents as `mkdir -p` does; an existing folder is no error.
// Throws PosixError with the system's error, ENOTDIR where a part of the path is a file.
void makePath(const QString &folder);

// Writes `bytes` to `path`, replacing what is there in one step (AtomicFile::writeOutput: a
// link planted at `path` is refused with ELOOP). Throws PosixError with the system's error.
void write(const QString &path, const QByteArray &bytes);

} // namespace PlainFile
} // namespace quenby
