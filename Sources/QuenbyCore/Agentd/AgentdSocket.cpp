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

// The socket's time-outs bound each single send or receive call (and the wait to connect),
// not the exchange as a whole: the limit in whole seconds and the rest in microseconds.
// A limit outside the callers' contract (not finite, or not above zero) would read as
// "wait for ever" to the socket; such an exchange fails at once instead.
[[nodiscard]] bool exchangeSetLimits(int descriptor, double timeout)
{
    if (!std::isfinite(timeout) || timeout <= 0)
        return false;
    // A week is as good as for ever here, and keeps the conversion in range.
    const double seconds = std::min(timeout, 7.0 * 24 * 3600);
    timeval limit {};
    limit.tv_sec = time_t(seconds);
    limit.tv_usec = suseconds_t((seconds - double(limit.tv_sec)) * 1e6);
    // Truncation can leave nothing of a limit below a microsecond, which the socket would
    // take as no limit at all.
    if (limit.tv_sec == 0 && limit.tv_usec == 0)
        return false;
    return ::setsockopt(descriptor, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit) == 0
        && ::setsockopt(descriptor, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit) == 0;
}

QStringList exchangeArguments()
{
    return QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList();
}

void exchangeConnect(int descriptor, const QByteArray &path)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    // Connecting waits only while the daemon's queue of connections is full, and then at most
    // the send limit; a connection not taken in time fails like any other.
    int result = 0;
    do {
        result = ::connect(descriptor, reinterpret_cast<const sockaddr *>(&address), sizeof address);
    } while (result < 0 && errno == EINTR);
    if (result < 0)
        exchangeFail(exchangeUnreachableCode);
}

void exchangeWrite(int descriptor, const QByteArray &line)
{
    qsizetype written = 0;
    while (written < line.size()) {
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

QByteArray exchangeRead(int descriptor)
{
    QByteArray buffer;
    char piece[pieceSize];
    for (;;) {
        if (const qsizetype end = buffer.indexOf('\n'); end >= 0)
            return buffer.left(end);
        if (buffer.size() > answerLimit)
            exchangeFail(exchangeInvalidCode);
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

QByteArray exchangeWith(const QString &op, const QByteArray &line, const QString &path, double timeout,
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
    if (!exchangeSetLimits(socket.get(), timeout))
        exchangeFail(exchangeTimeoutCode);

    exchangeConnect(socket.get(), pathBytes);
    switch (AgentdPeer::check(socket.get(), path, peer)) {
    case AgentdPeer::Verdict::accepted:
        break;
    case AgentdPeer::Verdict::replaced:
        exchangeFail(exchangeReplacedCode);
    case AgentdPeer::Verdict::refused:
        exchangeFail(exchangeUnverifiedCode);
    }
    exchangeWrite(socket.get(), line);
    return exchangeRead(socket.get());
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
        // Exchanges block their thread while they wait (up to five minutes a call for one
        // that waits for the person), so the pool is sized for waiting, not for work.
        threads->setMaxThreadCount(32);
        return threads;
    }();
    return *shared;
}

QByteArray exchangeNow(const QString &op, const QByteArray &line, const QString &path, double timeout,
    const AgentdPeer::Rule &peer, bool readOnly)
{
    return exchangeWith(op, line, path, timeout, peer, readOnly, exchangeArguments());
}

QCoro::Task<QByteArray> exchange(
    QString op, QByteArray line, QString path, double timeout, AgentdPeer::Rule peer, bool readOnly)
{
    // The arguments are read here rather than on the worker.
    const QStringList arguments = exchangeArguments();
    QFutureInterface<QByteArray> promise;
    promise.reportStarted();
    const QFuture<QByteArray> answer = promise.future();
    pool().start([=]() mutable {
        try {
            promise.reportResult(exchangeWith(op, line, path, timeout, peer, readOnly, arguments));
        } catch (...) {
            promise.reportException(std::current_exception());
        }
        promise.reportFinished();
    });
    co_return co_await answer;
}

} // namespace quenby::AgentdSocket
