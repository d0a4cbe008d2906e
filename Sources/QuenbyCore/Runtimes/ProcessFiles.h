#pragma once

#include "Runtimes/ProcessRecord.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace quenby {

// Readers of the files under /proc/PID. They are pure: the files are read elsewhere, so every
// odd shape the kernel can give (names with blanks and parentheses, cut-off buffers, missing
// fields) is tested on plain bytes.
namespace ProcessFiles {

// The most arguments a process may carry before its argument vector is refused.
inline constexpr qsizetype maximumArguments = 9'999;

// The pid, name, state, parent, group and start ticks of a "stat" file; the user id is left
// at 0 (it lives in "status"). The name stands in parentheses and may itself hold blanks and
// ")", so the fields are counted from the last ")". Nothing when a field up to the start time
// (the 22nd) is missing or not a number.
[[nodiscard]] std::optional<ProcessRecord> stat(QByteArrayView bytes);

// The real user id: the first number of the "Uid:" line of a "status" file.
[[nodiscard]] std::optional<quint32> realUserID(QByteArrayView bytes);

// The argument vector of a "cmdline" file: strings that each end in a NUL byte. Nothing when
// it is empty, when the last string has no NUL (the buffer was cut off), when it holds more
// than `maximumArguments` strings, or when one is not UTF-8.
[[nodiscard]] std::optional<QStringList> arguments(QByteArrayView bytes);

// The variables of an "environ" file whose names are in `keys`, read until the bytes end or a
// string cannot be read (no closing NUL, or not UTF-8). An entry without "=" is skipped; a
// later entry of the same name replaces an earlier one.
[[nodiscard]] QMap<QString, QString> environment(QByteArrayView bytes, const QSet<QString> &keys);

// The path an "exe" link names, without the " (deleted)" the kernel adds when the file was
// removed or replaced since the process started it.
[[nodiscard]] QString executable(QByteArrayView link);

// The file an entry of "fd" names, or nothing for a pipe, a socket, another kernel object
// (none of which is an absolute path) and a file removed since it was opened.
[[nodiscard]] std::optional<QString> openFile(QByteArrayView link);

} // namespace ProcessFiles
} // namespace quenby
