#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace quenby {

// The file work under the tool store, in the system's own calls so that every failure keeps
// its error number (thrown as PosixError).
namespace ToolchainFiles {

// Makes `folder` and its missing parents, each new one 0700; an existing folder is accepted.
void makeFolder(const QString &folder);

// Replaces `path` with `bytes` in one step: the bytes go to a new file beside it, made with
// `mode` from the start (so no other user can open it in between), flushed to disk and
// renamed over the old file.
void writeAtomically(const QString &path, const QByteArray &bytes, mode_t mode);

// Removes `path` and everything under it without following links, so a link inside never
// takes the removal outside. A missing path is not an error.
void removeTree(const QString &path);

// True when `path` names a regular file (after links) that this user may execute.
[[nodiscard]] bool isExecutableFile(const QString &path);

// True when something, even a dangling link, stands at `path`.
[[nodiscard]] bool exists(const QString &path);

} // namespace ToolchainFiles
} // namespace quenby
