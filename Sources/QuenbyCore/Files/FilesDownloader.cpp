#include "Files/FilesDownloader.h"

#include "Cloud/CloudFailure.h"
#include "Cloud/CloudNetwork.h"
#include "Files/FilesClient.h"
#include "Files/PlatformFiles.h"
#include "Support/PosixError.h"
#include "Support/TransportError.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QNetworkRequest>
#include <QUuid>

#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quenby::FilesDownloader {
namespace {

// Only this much of a refusal's body is read back to find its code.
constexpr qint64 refusalBodyLimit = 64 * 1024;

// The file a transfer is received into. It is made beside the destination, under a hidden
// name no one else uses, rather than in the system's temporary folder: a workspace archive
// can be large, the temporary folder is often held in memory, and placing a file from
// another file system would mean copying all of it a second time. Beside the destination,
// placing it is a single rename(2), which replaces an existing file in one step. The file is
// removed when this goes, unless it was placed.
class DownloadTransferFile final : public QIODevice
{
public:
    explicit DownloadTransferFile(QString path)
        : m_path(std::move(path))
        , m_encodedPath(QFile::encodeName(m_path))
    { }
    ~DownloadTransferFile() override
    {
        closeDescriptor();
        if (!m_placed)
            ::unlink(m_encodedPath.constData());
    }
    DownloadTransferFile(const DownloadTransferFile &) = delete;
    DownloadTransferFile &operator=(const DownloadTransferFile &) = delete;

    // Makes the file; it must not exist yet. Throws PosixError.
    void create()
    {
        // Made with the permissions of any new file (the user's umask applies): it becomes
        // the user's file as it stands.
        m_descriptor = ::open(m_encodedPath.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_descriptor < 0)
            throw PosixError(errno);
        QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

    [[nodiscard]] bool isSequential() const override { return true; }

    // Up to `limit` bytes from the start of what arrived; empty when they cannot be read.
    [[nodiscard]] QByteArray head(qint64 limit) const
    {
        QByteArray bytes(limit, Qt::Uninitialized);
        qint64 filled = 0;
        while (filled < limit) {
            const ssize_t got = ::pread(m_descriptor, bytes.data() + filled, size_t(limit - filled), off_t(filled));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                return {};
            if (got == 0)
                break;
            filled += got;
        }
        bytes.truncate(filled);
        return bytes;
    }

    // Puts what arrived on disk and closes the file, so a replaced destination never turns
    // into an empty or partial file after a crash. Throws PosixError.
    void finish()
    {
        if (::fsync(m_descriptor) != 0) {
            const int error = errno;
            closeDescriptor();
            throw PosixError(error);
        }
        if (closeDescriptor() != 0)
            throw PosixError(errno);
    }

    // Renames the file over `destination` (or to it, when nothing is there): one step, no
    // backup, nothing left beside it. Throws PosixError.
    void place(const QString &destination)
    {
        if (::rename(m_encodedPath.constData(), QFile::encodeName(destination).constData()) != 0)
            throw PosixError(errno);
        m_placed = true;
    }

    [[nodiscard]] const QString &path() const { return m_path; }
    // Why the last write failed.
    [[nodiscard]] int writeError() const { return m_writeError; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 length) override
    {
        qint64 written = 0;
        while (written < length) {
            const ssize_t put = ::write(m_descriptor, data + written, size_t(length - written));
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0) {
                m_writeError = put < 0 ? errno : ENOSPC;
                setErrorString(PosixError(m_writeError).userText());
                return -1;
            }
            written += put;
        }
        return written;
    }

private:
    int closeDescriptor()
    {
        if (m_descriptor < 0)
            return 0;
        QIODevice::close();
        const int result = ::close(m_descriptor);
        m_descriptor = -1;
        return result;
    }

    QString m_path;
    QByteArray m_encodedPath;
    int m_descriptor = -1;
    int m_writeError = EIO;
    bool m_placed = false;
};

// The hidden sibling a download is received into: ".", the destination's name, a fresh
// identifier (upper-case, the standard form) and ".download".
QString transferPath(const QFileInfo &destination)
{
    const QString identifier = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    return destination.absolutePath() + u'/' + u'.' + destination.fileName() + u'.' + identifier
        + QStringLiteral(".download");
}

std::optional<QByteArray> headerValue(const QList<std::pair<QByteArray, QByteArray>> &headers, const QByteArray &name)
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

// The length the answer announced, as long as it measures the file as written: an answer
// in a content encoding announces the length of its encoded bytes. (The transfer takes no
// encoded answer today; the rule keeps the check right should it ever.)
std::optional<qint64> expectedLength(const QList<std::pair<QByteArray, QByteArray>> &headers)
{
    const std::optional<QByteArray> announced = headerValue(headers, "Content-Length");
    bool ok = false;
    const qint64 length = announced ? announced->trimmed().toLongLong(&ok) : -1;
    if (!ok || length < 0)
        return std::nullopt;
    const std::optional<QByteArray> encoding = headerValue(headers, "Content-Encoding");
    if (encoding && encoding->trimmed().toLower() != "identity")
        return std::nullopt;
    return length;
}

qint64 sizeAt(const QString &path)
{
    struct stat status
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? qint64(status.st_size) : 0;
}

} // namespace

QCoro::Task<FilesDownload> run(QNetworkRequest request, bool zip, QUrl destination, std::stop_token stop)
{
    if (stop.stop_requested())
        throw CancelledError();
    // Only a local file can be written to.
    if (!destination.isLocalFile() || destination.toLocalFile().isEmpty())
        throw PosixError(EINVAL);
    const QFileInfo target(destination.toLocalFile());
    const QString targetPath = target.absoluteFilePath();

    // Made before anything is asked: a folder that cannot take the file fails at once,
    // not after the whole transfer.
    DownloadTransferFile file(transferPath(target));
    file.create();

    CloudNetwork::prepare(request, FilesClient::dataWait);
    const CloudNetwork::Reception reception
        = co_await CloudNetwork::receive(request, file, FilesClient::wholeExchange, stop);

    switch (reception.outcome) {
    case CloudNetwork::ReceptionOutcome::Finished:
        break;
    case CloudNetwork::ReceptionOutcome::Cancelled:
        throw CancelledError();
    case CloudNetwork::ReceptionOutcome::TransportFailed:
        throw TransportError(reception.error, reception.errorText);
    case CloudNetwork::ReceptionOutcome::SinkFailed:
        throw PosixError(file.writeError());
    }
    if (!reception.status)
        throw CloudFailure(QStringLiteral("unavailable"), std::nullopt);
    const int status = *reception.status;
    if (status < 200 || status > 299)
        throw PlatformFiles::refusal(status, reception.wholeBody ? file.head(refusalBodyLimit) : QByteArray());

    file.finish();
    if (!PlatformFiles::isComplete(file.path(), expectedLength(reception.headers), zip))
        throw CloudFailure(QStringLiteral("files_unavailable"), std::nullopt);
    file.place(targetPath);

    FilesDownload result;
    result.url = destination;
    result.bytes = sizeAt(targetPath);
    if (const std::optional<QByteArray> source = headerValue(reception.headers, "X-Larkwell-Source"))
        result.source = QString::fromUtf8(*source);
    co_return result;
}

} // namespace quenby::FilesDownloader
