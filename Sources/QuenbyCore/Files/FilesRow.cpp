/*
 * Builds a list row, settling the id first because its default copies `path` before that is moved
 * away.
 */
#include "FilesRow.h"

#include <utility>

namespace quenby {

FilesRow FilesRow::make(QString path, QString name, int depth, Kind kind, std::optional<QString> id)
{
    FilesRow row;
    row.id = id ? std::move(*id) : path;
    row.path = std::move(path);
    row.name = std::move(name);
    row.depth = depth;
    row.kind = std::move(kind);
    return row;
}

} // namespace quenby
