#pragma once

#include <QString>
#include <QStringList>

namespace quenby {

// What a drop on a terminal types.
namespace TerminalDrop {

// The paths, each in single quotes (an inner quote written '\''), joined by spaces with one
// space after the last, ready to stand as words of a command line. A path holding a control
// character (C0, DEL, C1) is left out: the terminal would act on it (a ^C, an escape, a
// carriage return runs what came before), so quoting cannot make it safe. Empty when no path
// is left.
[[nodiscard]] QString paths(const QStringList &paths);

// Dropped text as one line: control characters other than tab and line feed removed
// (carriage returns and C1 controls too), then line feeds and tabs as spaces.
[[nodiscard]] QString text(const QString &text);

} // namespace TerminalDrop
} // namespace quenby
