#pragma once

#include "Files/FilesRow.h"

#include <QList>

namespace quenby {

struct FilesSearchResult;

// The matches of a file-name search as rows: one a match, in the service's order, each at the
// top level and named by its whole path.
namespace SearchRows {

[[nodiscard]] QList<FilesRow> rows(const FilesSearchResult &result);

} // namespace SearchRows
} // namespace quenby
