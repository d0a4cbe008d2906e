#pragma once

#include "Files/FilesVersion.h"

#include <QList>

namespace quenby {

class JSONValue;

// An agent's saved versions as the files service lists them, newest first.
struct FilesVersionList
{
    QList<FilesVersion> versions;
    // Older versions exist beyond these.
    bool more = false;

    // Never fails: versions that do not read are left out, a non-object reads as an empty one.
    [[nodiscard]] static FilesVersionList fromJSON(const JSONValue &value);

    friend bool operator==(const FilesVersionList &, const FilesVersionList &) = default;
};

} // namespace quenby
