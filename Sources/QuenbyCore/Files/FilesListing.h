#pragma once

#include "Files/FilesEntry.h"
#include "Files/FilesSource.h"

#include <QList>
#include <QString>

#include <optional>

namespace quenby {

class JSONValue;

// One page of one folder of an agent's workspace.
struct FilesListing
{
    FilesSource source;
    QString path;
    // Entries in the whole folder; the entries kept in this page when the service does not say.
    qint64 total = 0;
    // The cursor of the next page; none when this is the last.
    std::optional<QString> next;
    QList<FilesEntry> entries;

    // Never fails: entries that do not read are left out.
    [[nodiscard]] static FilesListing fromJSON(const JSONValue &value);

    friend bool operator==(const FilesListing &, const FilesListing &) = default;
};

} // namespace quenby
