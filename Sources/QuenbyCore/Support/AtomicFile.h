#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace quenby {

// Files replaced in one step, so a reader sees the old file or the new one, never half of
// either.
namespace AtomicFile {

// Replaces `path` with `bytes`: the bytes go to a new file beside it, made with `mode` from
// the start (so no other user can open it in between), flushed to disk and renamed over the
// old file. Throws PosixError; nothing is left behind on failure.
void write(const QString &path, const QByteArray &bytes, mode_t mode);

// Replaces `path` with `bytes` the same way for a file the person named (a render, a report),
// which may lie in a folder another user can write: the file gets the modes the umask leaves,
// and a link standing at `path` is refused (PosixError ELOOP), never followed or replaced, as is
// a pipe, socket or device there (EEXIST).
void writeOutput(const QString &path, const QByteArray &bytes);

} // namespace AtomicFile
} // namespace quenby
