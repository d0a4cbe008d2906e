#pragma once

#include "Files/FilesChangedList.h"
#include "Files/FilesDiff.h"
#include "Files/FilesDownload.h"
#include "Files/FilesListing.h"
#include "Files/FilesPreview.h"
#include "Files/FilesSearchResult.h"
#include "Files/FilesSince.h"
#include "Files/FilesVersionList.h"

#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <optional>

namespace quenby {

// How the Files tab reads one agent's files, without knowing where they come from: the
// platform's files service, a reader that refuses everything, or sample files for renders.
//
// Every read may fail; a refusal of the service is a CloudFailure, anything else (a transport
// failure, a cancellation, a token error, an answer that is not JSON) reaches the caller
// unchanged.
class FilesReading
{
public:
    virtual ~FilesReading() = default;

    // One page of a folder; the first page is asked without a cursor, the next with the
    // listing's `next`.
    [[nodiscard]] virtual QCoro::Task<FilesListing> browse(
        QString path, std::optional<QString> cursor, std::optional<int> limit) = 0;
    [[nodiscard]] virtual QCoro::Task<FilesSearchResult> search(QString query, std::optional<QString> cursor) = 0;
    [[nodiscard]] virtual QCoro::Task<FilesPreview> preview(QString path) = 0;
    [[nodiscard]] virtual QCoro::Task<FilesVersionList> versions() = 0;
    [[nodiscard]] virtual QCoro::Task<FilesChangedList> changed(FilesSince since) = 0;
    [[nodiscard]] virtual QCoro::Task<FilesDiff> diff(QString path, FilesSince since) = 0;
    // One file as it is, or a folder (no path: the whole workspace) as a zip archive, written
    // to `destination`, a local file.
    [[nodiscard]] virtual QCoro::Task<FilesDownload> download(
        std::optional<QString> path, bool zip, QUrl destination) = 0;

protected:
    FilesReading() = default;
    FilesReading(const FilesReading &) = default;
    FilesReading &operator=(const FilesReading &) = default;
};

} // namespace quenby
