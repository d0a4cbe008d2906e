/*
 * Plays an SFTP server by cutting the client's byte stream into packets and queueing whatever the
 * test sends back. A read notifier drives readRequests(), which records each packet and hands it
 * to the responder; answers go through sendRaw() into m_queued, and flush() writes as much as the
 * pipe takes. Client and peer share one thread, so data moves only while the event loop runs,
 * which the wait methods see to. The static builders return bare packet bodies: reply() frames
 * them itself, while sendRaw() and setVersion() expect bytes that are already framed.
 */
#include "FakeSFTPPeer.h"

#include "Pods/SFTP/SFTPClient.h"
#include "Pods/SFTP/SFTPReader.h"
#include "Pods/SFTP/SFTPWriter.h"
#include "Support/RunTask.h"

#include <QSocketNotifier>
#include <QtEndian>

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace quenby::test {
namespace {

int bytesWaitingIn(int descriptor)
{
    int count = 0;
    // A closed descriptor counts as empty, so unreadFromClient() gives 0 after stopListening().
    if (descriptor < 0 || ::ioctl(descriptor, FIONREAD, &count) != 0)
        return 0;
    return count;
}

void closeIfOpen(int &descriptor)
{
    if (descriptor >= 0)
        ::close(descriptor);
    descriptor = -1;
}

} // namespace

FakeSFTPPeer::FakeSFTPPeer()
    : m_version(frame(version()))
{
    int requests[2];
    int replies[2];
    if (::pipe2(requests, O_CLOEXEC) != 0 || ::pipe2(replies, O_CLOEXEC) != 0)
        throw std::runtime_error("no pipes for the fake SFTP peer");
    m_fromClient = requests[0];
    m_clientInput = requests[1];
    m_clientOutput = replies[0];
    m_toClient = replies[1];
    // The duplicate refers to the same pipe, so its count of waiting bytes stays available after
    // connect() has given m_clientOutput away.
    m_clientOutputProbe = ::fcntl(m_clientOutput, F_DUPFD_CLOEXEC, 0);
    ::fcntl(m_fromClient, F_SETFL, ::fcntl(m_fromClient, F_GETFL) | O_NONBLOCK);
    ::fcntl(m_toClient, F_SETFL, ::fcntl(m_toClient, F_GETFL) | O_NONBLOCK);
    m_notifier.reset(new QSocketNotifier(m_fromClient, QSocketNotifier::Read));
    // The notifier is also the context object, so the connection, and the captured `this`, goes
    // when the notifier does.
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { readRequests(); });
    // Answers wait in a queue while the client's pipe is full: the client reads on this same
    // thread, so a blocking write would never end.
    m_writable.reset(new QSocketNotifier(m_toClient, QSocketNotifier::Write));
    // An empty pipe is always writable, so this notifier would fire without pause unless it is
    // enabled only while bytes are left over.
    m_writable->setEnabled(false);
    QObject::connect(m_writable.get(), &QSocketNotifier::activated, m_writable.get(), [this] { flush(); });
}

FakeSFTPPeer::~FakeSFTPPeer()
{
    // Both notifiers are silenced before the descriptors close, because the system may give a
    // closed number to some other file.
    m_notifier->setEnabled(false);
    m_notifier.reset();
    m_writable->setEnabled(false);
    m_writable.reset();
    for (int *descriptor : { &m_fromClient, &m_toClient, &m_clientInput, &m_clientOutput, &m_clientOutputProbe })
        closeIfOpen(*descriptor);
}

QCoro::Task<std::unique_ptr<SFTPClient>> FakeSFTPPeer::connect(SFTPOptions options)
{
    // The exchange leaves -1 behind, so the destructor closes these two ends only if no client
    // ever took them.
    return SFTPClient::connect(std::exchange(m_clientInput, -1), std::exchange(m_clientOutput, -1), std::move(options));
}

QList<FakeSFTPPeer::Request> FakeSFTPPeer::requestsOf(quint8 type) const
{
    QList<Request> matching;
    for (const Request &request : m_requests) {
        if (request.type == type)
            matching.append(request);
    }
    return matching;
}

int FakeSFTPPeer::unreadFromClient() const
{
    return bytesWaitingIn(m_fromClient);
}

void FakeSFTPPeer::readRequests()
{
    for (;;) {
        char chunk[65536];
        const ssize_t count = ::read(m_fromClient, chunk, sizeof chunk);
        if (count < 0 && errno == EINTR)
            continue;
        // Zero means the client closed its end, and a negative count is normally the empty
        // non-blocking pipe; in both cases the packets already buffered are still handled below.
        if (count <= 0)
            break;
        m_buffer.append(chunk, count);
    }
    QList<Request> arrived;
    while (m_buffer.size() >= 4) {
        const quint32 length = qFromBigEndian<quint32>(m_buffer.constData());
        // The sum is made in 64 bits: a length of 0xFFFFFFFF plus 4 would wrap to 3 in 32 bits and
        // pass as a complete packet. An incomplete packet stays in m_buffer for the next call.
        if (quint64(m_buffer.size()) < quint64(length) + 4)
            break;
        SFTPReader reader { m_buffer.mid(4, qsizetype(length)), 0 };
        m_buffer.remove(0, qsizetype(length) + 4);
        Request request;
        request.type = reader.uint8().value_or(0);
        request.id = reader.uint32().value_or(0);
        request.body = reader.data.mid(reader.offset);
        if (request.type == 1) {
            // INIT has a version number where other packets have an id, so the whole payload is
            // kept, type byte included, and it never counts as outstanding.
            m_init = reader.data;
            if (m_version)
                sendRaw(*m_version);
            continue;
        }
        m_requests.append(request);
        arrived.append(request);
    }
    // The whole batch is counted before any responder runs: three requests read together raise the
    // peak to 3 even if each is then answered at once.
    m_outstanding += int(arrived.size());
    m_mostOutstanding = std::max(m_mostOutstanding, m_outstanding);
    for (const Request &request : arrived) {
        if (m_responder)
            m_responder(*this, request);
    }
}

