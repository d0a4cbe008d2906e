#pragma once

#include "Files/FilesEntryKind.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace quenby {

class JSONValue;

// One entry of a folder listing.
struct FilesEntry
{
    QString name;
    FilesEntryKind kind;
    // Bytes.
    std::optional<qint64> size;
    std::optional<QDateTime> modified;

    // No entry without a non-empty text "name" and a text "kind".
    [[nodiscard]] static std::optional<FilesEntry> fromJSON(const JSONValue &value);

    friend bool operator==(const FilesEntry &, const FilesEntry &) = default;
};

} // namespace quenby
