#include "CloudPortForwarder.h"

#include "Pods/CloudListeningPort.h"
#include "Pods/CloudLog.h"
#include "Pods/ForwarderChildren.h"
#include "Support/ChildProcess.h"
#include "Support/Failure.h"
#include "Support/ProcessHandle.h"
#include "Support/NamedPool.h"

#include <QFuture>
#include <QSet>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrentRun>

#include <QCoroFuture>

#include <algorithm>
#include <cerrno>
#include <exception>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// A TLS record of type handshake (22), version 3.1, length 47, holding a ClientHello of
// length 43: version 3.3, an all-zero random, no session id, the one suite 0x002F, no
// compression, no extensions.
const char forwarderHelloBytes[] = "\x16\x03\x01\x00\x2f"
                                   "\x01\x00\x00\x2b"
                                   "\x03\x03"
                                   "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
                                   "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
                                   "\x00"
                                   "\x00\x02\x00\x2f"
                                   "\x01\x00"
                                   "\x00\x00";

constexpr unsigned char tlsAlert = 21;
constexpr unsigned char tlsHandshake = 22;
constexpr unsigned char tlsMajorVersion = 3;

// The probes block on their sockets for up to their time-out each, so they have threads of
// their own rather than the application's shared pool.
QThreadPool &forwarderProbePool()
{
    static NamedPool pool(u"CloudPortForwarder probes"_s, 16);
    return pool;
}

