/*
 * Connects an owner's thread with a port listener that lives on a thread of its own. Calls to the
 * listener are posted to its thread, and its signals come back queued, so neither side runs the
 * other's code directly. A link asks for a token by signal, `fetchToken` gets it on the owner's
 * side, and the answer goes back as an open or a close for that link.
 */
#include "AgentPortForwarder.h"

#include "Ports/AgentPortListener.h"
#include "Ports/PortListenError.h"
#include "Support/ActionTimer.h"

#include <QFuture>
#include <QPointer>
#include <QPromise>
#include <QThread>

#include <QCoroFuture>

#include <exception>
#include <optional>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

AgentPortForwarder::AgentPortForwarder(int remote, QUrl stream, TokenSource token, Timers timers, QObject *parent)
    : QObject(parent)
    , m_remote(remote)
    , m_stream(std::move(stream))
    , m_token(std::move(token))
    , m_thread(std::make_unique<QThread>())
    , m_listener(std::make_unique<AgentPortListener>(remote, m_stream, std::move(timers)))
{
    m_thread->setObjectName(u"larkwell.board-port"_s);
    // Done before the thread starts. The listener reads `m_stream`, not the parameter, which has
    // already been moved from.
    m_listener->moveToThread(m_thread.get());
    connect(
        m_listener.get(), &AgentPortListener::tokenWanted, this,
        [this](quint64 link) {
            // The task finishes on its own; it holds this object only through a guard.
            auto fetching = fetchToken(link);
            Q_UNUSED(fetching)
        },
        Qt::QueuedConnection);
    connect(
        m_listener.get(), &AgentPortListener::refused, this,
        [this](const QString &reason) {
            if (m_refused)
                m_refused(reason);
        },
        Qt::QueuedConnection);
}

// The order matters: the stop is posted, the wait lasts until the thread has ended, and only then
// is the listener destroyed, with no thread left running its code. Waiting for a thread that never
// started returns at once.
AgentPortForwarder::~AgentPortForwarder()
{
    stop();
    m_thread->wait();
    m_listener.reset();
}

void AgentPortForwarder::setRefused(std::function<void(QString)> refused)
{
    m_refused = std::move(refused);
}

QCoro::Task<quint16> AgentPortForwarder::start()
{
    // QPromise cannot be copied, so the posted function and this coroutine share it through a
    // pointer.
    auto promise = std::make_shared<QPromise<quint16>>();
    QFuture<quint16> listening = promise->future();
    promise->start();
    m_thread->start();
    AgentPortListener *listener = m_listener.get();
    // Runs once the new thread handles events; listening there keeps the listener's sockets on its
    // own thread. A failure travels through the promise and is thrown by the await below.
    QMetaObject::invokeMethod(
        listener,
        [listener, promise] {
            QString error;
            if (const std::optional<quint16> port = listener->listen(&error))
                promise->addResult(*port);
            else
                promise->setException(std::make_exception_ptr(PortListenError(error)));
            promise->finish();
        },
        Qt::QueuedConnection);
    const quint16 port = co_await listening;
    co_return port;
}

void AgentPortForwarder::stop()
{
    if (m_stopped)
        return;
    // Makes the destructor's call do nothing when the owner has already stopped the forwarder.
    m_stopped = true;
    AgentPortListener *listener = m_listener.get();
    QMetaObject::invokeMethod(
        listener, [listener] { listener->stop(); }, Qt::QueuedConnection);
}

bool AgentPortForwarder::running() const
{
    return m_thread->isRunning();
}

QCoro::Task<void> AgentPortForwarder::fetchToken(quint64 link)
{
    QPointer<AgentPortForwarder> self(this);
    // A copy, since the forwarder and its `m_token` may be destroyed while the token is being
    // fetched.
    const TokenSource token = m_token;
    std::optional<QString> answer;
    try {
        answer = co_await token();
    } catch (...) {
        // The connection closes; the failure is not the owner's to see.
    }
    // Must come before any use of a member after the await. While this object exists so does the
    // listener, even after `stop`, so posting to it remains valid.
    if (!self)
        co_return;
    AgentPortListener *listener = m_listener.get();
    if (answer) {
        QMetaObject::invokeMethod(
            listener, [listener, link, bearer = *answer] { listener->open(link, bearer); }, Qt::QueuedConnection);
    } else {
        QMetaObject::invokeMethod(
            listener, [listener, link] { listener->close(link); }, Qt::QueuedConnection);
    }
}

} // namespace quenby
