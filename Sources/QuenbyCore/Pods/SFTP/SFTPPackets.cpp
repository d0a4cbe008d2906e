/*
 * Wraps single strings as request bodies and picks handles, status codes and path components apart
 * for the client's operations.
 */
#include "SFTPPackets.h"

#include "Pods/SFTP/SFTPProtocol.h"
#include "Pods/SFTP/SFTPWords.h"
#include "Pods/SFTP/SFTPWriter.h"

namespace quenby::SFTPPackets {

QByteArray path(const QString &path)
{
    SFTPWriter body;
    body.string(path);
    return body.data;
}

QByteArray handle(const QByteArray &handle)
{
    SFTPWriter body;
    body.string(handle);
    return body.data;
}

QByteArray handleOf(const SFTPClient::Packet &reply)
{
    if (reply.type == SFTPProtocol::handle) {
        // Reads through a copy, so the cursor of the const reply stays where it is.
        SFTPReader reader = reply.body;
        std::optional<QByteArray> handle = reader.string();
        if (!handle)
            failWith(SFTPWords::noHandle());
        return *handle;
    }
    // A refusal throws here; the line after it is for a success status, which carries no handle.
    SFTPClient::status(reply);
    failWith(SFTPWords::noHandle());
}

bool isStatus(const SFTPClient::Packet &reply, quint32 code)
{
    SFTPReader reader = reply.body;
    // A body too short for a code reads as none, which equals no code.
    return reply.type == SFTPProtocol::status && reader.uint32() == code;
}

// For "/a/b//" `end` drops from 6 to 4, the slash before it is at 2, and the result is "b". A name
// without a slash gives -1 and comes back whole; an empty path stays empty.
QString lastComponent(const QString &path)
{
    qsizetype end = path.size();
    while (end > 1 && path.at(end - 1) == u'/')
        --end;
    if (end == 1 && path.at(0) == u'/')
        return path.left(1);
    const qsizetype slash = path.lastIndexOf(u'/', end - 1);
    return path.mid(slash + 1, end - slash - 1);
}

void failWith(const QString &sentence)
{
    throw SFTPError(SFTPProtocol::failure, sentence);
}

} // namespace quenby::SFTPPackets
