#pragma once

#include <QList>
#include <QStringList>

namespace quenby {

// The column layout of the command line's tables.
namespace CLIColumns {

// One line per row, the header row first when there is one: every cell but the last is
// padded with spaces to the widest cell of its column, counted in characters as a person
// sees them (grapheme clusters), and the cells are joined by two spaces. The last cell is
// not padded, so no line ends in spaces. Cells are taken as they are: cutting them is the
// caller's.
[[nodiscard]] QStringList laidOut(const QList<QStringList> &rows);

} // namespace CLIColumns
} // namespace quenby
