#pragma once

#include "Files/FilesMatch.h"
#include "Files/FilesSource.h"

#include <QList>
#include <QString>

#include <optional>

namespace quenby {

class JSONValue;

// One page of the results of a file-name search.
struct FilesSearchResult
{
    FilesSource source;
    QString query;
    // Matches in all; the matches kept in this page when the service does not say.
    qint64 total = 0;
    std::optional<QString> next;
    // The service stopped searching before the end.
    bool partial = false;
    QList<FilesMatch> matches;

    // Never fails: matches that do not read are left out.
    [[nodiscard]] static FilesSearchResult fromJSON(const JSONValue &value);

    friend bool operator==(const FilesSearchResult &, const FilesSearchResult &) = default;
};

} // namespace quenby
