#include "FilesRefusingReader.h"

#include "Cloud/CloudFailure.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

// Without a reason of its own, "not_deployed": the board's question (PlatformFiles::supported)
// reads it as "no files here", so such a reader and a platform without the files service look
// alike everywhere. Readers made for a known reason (signed out, a refused agent id) carry
// that reason's code, so the tab says why.
const QString FilesRefusingReader::notDeployed = u"not_deployed"_s;

FilesRefusingReader::FilesRefusingReader(QString code)
    : m_code(std::move(code))
{ }

namespace {

[[noreturn]] void refuseFilesRead(const QString &code)
{
    throw CloudFailure(code, std::nullopt);
}

} // namespace

QCoro::Task<FilesListing> FilesRefusingReader::browse(QString, std::optional<QString>, std::optional<int>)
{
    refuseFilesRead(m_code);
    co_return FilesListing {};
}

QCoro::Task<FilesSearchResult> FilesRefusingReader::search(QString, std::optional<QString>)
{
    refuseFilesRead(m_code);
    co_return FilesSearchResult {};
}

QCoro::Task<FilesPreview> FilesRefusingReader::preview(QString)
{
    refuseFilesRead(m_code);
    co_return FilesPreview {};
}

QCoro::Task<FilesVersionList> FilesRefusingReader::versions()
{
    refuseFilesRead(m_code);
    co_return FilesVersionList {};
}

QCoro::Task<FilesChangedList> FilesRefusingReader::changed(FilesSince)
{
    refuseFilesRead(m_code);
    co_return FilesChangedList {};
}

QCoro::Task<FilesDiff> FilesRefusingReader::diff(QString, FilesSince)
{
    refuseFilesRead(m_code);
    co_return FilesDiff {};
}

QCoro::Task<FilesDownload> FilesRefusingReader::download(std::optional<QString>, bool, QUrl)
{
    refuseFilesRead(m_code);
    co_return FilesDownload {};
}

} // namespace quenby
