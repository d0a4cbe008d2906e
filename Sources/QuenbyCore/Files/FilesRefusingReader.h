#pragma once

#include "Files/FilesReading.h"

namespace quenby {

// The reader of an agent whose files cannot be read at all: no account to read them with, or
// an agent id the files client refuses. Every read fails at once with CloudFailure of the
// reader's code and no detail, and nothing is sent anywhere.
class FilesRefusingReader final : public FilesReading
{
public:
    // The code a reader refuses with when it is given none.
    static const QString notDeployed;

    explicit FilesRefusingReader(QString code = notDeployed);

    // The code of every refusal.
    [[nodiscard]] const QString &code() const { return m_code; }

    [[nodiscard]] QCoro::Task<FilesListing> browse(
        QString path, std::optional<QString> cursor, std::optional<int> limit) override;
    [[nodiscard]] QCoro::Task<FilesSearchResult> search(QString query, std::optional<QString> cursor) override;
    [[nodiscard]] QCoro::Task<FilesPreview> preview(QString path) override;
    [[nodiscard]] QCoro::Task<FilesVersionList> versions() override;
    [[nodiscard]] QCoro::Task<FilesChangedList> changed(FilesSince since) override;
    [[nodiscard]] QCoro::Task<FilesDiff> diff(QString path, FilesSince since) override;
    [[nodiscard]] QCoro::Task<FilesDownload> download(std::optional<QString> path, bool zip, QUrl destination) override;

private:
    QString m_code;
};

} // namespace quenby
