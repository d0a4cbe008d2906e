#pragma once

#include "Files/FilesVersion.h"

#include <QList>

namespace quenby {

// An agent's saved versions as the files service lists them, newest first.
struct FilesVersionList
{
    QList<FilesVersion> versions;
    // More versions can be read after these.
    bool more = false;

    friend bool operator==(const FilesVersionList &, const FilesVersionList &) = default;
};

} // namespace quenby
