/*
 * Joins two channels to the desktop: X requests for the front window and the keys run on the
 * calling thread, while accessibility readings are posted to a single worker thread and come back
 * as futures. Readings share one queue behind the bus's opening, so they run one at a time in the
 * order they were asked for. The X connection is shared by the window and key helpers and is
 * closed only after the worker has ended.
 */
#include "Dictation/Insertion/X11InsertionDesktop.h"

#include "Dictation/Insertion/AtSpiConnection.h"
#include "Dictation/Insertion/FrontmostWindow.h"
#include "Dictation/Insertion/XTestKeySender.h"

#include <QMetaObject>
#include <QPromise>
#include <QThread>

#include <xcb/xcb.h>

#include <memory>
#include <utility>

namespace quenby {

// The helpers take m_connection in the initializer list, so it must stay declared before them in
// the class.
X11InsertionDesktop::X11InsertionDesktop(const QByteArray &display, const QString &accessibilityBus)
    : m_connection(xcb_connect(display.isEmpty() ? nullptr : display.constData(), nullptr))
    , m_front(std::make_unique<FrontmostWindow>(m_connection))
    , m_keys(std::make_unique<XTestKeySender>(m_connection))
    , m_thread(std::make_unique<QThread>())
{
    m_thread->setObjectName(QStringLiteral("dictation-accessibility"));
    // Made without a parent because Qt refuses to move an object that has one to another thread.
    m_accessibility = new AtSpiConnection(accessibilityBus);
    m_accessibility->moveToThread(m_thread.get());
    // Its bus connection belongs to the worker, so it goes when the worker ends.
    QObject::connect(m_thread.get(), &QThread::finished, m_accessibility, &QObject::deleteLater);
    m_thread->start();
    // Finding the bus may wait for its launcher; readings queued meanwhile run after it.
    QMetaObject::invokeMethod(m_accessibility, [bus = m_accessibility] { (void)bus->open(); });
}

X11InsertionDesktop::~X11InsertionDesktop()
{
    // quit() only asks the event loop to end; wait() then blocks until the step in progress
    // returns, so a slow bus call delays destruction by that long.
    m_thread->quit();
    m_thread->wait();
    xcb_disconnect(m_connection);
}

// Runs `work` on the worker and hands back its result as a future, without blocking the caller.
// `fallback` is the answer when the bus is not open, so the future still finishes with a value of
// the same type.
template<typename T, typename Work> QFuture<T> X11InsertionDesktop::onWorker(T fallback, Work work)
{
    // QPromise can only be moved, so a shared pointer lets the queued lambda hold it after this
    // function returns.
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    // A bus that could not be reached answers every reading with nothing.
    QMetaObject::invokeMethod(m_accessibility,
        [promise, fallback = std::move(fallback), work = std::move(work), bus = m_accessibility]() mutable {
            // isOpen() is asked here, on the worker, since open() runs there too and may not have
            // finished when the reading was queued.
            promise->addResult(bus->isOpen() ? work(*bus) : std::move(fallback));
            promise->finish();
        });
    return future;
}

std::optional<qint64> X11InsertionDesktop::frontmostPid()
{
    return m_front->pid();
}

bool X11InsertionDesktop::activateApplication(qint64 pid)
{
    return m_front->activate(pid);
}

QFuture<std::optional<AccessibleElement>> X11InsertionDesktop::focusedElement(qint64 pid)
{
    return onWorker<std::optional<AccessibleElement>>(
        std::nullopt, [pid](AtSpiConnection &bus) { return bus.focusedElement(pid); });
}

QFuture<FieldReading> X11InsertionDesktop::readField(AccessibleElement element)
{
    return onWorker<FieldReading>(FieldReading {}, [element](AtSpiConnection &bus) { return bus.readField(element); });
}

QFuture<std::optional<QString>> X11InsertionDesktop::readValue(AccessibleElement element)
{
    return onWorker<std::optional<QString>>(
        std::nullopt, [element](AtSpiConnection &bus) { return bus.readValue(element); });
}

bool X11InsertionDesktop::mayPostKeys()
{
    return m_keys->available();
}

bool X11InsertionDesktop::modifiersDown()
{
    return m_keys->modifiersDown();
}

bool X11InsertionDesktop::sendPaste()
{
    return m_keys->sendPaste();
}

} // namespace quenby
