#pragma once

#include "Files/FilesReading.h"
#include "Files/FilesSource.h"
#include "Support/Pause.h"

#include <QHash>
#include <QList>

#include <stop_token>

namespace quenby {

// An in-memory reader of one agent's files that answers from sample data, so the Files tab
// and its session run over it exactly as they run over the platform's files client. Every
// answer is computed afresh from the fields; nothing is ever written.
//
// The fields are set before the reader is handed to a files model and are not changed after.
class FilesSampleReader final : public FilesReading
{
public:
    // How long a hanging reader keeps every read but the download waiting.
    static constexpr std::chrono::seconds hangTime { 3600 };
    // The total every search claims at least, and the cursor it always offers: a render shows
    // a large result without ever paging.
    static constexpr qint64 searchTotal = 12'431;
    static constexpr QStringView searchNext = u"o:500";
    // The sizes every diff claims, before and now.
    static constexpr qint64 diffBaseSize = 2'149;
    static constexpr qint64 diffNowSize = 2'150;

    // `source` live, the fixture changes and matches, not hanging. Without `sleep`, a hang
    // waits on a real timer.
    FilesSampleReader(
        QHash<QString, FilesListing> folders, QHash<QString, FilesPreview::Content> previews, Sleep sleep = {});
    // Ends every hang still waiting; those reads then answer from what they had read.
    ~FilesSampleReader() override;

    FilesSampleReader(const FilesSampleReader &) = delete;
    FilesSampleReader &operator=(const FilesSampleReader &) = delete;

    QHash<QString, FilesListing> folders;
    FilesSource source = FilesSource::live;
    QHash<QString, FilesPreview::Content> previews;
    FilesChangedList changes;
    QList<FilesMatch> matches;
    bool hang = false;

    [[nodiscard]] QCoro::Task<FilesListing> browse(
        QString path, std::optional<QString> cursor, std::optional<int> limit) override;
    [[nodiscard]] QCoro::Task<FilesSearchResult> search(QString query, std::optional<QString> cursor) override;
    [[nodiscard]] QCoro::Task<FilesPreview> preview(QString path) override;
    [[nodiscard]] QCoro::Task<FilesVersionList> versions() override;
    [[nodiscard]] QCoro::Task<FilesChangedList> changed(FilesSince since) override;
    [[nodiscard]] QCoro::Task<FilesDiff> diff(QString path, FilesSince since) override;
    // Never succeeds, and never waits.
    [[nodiscard]] QCoro::Task<FilesDownload> download(std::optional<QString> path, bool zip, QUrl destination) override;

private:
    Sleep m_sleep;
    std::stop_source m_stop;
};

} // namespace quenby
