#include "Files/FilesDownloader.h"

#include "Cloud/CloudFailure.h"

#include <QNetworkRequest>

namespace quenby::FilesDownloader {

// Placeholder while the transfer is written; nothing reaches it yet.
QCoro::Task<FilesDownload> run(QNetworkRequest, bool, QUrl, std::stop_token)
{
    throw CloudFailure(QStringLiteral("unavailable"), std::nullopt);
    co_return FilesDownload {};
}

} // namespace quenby::FilesDownloader
