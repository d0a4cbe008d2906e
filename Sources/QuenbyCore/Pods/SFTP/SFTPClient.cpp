#include "SFTPClient.h"

#include "Pods/CloudLog.h"
#include "Pods/SFTP/SFTPChannel.h"
#include "Pods/SFTP/SFTPProtocol.h"
#include "Pods/SFTP/SFTPWords.h"
#include "Pods/SFTP/SFTPWriter.h"
#include "Support/Failure.h"

#include <QMetaObject>
#include <QObject>
#include <QtEndian>

#include <algorithm>
#include <csignal>
#include <utility>

namespace quenby {

// A request on its way: put among the pending ones and written in the same step, so that no
// failure can come between the two.
class SFTPClient::RequestAwaiter
{
public:
    RequestAwaiter(SFTPClient *client, quint32 id, QByteArray frame, std::stop_token stop)
        : m_client(client)
        , m_id(id)
        , m_frame(std::move(frame))
        , m_stop(std::move(stop))
    { }

    [[nodiscard]] bool await_ready()
    {
        if (m_client->m_failure)
            m_waiter.error = m_client->m_failure;
        else if (m_stop.stop_requested())
            m_waiter.stopped = true;
        return m_waiter.error || m_waiter.stopped;
    }

    bool await_suspend(std::coroutine_handle<> waiting)
    {
        m_waiter.handle = waiting;
        m_client->m_pending.insert(m_id, &m_waiter);
        if (!m_client->send(m_frame)) {
            // Only this request failed to go out; the client goes on.
            [[maybe_unused]] Waiter *unsent = m_client->takePending(m_id);
            m_waiter.error = SFTPError::closed();
            return false;
        }
        if (m_stop.stop_possible()) {
            SFTPClient *client = m_client;
            const quint32 id = m_id;
            // The stop may come on any thread and inside anything; the wait ends on the
            // client's own loop. The client clears this callback before it goes.
            m_waiter.onStop = std::make_shared<std::stop_callback<std::function<void()>>>(
                m_stop, [client, id] { client->later([client, id] { client->stopWaiting(id); }); });
        }
        return true;
    }

    Packet await_resume()
    {
        if (m_waiter.error)
            throw *m_waiter.error;
        if (m_waiter.stopped)
            throw CancelledError();
        return std::move(*m_waiter.reply);
    }

private:
    SFTPClient *m_client;
    quint32 m_id;
    QByteArray m_frame;
    std::stop_token m_stop;
    Waiter m_waiter;
};

class SFTPClient::VersionAwaiter
{
public:
    explicit VersionAwaiter(SFTPClient *client)
        : m_client(client)
    { }

    [[nodiscard]] bool await_ready()
    {
        if (m_client->m_failure)
            m_waiter.error = m_client->m_failure;
        return m_waiter.error.has_value();
    }

    bool await_suspend(std::coroutine_handle<> waiting)
    {
        m_waiter.handle = waiting;
        m_client->m_versionWaiter = &m_waiter;
        SFTPWriter init;
        init.uint8(SFTPProtocol::init);
        init.uint32(3);
        if (m_client->send(init.data))
            return true;
        m_client->m_versionWaiter = nullptr;
        m_waiter.error = SFTPError::closed();
        return false;
    }

