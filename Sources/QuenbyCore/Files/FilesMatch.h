#pragma once

#include "Files/FilesEntryKind.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace quenby {

class JSONValue;

// One match of a file-name search.
struct FilesMatch
{
    QString path;
    FilesEntryKind kind;
    std::optional<qint64> size;
    std::optional<QDateTime> modified;

    // No match without a non-empty text "path"; a missing "kind" is a file.
    [[nodiscard]] static std::optional<FilesMatch> fromJSON(const JSONValue &value);

    friend bool operator==(const FilesMatch &, const FilesMatch &) = default;
};

} // namespace quenby
