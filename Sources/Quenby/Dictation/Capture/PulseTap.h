#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

struct pa_stream;

namespace quenby {

class PulseConnection;

// The sound server measured directly, for the microphone start-up check: one connection, the
// default source's format, and one record stream on it with 2,048-frame fragments that can
// be started, paused (corked) and started again. Every fragment that holds frames goes to the
// tap's receiver on the libpulse thread; it must only note what it needs and return.
class PulseTap
{
public:
    using Receiver = std::function<void(std::uint32_t frames, double rate)>;
    static constexpr std::uint32_t fragmentFrames = 2048;

    // Connects to `server` ("" the session's own) and reads the default source's format.
    // Throws CaptureError when there is no server or no default source.
    explicit PulseTap(const QString &server);
    ~PulseTap();
    PulseTap(const PulseTap &) = delete;
    PulseTap &operator=(const PulseTap &) = delete;

    [[nodiscard]] double sampleRate() const { return m_rate; }
    [[nodiscard]] int channels() const { return m_channels; }

    // Makes the record stream, corked, with every fragment going to `receiver`. Throws
    // CaptureError when the server will not make it.
    void install(Receiver receiver);
    // Uncorks and corks the stream; throws CaptureError when the server refuses.
    void start();
    void pause();
    // Ends the stream; the connection stays until the tap goes.
    void remove();

private:
    void cork(bool corked);
    void read();

    std::unique_ptr<PulseConnection> m_connection;
    pa_stream *m_stream = nullptr;
    Receiver m_receiver;
    QString m_source;
    double m_rate = 0;
    int m_channels = 0;
};

} // namespace quenby
