#include "AgentdSocket.h"

#include "Agentd/AgentdApp.h"
#include "Agentd/AgentdError.h"

#include <QCoreApplication>
#include <QFuture>
#include <QFutureInterface>
#include <QStringList>
#include <QThreadPool>

#include <QCoroFuture>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <exception>

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::AgentdSocket {

namespace {

using ExchangeClock = std::chrono::steady_clock;

constexpr QStringView exchangeReadOnlyCode = u"agentd_read_only";
constexpr QStringView exchangeUnreachableCode = u"agentd_unreachable";
constexpr QStringView exchangeUnverifiedCode = u"agentd_unverified";
constexpr QStringView exchangeReplacedCode = u"agentd_replaced";
constexpr QStringView exchangeTimeoutCode = u"agentd_timeout";
constexpr QStringView exchangeInvalidCode = u"agentd_invalid_answer";

[[noreturn]] void exchangeFail(QStringView code)
{
    throw Failure(code.toString());
}

// Closes the socket on every way out of the exchange.
class ExchangeDescriptor
{
public:
    explicit ExchangeDescriptor(int descriptor)
        : m_descriptor(descriptor)
    { }
    ~ExchangeDescriptor()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    ExchangeDescriptor(const ExchangeDescriptor &) = delete;
    ExchangeDescriptor &operator=(const ExchangeDescriptor &) = delete;

    [[nodiscard]] int get() const { return m_descriptor; }

private:
    int m_descriptor;
};

// The one deadline of an exchange. The socket's own time-outs bound a single call only, so
// before every call they are set to what is left: a daemon that sends a byte now and then
// can no longer hold the exchange (and its thread) past the limit.
class ExchangeDeadline
{
public:
    explicit ExchangeDeadline(ExchangeClock::time_point end)
        : m_end(end)
    { }

    // Sets the socket option `option` to the time left; false when none is left.
    [[nodiscard]] bool arm(int descriptor, int option) const
    {
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(m_end - ExchangeClock::now());
        // Never zero, which the socket takes as "wait for ever".
        if (left.count() <= 0)
            return false;
        timeval limit {};
        limit.tv_sec = time_t(left.count() / 1000000);
        limit.tv_usec = suseconds_t(left.count() % 1000000);
        return ::setsockopt(descriptor, SOL_SOCKET, option, &limit, sizeof limit) == 0;
    }

private:
    ExchangeClock::time_point m_end;
};

ExchangeClock::time_point exchangeDeadlineAfter(double timeout)
{
    // Outside the contract; an exchange that may not take any time fails at once rather
    // than waiting for ever.
    if (!std::isfinite(timeout) || timeout <= 0)
        return ExchangeClock::now();
    // A week is as good as for ever here, and keeps the arithmetic in range.
    const double seconds = std::min(timeout, 7.0 * 24 * 3600);
    return ExchangeClock::now()
        + std::chrono::duration_cast<ExchangeClock::duration>(std::chrono::duration<double>(seconds));
}

QStringList exchangeArguments()
{
    return QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList();
}

void exchangeConnect(int descriptor, const QByteArray &path, const ExchangeDeadline &deadline)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    // Connecting waits only while the daemon's queue of connections is full. That wait counts
    // against the exchange's time too; a connection not taken in time fails like any other.
    // An exchange whose time ran out before it began (queued for a thread) does not try.
    if (!deadline.arm(descriptor, SO_SNDTIMEO))
        exchangeFail(exchangeTimeoutCode);
    int result = 0;
    do {
        result = ::connect(descriptor, reinterpret_cast<const sockaddr *>(&address), sizeof address);
    } while (result < 0 && errno == EINTR);
    if (result < 0)
        exchangeFail(exchangeUnreachableCode);
}

void exchangeWrite(int descriptor, const QByteArray &line, const ExchangeDeadline &deadline)
{
    qsizetype written = 0;
    while (written < line.size()) {
        if (!deadline.arm(descriptor, SO_SNDTIMEO))
            exchangeFail(exchangeTimeoutCode);
        // No SIGPIPE when the daemon has gone: the write fails instead.
        const ssize_t sent
            = ::send(descriptor, line.constData() + written, std::size_t(line.size() - written), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            exchangeFail(exchangeTimeoutCode);
        if (sent <= 0)
            exchangeFail(exchangeUnreachableCode);
        written += sent;
    }
}

QByteArray exchangeRead(int descriptor, const ExchangeDeadline &deadline)
{
    QByteArray buffer;
    char piece[pieceSize];
    for (;;) {
        if (const qsizetype end = buffer.indexOf('\n'); end >= 0)
            return buffer.left(end);
        if (buffer.size() > answerLimit)
            exchangeFail(exchangeInvalidCode);
        if (!deadline.arm(descriptor, SO_RCVTIMEO))
            exchangeFail(exchangeTimeoutCode);
        const ssize_t received = ::recv(descriptor, piece, sizeof piece, 0);
        if (received < 0 && errno == EINTR)
            continue;
        if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            exchangeFail(exchangeTimeoutCode);
        if (received <= 0)
            break;
        buffer.append(piece, received);
    }
    // The daemon closed: whatever came is the answer, even without its line feed.
    if (buffer.isEmpty())
        exchangeFail(exchangeUnreachableCode);
    return buffer;
}

QByteArray exchangeUntil(const QString &op, const QByteArray &line, const QString &path, ExchangeClock::time_point end,
    const AgentdPeer::Rule &peer, bool readOnly, const QStringList &arguments)
{
    if (!AgentdApp::permits(op, readOnly, arguments))
        exchangeFail(exchangeReadOnlyCode);

    const QByteArray pathBytes = path.toUtf8();
    // A zero byte would end the address early and connect somewhere else than asked.
    if (pathBytes.isEmpty() || pathBytes.size() > pathLimit || pathBytes.contains('\0'))
        exchangeFail(exchangeUnreachableCode);

    const ExchangeDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket.get() < 0)
        exchangeFail(exchangeUnreachableCode);

    const ExchangeDeadline deadline(end);
    exchangeConnect(socket.get(), pathBytes, deadline);
    switch (AgentdPeer::check(socket.get(), path, peer)) {
    case AgentdPeer::Verdict::accepted:
        break;
    case AgentdPeer::Verdict::replaced:
        exchangeFail(exchangeReplacedCode);
    case AgentdPeer::Verdict::refused:
        exchangeFail(exchangeUnverifiedCode);
    }
    exchangeWrite(socket.get(), line, deadline);
    return exchangeRead(socket.get(), deadline);
}

} // namespace

