#pragma once

#include "Files/FilesDownload.h"

#include <QUrl>

#include <QCoroTask>

#include <stop_token>

class QNetworkRequest;

namespace quenby {

// The transfer behind a files download: the answer goes to a temporary file, never into
// memory, is checked for completeness (its announced length, and an archive's end record),
// and only then replaces whatever is at the destination, in one step.
namespace FilesDownloader {

// `request` is complete and authorised. Fails with CancelledError when `stop` is requested,
// TransportError for a failed transfer, CloudFailure for a refusal or an incomplete file, and
// the file system's error when the file cannot be put in place.
[[nodiscard]] QCoro::Task<FilesDownload> run(QNetworkRequest request, bool zip, QUrl destination, std::stop_token stop = {});

} // namespace FilesDownloader
} // namespace quenby