void FakeSFTPPeer::reply(const QByteArray &body)
{
    // Only this path lowers the count; a request answered through sendRaw() still counts as
    // waiting.
    --m_outstanding;
    sendRaw(frame(body));
}

void FakeSFTPPeer::sendRaw(const QByteArray &bytes)
{
    m_queued.append(bytes);
    flush();
}

void FakeSFTPPeer::flush()
{
    while (m_toClient >= 0 && !m_queued.isEmpty()) {
        const ssize_t count = ::write(m_toClient, m_queued.constData(), size_t(m_queued.size()));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && errno == EAGAIN)
            break;
        if (count <= 0) {
            // The client went away; what it did not take is of no use to anyone.
            m_queued.clear();
            break;
        }
        // A write may take only part of the queue; the rest keeps its place ahead of later
        // answers.
        m_queued.remove(0, count);
    }
    m_writable->setEnabled(m_toClient >= 0 && !m_queued.isEmpty());
    // The close waits for the queue to drain, so a hangUp() during a long answer still delivers
    // all of it before the client sees the end of the stream.
    if (m_hangingUp && m_queued.isEmpty()) {
        m_writable->setEnabled(false);
        closeIfOpen(m_toClient);
    }
}

void FakeSFTPPeer::hangUp()
{
    m_hangingUp = true;
    flush();
}

void FakeSFTPPeer::stopListening()
{
    m_notifier->setEnabled(false);
    closeIfOpen(m_fromClient);
}

bool FakeSFTPPeer::waitForRequests(int count)
{
    // The count runs from construction, not from this call: after 2 requests, waiting for 3 more
    // means passing 5.
    return spinFor([this, count] { return m_requests.size() >= count; });
}

bool FakeSFTPPeer::waitUntilTaken()
{
    // Unread bytes can sit in two places, the peer's own queue and the pipe, and both must be
    // empty.
    return spinFor([this] { return m_queued.isEmpty() && bytesWaitingIn(m_clientOutputProbe) == 0; });
}

QByteArray FakeSFTPPeer::frame(const QByteArray &body)
{
    SFTPWriter writer;
    // An SFTP string is a 32-bit big-endian length and then the bytes, which is also how a packet
    // is framed: "abc" becomes 00 00 00 03 61 62 63.
    writer.string(body);
    return writer.data;
}

QByteArray FakeSFTPPeer::version(const QList<QPair<QByteArray, QByteArray>> &extensions)
{
    SFTPWriter writer;
    writer.uint8(2);
    writer.uint32(3);
    for (const auto &[name, value] : extensions) {
        writer.string(name);
        writer.string(value);
    }
    return writer.data;
}

QByteArray FakeSFTPPeer::status(quint32 id, quint32 code, const QByteArray &message)
{
    SFTPWriter writer;
    writer.uint8(101);
    writer.uint32(id);
    writer.uint32(code);
    writer.string(message);
    writer.string(QByteArray("en"));
    return writer.data;
}

QByteArray FakeSFTPPeer::handle(quint32 id, const QByteArray &handle)
{
    SFTPWriter writer;
    writer.uint8(102);
    writer.uint32(id);
    writer.string(handle);
    return writer.data;
}

QByteArray FakeSFTPPeer::data(quint32 id, const QByteArray &bytes)
{
    SFTPWriter writer;
    writer.uint8(103);
    writer.uint32(id);
    writer.string(bytes);
    return writer.data;
}

QByteArray FakeSFTPPeer::attrs(
    quint32 id, std::optional<quint64> size, std::optional<quint32> permissions, std::optional<quint32> modified)
{
    SFTPWriter writer;
    writer.uint8(105);
    writer.uint32(id);
    writer.data.append(attributes(size, permissions, modified));
    return writer.data;
}

QByteArray FakeSFTPPeer::names(quint32 id, const QList<Name> &entries)
{
    SFTPWriter writer;
    writer.uint8(104);
    writer.uint32(id);
    writer.uint32(quint32(entries.size()));
    for (const Name &entry : entries) {
        writer.string(entry.name);
        // Version 3 gives each name a second, human-readable listing line; this one is fixed text
        // and does not follow the entry's size or mode.
        writer.string(QByteArray("-rw-r--r-- 1 pod pod 0 Jan 1 1970 ") + entry.name);
        writer.data.append(attributes(entry.size, entry.permissions, entry.modified));
    }
    return writer.data;
}

QByteArray FakeSFTPPeer::attributes(
    std::optional<quint64> size, std::optional<quint32> permissions, std::optional<quint32> modified)
{
    SFTPWriter writer;
    // The flags tell the reader which fields follow, in this order. Size and time without
    // permissions give 0x1 | 0x8 = 0x9, then 8 bytes of size and two 4-byte times.
    writer.uint32((size ? 0x1 : 0) | (permissions ? 0x4 : 0) | (modified ? 0x8 : 0));
    if (size)
        writer.uint64(*size);
    if (permissions)
        writer.uint32(*permissions);
    if (modified) {
        // One flag covers both access and modification time, so the same value is written for
        // each.
        writer.uint32(*modified);
        writer.uint32(*modified);
    }
    return writer.data;
}

} // namespace quenby::test
