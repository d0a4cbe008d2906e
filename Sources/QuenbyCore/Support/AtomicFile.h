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

} // namespace AtomicFile
} // namespace quenby
