#pragma once

#include "Placement/PlatformConflict.h"
#include "Support/JSONValue.h"

#include <QString>

#include <optional>

namespace quenby {

// Both sides of one conflict as the merge page reads them, with their common ancestor and
// the file as it stands in the workspace now. A missing side is a file that does not exist
// on that side.
struct PlatformConflictSides
{
    struct Side
    {
        // The size of that side's file.
        qint64 bytes = 0;
        // The content; absent when the file is too large or not text.
        std::optional<QString> text;
        // The git object id of the content.
        std::optional<QString> oid;

        // Absent unless the value is an object. "bytes" is any number with its fraction cut
        // off (0 when missing, not a number or beyond the whole-number range).
        [[nodiscard]] static std::optional<Side> fromJSON(const std::optional<JSONValue> &json);

        friend bool operator==(const Side &, const Side &) = default;
    };

    // Declared in the order a record is built in code: path, kind, base, ours, theirs, current.
    QString path;
    PlatformConflict::Kind kind { QString() };
    // The common ancestor.
    std::optional<Side> base;
    // The receiving side.
    std::optional<Side> ours;
    // The other side.
    std::optional<Side> theirs;
    // The file in the workspace now.
    std::optional<Side> current;

    // Absent unless the value is an object with a string "path". "kind" reads as a
    // conflict's does; a missing or non-object "sides" counts as an empty one.
    [[nodiscard]] static std::optional<PlatformConflictSides> fromJSON(const std::optional<JSONValue> &json);

    friend bool operator==(const PlatformConflictSides &, const PlatformConflictSides &) = default;
};

} // namespace quenby
