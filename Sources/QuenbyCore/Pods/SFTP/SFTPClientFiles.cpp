// The path-level operations of the client and the handle steps the transfers share.
#include "SFTPClient.h"

#include "Pods/SFTP/SFTPPackets.h"
#include "Pods/SFTP/SFTPProtocol.h"
#include "Pods/SFTP/SFTPWords.h"
#include "Pods/SFTP/SFTPWriter.h"

#include <exception>

namespace quenby {
namespace {

// A listed name that, joined to its folder's path, names that folder's own entry and nothing
// else.
bool isListedName(const QByteArray &name)
{
    // Callers build paths as folder, slash, name, so a name like "../x" would climb out of the
    // folder and "a/b" would reach below it. "." and ".." pass this test; `list` skips them before
    // asking.
    return !name.isEmpty() && !name.contains('/') && !name.contains('\0');
}

} // namespace

// The attributes of an OPEN start with a flag word saying which fields follow, so permissions go
// out as flag and value, and no permissions as a lone 0. The handle returned stays open on the
// server until the caller closes it, on failure paths too.
QCoro::Task<QByteArray> SFTPClient::open(
    QString path, quint32 flags, std::optional<quint32> permissions, std::stop_token stop)
{
    SFTPWriter body;
    body.string(path);
    body.uint32(flags);
    if (permissions) {
        body.uint32(SFTPProtocol::attributePermissions);
        body.uint32(*permissions);
    } else {
        body.uint32(0);
    }
    const Packet reply = co_await request(SFTPProtocol::open, body.data, std::move(stop));
    co_return SFTPPackets::handleOf(reply);
}

// A refused close throws like any other failed request; clean-up that must not throw uses
// `attempt` instead.
QCoro::Task<void> SFTPClient::closeHandle(QByteArray handle, std::stop_token stop)
{
    co_await requestStatus(SFTPProtocol::close, SFTPPackets::handle(handle), std::move(stop));
}

QCoro::Task<void> SFTPClient::requestStatus(quint8 type, QByteArray body, std::stop_token stop)
{
    status(co_await request(type, std::move(body), std::move(stop)));
}

// `stop` is looked at once, on entry. The request below is sent without it, so a stop that comes
// later does not cut this wait short.
QCoro::Task<void> SFTPClient::attempt(quint8 type, QByteArray body, std::stop_token stop)
{
    if (stop.stop_requested()) {
        dismiss(type, body);
        co_return;
    }
    try {
        co_await request(type, std::move(body));
    } catch (const SFTPError &) { }
}

QCoro::Task<QList<SFTPEntry>> SFTPClient::list(QString path, std::stop_token stop)
{
    const QByteArray handle
        = SFTPPackets::handleOf(co_await request(SFTPProtocol::opendir, SFTPPackets::path(path), stop));
    QList<SFTPEntry> entries;
    // A catch block cannot contain co_await, so the exception is kept here and the handle is
    // closed after the block, before rethrowing.
    std::exception_ptr failure;
    bool ended = false;
    try {
        // A server may answer every READDIR with more, or with nothing but never the end: both
        // are cut off, or the listing would go on for as long as the server cares to.
        for (int round = 0; round < m_options.listingRounds; ++round) {
            // The server keeps the position in the directory with the handle, so the same request
            // repeated brings the next batch.
            Packet reply = co_await request(SFTPProtocol::readdir, SFTPPackets::handle(handle), stop);
            if (reply.type == SFTPProtocol::name) {
                // The count is the server's word, so nothing is reserved for it; a count beyond
                // what the packet holds ends at the first entry that cannot be read.
                const quint32 count = reply.body.uint32().value_or(0);
                for (quint32 index = 0; index < count; ++index) {
                    const std::optional<QByteArray> name = reply.body.string();
                    // Fields are read in wire order: the long name is not used, but it must be
                    // read past to reach the attributes. Each read depends on the one before, so
                    // testing `attributes` alone also proves that `name` is set.
                    const std::optional<QByteArray> longName = name ? reply.body.string() : std::nullopt;
                    const std::optional<SFTPReader::Attributes> attributes
                        = longName ? reply.body.attributes() : std::nullopt;
                    if (!attributes)
                        SFTPPackets::failWith(SFTPWords::unreadableListing());
                    if (*name == "." || *name == "..")
                        continue;
                    if (!isListedName(*name))
                        SFTPPackets::failWith(SFTPWords::unreadableListing());
                    // Checked after "." and ".." are skipped, so they do not use up the limit.
                    // With a limit of 1000 the 1000th entry is kept and the 1001st fails the
                    // listing.
                    if (entries.size() >= m_options.listingEntries)
                        throw SFTPError::listingTooLong();
                    entries.append(SFTPEntry::make(QString::fromUtf8(*name), *attributes));
                }
            } else if (SFTPPackets::isStatus(reply, SFTPProtocol::endOfFile)) {
                ended = true;
                break;
            } else {
                // This returns only for a STATUS of 0, which carries neither names nor an end, so
                // the line after it fails the listing.
                status(reply);
                SFTPPackets::failWith(SFTPWords::unexpected());
            }
        }
        // The end answer needs a round of its own: three batches of names take four rounds, and
        // with only three allowed the listing fails although all names were read.
        if (!ended)
            throw SFTPError::listingTooLong();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        co_await attempt(SFTPProtocol::close, SFTPPackets::handle(handle), stop);
        std::rethrow_exception(failure);
    }
    // Outside the try block, so a close that fails is reported without sending a second one.
    co_await closeHandle(handle, stop);
    co_return entries;
}

QCoro::Task<std::optional<SFTPEntry>> SFTPClient::stat(QString path, std::stop_token stop)
{
    Packet reply = co_await request(SFTPProtocol::lstat, SFTPPackets::path(path), std::move(stop));
    // Only "no such file" means absence. Any other status, such as permission denied, throws, so a
    // path that could not be examined is not taken for a missing one.
    if (reply.type == SFTPProtocol::status) {
        if (SFTPPackets::isStatus(reply, SFTPProtocol::noSuchFile))
            co_return std::nullopt;
        status(reply);
        SFTPPackets::failWith(SFTPWords::unexpected());
    }
    if (reply.type != SFTPProtocol::attrs)
        SFTPPackets::failWith(SFTPWords::unexpected());
    const std::optional<SFTPReader::Attributes> attributes = reply.body.attributes();
    if (!attributes)
        SFTPPackets::failWith(SFTPWords::unexpected());
    // The reply holds attributes but no name, so the name comes from the path asked about.
    co_return SFTPEntry::make(SFTPPackets::lastComponent(path), *attributes);
}

QCoro::Task<void> SFTPClient::makeDirectory(QString path, std::stop_token stop)
{
    SFTPWriter body;
    body.string(path);
    // No attribute fields follow, which leaves the permissions to the server.
    body.uint32(0);
    co_await requestStatus(SFTPProtocol::mkdir, body.data, std::move(stop));
}

QCoro::Task<void> SFTPClient::rename(QString from, QString to)
{
    SFTPWriter body;
    body.string(from);
    body.string(to);
    co_await requestStatus(SFTPProtocol::rename, body.data);
}

QCoro::Task<void> SFTPClient::remove(QString path)
{
    // `stat` does not follow links, so a link is seen as a link and what it points to is left
    // alone.
    const std::optional<SFTPEntry> entry = co_await stat(path);
    if (!entry)
        co_return;
    if (!entry->isDirectory || entry->isLink) {
        co_await requestStatus(SFTPProtocol::remove, SFTPPackets::path(path));
        co_return;
    }
    // The listing is complete and its handle closed before the first child goes, so removals
    // cannot disturb a directory still being read.
    const QList<SFTPEntry> children = co_await list(path);
    for (const SFTPEntry &child : children)
        co_await remove(path + u'/' + child.name);
    // RMDIR takes only an empty directory, so this comes last: a folder "a" listing "b" and then
    // "c" with "d" inside goes as b, c/d, c, a.
    co_await requestStatus(SFTPProtocol::rmdir, SFTPPackets::path(path));
}

// A server may answer with less than was asked, so the rest is requested until `length` is reached
// or the file ends: 20000 bytes of 32768 lead to a request for 12768 at `offset` + 20000.
// `downloadFile` relies on this when it takes a short result for the end of the file.
QCoro::Task<QByteArray> SFTPClient::read(QByteArray handle, quint64 offset, quint32 length, std::stop_token stop)
{
    QByteArray gathered;
    while (quint64(gathered.size()) < length) {
        SFTPWriter body;
        body.string(handle);
        body.uint64(offset + quint64(gathered.size()));
        body.uint32(length - quint32(gathered.size()));
        Packet reply = co_await request(SFTPProtocol::read, body.data, stop);
        if (reply.type == SFTPProtocol::data) {
            const std::optional<QByteArray> data = reply.body.string();
            if (!data || data->isEmpty())
                break;
            gathered.append(*data);
            continue;
        }
        if (SFTPPackets::isStatus(reply, SFTPProtocol::endOfFile))
            break;
        status(reply);
        // A success with no data: asking again would get the same answer for ever.
        SFTPPackets::failWith(SFTPWords::unexpected());
    }
    co_return gathered;
}

// Each request carries its own offset, so several writes to one handle can be in flight without
// depending on each other's order.
QCoro::Task<void> SFTPClient::write(QByteArray handle, quint64 offset, QByteArray data, std::stop_token stop)
{
    SFTPWriter body;
    body.string(handle);
    body.uint64(offset);
    body.string(data);
    co_await requestStatus(SFTPProtocol::write, body.data, std::move(stop));
}

} // namespace quenby
