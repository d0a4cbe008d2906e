/*
 * Turns PulseAudio subscription events into calls of one `changed` callback. The constructor first
 * learns the default source, then subscribes to source and server events, holding the connection's
 * lock throughout. A source that comes or goes is reported directly, while a server event first
 * goes through askDefault(), which compares names with m_defaultSource and reports only a
 * difference.
 */
#include "PulseRouteWatch.h"

#include "Dictation/Capture/CaptureError.h"
#include "Dictation/Capture/PulseConnection.h"

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/subscribe.h>

namespace quenby {

PulseRouteWatch::PulseRouteWatch(const QString &server, std::function<void()> changed)
    : m_connection(std::make_unique<PulseConnection>(server, "Larkwell dictation watch"))
    , m_changed(std::move(changed))
{
    PulseConnection::Locker locker(*m_connection);
    pa_context *context = m_connection->context();
    struct First
    {
        QByteArray *source;
        const PulseConnection *connection;
    } first { &m_defaultSource, m_connection.get() };
    // Gives later answers a name to be compared with; `first` can live on the stack because this
    // wait blocks until the answer is in.
    const bool known = m_connection->wait(pa_context_get_server_info(
        context,
        [](pa_context *, const pa_server_info *info, void *data) {
            auto *asked = static_cast<First *>(data);
            if (info && info->default_source_name)
                *asked->source = QByteArray(info->default_source_name);
            asked->connection->signal();
        },
        &first));
    if (!known)
        throw CaptureError::noMicrophone();
    m_connection->dropped = [this] {
        // Cleared before the callback, so a callee that asks alive() already sees the end.
        m_alive = false;
        if (m_changed)
            m_changed();
    };
    pa_context_set_subscribe_callback(
        context,
        [](pa_context *, pa_subscription_event_type_t event, uint32_t, void *data) {
            auto *self = static_cast<PulseRouteWatch *>(data);
            const auto facility = event & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
            const auto kind = event & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
            // The low bits name the facility and the higher ones the kind: 0x21 is a source
            // removed and is reported, 0x11 a source changed and matches neither branch.
            if (facility == PA_SUBSCRIPTION_EVENT_SOURCE && kind != PA_SUBSCRIPTION_EVENT_CHANGE) {
                // A source's own changes (volume, suspension) leave the route as it is.
                if (self->m_changed)
                    self->m_changed();
            } else if (facility == PA_SUBSCRIPTION_EVENT_SERVER) {
                self->askDefault();
            }
        },
        this);
    pa_operation *subscribe = pa_context_subscribe(
        context, pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_SERVER),
        [](pa_context *, int, void *data) { static_cast<const PulseConnection *>(data)->signal(); },
        m_connection.get());
    if (!m_connection->wait(subscribe)) {
        // A throwing constructor runs no destructor, so the hooks that hold `this` are taken back
        // here.
        pa_context_set_subscribe_callback(context, nullptr, nullptr);
        m_connection->dropped = {};
        throw CaptureError::noMicrophone();
    }
}

PulseRouteWatch::~PulseRouteWatch()
{
    {
        // The inner block ends the lock before the connection it belongs to is destroyed.
        PulseConnection::Locker locker(*m_connection);
        m_connection->dropped = {};
        pa_context_set_subscribe_callback(m_connection->context(), nullptr, nullptr);
    }
    // An answer still on its way reads the other members: the connection's thread ends first.
    m_connection.reset();
}

void PulseRouteWatch::askDefault()
{
    // On the libpulse thread: the answer comes later on the same thread, never waited for.
    pa_operation *operation = pa_context_get_server_info(
        m_connection->context(),
        [](pa_context *, const pa_server_info *info, void *data) {
            auto *self = static_cast<PulseRouteWatch *>(data);
            // A failed query keeps the last known name and reports nothing.
            if (!info)
                return;
            // No default source becomes an empty name, so losing the default is reported once, as
            // is getting one back.
            const QByteArray source = info->default_source_name ? QByteArray(info->default_source_name) : QByteArray();
            if (source == self->m_defaultSource)
                return;
            self->m_defaultSource = source;
            if (self->m_changed)
                self->m_changed();
        },
        this);
    // Gives up only this reference; the query goes on and its callback still runs.
    if (operation)
        pa_operation_unref(operation);
}

} // namespace quenby
