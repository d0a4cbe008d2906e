#pragma once

#include "Files/FilesChange.h"
#include "Files/FilesSource.h"
#include "Files/FilesVersion.h"

#include <QList>

#include <optional>

namespace quenby {

class JSONValue;

// The files changed in a range.
struct FilesChangedList
{
    FilesSource source;
    // The saved version the range starts from.
    std::optional<FilesVersion> base;
    // Changes in all; the changes kept when the service does not say.
    qint64 total = 0;
    // The service cut the list short.
    bool truncated = false;
    QList<FilesChange> changes;

    // Never fails: changes that do not read are left out.
    [[nodiscard]] static FilesChangedList fromJSON(const JSONValue &value);

    friend bool operator==(const FilesChangedList &, const FilesChangedList &) = default;
};

} // namespace quenby