QString Failure::userText() const
{
    return AgentdError::sentence(m_code);
}

QThreadPool &pool()
{
    static QThreadPool *const shared = [] {
        auto *threads = new QThreadPool();
        // Exchanges block their thread for up to their whole limit (five minutes for one
        // that waits for the person), so the pool is sized for waiting, not for work.
        threads->setMaxThreadCount(32);
        return threads;
    }();
    return *shared;
}

QByteArray exchangeNow(const QString &op, const QByteArray &line, const QString &path, double timeout,
    const AgentdPeer::Rule &peer, bool readOnly)
{
    return exchangeUntil(op, line, path, exchangeDeadlineAfter(timeout), peer, readOnly, exchangeArguments());
}

QCoro::Task<QByteArray> exchange(
    QString op, QByteArray line, QString path, double timeout, AgentdPeer::Rule peer, bool readOnly)
{
    // The limit runs from the moment the exchange is asked for, time queued for a thread
    // included, and the arguments are read here rather than on the worker.
    const ExchangeClock::time_point end = exchangeDeadlineAfter(timeout);
    const QStringList arguments = exchangeArguments();
    QFutureInterface<QByteArray> promise;
    promise.reportStarted();
    const QFuture<QByteArray> answer = promise.future();
    pool().start([=]() mutable {
        try {
            promise.reportResult(exchangeUntil(op, line, path, end, peer, readOnly, arguments));
        } catch (...) {
            promise.reportException(std::current_exception());
        }
        promise.reportFinished();
    });
    co_return co_await answer;
}

} // namespace quenby::AgentdSocket
