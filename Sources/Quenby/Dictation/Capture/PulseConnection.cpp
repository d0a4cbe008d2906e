/*
 * Runs a libpulse context on a threaded main loop and makes its asynchronous answers look
 * synchronous. The constructor starts the thread and sleeps until the context is ready or over;
 * later callers take a Locker, start an operation and pass it to `wait`. State changes signal the
 * loop, so a sleeping caller also wakes when the connection ends, and they report the loss of a
 * connection that had been ready through `dropped`.
 */
#include "PulseConnection.h"

#include "Dictation/Capture/CaptureError.h"

#include <pulse/context.h>
#include <pulse/operation.h>
#include <pulse/thread-mainloop.h>

namespace quenby {

namespace {

bool connectionContextUp(pa_context *context)
{
    return pa_context_get_state(context) == PA_CONTEXT_READY;
}

bool connectionContextOver(pa_context *context)
{
    const pa_context_state_t state = pa_context_get_state(context);
    return state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED;
}

} // namespace

PulseConnection::PulseConnection(const QString &server, const char *name)
{
    m_loop = pa_threaded_mainloop_new();
    if (!m_loop)
        throw CaptureError::noMicrophone();
    m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), name);
    if (!m_context) {
        pa_threaded_mainloop_free(m_loop);
        throw CaptureError::noMicrophone();
    }
    pa_context_set_state_callback(
        m_context,
        [](pa_context *context, void *data) {
            auto *self = static_cast<PulseConnection *>(data);
            // A context that fails before ever being ready is reported by the constructor's throw
            // alone; `dropped` needs m_wasReady.
            if (connectionContextUp(context))
                self->m_wasReady = true;
            else if (connectionContextOver(context) && self->m_wasReady && self->dropped)
                self->dropped();
            self->signal();
        },
        this);
    const QByteArray address = server.toUtf8();
    bool up = false;
    // A private copy of the server is never started behind the person's back.
    if (pa_context_connect(m_context, address.isEmpty() ? nullptr : address.constData(), PA_CONTEXT_NOAUTOSPAWN,
                           nullptr)
            >= 0
        && pa_threaded_mainloop_start(m_loop) >= 0) {
        // The lock is held from the state test into the wait, which releases it while sleeping, so
        // no state change slips in between unnoticed.
        Locker locker(*this);
        while (!connectionContextUp(m_context) && !connectionContextOver(m_context))
            waitForSignal();
        up = connectionContextUp(m_context);
    }
    if (!up) {
        // The Locker's scope has closed by now: stopping joins the thread, which needs the lock to
        // finish.
        pa_threaded_mainloop_stop(m_loop);
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
        pa_threaded_mainloop_free(m_loop);
        throw CaptureError::noMicrophone();
    }
}

PulseConnection::~PulseConnection()
{
    {
        Locker locker(*this);
        // Cleared before disconnecting, because the disconnect itself ends the context and would
        // otherwise be reported as a drop.
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_disconnect(m_context);
    }
    pa_threaded_mainloop_stop(m_loop);
    pa_context_unref(m_context);
    pa_threaded_mainloop_free(m_loop);
}

PulseConnection::Locker::Locker(const PulseConnection &connection)
    : m_loop(connection.m_loop)
{
    pa_threaded_mainloop_lock(m_loop);
}

PulseConnection::Locker::~Locker()
{
    pa_threaded_mainloop_unlock(m_loop);
}

void PulseConnection::signal() const
{
    pa_threaded_mainloop_signal(m_loop, 0);
}

void PulseConnection::waitForSignal() const
{
    pa_threaded_mainloop_wait(m_loop);
}

bool PulseConnection::ready() const
{
    return connectionContextUp(m_context);
}

bool PulseConnection::wait(pa_operation *operation) const
{
    if (!operation)
        return false;
    // Signals are shared by everything on this loop, so each wake rechecks the operation.
    while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING && ready())
        waitForSignal();
    const bool done = pa_operation_get_state(operation) == PA_OPERATION_DONE;
    // Cancelling keeps the callback from running later with a pointer to the caller's stack.
    if (!done)
        pa_operation_cancel(operation);
    pa_operation_unref(operation);
    return done;
}

} // namespace quenby
