#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <optional>

namespace quenby {

// Reading a file that someone else may have put in place: a pipe or device planted under its
// name must not stall the reader, and a file that grows while it is read must not be taken
// into memory whole.
namespace RegularFile {

enum class FinalLink { follow, refuse };

// The bytes of the regular file at `path` when it holds at most `limit` bytes. Opened without
// blocking (and, with FinalLink::refuse, not through a link at its last component) and read
// only to one byte past the limit, so a file that grows meanwhile is still passed over.
// Nothing for a missing, unreadable, oversized or non-regular file.
[[nodiscard]] std::optional<QByteArray> read(const QString &path, qint64 limit, FinalLink link = FinalLink::follow);

// `read` of the entry `name` of the open folder `folder`, never through a link.
[[nodiscard]] std::optional<QByteArray> readAt(int folder, const QString &name, qint64 limit);

// The bytes of the regular file at `path`, opened as `read` opens it, handed to `piece` in
// order a block at a time, so a file of any size passes through a fixed buffer. Stops early
// when `piece` answers false. False for a missing, unreadable or non-regular file and for a
// read that failed part way; true once the end was reached or `piece` stopped it.
[[nodiscard]] bool stream(
    const QString &path, const std::function<bool(QByteArrayView)> &piece, FinalLink link = FinalLink::follow);

// `stream` of the entry `name` of the open folder `folder`, never through a link: a walk that
// holds each folder open reads what it listed there, whatever is renamed above it meanwhile.
[[nodiscard]] bool streamAt(int folder, const QString &name, const std::function<bool(QByteArrayView)> &piece);

} // namespace RegularFile
} // namespace quenby
