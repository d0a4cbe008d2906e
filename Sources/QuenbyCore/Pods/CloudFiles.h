#pragma once

#include <QString>
#include <QStringList>

namespace quenby {

// The model behind the file browser over the person's pods: where things live on a pod,
// which pods the browser offers, what names new or restored items get, and how a paste is
// handled. Pure functions; it touches no file and opens no connection.
namespace CloudFiles {

// The paths as text to type at a shell prompt: each in single quotes (a quote inside written
// '\'' ), joined by one space, with one more space at the end; a single space for none. A
// path holding a control character (U+0000-U+001F, U+007F, U+0080-U+009F) is left out:
// typed into a terminal, the line editor acts on such a character (a line feed runs the
// line so far) before any quoting counts, so a pod file's name could run a command.
[[nodiscard]] QString typedPaths(const QStringList &paths);

} // namespace CloudFiles
} // namespace quenby
