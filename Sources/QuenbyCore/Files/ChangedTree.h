#pragma once

#include "Files/FilesRow.h"

#include <QList>

namespace quenby {

struct FilesChange;

// The files changed in a range as a folder tree of rows.
namespace ChangedTree {

// Every folder open and each path component a row of its own; within a folder, folders first,
// then by name in the file manager's order. Changes without a path component are left out,
// and of two changes of one path the later one is shown.
[[nodiscard]] QList<FilesRow> rows(const QList<FilesChange> &changes);

} // namespace ChangedTree
} // namespace quenby