    void await_resume()
    {
        if (m_waiter.error)
            throw *m_waiter.error;
    }

private:
    SFTPClient *m_client;
    Waiter m_waiter;
};

QCoro::Task<std::unique_ptr<SFTPClient>> SFTPClient::launch(QString program, QStringList arguments, SFTPOptions options)
{
    std::signal(SIGPIPE, SIG_IGN);
    std::unique_ptr<SFTPClient> client(new SFTPClient(SFTPChannel::start(program, arguments), std::move(options)));
    co_await client->handshake();
    co_return client;
}

QCoro::Task<std::unique_ptr<SFTPClient>> SFTPClient::connect(int input, int output, SFTPOptions options)
{
    std::signal(SIGPIPE, SIG_IGN);
    std::unique_ptr<SFTPClient> client(
        new SFTPClient(std::make_unique<SFTPChannel>(input, output), std::move(options)));
    co_await client->handshake();
    co_return client;
}

SFTPClient::SFTPClient(std::unique_ptr<SFTPChannel> channel, SFTPOptions options)
    : m_channel(std::move(channel))
    , m_options(std::move(options))
    , m_context(std::make_unique<QObject>())
{
    m_channel->listen([this](const QByteArray &chunk) { ingest(chunk); }, [this] { fail(SFTPError::closed()); });
}

SFTPClient::~SFTPClient()
{
    *m_alive = false;
    // A stop requested from here on reaches nothing; one running on another thread now is
    // waited for.
    for (Waiter *waiter : std::as_const(m_pending))
        waiter->onStop.reset();
    // The channel closes the child's input, terminates it and reaps it. Waiting operations are
    // members of this object: resuming one now would run it on what is being destroyed.
    m_channel.reset();
}

std::optional<pid_t> SFTPClient::processId() const
{
    return m_channel->processId();
}

void SFTPClient::close()
{
    // The input goes first: failing the waiting operations resumes them, and one of them may
    // let go of the client.
    m_channel->closeInput();
    fail(SFTPError::closed());
}

QCoro::Task<void> SFTPClient::handshake()
{
    VersionAwaiter version(this);
    co_await version;
}

QCoro::Task<SFTPClient::Packet> SFTPClient::request(quint8 type, QByteArray body, std::stop_token stop)
{
    if (m_failure)
        throw *m_failure;
    const quint32 id = ++m_nextID;
    RequestAwaiter reply(this, id, frame(type, id, body), std::move(stop));
    co_return co_await reply;
}

void SFTPClient::dismiss(quint8 type, const QByteArray &body)
{
    if (m_failure)
        return;
    const quint32 id = ++m_nextID;
    // Its answer finds no waiter and is dropped.
    [[maybe_unused]] const bool sent = send(frame(type, id, body));
}

QByteArray SFTPClient::frame(quint8 type, quint32 id, const QByteArray &body) const
{
    SFTPWriter frame;
    frame.uint8(type);
    frame.uint32(id);
    frame.data.append(body);
    return frame.data;
}

bool SFTPClient::send(const QByteArray &body)
{
    SFTPWriter frame;
    frame.string(body);
    return m_channel->write(frame.data);
}

void SFTPClient::ingest(const QByteArray &chunk)
{
    const std::shared_ptr<bool> alive = m_alive;
    m_buffer.append(chunk);
    while (m_buffer.size() >= 4 && !m_failure) {
        const quint32 length = qFromBigEndian<quint32>(m_buffer.constData());
        // A server that announces more than any reply needs would have this wait for, and keep,
        // whatever it cares to send.
        if (length > maxBodySize) {
            qCWarning(CloudLog::cloud) << "SFTP server announced a packet of" << length << "bytes";
            m_buffer.clear();
            fail(SFTPError::closed());
            return;
        }
        if (quint64(m_buffer.size()) < quint64(length) + 4)
            return;
        QByteArray body = m_buffer.mid(4, qsizetype(length));
        m_buffer.remove(0, qsizetype(length) + 4);
        deliver(std::move(body));
        if (!*alive)
            return;
    }
    // Nothing is waiting any more, so nothing that follows a failure is of use.
    if (m_failure)
        m_buffer.clear();
}

void SFTPClient::deliver(QByteArray body)
{
    // What answers no waiting request is dropped: an empty packet, one without an id, an
    // answer to a request that was stopped or never sent. The requests waiting go on.
    if (body.isEmpty())
        return;
    SFTPReader reader { std::move(body), 1 };
    const auto type = quint8(reader.data.at(0));
    const std::optional<quint32> id = reader.uint32();
    if (type == SFTPProtocol::version) {
        while (reader.remaining() > 0) {
            const std::optional<QByteArray> name = reader.string();
            const std::optional<QByteArray> value = name ? reader.string() : std::nullopt;
            if (!value)
                break;
            if (*name == SFTPProtocol::copyData)
                m_supportsCopy = true;
            else if (*name == SFTPProtocol::posixRename)
                m_supportsPosixRename = true;
        }
        // A VERSION after the handshake has no one to complete.
        if (Waiter *waiter = std::exchange(m_versionWaiter, nullptr))
            resume(waiter);
        return;
    }
    if (!id)
        return;
    Waiter *waiter = takePending(*id);
    if (!waiter)
        return;
    waiter->reply = Packet { type, std::move(reader) };
    resume(waiter);
}

void SFTPClient::resume(Waiter *waiter)
{
    waiter->handle.resume();
}

SFTPClient::Waiter *SFTPClient::takePending(quint32 id)
{
    Waiter *waiter = m_pending.take(id);
    if (waiter)
        waiter->onStop.reset();
    return waiter;
}

void SFTPClient::stopWaiting(quint32 id)
{
    // Answered, or failed with the session, since the stop came.
    Waiter *waiter = takePending(id);
    if (!waiter)
        return;
    waiter->stopped = true;
    resume(waiter);
}

void SFTPClient::later(std::function<void()> action)
{
    QMetaObject::invokeMethod(m_context.get(), std::move(action), Qt::QueuedConnection);
}

void SFTPClient::fail(const SFTPError &error)
{
    if (!m_failure)
        m_failure = error;
    const SFTPError failure = *m_failure;
    m_channel->terminate();
    const std::shared_ptr<bool> alive = m_alive;
    const QHash<quint32, Waiter *> pending = std::exchange(m_pending, {});
    // Cleared before any is resumed: those left waiting when the client goes must not hear
    // of a stop.
    for (Waiter *waiter : pending)
        waiter->onStop.reset();
    for (Waiter *waiter : pending) {
        waiter->error = failure;
        resume(waiter);
        // One resumed operation may have let go of the client; the rest stay waiting, as they
        // would had the client been destroyed first.
        if (!*alive)
            return;
    }
    if (Waiter *waiter = std::exchange(m_versionWaiter, nullptr)) {
        waiter->error = failure;
        resume(waiter);
    }
}

void SFTPClient::status(const Packet &reply)
{
    if (reply.type != SFTPProtocol::status)
        throw SFTPError(SFTPProtocol::failure, SFTPWords::unexpected());
    SFTPReader reader = reply.body;
    const quint32 code = reader.uint32().value_or(SFTPProtocol::failure);
    if (code == SFTPProtocol::ok)
        return;
    const QString message = QString::fromUtf8(reader.string().value_or(QByteArray()));
    throw error(code, message);
}

SFTPError SFTPClient::error(quint32 code, const QString &message)
{
    switch (code) {
    case SFTPProtocol::noSuchFile:
        return SFTPError(code, SFTPWords::gone());
    case SFTPProtocol::permissionDenied:
        return SFTPError(code, SFTPWords::permissionDenied());
    default:
        return SFTPError(code, message.isEmpty() ? SFTPWords::refused(code) : message);
    }
}

} // namespace quenby
