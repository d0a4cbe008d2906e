/*
 * Measures the fragments a default source delivers. The constructor asks the server for the
 * default source's name and then for that source's format, which stay fixed for the tap's life.
 * install() makes a corked stream from them, and start() and pause() both go through cork(), which
 * waits for the server's answer. Once uncorked, read() runs on the libpulse thread and hands frame
 * counts, not samples, to the receiver. Calls from outside take the connection's lock before they
 * touch the stream.
 */
#include "PulseTap.h"

#include "Dictation/Capture/CaptureError.h"
#include "Dictation/Capture/PulseConnection.h"

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

bool pulseTapUp(pa_stream *stream)
{
    return pa_stream_get_state(stream) == PA_STREAM_READY;
}

// A stream still being created is neither up nor over, which is what keeps install() waiting.
bool pulseTapOver(pa_stream *stream)
{
    const pa_stream_state_t state = pa_stream_get_state(stream);
    return state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED;
}

// Carries the answers of both constructor queries; `found` tells a real format from an answer that
// held none.
struct PulseTapQuery
{
    const PulseConnection *connection = nullptr;
    QString source;
    pa_sample_spec sample {};
    bool found = false;
};

} // namespace

PulseTap::PulseTap(const QString &server)
    : m_connection(std::make_unique<PulseConnection>(server, "Larkwell capture check"))
{
    PulseConnection::Locker locker(*m_connection);
    PulseTapQuery query { m_connection.get() };
    pa_operation *serverInfo = pa_context_get_server_info(
        m_connection->context(),
        [](pa_context *, const pa_server_info *info, void *data) {
            auto *asked = static_cast<PulseTapQuery *>(data);
            if (info && info->default_source_name)
                asked->source = QString::fromUtf8(info->default_source_name);
            asked->connection->signal();
        },
        &query);
    if (!m_connection->wait(serverInfo) || query.source.isEmpty())
        throw CaptureError::noMicrophone();
    // Kept in a local so that the pointer passed on outlives the call.
    const QByteArray name = query.source.toUtf8();
    pa_operation *sourceInfo = pa_context_get_source_info_by_name(
        m_connection->context(), name.constData(),
        [](pa_context *, const pa_source_info *info, int eol, void *data) {
            auto *asked = static_cast<PulseTapQuery *>(data);
            // The server answers with the source first and then with an end mark, or an error,
            // that carries no source. Signalling only on the latter lets the wait end after
            // `sample` is filled.
            if (info && eol == 0) {
                asked->sample = info->sample_spec;
                asked->found = true;
            }
            if (eol != 0)
                asked->connection->signal();
        },
        &query);
    // read() divides by a frame size made from the channel count, so zero channels must never get
    // past here.
    if (!m_connection->wait(sourceInfo) || !query.found || query.sample.rate == 0 || query.sample.channels == 0)
        throw CaptureError::noMicrophone();
    m_source = query.source;
    m_rate = double(query.sample.rate);
    m_channels = int(query.sample.channels);
}

PulseTap::~PulseTap()
{
    // The stream was made on the connection's context, so it goes first.
    remove();
    m_connection.reset();
}

void PulseTap::install(Receiver receiver)
{
    PulseConnection::Locker locker(*m_connection);
    m_receiver = std::move(receiver);
    pa_sample_spec sample {};
    sample.format = PA_SAMPLE_FLOAT32NE;
    sample.rate = std::uint32_t(m_rate);
    sample.channels = std::uint8_t(m_channels);
    m_stream = pa_stream_new(m_connection->context(), "Capture check", &sample, nullptr);
    if (!m_stream)
        throw CaptureError::noMicrophone();
    pa_stream_set_state_callback(
        m_stream, [](pa_stream *, void *data) { static_cast<PulseTap *>(data)->m_connection->signal(); }, this);
    pa_stream_set_read_callback(
        m_stream, [](pa_stream *, size_t, void *data) { static_cast<PulseTap *>(data)->read(); }, this);
    pa_buffer_attr buffer {};
    buffer.maxlength = std::uint32_t(-1);
    // In bytes: two channels of float make 8-byte frames, so 2048 frames are 16384 bytes, about 43
    // ms at 48000 Hz.
    buffer.fragsize = std::uint32_t(fragmentFrames * pa_frame_size(&sample));
    // The value -1 leaves a field to the server; these three concern playback only.
    buffer.tlength = buffer.prebuf = buffer.minreq = std::uint32_t(-1);
    const QByteArray name = m_source.toUtf8();
    bool up = false;
    if (pa_stream_connect_record(
            m_stream, name.constData(), &buffer, pa_stream_flags_t(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY))
        >= 0) {
        // The state is tested again after each signal, since a signal may announce a step in
        // between. ready() ends the loop when the connection itself is lost.
        while (!pulseTapUp(m_stream) && !pulseTapOver(m_stream) && m_connection->ready())
            m_connection->waitForSignal();
        up = pulseTapUp(m_stream);
    }
    if (!up) {
        // Detached before the release, so no callback reaches the tap for a stream it gave up; the
        // null pointer then makes remove() a no-op.
        pa_stream_set_state_callback(m_stream, nullptr, nullptr);
        pa_stream_set_read_callback(m_stream, nullptr, nullptr);
        pa_stream_unref(m_stream);
        m_stream = nullptr;
        throw CaptureError::noMicrophone();
    }
}

void PulseTap::start()
{
    cork(false);
}

void PulseTap::pause()
{
    cork(true);
}

void PulseTap::remove()
{
    if (!m_stream)
        return;
    PulseConnection::Locker locker(*m_connection);
    // Disconnecting changes the stream's state, so the callbacks come off first.
    pa_stream_set_state_callback(m_stream, nullptr, nullptr);
    pa_stream_set_read_callback(m_stream, nullptr, nullptr);
    pa_stream_disconnect(m_stream);
    pa_stream_unref(m_stream);
    m_stream = nullptr;
}

void PulseTap::cork(bool corked)
{
    PulseConnection::Locker locker(*m_connection);
    // Also the answer to start() or pause() before install() or after remove().
    if (!m_stream || !pulseTapUp(m_stream))
        throw CaptureError::noMicrophone();
    struct Cork
    {
        const PulseConnection *connection;
        // Stays false unless the server confirms, so an operation that ends without its callback
        // counts as refused.
        bool success = false;
    } asked { m_connection.get() };
    pa_operation *operation = pa_stream_cork(
        m_stream, corked ? 1 : 0,
        [](pa_stream *, int success, void *data) {
            auto *cork = static_cast<Cork *>(data);
            cork->success = success != 0;
            cork->connection->signal();
        },
        &asked);
    if (!m_connection->wait(operation) || !asked.success)
        throw CaptureError::noMicrophone();
}

void PulseTap::read()
{
    const std::size_t frameBytes = sizeof(float) * std::size_t(m_channels);
    while (pa_stream_readable_size(m_stream) > 0) {
        const void *data = nullptr;
        std::size_t bytes = 0;
        // Zero bytes means the buffer is empty, and then there is nothing to drop.
        if (pa_stream_peek(m_stream, &data, &bytes) < 0 || bytes == 0)
            return;
        // A hole (no data) is audio the server lost: no buffer.
        const std::uint32_t frames = data ? std::uint32_t(bytes / frameBytes) : 0;
        // Needed for a hole too, or the next peek would return the same fragment. The data is
        // invalid from here on, which is why the frames are counted before.
        pa_stream_drop(m_stream);
        if (frames > 0 && m_receiver)
            m_receiver(frames, m_rate);
    }
}

} // namespace quenby
