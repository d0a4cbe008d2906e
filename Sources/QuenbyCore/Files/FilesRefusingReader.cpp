#include "FilesRefusingReader.h"

#include "Cloud/CloudFailure.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

// "not_deployed" rather than "invalid_request" or "unavailable": nothing is wrong with the
// request and trying again cannot help; the files are simply not served to this application.
// The board's question (PlatformFiles::supported) reads this code as "no files here" too, so
// a refusing reader and a platform without the files service look alike everywhere.
const QString FilesRefusingReader::code = u"not_deployed"_s;

namespace {

[[noreturn]] void refuseFilesRead()
{
    throw CloudFailure(FilesRefusingReader::code, std::nullopt);
}

} // namespace

QCoro::Task<FilesListing> FilesRefusingReader::browse(QString, std::optional<QString>, std::optional<int>)
{
    refuseFilesRead();
    co_return FilesListing {};
}

QCoro::Task<FilesSearchResult> FilesRefusingReader::search(QString, std::optional<QString>)
{
    refuseFilesRead();
    co_return FilesSearchResult {};
}

QCoro::Task<FilesPreview> FilesRefusingReader::preview(QString)
{
    refuseFilesRead();
    co_return FilesPreview {};
}

QCoro::Task<FilesVersionList> FilesRefusingReader::versions()
{
    refuseFilesRead();
    co_return FilesVersionList {};
}

QCoro::Task<FilesChangedList> FilesRefusingReader::changed(FilesSince)
{
    refuseFilesRead();
    co_return FilesChangedList {};
}

QCoro::Task<FilesDiff> FilesRefusingReader::diff(QString, FilesSince)
{
    refuseFilesRead();
    co_return FilesDiff {};
}

QCoro::Task<FilesDownload> FilesRefusingReader::download(std::optional<QString>, bool, QUrl)
{
    refuseFilesRead();
    co_return FilesDownload {};
}

} // namespace quenby
