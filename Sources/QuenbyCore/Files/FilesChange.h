#pragma once

#include "Files/FilesChangeStatus.h"

#include <QString>

#include <optional>

namespace quenby {

class JSONValue;

// One changed file of a range of changes.
struct FilesChange
{
    QString path;
    FilesChangeStatus status;
    bool binary = false;
    // Lines added and removed.
    std::optional<qint64> added;
    std::optional<qint64> removed;

    // No change without a non-empty text "path"; a missing status is unknown with an empty word.
    [[nodiscard]] static std::optional<FilesChange> fromJSON(const JSONValue &value);

    friend bool operator==(const FilesChange &, const FilesChange &) = default;
};

} // namespace quenby
