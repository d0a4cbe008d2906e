// Copies of files and folders between this computer and the server, with chunk requests kept
// in flight.
#include "SFTPClient.h"

#include "Pods/SFTP/SFTPPackets.h"
#include "Pods/SFTP/SFTPProtocol.h"
#include "Pods/SFTP/SFTPWindow.h"
#include "Pods/SFTP/SFTPWords.h"
#include "Support/Failure.h"
#include "Support/PosixError.h"

#include <QFile>
#include <QScopeGuard>

#include <algorithm>
#include <cerrno>
#include <exception>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quenby {
namespace {

// The names in a local folder, hidden ones included, in ascending order.
QStringList localFolderNames(const QByteArray &folder)
{
    DIR *directory = ::opendir(folder.constData());
    if (!directory)
        throw PosixError(errno);
    const auto closeDirectory = qScopeGuard([directory] { ::closedir(directory); });
    QStringList names;
    for (;;) {
        // readdir returns null both at the end and on an error; only errno tells them apart, so it
        // must be zero before each call.
        errno = 0;
        const dirent *entry = ::readdir(directory);
        if (!entry) {
            if (errno != 0)
                throw PosixError(errno);
            break;
        }
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.append(QFile::decodeName(name));
    }
    // readdir gives names in no particular order; sorting makes the order of an upload repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

// Up to `most` bytes of a local file, fewer only at its end.
QByteArray readLocalChunk(int descriptor, qsizetype most)
{
    // The buffer starts uninitialised; the truncate at the end cuts off whatever was not filled.
    QByteArray chunk(most, Qt::Uninitialized);
    qsizetype filled = 0;
    // A read may return less than asked without being at the end, so it is repeated until the
    // chunk is full. An empty result therefore means the end of the file, which is how
    // `uploadFile` knows to finish.
    while (filled < most) {
        const ssize_t count = ::read(descriptor, chunk.data() + filled, size_t(most - filled));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            throw PosixError(errno);
        if (count == 0)
            break;
        filled += count;
    }
    chunk.truncate(filled);
    return chunk;
}

// Writes at an explicit position instead of the descriptor's own, so chunks may arrive in any
// order. A partial write goes on where it stopped: 10000 of 32768 bytes written at 65536 leave
// 22768 for 75536.
void writeLocalChunk(int descriptor, quint64 offset, const QByteArray &data)
{
    qsizetype written = 0;
    while (written < data.size()) {
        const ssize_t count = ::pwrite(
            descriptor, data.constData() + written, size_t(data.size() - written), off_t(offset + quint64(written)));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            throw PosixError(errno);
        written += count;
    }
}

void throwIfStopped(const std::stop_token &stop)
{
    if (stop.stop_requested())
        throw CancelledError();
}

} // namespace

// One chunk of a download: where it belongs, how much was asked, and what came.
struct SFTPClient::ChunkRead
{
    quint64 offset = 0;
    // The length asked for, kept so that `downloadFile` can tell a short chunk from a full one.
    quint32 length = 0;
    QByteArray data;
};

QCoro::Task<void> SFTPClient::upload(QString localPath, QString remotePath, Progress progress, std::stop_token stop)
{
    const QByteArray local = QFile::encodeName(localPath);
    struct stat followed
    {
    };
    if (::stat(local.constData(), &followed) != 0)
        throw SFTPError(SFTPProtocol::noSuchFile, SFTPWords::noLongerHere(SFTPPackets::lastComponent(localPath)));
    // stat followed any link, so a link to a file is uploaded here as the file's content.
    if (!S_ISDIR(followed.st_mode)) {
        co_await uploadFile(localPath, remotePath, progress, stop);
        co_return;
    }
    struct stat own
    {
    };
    // The path leads to a folder; lstat now tells whether it is itself a link. Following one that
    // points to a parent folder would lead the walk round again.
    if (::lstat(local.constData(), &own) == 0 && S_ISLNK(own.st_mode))
        co_return;
    // The folder must exist before its children are sent. Making it fails when the path is already
    // taken, which ends the upload before anything is put inside.
    co_await makeDirectory(remotePath, stop);
    const QStringList names = localFolderNames(local);
    // Children go one after another; only the chunks within one file overlap. The first failure
    // ends the walk, and what was uploaded before it stays on the server.
    for (const QString &name : names)
        co_await upload(localPath + u'/' + name, remotePath + u'/' + name, progress, stop);
}

QCoro::Task<void> SFTPClient::uploadFile(QString localPath, QString remotePath, Progress progress, std::stop_token stop)
{
    const QByteArray local = QFile::encodeName(localPath);
    quint32 permissions = 0644;
    struct stat attributes
    {
    };
    // Keeps only the read, write and execute bits: a mode of 0100755 becomes 0755, and set-user-ID
    // and similar bits are not carried over. If stat fails, 0644 stands.
    if (::stat(local.constData(), &attributes) == 0)
        permissions = quint32(attributes.st_mode) & 0777;
    const int descriptor = ::open(local.constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        throw PosixError(errno);
    const auto closeLocal = qScopeGuard([descriptor] { ::close(descriptor); });

    // Opened before the try block on purpose: when this fails, the clean-up below does not run, so
    // a file that already had this name is not removed.
    const QByteArray handle = co_await open(remotePath, SFTPProtocol::openNew, permissions, stop);
    SFTPWindow<quint64> window;
    std::exception_ptr failure;
    try {
        quint64 offset = 0;
        for (;;) {
            throwIfStopped(stop);
            const QByteArray chunk = readLocalChunk(descriptor, qsizetype(chunkSize));
            if (chunk.isEmpty())
                break;
            // The offset advances by what was read, not by what was acknowledged, so full chunks
            // go to 0, 32768, 65536 and so on while earlier ones are still unanswered.
            window.add(writeChunk(handle, offset, chunk, stop));
            offset += quint64(chunk.size());
            // Once 16 chunks are out, one must finish before the next is read, which keeps at most
            // 16 times 32768 bytes, 512 KiB, of file data in flight.
            if (window.outstanding() >= transferWindow) {
                const quint64 sent = co_await window.next();
                if (progress)
                    progress(sent);
            }
        }
        // At the end of the file up to 15 chunks may still be unanswered; the handle is closed
        // only after all of them.
        while (window.outstanding() > 0) {
            const quint64 sent = co_await window.next();
            if (progress)
                progress(sent);
        }
        // Inside the try block, so a close the server refuses counts as a failed upload and the
        // remote file is removed.
        co_await closeHandle(handle, stop);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Chunks still outstanding use the handle, so the window is drained before the handle is
        // closed and the file removed.
        co_await window.drain();
        // After a stop both go out at once and unawaited; a server takes them in order.
        co_await attempt(SFTPProtocol::close, SFTPPackets::handle(handle), stop);
        co_await attempt(SFTPProtocol::remove, SFTPPackets::path(remotePath), stop);
        std::rethrow_exception(failure);
    }
}

// Turns a write, which returns nothing, into one that yields its byte count for the window and the
// progress report. `data` is not moved into the write because its size is needed afterwards.
QCoro::Task<quint64> SFTPClient::writeChunk(QByteArray handle, quint64 offset, QByteArray data, std::stop_token stop)
{
    co_await write(std::move(handle), offset, data, std::move(stop));
    co_return quint64(data.size());
}

QCoro::Task<void> SFTPClient::download(QString remotePath, QString localPath, Progress progress, std::stop_token stop)
{
    const QByteArray local = QFile::encodeName(localPath);
    struct stat existing
    {
    };
    // lstat also finds a link whose target is missing, so such a link counts as something already
    // there.
    if (::lstat(local.constData(), &existing) == 0)
        throw SFTPError(SFTPProtocol::failure, SFTPWords::alreadyHere(SFTPPackets::lastComponent(localPath)));
    const std::optional<SFTPEntry> entry = co_await stat(remotePath, stop);
    if (!entry)
        throw SFTPError(SFTPProtocol::noSuchFile, SFTPWords::gone());
    if (entry->isLink)
        co_return;
    if (!entry->isDirectory) {
        // The size only bounds how much is asked for; with 0 no chunk is requested and an empty
        // file is created.
        co_await downloadFile(remotePath, localPath, entry->size, progress, stop);
        co_return;
    }
    // Fails on anything already there, a link included, so nothing lands where a link points.
    if (::mkdir(local.constData(), 0777) != 0)
        throw PosixError(errno);
    // The listing lets through only plain names, so every child stays inside the new folder.
    const QList<SFTPEntry> children = co_await list(remotePath, stop);
    // Each child passes through the same checks as the top path, so links among them are skipped
    // at every depth.
    for (const SFTPEntry &child : children)
        co_await download(remotePath + u'/' + child.name, localPath + u'/' + child.name, progress, stop);
}

QCoro::Task<void> SFTPClient::downloadFile(
    QString remotePath, QString localPath, quint64 size, Progress progress, std::stop_token stop)
{
    const QByteArray local = QFile::encodeName(localPath);
    // The remote file is opened before the local one is created, so a refusal here leaves nothing
    // behind locally.
    const QByteArray handle = co_await open(remotePath, SFTPProtocol::openRead, std::nullopt, stop);
    // Created anew or not at all: whatever appeared at the path since it was checked, a link
    // to elsewhere included, is left alone.
    int descriptor = ::open(local.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        // The remote handle is already open and must be given back. The local path is not
        // unlinked, since this call did not create what is there.
        co_await attempt(SFTPProtocol::close, SFTPPackets::handle(handle), stop);
        throw SFTPError(SFTPProtocol::failure, SFTPWords::notCreatedHere(SFTPPackets::lastComponent(localPath)));
    }
    auto closeLocal = qScopeGuard([&descriptor] { ::close(descriptor); });

    SFTPWindow<ChunkRead> window;
    std::exception_ptr failure;
    try {
        quint64 offset = 0;
        // The size is the server's word; once a read comes back short the file has ended, and
        // asking on up to that size would only fetch nothing many times over.
        bool ended = false;
        for (;;) {
            // Requests are added until the window is full, then one result is collected for each
            // further request. A size of 70000 asks for 32768 at 0, 32768 at 32768 and 4464 at
            // 65536.
            if (!ended && offset < size && window.outstanding() < transferWindow) {
                throwIfStopped(stop);
                // The minimum is taken in 64 bits and is at most `chunkSize`, so narrowing it to
                // 32 bits loses nothing even for very large files.
                const auto length = quint32(std::min<quint64>(chunkSize, size - offset));
                window.add(readChunk(handle, offset, length, stop));
                offset += length;
                continue;
            }
            // Reached with an empty window only when nothing more is to be asked for, so every
            // requested chunk has been written by then.
            if (window.outstanding() == 0)
                break;
            const ChunkRead chunk = co_await window.next();
            writeLocalChunk(descriptor, chunk.offset, chunk.data);
            // Chunks already requested past the end are still collected and come back empty. For a
            // file announced as 100000 bytes but holding 40000, the chunk at 32768 brings 7232 and
            // sets this, while those at 65536 and 98304 add nothing.
            if (quint64(chunk.data.size()) < chunk.length)
                ended = true;
            if (progress)
                progress(quint64(chunk.data.size()));
        }
        co_await closeHandle(handle, stop);
    } catch (...) {
        failure = std::current_exception();
    }
    // The descriptor is closed here, before the clean-up waits on the server and before the file
    // is unlinked. The guard is dismissed first, since a second close could hit a descriptor
    // number that has been reused meanwhile.
    closeLocal.dismiss();
    ::close(descriptor);
    if (failure) {
        co_await window.drain();
        co_await attempt(SFTPProtocol::close, SFTPPackets::handle(handle), stop);
        ::unlink(local.constData());
        std::rethrow_exception(failure);
    }
}

// Returns the data together with its offset and requested length, so the caller can place and
// measure a chunk without tracking which request it answers.
QCoro::Task<SFTPClient::ChunkRead> SFTPClient::readChunk(
    QByteArray handle, quint64 offset, quint32 length, std::stop_token stop)
{
    QByteArray data = co_await read(std::move(handle), offset, length, std::move(stop));
    co_return ChunkRead { offset, length, std::move(data) };
}

} // namespace quenby
