#pragma once

#include "Files/FilesChangeStatus.h"
#include "Files/FilesSource.h"
#include "Files/FilesVersion.h"

#include <QString>

#include <optional>

namespace quenby {

class JSONValue;

// The diff of one file against the start of a range.
struct FilesDiff
{
    FilesSource source;
    std::optional<FilesVersion> base;
    QString path;
    std::optional<FilesChangeStatus> status;
    bool binary = false;
    // The service made no diff because the file is too large.
    bool tooLarge = false;
    std::optional<qint64> added;
    std::optional<qint64> removed;
    std::optional<qint64> baseSize;
    std::optional<qint64> nowSize;
    // Unified diff text.
    std::optional<QString> diff;

    // Never fails.
    [[nodiscard]] static FilesDiff fromJSON(const JSONValue &value);

    friend bool operator==(const FilesDiff &, const FilesDiff &) = default;
};

} // namespace quenby
