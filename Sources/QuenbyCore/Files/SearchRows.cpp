/*
 * Builds one flat row per match, giving the whole path as both path and name, and fills in size
 * and modified afterwards because FilesRow::make does not receive them.
 */
#include "SearchRows.h"

#include "Files/FilesSearchResult.h"
#include "Files/FilesTree.h"

namespace quenby {

QList<FilesRow> SearchRows::rows(const FilesSearchResult &result)
{
    QList<FilesRow> rows;
    rows.reserve(result.matches.size());
    for (const FilesMatch &match : result.matches) {
        FilesRow row = FilesRow::make(match.path, match.path, 0, FilesTree::kindOf(match.kind, match.path, false));
        row.size = match.size;
        row.modified = match.modified;
        rows.append(std::move(row));
    }
    return rows;
}

} // namespace quenby