sockaddr_in loopbackAddress(int port)
{
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A socket closed when it goes.
class ForwarderSocket
{
public:
    ForwarderSocket()
        : m_descriptor(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    { }
    ForwarderSocket(const ForwarderSocket &) = delete;
    ForwarderSocket &operator=(const ForwarderSocket &) = delete;
    ~ForwarderSocket()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    [[nodiscard]] int get() const { return m_descriptor; }

private:
    int m_descriptor;
};

QCoro::Task<std::shared_ptr<ProcessHandle>> launchSshForward(
    CloudSSHIdentity identity, QUuid session, CloudPortForwarder::Grant grant, int local, int remote)
{
    const CloudSSHGrant fresh = co_await grant();
    const QStringList arguments = identity.forwardArguments(fresh, session, local, remote);
    co_return ChildProcess::start(u"/usr/bin/ssh"_s, arguments);
}

} // namespace

const QByteArray CloudPortForwarder::clientHello(forwarderHelloBytes, sizeof forwarderHelloBytes - 1);

struct CloudPortForwarder::State
{
    struct Tunnel
    {
        std::shared_ptr<ProcessHandle> process;
        int local = 0;
        // Absent until a probe decided it.
        std::optional<QString> scheme;
    };

    Launch launch;
    Probe probe;
    QMap<int, Tunnel> running;
    bool reconciling = false;
    quint64 generation = 0;
    std::shared_ptr<ForwarderChildren> children = std::make_shared<ForwarderChildren>();

    [[nodiscard]] QList<CloudForwardedPort> current() const
    {
        QList<CloudForwardedPort> live;
        for (auto it = running.cbegin(); it != running.cend(); ++it) {
            if (it->process->isRunning())
                live.append({ it.key(), it->local, it->scheme.value_or(u"http"_s) });
        }
        return live;
    }
};

CloudPortForwarder::CloudPortForwarder(Launch launch, Probe probe)
    : m_state(std::make_shared<State>())
{
    m_state->launch = std::move(launch);
    m_state->probe = probe ? std::move(probe) : [](int local) { return probeScheme(local, probeTimeout); };
}

CloudPortForwarder::~CloudPortForwarder()
{
    stop();
}

QCoro::Task<QList<CloudForwardedPort>> CloudPortForwarder::reconcile(QList<CloudListeningPort> ports)
{
    return reconcileOn(m_state, std::move(ports));
}

QList<CloudForwardedPort> CloudPortForwarder::active() const
{
    return m_state->current();
}

std::shared_ptr<ForwarderChildren> CloudPortForwarder::children() const
{
    return m_state->children;
}

void CloudPortForwarder::stop()
{
    ++m_state->generation;
    for (const State::Tunnel &tunnel : std::as_const(m_state->running)) {
        if (tunnel.process->isRunning())
            tunnel.process->terminate();
    }
    m_state->running.clear();
    m_state->children->clear();
}

QCoro::Task<QList<CloudForwardedPort>> CloudPortForwarder::reconcileOn(
    std::shared_ptr<State> state, QList<CloudListeningPort> ports)
{
    if (state->reconciling)
        co_return state->current();
    state->reconciling = true;
    const quint64 generation = state->generation;

    QSet<int> wantedSet;
    for (const CloudListeningPort &port : std::as_const(ports)) {
        if (port.isReachable() && port.port >= 1 && port.port <= 65535)
            wantedSet.insert(int(port.port));
    }
    for (auto it = state->running.begin(); it != state->running.end();) {
        if (wantedSet.contains(it.key()) && it->process->isRunning()) {
            ++it;
            continue;
        }
        if (it->process->isRunning())
            it->process->terminate();
        state->children->forget(it->process.get());
        it = state->running.erase(it);
    }

    QList<int> wanted(wantedSet.cbegin(), wantedSet.cend());
    std::sort(wanted.begin(), wanted.end());
    for (const int remote : std::as_const(wanted)) {
        if (state->running.contains(remote))
            continue;
        std::optional<int> local = probe(remote);
        if (!local)
            local = probe(0);
        if (!local)
            continue;
        std::shared_ptr<ProcessHandle> process;
        try {
            process = co_await state->launch(*local, remote);
        } catch (const std::exception &error) {
            qCDebug(CloudLog::cloud, "forward of pod port %d not started: %s", remote,
                qUtf8Printable(Failure::sentenceOf(error)));
        } catch (...) {
            qCDebug(CloudLog::cloud, "forward of pod port %d not started", remote);
        }
        if (!process)
            continue;
        if (state->generation != generation) {
            if (process->isRunning())
                process->terminate();
            state->reconciling = false;
            co_return state->current();
        }
        state->children->append(process);
        state->running.insert(remote, { process, *local, std::nullopt });
    }

    co_await probeUndecided(state);
    state->reconciling = false;
    co_return state->current();
}

QCoro::Task<void> CloudPortForwarder::probeUndecided(std::shared_ptr<State> state)
{
    struct Probed
    {
        int remote = 0;
        int local = 0;
        std::optional<QString> scheme;
    };
    QList<QFuture<Probed>> probes;
    for (auto it = state->running.cbegin(); it != state->running.cend(); ++it) {
        if (it->scheme || !it->process->isRunning())
            continue;
        probes.append(
            QtConcurrent::run(&forwarderProbePool(), [probe = state->probe, remote = it.key(), local = it->local] {
                QThread::currentThread()->setPriority(QThread::LowPriority);
                return Probed { remote, local, probe(local) };
            }));
    }
    QList<Probed> results;
    for (QFuture<Probed> &pending : probes)
        results.append(co_await pending);
    for (const Probed &result : std::as_const(results)) {
        if (!result.scheme)
            continue;
        const auto found = state->running.find(result.remote);
        if (found != state->running.end() && found->local == result.local)
            found->scheme = result.scheme;
    }
}

std::optional<int> CloudPortForwarder::probe(int port)
{
    if (port < 0 || port > 65535)
        return std::nullopt;
    const ForwarderSocket socket;
    if (socket.get() < 0)
        return std::nullopt;
    const sockaddr_in address = loopbackAddress(port);
    if (::bind(socket.get(), reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        return std::nullopt;
    sockaddr_in bound {};
    socklen_t length = sizeof bound;
    if (::getsockname(socket.get(), reinterpret_cast<sockaddr *>(&bound), &length) != 0)
        return std::nullopt;
    return int(ntohs(bound.sin_port));
}

std::optional<QString> CloudPortForwarder::probeScheme(int local, std::chrono::milliseconds timeout)
{
    const ForwarderSocket socket;
    if (socket.get() < 0)
        return std::nullopt;
    timeval limit {};
    limit.tv_sec = std::max<long>(1, long(std::chrono::duration_cast<std::chrono::seconds>(timeout).count()));
    ::setsockopt(socket.get(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(socket.get(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    const sockaddr_in address = loopbackAddress(local);
    if (::connect(socket.get(), reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        return std::nullopt;
    // MSG_NOSIGNAL: a server that closed at once must not end this process with SIGPIPE.
    const ssize_t sent = ::send(socket.get(), clientHello.constData(), size_t(clientHello.size()), MSG_NOSIGNAL);
    if (sent != clientHello.size())
        return std::nullopt;
    unsigned char answer[2] {};
    qsizetype received = 0;
    while (received < 2) {
        const ssize_t count = ::recv(socket.get(), answer + received, size_t(2 - received), 0);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return received == 1 ? std::optional<QString>(u"http"_s) : std::nullopt;
        received += count;
    }
    if (answer[0] != tlsAlert && answer[0] != tlsHandshake)
        return u"http"_s;
    return answer[1] == tlsMajorVersion ? u"https"_s : u"http"_s;
}

CloudPortForwarder::Launch CloudPortForwarder::sshLaunch(CloudSSHIdentity identity, QUuid session, Grant grant)
{
    return [identity = std::move(identity), session, grant = std::move(grant)](
               int local, int remote) { return launchSshForward(identity, session, grant, local, remote); };
}

} // namespace quenby
