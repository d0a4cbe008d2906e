/*
 * Records one source and hands out its audio as float slices stamped with the moment they began.
 * The constructor looks up the source's native rate and channels, connects a corked stream in that
 * layout and returns once it is ready; `start` then uncorks it. From there libpulse's thread
 * drives everything: `read` empties the buffer into `m_events.slice`, and the end of the stream or
 * of its connection reaches `m_events.lost`. Both events run with the connection's lock held, so a
 * slow handler holds up the audio behind it.
 */
#include "PulseRecordStream.h"

#include "Dictation/Capture/CaptureError.h"
#include "Dictation/Capture/PulseConnection.h"
#include "Support/Clock.h"

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>

#include <chrono>
#include <cstring>
#include <optional>

namespace quenby {

namespace {

// Short fragments keep the stop moment close: a stop waits for the fragment that holds it.
constexpr pa_usec_t recordFragment = 20 * PA_USEC_PER_MSEC;

struct RecordSourceSpec
{
    pa_sample_spec sample {};
    pa_channel_map channels {};
    bool found = false;
    bool done = false;
};

bool recordStreamUp(pa_stream *stream)
{
    return pa_stream_get_state(stream) == PA_STREAM_READY;
}

bool recordStreamOver(pa_stream *stream)
{
    const pa_stream_state_t state = pa_stream_get_state(stream);
    return state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED;
}

} // namespace

PulseRecordStream::PulseRecordStream(const QString &server, const QString &source, bool pinned,
                                     std::shared_ptr<Clock> clock, Events events)
    : m_connection(std::make_unique<PulseConnection>(server, "Larkwell dictation"))
    , m_clock(std::move(clock))
    , m_events(std::move(events))
{
    const QByteArray name = source.toUtf8();
    PulseConnection::Locker locker(*m_connection);
    RecordSourceSpec spec;
    // Lives on this stack frame, which is sound only because `wait` finishes or cancels the lookup
    // before returning.
    struct Query
    {
        RecordSourceSpec *spec;
        const PulseConnection *connection;
    } query { &spec, m_connection.get() };
    pa_operation *lookup = pa_context_get_source_info_by_name(
        m_connection->context(), name.constData(),
        [](pa_context *, const pa_source_info *info, int eol, void *data) {
            auto *asked = static_cast<Query *>(data);
            if (info && eol == 0) {
                asked->spec->sample = info->sample_spec;
                asked->spec->channels = info->channel_map;
                asked->spec->found = true;
            }
            // The end marker is nonzero for a failed lookup too, so the wait is woken either way
            // and `found` tells the two apart.
            if (eol != 0)
                asked->connection->signal();
        },
        &query);
    if (!m_connection->wait(lookup) || !spec.found || spec.sample.rate == 0 || spec.sample.channels == 0)
        throw CaptureError::noMicrophone();

    // Only the sample format is replaced; the server converts to native-endian floats, while rate
    // and channel count stay the source's own and become m_format.
    pa_sample_spec sample = spec.sample;
    sample.format = PA_SAMPLE_FLOAT32NE;
    m_format = { double(sample.rate), int(sample.channels) };
    m_stream = pa_stream_new(m_connection->context(), "Dictation", &sample, &spec.channels);
    if (!m_stream)
        throw CaptureError::noMicrophone();
    pa_stream_set_state_callback(
        m_stream, [](pa_stream *, void *data) { static_cast<PulseRecordStream *>(data)->stateChanged(); }, this);
    pa_stream_set_read_callback(
        m_stream, [](pa_stream *, size_t, void *data) { static_cast<PulseRecordStream *>(data)->read(); }, this);

    pa_buffer_attr buffer {};
    buffer.maxlength = std::uint32_t(-1);
    // At 48,000 Hz stereo, 20 ms is 960 frames of 8 bytes, so 7,680 bytes. The fields set to -1
    // leave the choice to the server.
    buffer.fragsize = std::uint32_t(pa_usec_to_bytes(recordFragment, &sample));
    buffer.tlength = buffer.prebuf = buffer.minreq = std::uint32_t(-1);
    // Corked, the stream delivers nothing before `start`. The two timing flags keep the latency
    // that `read` asks for up to date between the server's reports.
    auto flags = pa_stream_flags_t(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY | PA_STREAM_AUTO_TIMING_UPDATE
                                   | PA_STREAM_INTERPOLATE_TIMING);
    // A pinned stream may not be moved to another source by the server; an unpinned one can follow
    // such a move.
    if (pinned)
        flags = pa_stream_flags_t(flags | PA_STREAM_DONT_MOVE);
    bool up = false;
    if (pa_stream_connect_record(m_stream, name.constData(), &buffer, flags) >= 0) {
        // Three ways out: the stream is ready, it failed, or the connection under it dropped.
        while (!recordStreamUp(m_stream) && !recordStreamOver(m_stream) && m_connection->ready())
            m_connection->waitForSignal();
        up = recordStreamUp(m_stream);
    }
    if (!up) {
        // The destructor does not run when a constructor throws, so the stream is released here,
        // callbacks first.
        pa_stream_set_state_callback(m_stream, nullptr, nullptr);
        pa_stream_set_read_callback(m_stream, nullptr, nullptr);
        pa_stream_unref(m_stream);
        m_stream = nullptr;
        throw CaptureError::noMicrophone();
    }
    // Set last, still under the lock, so a failure during setup surfaces as the exception and not
    // as `lost` too.
    m_wasReady = true;
    m_connection->dropped = [this] {
        if (m_events.lost)
            m_events.lost();
    };
}

PulseRecordStream::~PulseRecordStream()
{
    if (m_stream) {
        // With the lock held no callback is midway, and once they are cleared none can enter this
        // object. The lock is released before the connection is destroyed, since that joins the
        // thread.
        PulseConnection::Locker locker(*m_connection);
        m_connection->dropped = {};
        pa_stream_set_state_callback(m_stream, nullptr, nullptr);
        pa_stream_set_read_callback(m_stream, nullptr, nullptr);
        pa_stream_disconnect(m_stream);
        pa_stream_unref(m_stream);
        m_stream = nullptr;
    }
    // The connection's thread ends before the members its callbacks read.
    m_connection.reset();
}

void PulseRecordStream::start()
{
    PulseConnection::Locker locker(*m_connection);
    if (!recordStreamUp(m_stream))
        throw CaptureError::noMicrophone();
    struct Uncork
    {
        const PulseConnection *connection;
        bool success = false;
    } uncork { m_connection.get() };
    pa_operation *operation = pa_stream_cork(
        m_stream, 0,
        [](pa_stream *, int success, void *data) {
            auto *asked = static_cast<Uncork *>(data);
            // The operation can complete although the server refused, so the success flag is
            // checked besides the wait's result.
            asked->success = success != 0;
            asked->connection->signal();
        },
        &uncork);
    if (!m_connection->wait(operation) || !uncork.success)
        throw CaptureError::noMicrophone();
}

void PulseRecordStream::stateChanged()
{
    // Waking the constructor's wait, and telling the capture once a ready stream has ended.
    m_connection->signal();
    // Covers a stream that ends while its connection lives on; `dropped` covers the connection
    // itself.
    if (m_wasReady && recordStreamOver(m_stream) && m_events.lost)
        m_events.lost();
}

void PulseRecordStream::read()
{
    while (pa_stream_readable_size(m_stream) > 0) {
        const void *data = nullptr;
        size_t bytes = 0;
        // Zero bytes means the buffer is empty, and nothing may be dropped then; a hole has a size
        // but no data and must be dropped to get past it.
        if (pa_stream_peek(m_stream, &data, &bytes) < 0 || bytes == 0)
            return;
        const double arrival = std::chrono::duration<double>(m_clock->monotonic()).count();
        const qsizetype frameBytes = qsizetype(sizeof(float)) * m_format.channels;
        const qsizetype frames = qsizetype(bytes) / frameBytes;
        // A hole (no data) is audio the server lost; it is dropped, as a slice that never came.
        std::optional<Slice> slice;
        if (data && frames > 0) {
            slice.emplace();
            slice->format = m_format;
            slice->samples.resize(frames * m_format.channels);
            // Copied before the drop, which invalidates the peeked pointer.
            std::memcpy(slice->samples.data(), data, size_t(frames * frameBytes));
        }
        pa_stream_drop(m_stream);
        if (!slice)
            continue;
        pa_usec_t latency = 0;
        int negative = 0;
        double waiting = 0;
        if (pa_stream_get_latency(m_stream, &latency, &negative) == 0 && !negative)
            waiting = double(latency) / double(PA_USEC_PER_SEC);
        // Read after the drop, the latency counts only audio behind this slice. With arrival at
        // 10.000 s, 960 frames at 48,000 Hz (0.020 s) and 0.005 s waiting, the slice began at
        // 9.975 s. An unknown or negative latency counts as zero.
        slice->start = arrival - slice->duration() - waiting;
        if (m_events.slice)
            m_events.slice(std::move(*slice));
    }
}

} // namespace quenby
