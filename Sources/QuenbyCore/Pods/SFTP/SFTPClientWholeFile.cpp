// The operations that treat a remote file as a whole: read it, create it, move it onto another
// path, copy it on the server.
#include "SFTPClient.h"

#include "Pods/SFTP/SFTPPackets.h"
#include "Pods/SFTP/SFTPProtocol.h"
#include "Pods/SFTP/SFTPWords.h"
#include "Pods/SFTP/SFTPWriter.h"

#include <exception>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

// Reads one chunk at a time, asking for each at the count of bytes already gathered, so the chunks
// join without gaps. The first chunk shorter than chunkSize ends the loop. A file of exactly two
// chunks therefore takes a third read, and an empty one takes a single read.
QCoro::Task<QByteArray> SFTPClient::readFile(QString path)
{
    const QByteArray handle = co_await open(path, SFTPProtocol::openRead, std::nullopt);
    QByteArray bytes;
    std::exception_ptr failure;
    try {
        for (;;) {
            const QByteArray chunk = co_await read(handle, quint64(bytes.size()), chunkSize);
            bytes.append(chunk);
            if (chunk.size() < qsizetype(chunkSize))
                break;
        }
    } catch (...) {
        // C++ allows no co_await inside a catch handler, so the failure is kept here and the
        // handle is closed after the block.
        failure = std::current_exception();
    }
    if (failure) {
        co_await attempt(SFTPProtocol::close, SFTPPackets::handle(handle));
        std::rethrow_exception(failure);
    }
    co_await closeHandle(handle);
    co_return bytes;
}

// The open stands outside the try on purpose: openNew asks for exclusive creation, so when the
// path is already taken the failure leaves at once and the remove below cannot touch a file this
// call did not make. Empty data skips the loop and leaves an empty file.
QCoro::Task<void> SFTPClient::writeNew(QString path, QByteArray data, quint32 permissions)
{
    const QByteArray handle = co_await open(path, SFTPProtocol::openNew, permissions);
    std::exception_ptr failure;
    try {
        for (qsizetype offset = 0; offset < data.size(); offset += qsizetype(chunkSize))
            co_await write(handle, quint64(offset), data.mid(offset, qsizetype(chunkSize)));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        co_await attempt(SFTPProtocol::close, SFTPPackets::handle(handle));
        // The file is this call's own and incomplete, so it goes too, after its handle is closed.
        co_await attempt(SFTPProtocol::remove, SFTPPackets::path(path));
        std::rethrow_exception(failure);
    }
    co_await closeHandle(handle);
}

QCoro::Task<void> SFTPClient::replace(QString moved, QString replaced)
{
    // The extension replaces the target in one request. Its body is the extension's name, then the
    // old path, then the new one.
    if (m_supportsPosixRename) {
        SFTPWriter body;
        body.string(QByteArray(SFTPProtocol::posixRename));
        body.string(moved);
        body.string(replaced);
        co_await requestStatus(SFTPProtocol::extended, body.data);
        co_return;
    }
    if (co_await stat(replaced)) {
        // The target goes before the rename, so a missing source would cost it for nothing.
        if (!co_await stat(moved))
            throw SFTPError(SFTPProtocol::noSuchFile, SFTPWords::gone());
        co_await requestStatus(SFTPProtocol::remove, SFTPPackets::path(replaced));
    }
    // A version 3 rename fails on an existing target, which is why the target has to be gone by
    // now.
    co_await rename(moved, replaced);
}

// Copies a file with one server-side request, or a directory by making it and calling itself for
// each entry. A link is passed over without an error, also when it is `from` itself.
QCoro::Task<void> SFTPClient::copy(QString from, QString to)
{
    if (!m_supportsCopy)
        throw SFTPError(SFTPProtocol::unsupported, SFTPWords::cannotCopy());
    const std::optional<SFTPEntry> source = co_await stat(from);
    if (!source)
        throw SFTPError(SFTPProtocol::noSuchFile, SFTPWords::gone());
    if (source->isLink)
        co_return;
    if (source->isDirectory) {
        co_await makeDirectory(to);
        const QList<SFTPEntry> entries = co_await list(from);
        for (const SFTPEntry &entry : entries)
            co_await copy(from + u'/' + entry.name, to + u'/' + entry.name);
        co_return;
    }

    // The source is opened first, so one that cannot be read leaves no new file at `to`.
    const QByteArray reading = co_await open(from, SFTPProtocol::openRead, std::nullopt);
    QByteArray writing;
    std::exception_ptr failure;
    try {
        writing = co_await open(to, SFTPProtocol::openNew, 0644);
    } catch (...) {
        failure = std::current_exception();
    }
    // Here `to` was not opened by this call and may be somebody's existing file, so only the
    // source handle is closed and nothing is removed.
    if (failure) {
        co_await attempt(SFTPProtocol::close, SFTPPackets::handle(reading));
        std::rethrow_exception(failure);
    }

    // The field order is fixed: source handle, source offset, length, target handle, target
    // offset.
    SFTPWriter body;
    body.string(QByteArray(SFTPProtocol::copyData));
    body.string(reading);
    body.uint64(0);
    // A length of 0 copies to the end of the source.
    body.uint64(0);
    body.string(writing);
    body.uint64(0);
    try {
        status(co_await request(SFTPProtocol::extended, body.data));
    } catch (...) {
        failure = std::current_exception();
    }
    // From here on the target was created by this call, so a refused copy closes both handles and
    // then removes it.
    if (failure) {
        co_await attempt(SFTPProtocol::close, SFTPPackets::handle(reading));
        co_await attempt(SFTPProtocol::close, SFTPPackets::handle(writing));
        co_await attempt(SFTPProtocol::remove, SFTPPackets::path(to));
        std::rethrow_exception(failure);
    }
    co_await closeHandle(reading);
    co_await closeHandle(writing);
}

} // namespace quenby
